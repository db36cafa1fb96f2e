// The headline list against a loopback city server: its pages, rows and
// footer, failed loads and the detail it opens.
#include <gtest/gtest.h>

#include "app/news/kq_head_lines_details_view_controller.h"
#include "app/news/kq_head_lines_view_controller.h"
#include "app/news/news_frame_model.h"
#include "app/news/news_model.h"
#include "app/news/xw_news_view.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/refresh_control.h"
#include "tests/app/news/headline_samples.h"
#include "tests/app/news/news_fixture.h"

namespace {

using namespace headline_samples;

// Too long for one line, beside a picture as well as across the full width; the taller title
// frames in the first test rely on this.
const std::string kLongHeadline = "澄岚区举行冬季长跑活动，数千名市民在滨河绿道上一起奔跑迎接新年的到来";

// The map pages leads from a page number, as the text sent in "pageNo", to its reply. It is looked
// up when a request comes, so a test can change or add a page between two pulls. A number without
// an entry is refused with result "1", which is how a page fails here.
class HeadlineListTest : public NewsTest {
protected:
    void SetUp() override {
        NewsTest::SetUp();
        city.route("POST", "/city/city/headline.cw", [this](const FakeHttpRequest& r) {
            if (r.query != "operate=headlineList") return FakeHttpReply::json(R"({"result":"1"})");
            const std::string pageNo = r.formField("pageNo").value_or("");
            auto it = pages.find(pageNo);
            return it == pages.end() ? FakeHttpReply::json(R"({"result":"1"})") : it->second;
        });
    }
    std::shared_ptr<KQ_HeadLinesViewController> open() {
        list = std::make_shared<KQ_HeadLinesViewController>();
        return show(list);
    }
    // A null arrayList() counts as no rows, and a record without an id shows as "?".
    std::vector<std::string> pkids() {
        std::vector<std::string> out;
        if (list->arrayList())
            for (auto& row : *list->arrayList()) out.push_back(row->newsModel()->pkid.value_or("?"));
        return out;
    }
    std::vector<std::string> pagesAsked() {
        std::vector<std::string> out;
        for (auto& r : requestsOf("headlineList")) out.push_back(r.formField("pageNo").value_or("?"));
        return out;
    }
    // Scrolls the row to the top and lays the table out first, since a table holds cells for the
    // rows on screen. Gives null if the row has no news cell.
    std::shared_ptr<XWNewsView> rowView(int row) {
        list->tableview()->scrollToRow({0, row}, ui::TableViewScrollPosition::Top, false);
        list->tableview()->layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<XWNewsCell>(list->tableview()->cellForRowAtIndexPath({0, row}));
        return cell ? cell->newsView() : nullptr;
    }
    void pullUp() {
        list->footer()->triggerRefresh();
        settle();
    }
    void pullDown() {
        list->header()->triggerRefresh();
        settle();
    }

