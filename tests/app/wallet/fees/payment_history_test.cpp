/*
 * Drives the payment history screen through FeeTest's scripted replies and checks paging, row
 * texts, the empty view and failed loads. historyPage builds a reply body, answer() sets what the
 * next requests get, and openHistory() shows the screen, which sends the first request. Later
 * loads start from the header, the footer or pullUp(), and settle() has to run before their
 * outcome is read. A reply set with answer() stays in force until another replaces it, so tests
 * swap it between loads.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/wallet/fees/kq_consumption_records_view_controller.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/table_view_cell.h"
#include "tests/app/wallet/fees/fee_fixture.h"

namespace {

using History = KQ_ConsumptionRecordsViewController;

// A history page: `count` payments named page-i, the i-th status from `statuses`.
std::string historyPage(const std::string& totalPage, int pageNo, int count, const std::string& statuses = "") {
    // Titles carry the page and the index, so page 2's first payment is "第2-0笔" and rows from
    // different pages can be told apart.
    std::string items;
    for (int i = 0; i < count; ++i) {
        // Payments beyond the end of `statuses` count as "1". With "1020_" and four payments the
        // statuses are 1, 0, 2, 0. An underscore is written out as an empty status.
        const std::string status = i < static_cast<int>(statuses.size()) ? std::string(1, statuses[static_cast<std::size_t>(i)]) : "1";
        items += (i ? "," : "") + std::string(R"({"model.payment_title":"第)") + std::to_string(pageNo) + "-" +
                 std::to_string(i) + R"(笔","model.payment_type_name":"物业管理费","model.payment_tx_amt":"286.00",)" +
                 R"("model.payment_pay_time":"2026-11-05 10:00:00","model.payment_status":")" +
                 (status == "_" ? std::string() : status) + "\"}";
    }
    // An empty totalPage leaves the key out of the reply altogether instead of sending an empty
    // text.
    return R"({"result":"0")" + (totalPage.empty() ? std::string() : R"(,"totalPage":")" + totalPage + "\"") +
           R"(,"item":[)" + items + "]}";
}

class WalletPaymentHistory : public FeeTest {
protected:
    std::shared_ptr<History> openHistory() {
        auto screen = std::make_shared<History>();
        // The house has to be set before the screen is shown, because showing it sends the first
        // request and that request carries the house id.
        screen->setCmodel(house());
        return show(screen);
    }
    std::vector<std::string> titles(const History& screen) {
        std::vector<std::string> out;
        for (const auto& p : screen.arrayList()) out.push_back(p.payment_title);
        return out;
    }
    std::vector<std::string> rowTexts(const History& screen, int row) {
        // Layout runs before the cell is asked for. A row without a cell gives an empty list, and
        // blank labels are skipped, so positions in the result count visible texts.
        screen.tableview()->layoutIfNeeded();
        std::vector<std::string> out;
        auto cell = screen.tableview()->cellForRowAtIndexPath({0, row});
        if (cell)
            for (const auto& v : cell->contentView()->subviews())
                if (auto label = std::dynamic_pointer_cast<ui::Label>(v); label && !label->text().empty())
                    out.push_back(label->text());
        return out;
    }
};

TEST_F(WalletPaymentHistory, PagesOfTenUpToTheReportedPageCount) {
    answer("getMyPaymentHistory", [](const FakeHttpRequest& r) {
        // Pages 1 and 2 are full with ten payments and page 3 holds three, which makes the later
        // totals 10, 20 and 23.
        const int pageNo = std::stoi(r.formField("pageNo").value_or("1"));
        return FakeHttpReply::json(historyPage("3", pageNo, pageNo < 3 ? 10 : 3));
    });
    auto screen = openHistory();
    EXPECT_EQ(screen->getTitle(), "缴费记录");
    const auto first = requestsOf("getMyPaymentHistory");
    ASSERT_EQ(first.size(), 1u);
    std::vector<std::string> names;
    for (const auto& field : first[0].formFields) names.push_back(field.name);
    // The comparison covers the order of the form fields as well as their names.
    EXPECT_EQ(names, (std::vector<std::string>{"model.sessionId", "model.community_house_id", "pageNo", "pageSize",
                                               "model.payment_user_id"}));
    EXPECT_EQ(first[0].formField("model.community_house_id"), "H5-3-1-301");
    EXPECT_EQ(first[0].formField("pageSize"), "10");
    EXPECT_EQ(first[0].formField("model.payment_user_id"), kUserId);
    EXPECT_FALSE(screen->footer()->isHidden());
    EXPECT_FALSE(screen->header()->isRefreshing());
    // The row joins title and type name with "的" and puts a minus sign before the amount; 286.00
    // in the reply shows as -286.00.
    EXPECT_EQ(rowTexts(*screen, 0),
              (std::vector<std::string>{"第1-0笔的物业管理费", "-286.00", "2026-11-05 10:00:00", "交易成功"}));

    // After page 2 of 3 the footer must still be there; after page 3 it has to hide, since nothing
    // is left to load.
    screen->footer()->triggerRefresh();
    settle();
    EXPECT_EQ(screen->arrayList().size(), 20u);
    EXPECT_FALSE(screen->footer()->isHidden());
    screen->footer()->triggerRefresh();
    settle();
    EXPECT_EQ(screen->arrayList().size(), 23u);
    EXPECT_TRUE(screen->footer()->isHidden());
    // Past the last page: "无数据", nothing sent, the page stays.
    screen->pullUp();
    // Read before settle(), so the message has to come from the pull itself and not from a reply.
    EXPECT_EQ(hud(), "无数据");
    settle();
    // Three requests in all: the opening one and the two footer pulls.
    EXPECT_EQ(requestsOf("getMyPaymentHistory").size(), 3u);
    EXPECT_EQ(screen->currentPage(), 3);
    // Pull-down: page 1 alone.
    screen->header()->triggerRefresh();
    settle();
    EXPECT_EQ(screen->arrayList().size(), 10u);
    EXPECT_EQ(screen->currentPage(), 1);
    // A failed pull-up leaves the page where it was, so it is asked again.
    answer("getMyPaymentHistory", FakeHttpReply::drop());
    screen->pullUp();
    settle();
    EXPECT_EQ(screen->currentPage(), 1);
    EXPECT_EQ(requestsOf("getMyPaymentHistory").back().formField("pageNo"), "2");
    // Page 2 now arrives and joins page 1: 10 + 10 = 20 rows. Had the failed pull moved the page
    // on, this request would ask for page 3 and leave a gap.
    answer("getMyPaymentHistory", historyPage("3", 2, 10));
    screen->pullUp();
    settle();
    EXPECT_EQ(requestsOf("getMyPaymentHistory").back().formField("pageNo"), "2");
    EXPECT_EQ(screen->currentPage(), 2);
    EXPECT_EQ(screen->arrayList().size(), 20u);
}

TEST_F(WalletPaymentHistory, OnePageOrNoPageCountHidesThePullUp) {
    for (const char* total : {"1", ""}) {
        SCOPED_TRACE(total);
        answer("getMyPaymentHistory", historyPage(total, 1, 4, "1020_"));
        auto screen = openHistory();
        EXPECT_TRUE(screen->footer()->isHidden());
        // A reply without totalPage reads as 0 pages, yet its four rows are still shown.
        EXPECT_EQ(screen->totalPage(), std::string(total).empty() ? 0 : 1);
        std::vector<std::string> states;
        // The status is the last visible label of a row, hence back(). It needs a row with at
        // least one text.
        for (int row = 0; row < 4; ++row) states.push_back(rowTexts(*screen, row).back());
        EXPECT_EQ(states, (std::vector<std::string>{"交易成功", "交易失败", "交易失败", "交易失败"}));
        // The empty view may take the footer's place when there are no rows, not merely when there
        // is no further page.
        EXPECT_NE(screen->tableview()->tableFooterView(), screen->noneDataView());
    }
}

TEST_F(WalletPaymentHistory, AnEmptyFirstPageShowsTheEmptyView) {
    answer("getMyPaymentHistory", historyPage("0", 1, 0));
    auto screen = openHistory();
    EXPECT_EQ(screen->tableview()->tableFooterView(), screen->noneDataView());
    const auto& empty = screen->noneDataView();
    EXPECT_EQ(empty->frame().size, ui::Size(320, 240));
    // `text` holds once one label matches, while `picture` keeps the verdict on the last image
    // view found, so the check relies on a single image view.
    bool picture = false, text = false;
    for (const auto& v : empty->subviews()) {
        if (auto image = std::dynamic_pointer_cast<ui::ImageView>(v))
            picture = image->image() && image->frame() == ui::Rect(0, 20, 320, 80);
        if (auto label = std::dynamic_pointer_cast<ui::Label>(v)) text = text || label->text() == "暂无缴费历史记录.";
    }
    EXPECT_TRUE(picture);
    EXPECT_TRUE(text);
}

TEST_F(WalletPaymentHistory, BadRepliesChangeNothingAndSayNothing) {
    answer("getMyPaymentHistory", historyPage("2", 1, 10));
    auto screen = openHistory();
    // Three ways to fail: a body that is not JSON, a dropped connection, and a well-formed reply
    // with a refusing result. The ten rows and the page count 2 from the first load must survive
    // each of them.
    for (auto reply : {FakeHttpReply::text(200, "not json"), FakeHttpReply::drop(), FakeHttpReply::json(R"({"result":"9"})")}) {
        answer("getMyPaymentHistory", reply);
        screen->header()->triggerRefresh();
        settle();
        EXPECT_EQ(screen->arrayList().size(), 10u);
        EXPECT_EQ(screen->totalPage(), 2);
        // The spinner has to stop after a failure too, or the header would stay in its refreshing
        // state.
        EXPECT_FALSE(screen->header()->isRefreshing());
        EXPECT_EQ(hud(), "");
    }
    EXPECT_FALSE(log->contains("物业管理费"));  // history replies are logged without bodies
}

}  // namespace
