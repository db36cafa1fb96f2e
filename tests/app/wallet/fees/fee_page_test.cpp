/*
 * Exercises the fee page against scripted replies, from loading its three lists to reporting a
 * payment's outcome. Opening the page starts the loads, so list replies are scripted before
 * openFees. Paying needs the section expanded; the server's reply supplies a reference, the page
 * keeps it and opens the cashier, and the cashier's result code is then reported with that
 * reference. An answered report clears the reference and reloads the expanded list. The clock is
 * advanced by hand between these steps, as the cashier appears and leaves with delays.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/wallet/fees/kq_consumption_records_view_controller.h"
#include "app/wallet/fees/kq_pay_list_view_controller.h"
#include "app/wallet/gateway/cashier_dsk_control.h"
#include "app/wallet/gateway/ruvo_payment.h"
#include "platform/runtime/notification_center.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"
#include "tests/app/wallet/fees/fee_fixture.h"

namespace {

using Page = KQ_PayListViewController;
using FeeList = CommunityFeeRequests::FeeList;

// Reaches fees through the table as a user would. In each section row 0 is the header and the fees
// start at row 1.
class WalletFeePage : public FeeTest {
protected:
    // Forces both layouts first, so the cell reflects the latest load or toggle rather than an
    // earlier state of the table.
    std::shared_ptr<ui::TableViewCell> cell(const Page& screen, int section, int row) {
        driver.runLayout();
        screen.tableview()->layoutIfNeeded();
        return screen.tableview()->cellForRowAtIndexPath({section, row});
    }
    // Leaves out empty labels, so a header gives one text and a fee row gives two. A missing cell
    // gives an empty vector.
    std::vector<std::string> texts(const std::shared_ptr<ui::TableViewCell>& c) {
        std::vector<std::string> out;
        if (!c) return out;
        for (const auto& v : c->contentView()->subviews())
            if (auto label = std::dynamic_pointer_cast<ui::Label>(v); label && !label->text().empty())
                out.push_back(label->text());
        return out;
    }
    // Taps the "缴费" of the fee in that row.
    void pay(const Page& screen, int section, int row) {
        // A failed ASSERT in here ends this helper, not the calling test, which goes on to its own
        // checks.
        auto c = cell(screen, section, row);
        ASSERT_TRUE(c) << section << "," << row;
        // Taps the first button found and returns. Reaching the end of the loop means the row had
        // none, which is reported as a failure.
        for (const auto& v : c->contentView()->subviews())
            if (auto button = std::dynamic_pointer_cast<ui::Button>(v)) {
                const auto tapped = driver.tap(button);
                ASSERT_TRUE(tapped.ok()) << tapped.detail;
                settle();
                return;
            }
        FAIL() << "no pay button";
    }
    // Selecting a header toggles its section, so calling this on an open section closes it.
    void expand(Page& screen, int section) {
        ASSERT_TRUE(driver.selectRow(screen.tableview(), {section, 0}).ok());
        settle();
    }
    // Reduces a list to its order ids, enough to tell which records it holds and in what order.
    std::vector<std::string> orders(const std::vector<PayTodoModel>& list) {
        std::vector<std::string> out;
        for (const auto& f : list) out.push_back(f.payment_order_id);
        return out;
    }
    // Scripts an accepted payment. The reference is what the page keeps and later reports, so a
    // different one per payment shows which payment a report belongs to.
    void placesOrder(const std::string& rptUuid = "R-1") {
        answer("pay", R"({"result":"0","model.payment_rpt_uuid":")" + rptUuid +
                          R"(","model.payment_req_jrn_no":"J-1","model.payment_accept_biz_no":"C5"})");
    }
};

TEST_F(WalletFeePage, ThreeListsLoadAtOnceAndPageUpToTheirRecordCount) {
    // Property: "totalPage" 45 records, 20 a page; water: no "totalPage";
    // other: an empty first page.
    answer("getMyPropertyFees", [](const FakeHttpRequest& r) {
        // A request without a page number counts as page 1. Page 3 starts at (3 - 1) * 20 + 1 = 41
        // and holds 5 fees, so the last one is P-45.
        const int pageNo = std::stoi(r.formField("pageNo").value_or("1"));
        return FakeHttpReply::json(page("P", (pageNo - 1) * 20 + 1, pageNo < 3 ? 20 : 5, "45"));
    });
    answer("getMyWaterAndElectricityFees", page("W", 1, 20, ""));
    // An empty first page with a count of 0 is also a finished load, as the tabIsRequest checks
    // below confirm.
    answer("getMyCustomFees", page("C", 1, 0, "0"));
    auto screen = openFees();
    EXPECT_EQ(screen->getTitle(), "缴费");
    const auto property = requestsOf("getMyPropertyFees");
    // 45 records at 20 a page take three requests. If the value were read as a number of pages,
    // the page would go on asking.
    ASSERT_EQ(property.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(property[static_cast<std::size_t>(i)].formField("pageNo"), std::to_string(i + 1));
    std::vector<std::string> names;
    for (const auto& field : property[0].formFields) names.push_back(field.name);
    // Compares names together with their order, so adding or moving a form field shows up here.
    EXPECT_EQ(names, (std::vector<std::string>{"model.sessionId", "model.community_id", "pageNo", "pageSize",
                                               "model.community_house_id"}));
    EXPECT_EQ(property[0].formField("model.community_id"), "5");
    EXPECT_EQ(property[0].formField("pageSize"), "20");
    EXPECT_EQ(property[0].formField("model.community_house_id"), "H5-3-1-301");
    EXPECT_EQ(screen->arrayPropertyList().size(), 45u);
    EXPECT_EQ(requestsOf("getMyWaterAndElectricityFees").size(), 1u);  // none after page 1 without "totalPage"
    EXPECT_EQ(screen->arrayWaterAEleList().size(), 20u);
    EXPECT_EQ(requestsOf("getMyCustomFees").size(), 1u);
    // True for each list once its load has ended, whether by count, by a missing count or by an
    // empty page.
    for (FeeList list : {FeeList::Property, FeeList::WaterAndElectricity, FeeList::Custom})
        EXPECT_TRUE(screen->tabIsRequest(list));
    EXPECT_TRUE(screen->tableview()->isUserInteractionEnabled());
    // No fee reply is logged with its body.
    EXPECT_FALSE(log->contains("物业管理费"));

    // Only the property section starts expanded; headers toggle.
    auto& table = *screen->tableview();
    // 45 fees plus the header.
    EXPECT_EQ(table.numberOfRowsInSection(0), 46);
    EXPECT_EQ(table.numberOfRowsInSection(1), 1);
    EXPECT_EQ(table.numberOfRowsInSection(2), 1);
    EXPECT_EQ(texts(cell(*screen, 0, 0)), std::vector<std::string>{"物业费"});
    EXPECT_EQ(texts(cell(*screen, 0, 1)),
              (std::vector<std::string>{"2026年11月的物业管理费为286.00", "2026-12-01 08:00:00"}));
    expand(*screen, 0);
    EXPECT_EQ(table.numberOfRowsInSection(0), 1);
    EXPECT_FALSE(screen->tabOpen(FeeList::Property));
    expand(*screen, 2);
    // The empty list still shows one row below its header, holding the notice.
    EXPECT_EQ(table.numberOfRowsInSection(2), 2);
    EXPECT_EQ(texts(cell(*screen, 2, 1)), std::vector<std::string>{"目前没有待缴其它费用信息"});
    EXPECT_EQ(texts(cell(*screen, 2, 0)), std::vector<std::string>{"其他费用"});
}

TEST_F(WalletFeePage, AServerThatKeepsAnsweringFullPagesIsAskedFiftyPagesAtMost) {
    answer("getMyPropertyFees", [](const FakeHttpRequest& r) {
        const int pageNo = std::stoi(r.formField("pageNo").value_or("1"));
        // The claimed 1000000 records would take 50000 pages, so the count alone would not end
        // this load in reasonable time.
        return FakeHttpReply::json(page("P", (pageNo - 1) * 20 + 1, 20, "1000000"));
    });
    auto screen = openFees();
    EXPECT_EQ(requestsOf("getMyPropertyFees").size(), 50u);
    // 50 pages of 20. Reaching the limit keeps what has arrived, counts as a finished load and
    // gives the table back to the user.
    EXPECT_EQ(screen->arrayPropertyList().size(), 1000u);
    EXPECT_TRUE(screen->tabIsRequest(FeeList::Property));
    EXPECT_TRUE(screen->tableview()->isUserInteractionEnabled());
}

TEST_F(WalletFeePage, AWaterFeeWaitsOnlyWhileListedPropertyFeesHaveLoaded) {
    // A load that has not reached its end: page 1 of three arrived, page 2 went unanswered.
    auto unfinished = [](const FakeHttpRequest& r) {
        // Two of three records arrive and the second page is dropped, so property fees are listed
        // although the load never reached its end.
        return r.formField("pageNo") == "1" ? FakeHttpReply::json(page("P", 1, 2, "3")) : FakeHttpReply::drop();
    };
    // The reply is a function because the unfinished case answers by page number; the other two
    // ignore the request.
    const struct {
        const char* name;
        std::function<FakeHttpReply(const FakeHttpRequest&)> property;
        bool blocked;
    } cases[] = {
        {"property fees loaded", [](const FakeHttpRequest&) { return FakeHttpReply::json(page("P", 1, 2, "2")); }, true},
        {"property list still loading", unfinished, false},
        {"no property fees", [](const FakeHttpRequest&) { return FakeHttpReply::json(page("P", 1, 0, "0")); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answer("getMyPropertyFees", c.property);
        answer("getMyWaterAndElectricityFees", page("W", 1, 1, "1"));
        // A refusal keeps the cashier from opening, so the cases differ just in whether a request
        // was sent.
        answer("pay", R"({"result":"1","message":"refused"})");
        // Requests add up over the cases, so each one compares with the count at its start.
        const auto before = requestsOf("pay").size();
        auto screen = openFees();
        // The water section starts closed, and its pay button exists only while it is open.
        expand(*screen, 1);
        pay(*screen, 1, 1);
        if (c.blocked) {
            EXPECT_EQ(hud(), "您有未缴费的物业费");
            // The hold comes before the request: the notice is shown and nothing reaches the
            // server.
            EXPECT_EQ(requestsOf("pay").size(), before);
        } else {
            EXPECT_EQ(requestsOf("pay").size(), before + 1);
            EXPECT_EQ(requestsOf("pay").back().formField("model.payment_order_id"), "W-1");
        }
        // Clears the notice, so that its text cannot carry over into the next case.
        ui::ProgressHUD::reset();
    }
}

TEST_F(WalletFeePage, PayingSendsTheFeeOpensTheCashierAndReportsTheOutcome) {
    // The empty title is deliberate: the request has to fall back to a general one.
    answer("getMyPropertyFees", R"({"result":"0","totalPage":"1","item":[)" + fee("P-1", "") + "]}");
    placesOrder();
    answer("payCallBack", R"({"result":"0"})");
    auto screen = openFees();
    pay(*screen, 0, 1);
    const auto sent = requestsOf("pay");
    ASSERT_EQ(sent.size(), 1u);
    std::vector<std::string> names;
    for (const auto& field : sent[0].formFields) names.push_back(field.name);
    // The full list in order, spelling included, since the server reads the fields by these names.
    EXPECT_EQ(names, (std::vector<std::string>{
                         "model.sessionId", "model.parment_user_token", "model.payment_user_id",
                         "model.payment_user_account", "model.payment_title", "model.payment_house_id",
                         "model.payment_order_id", "model.payment_type", "model.payment_type_name",
                         "model.payment_cycle", "model.payment_date", "model.payment_tx_amt",
                         "model.payment_sub_biz_no", "model.payment_cashier_id"}));
    EXPECT_EQ(sent[0].formField("model.parment_user_token"), kToken);
    EXPECT_EQ(sent[0].formField("model.payment_user_id"), kUserId);
    EXPECT_EQ(sent[0].formField("model.payment_title"), "缴费");  // the fee has no title
    EXPECT_EQ(sent[0].formField("model.payment_order_id"), "P-1");
    EXPECT_EQ(sent[0].formField("model.payment_tx_amt"), "286.00");
    EXPECT_FALSE(log->contains(kToken));

    // The cashier with the page's parameters; the reference waits.
    advance(1);
    // Available after the clock has moved on by a second; the pay reply alone does not present it
    // yet.
    auto cashier = RuvoPayment::currentCashier();
    ASSERT_TRUE(cashier);
    EXPECT_EQ(cashier->presenter(), screen);
    // The reference and the two numbers come from the pay reply; the names and the customer id are
    // supplied by the page.
    const auto& param = cashier->paymentParam();
    EXPECT_EQ(param["rptUuid"].text(), "R-1");
    EXPECT_EQ(param["reqJrnNo"].text(), "J-1");
    EXPECT_EQ(param["acceptBizNo"].text(), "C5");
    EXPECT_EQ(param["prdName"].text(), "社区支付");
    EXPECT_EQ(param["display"].text(), "社区支付");
    EXPECT_EQ(param["custId"].text(), "ios_test_custId");
    EXPECT_EQ(screen->payment_rpt_uuid(), "R-1");

    // Code 1: "支付成功", status "1", the expanded (property) list reloaded.
    const auto loads = requestsOf("getMyPropertyFees").size();
    // Calling the result handler by hand stands in for the gateway. The notice appears at once,
    // while the report is checked after the cashier has finished.
    cashier->paymentResult()("", 1);
    EXPECT_EQ(hud(), "支付成功");
    cashier->finish();  // as its quit links do
    settle();
    advance(3);  // the cashier gone, the notice too
    ui::AlertView::dismissAll();  // the cashier's "创建链接失败": no gateway serves here
    auto callbacks = requestsOf("payCallBack");
    ASSERT_EQ(callbacks.size(), 1u);
    EXPECT_EQ(callbacks[0].formField("payment_rpt_uuid"), "R-1");
    EXPECT_EQ(callbacks[0].formField("payment_status"), "1");
    // One more load than before the result, which shows that the reload happened once.
    EXPECT_EQ(requestsOf("getMyPropertyFees").size(), loads + 1);
    // The answered report has released the reference.
    EXPECT_EQ(screen->payment_rpt_uuid(), "");

    // Another payment: the callback unanswered keeps the reference, which
    // the next report carries.
    placesOrder("R-2");
    // With the report dropped, the page cannot know whether the server received it, so it has to
    // keep the reference.
    answer("payCallBack", FakeHttpReply::drop());
    pay(*screen, 0, 1);
    advance(1);
    // Any code other than 1 is not tried here; 2 gives the failure notice and is reported as
    // status "2".
    RuvoPayment::currentCashier()->paymentResult()("", 2);
    EXPECT_EQ(hud(), "支付失败");
    RuvoPayment::currentCashier()->finish();
    settle();
    advance(1);
    EXPECT_EQ(requestsOf("payCallBack").back().formField("payment_status"), "2");
    EXPECT_EQ(screen->payment_rpt_uuid(), "R-2");
    answer("payCallBack", R"({"result":"1"})");
    // Reports again without a new payment, which shows that the stored reference is used.
    screen->payResult("2");
    settle();
    EXPECT_EQ(requestsOf("payCallBack").back().formField("payment_rpt_uuid"), "R-2");
    EXPECT_EQ(screen->payment_rpt_uuid(), "");  // any reply clears it
}

TEST_F(WalletFeePage, NoCashierWithoutAReferenceAndARefusalSaysWhy) {
    answer("getMyPropertyFees", R"({"result":"0","totalPage":"1","item":[)" + fee("P-1") + "]}");
    auto screen = openFees();
    // Both replies claim success, but one lacks the reference and the other holds the word "NULL".
    // Neither may open the cashier or be stored.
    for (const char* reply : {R"({"result":"0","model.payment_req_jrn_no":"J-1"})", R"({"result":"0","model.payment_rpt_uuid":"NULL"})"}) {
        answer("pay", reply);
        pay(*screen, 0, 1);
        advance(1);
        EXPECT_FALSE(RuvoPayment::currentCashier()) << reply;
        EXPECT_EQ(screen->payment_rpt_uuid(), "") << reply;
    }
    answer("pay", R"({"result":"1","message":"该费用不存在或已缴纳"})");
    pay(*screen, 0, 1);
    // The server's own message is shown unchanged.
    EXPECT_EQ(hud(), "该费用不存在或已缴纳");
    answer("pay", FakeHttpReply::drop());
    pay(*screen, 0, 1);
    // No answer means no message, and the refusal shown just before must be gone as well.
    EXPECT_EQ(hud(), "");
    EXPECT_FALSE(RuvoPayment::currentCashier());
}

TEST_F(WalletFeePage, AWeChatReturnActsOnlyForTheOwnCashierAndReloadsTheExpandedList) {
    // No property fees, so the water fee below can be paid at once.
    answer("getMyPropertyFees", page("P", 1, 0, "0"));
    answer("getMyWaterAndElectricityFees", page("W", 1, 1, "1"));
    placesOrder();
    answer("payCallBack", R"({"result":"0"})");
    auto screen = openFees();
    // Someone else's WeChat payment: nothing.
    platform::NotificationCenter::defaultCenter().post("WXPayNotification", platform::Value("0"));
    // No cashier is open and no payment has been noted, so the notice must not cause a report.
    settle();
    EXPECT_TRUE(requestsOf("payCallBack").empty());

    expand(*screen, 0);  // property collapsed: the water list reloads
    // With property closed, this is the expanded section and therefore the one to reload after
    // payment.
    expand(*screen, 1);
    pay(*screen, 1, 1);
    advance(1);
    auto cashier = RuvoPayment::currentCashier();
    ASSERT_TRUE(cashier);
    EXPECT_EQ(top(), cashier);
    // Links the coming notice to this cashier; the notice itself carries a result but no sign of
    // whose payment it was.
    RuvoPayment::noteWeChatPayment(cashier);
    const auto waterLoads = requestsOf("getMyWaterAndElectricityFees").size();
    // The notice's "0" stands for success and is reported to the server as status "1".
    platform::NotificationCenter::defaultCenter().post("WXPayNotification", platform::Value("0"));
    EXPECT_EQ(hud(), "支付成功");
    advance(1);
    settle();
    // The cashier has left without a call to finish: the notice alone closed it.
    EXPECT_EQ(top(), screen);
    ASSERT_EQ(requestsOf("payCallBack").size(), 1u);
    EXPECT_EQ(requestsOf("payCallBack")[0].formField("payment_status"), "1");
    EXPECT_EQ(requestsOf("getMyWaterAndElectricityFees").size(), waterLoads + 1);
}

TEST_F(WalletFeePage, BadListRepliesChangeNothing) {
    answer("getMyPropertyFees", page("P", 1, 2, "2"));
    auto screen = openFees();
    // The starting content must be certain, or the unchanged list below would prove nothing.
    ASSERT_EQ(orders(screen->arrayPropertyList()), (std::vector<std::string>{"P-1", "P-2"}));
    // Four kinds of failure: a body that is not JSON, no answer, a refusing result, and a reply
    // without any result. The last shows that a missing result does not pass for success.
    for (auto reply : {FakeHttpReply::text(200, "<html>oops</html>", "text/html"), FakeHttpReply::drop(),
                       FakeHttpReply::json(R"({"result":"1","item":[]})"), FakeHttpReply::json(R"({"item":[]})")}) {
        answer("getMyPropertyFees", reply);
        // Asks for page 1, which on success replaces the list, so a failed reply handled as an
        // empty page would show up as lost records.
        screen->requestProperty(1, 20);
        settle();
        EXPECT_EQ(orders(screen->arrayPropertyList()), (std::vector<std::string>{"P-1", "P-2"}));
        EXPECT_TRUE(screen->tableview()->isUserInteractionEnabled());
        EXPECT_EQ(hud(), "");
    }
    // "item" of the wrong kind gives no records (page 1 empties); one object
    // is the whole reply read as the one fee; numbers read as their text.
    answer("getMyPropertyFees", R"({"result":"0","item":"P-9"})");
    // The result is "0" here, so the reply counts as a success and the two earlier fees have to
    // go.
    screen->requestProperty(1, 20);
    settle();
    EXPECT_TRUE(screen->arrayPropertyList().empty());
    answer("getMyPropertyFees",
           R"({"result":"0","model.payment_order_id":"WHOLE","model.payment_tx_amt":12.5,"item":{"model.payment_order_id":"INNER"}})");
    screen->requestProperty(1, 20);
    settle();
    // The id comes from the outer object, not from the one inside "item".
    ASSERT_EQ(orders(screen->arrayPropertyList()), std::vector<std::string>{"WHOLE"});
    // Sent as a JSON number and stored as text, without padding to two decimals.
    EXPECT_EQ(screen->arrayPropertyList()[0].payment_tx_amt, "12.5");
}

TEST_F(WalletFeePage, TheRecordsButtonOpensTheHousesHistory) {
    auto screen = openFees();
    // Calls the button's handler directly, so the button's position plays no part in this test.
    screen->conrecordClicked();
    settle();
    auto history = std::dynamic_pointer_cast<KQ_ConsumptionRecordsViewController>(top());
    ASSERT_TRUE(history);
    // The house given to the fee page travels on to the history.
    EXPECT_EQ(history->cmodel()->community_house_id, "H5-3-1-301");
}

}  // namespace