    std::map<std::string, FakeHttpReply> pages;
    std::shared_ptr<KQ_HeadLinesViewController> list;
};

TEST_F(HeadlineListTest, RowsOfOneAndThreePicturesWithTheirFrames) {
    const std::string base = city.baseUrl() + "/city";
    // The rows have one, one, three, five, two and no pictures. Two or more take the layout with
    // three places, fewer the one with a picture beside the title.
    pages["1"] = FakeHttpReply::json(headlinePage("1", {
        headlineRecord("1", "短标题", {"/img/a.png"}),
        headlineRecord("2", kLongHeadline, {"/img/a.png"}),
        headlineRecord("3", "三张图", {"/img/a.png", "http://127.0.0.1:1/b.png", "/img/c.png"}),
        headlineRecord("4", kLongHeadline, {"/img/a.png", "/img/b.png", "/img/c.png", "/img/d.png", "/img/a.png"}),
        headlineRecord("5", "两张图", {"/img/a.png", "/img/b.png"}),
        headlineRecord("6", "没有图", {}),
    }));
    open();
    auto sent = requestsOf("headlineList");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].formField("model.headline_type_id"), "3");
    EXPECT_EQ(sent[0].formField("pageSize"), "10");
    EXPECT_EQ(pkids(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
    const ui::Float W = ui::Screen::main().bounds().width();
    const auto& rows = *list->arrayList();
    struct Expect {
        ui::Float height;
        ui::Rect title;
    };
    // With one place, 10 of margin, 80 of picture and 10 between put the title at 100, and another
    // 10 on the right leave W - 110. A long title makes the three-picture row 20 higher, while the
    // row with one place stays at 80.
    const Expect expected[] = {
        {80, {100, 10, W - 110, 21}}, {80, {100, 5, W - 110, 48}}, {150, {10, 10, W - 20, 21}},
        {170, {10, 5, W - 20, 50}},   {150, {10, 10, W - 20, 21}}, {80, {100, 10, W - 110, 21}},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i]->cellH(), expected[i].height);
        EXPECT_EQ(rows[i]->titleF(), expected[i].title);
        EXPECT_EQ(list->tableview()->rectForRow({0, static_cast<int>(i)}).height(), expected[i].height);
    }
    // Margins of 10 on both sides and two gaps of 5 leave W - 30 for three pictures. At W = 320
    // each is about 96.7 wide; the third starts at about 213.3 and ends at 310, 10 before the
    // edge.
    const ui::Float p = (W - 30) / 3;
    EXPECT_EQ(rows[2]->imgIconF(), (ui::Rect{10, 41, p, 70}));
    EXPECT_EQ(rows[2]->otherImg2F(), (ui::Rect{10 + 2 * (p + 5), 41, p, 70}));
    EXPECT_EQ(rows[0]->otherImg1F(), ui::Rect::zero());
    // Pictures: a path joins the base, a full address is used as it is,
    // places without a picture show nothing.
    auto three = rowView(2);
    EXPECT_EQ(three->img()->imageURL(), base + "/img/a.png");
    EXPECT_EQ(three->otherImg1()->imageURL(), "http://127.0.0.1:1/b.png");
    EXPECT_EQ(three->readLabel()->text(), "12");
    EXPECT_EQ(three->timeLabel()->text(), "2026-12-16 10:00");
    EXPECT_EQ(rowView(3)->otherImg2()->imageURL(), base + "/img/c.png");  // the first three of five
    auto two = rowView(4);
    EXPECT_EQ(two->otherImg1()->imageURL(), base + "/img/b.png");
    EXPECT_FALSE(two->otherImg2()->image());
    auto none = rowView(5);
    EXPECT_FALSE(none->img()->image());
    // The place keeps its frame without a picture, so the title still starts at 100.
    EXPECT_EQ(none->img()->frame(), (ui::Rect{10, 10, 80, 60}));
    EXPECT_TRUE(list->footer()->isHidden());
}

TEST_F(HeadlineListTest, TheFooterShowsWhileAPageIsLeft) {
    // The order matters: the last case leaves the list on page 1 of 3, and the pull-ups below go
    // on from there.
    const std::pair<const char*, bool> cases[] = {{"0", true}, {"1", true}, {"3", false}};
    for (const auto& [total, hidden] : cases) {
        SCOPED_TRACE(total);
        pages["1"] = FakeHttpReply::json(headlinePage(total, {headlineRecord("1", "一", {"/img/a.png"})}));
        open();
        EXPECT_EQ(list->footer()->isHidden(), hidden);
        EXPECT_EQ(list->totalPage(), std::stoi(total));
    }
    pages["2"] = FakeHttpReply::json(headlinePage("3", {headlineRecord("2", "二", {"/img/a.png"})}));
    pages["3"] = FakeHttpReply::json(headlinePage("3", {headlineRecord("3", "三", {"/img/a.png"})}));
    pullUp();
    EXPECT_FALSE(list->footer()->isHidden());
    pullUp();
    EXPECT_TRUE(list->footer()->isHidden());
    EXPECT_EQ(pkids(), (std::vector<std::string>{"1", "2", "3"}));
    // Past the last page: "无数据", nothing asked.
    city.clearRequests();
    pullUp();
    EXPECT_EQ(hud(), "无数据");
    EXPECT_TRUE(requestsOf("headlineList").empty());
    // The refresh has to end here too, although no reply comes to end it.
    EXPECT_FALSE(list->footer()->isRefreshing());
}

TEST_F(HeadlineListTest, AFailedPullUpIsAskedAgainAndAPullDownReplacesTheRows) {
    // Page 3 has no entry yet, so the server refuses it until the entry is added below.
    pages["1"] = FakeHttpReply::json(headlinePage("3", {headlineRecord("1", "一", {"/img/a.png"})}));
    pages["2"] = FakeHttpReply::json(headlinePage("3", {headlineRecord("2", "二", {"/img/a.png"})}));
    open();
    pullUp();
    EXPECT_EQ(list->currentPage(), 2);
    // Page 3 fails: the counters stay and the footer stays up.
    pullUp();
    EXPECT_EQ(list->currentPage(), 2);
    EXPECT_FALSE(list->footer()->isHidden());
    EXPECT_FALSE(list->footer()->isRefreshing());
    pages["3"] = FakeHttpReply::json(headlinePage("3", {headlineRecord("3", "三", {"/img/a.png"})}));
    pullUp();
    // Page 3 twice and no page 4: the count goes up on arrival, so a failed page is not skipped.
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2", "3", "3"}));
    EXPECT_EQ(pkids(), (std::vector<std::string>{"1", "2", "3"}));
    // The total falls from 3 to 2. Page 1 of 2 leaves a page to fetch, so the footer shows after
    // the pull-down.
    pages["1"] = FakeHttpReply::json(headlinePage("2", {headlineRecord("9", "新", {"/img/a.png"}), headlineRecord("8", "新二", {"/img/a.png"})}));
    pullDown();
    EXPECT_FALSE(list->isUp());
    EXPECT_EQ(pkids(), (std::vector<std::string>{"9", "8"}));
    EXPECT_EQ(list->currentPage(), 1);
    EXPECT_FALSE(list->footer()->isHidden());
}

TEST_F(HeadlineListTest, BadRepliesChangeNothing) {
    // Two pages in all, so that the pull-up has a page 2 to ask for and does not stop at the end
    // of the list with its message.
    pages["1"] = FakeHttpReply::json(headlinePage("2", {headlineRecord("1", "一", {"/img/a.png"})}));
    open();
    // Two of the replies carry a total of 9, which would show in totalPage() if a bad reply were
    // taken in part.
    const std::pair<const char*, FakeHttpReply> cases[] = {
        {"no reply", FakeHttpReply::drop()},
        {"not JSON", FakeHttpReply::text(200, "<html>")},
        {"empty result", FakeHttpReply::json(R"({"result":"","totalPage":"9","item":[]})")},
        {"item a text", FakeHttpReply::json(R"({"result":"0","totalPage":"9","item":"none"})")},
    };
    for (const auto& [name, bad] : cases) {
        SCOPED_TRACE(name);
        // Both pages are bad because the pull-down asks for page 1 and the pull-up for page 2.
        pages["1"] = bad;
        pages["2"] = bad;
        pullDown();
        pullUp();
        EXPECT_EQ(pkids(), (std::vector<std::string>{"1"}));
        EXPECT_EQ(list->totalPage(), 2);
        EXPECT_EQ(list->currentPage(), 1);
        EXPECT_FALSE(list->header()->isRefreshing());
        EXPECT_EQ(hud(), "");
    }
}

TEST_F(HeadlineListTest, ATapOpensTheDetailWithTheRecord) {
    pages["1"] = FakeHttpReply::json(headlinePage("1", {headlineRecord("1", "一", {"/img/a.png"}), headlineRecord("2", "二", {})}));
    // The view request is refused, so the id checked below is the one handed over from the tapped
    // row.
    city.route("POST", "/city/city/headline.cw?operate=headlineView", FakeHttpReply::json(R"({"result":"1"})"));
    open();
    ASSERT_TRUE(driver.selectRow(list->tableview(), {0, 1}).ok());
    settle();
    auto detail = std::dynamic_pointer_cast<KQ_HeadLinesDetailsViewController>(top());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->newsModel()->pkid, "2");
    EXPECT_EQ(detail->getTitle(), "赶集正文");
}

}  // namespace
