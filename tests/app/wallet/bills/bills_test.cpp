/*
 * Drives the bills page, with its three tabbed order lists, against a fake wallet server and
 * checks the requests sent, the rows shown, the alerts and the cashier. A test sets the server's
 * answer for a path first, then opens the page, acts through the driver and settles the screens
 * before it looks at what a reply changed. One answer serves repeated requests to its path until
 * another replaces it. The payment tests go on from a row through an alert to the current cashier,
 * which RuvoPayment holds outside the page, and feed it a result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/wallet/bills/zod_oze_pay_ment_vc_cell.h"
#include "app/wallet/bills/zod_oze_pay_receive_vc.h"
#include "app/wallet/bills/zod_oze_zhang_dan_vc.h"
#include "app/wallet/gateway/cashier_dsk_control.h"
#include "app/wallet/gateway/ruvo_payment.h"
#include "app/wallet/wallet_services.h"
#include "platform/runtime/notification_center.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/toast.h"
#include "tests/app/wallet/wallet_screens_fixture.h"

namespace {

using platform::Value;
using List = ZodOze_PayReceiveVC;

constexpr const char* kOrderList = "/pay/orderList";
constexpr const char* kDelete = "/pay/deletePayOrder";
constexpr const char* kRegister = "/act/add";

// The two amounts differ, so a check can tell which was used: rows show 12.80 while the cashier is
// given 9.90. The R- and J- prefixes likewise keep the three identifiers of one order apart.
Value order(const std::string& id, const std::string& type, const std::string& status, const std::string& actType = "1") {
    return Value::object({{"mer_order_id", id},       {"type", type},          {"order_status", status},
                          {"tx_amt", "12.80"},        {"disc_amt", "9.90"},    {"store_name", "澄岚咖啡（西溪店）"},
                          {"operate_date", "2026-12-02 09:30:00"}, {"store_logo", ""}, {"act_type", actType},
                          {"rpt_uuid", "R-" + id},    {"req_jrn_no", "J-" + id}, {"accept_biz_no", "M1002"}});
}

class WalletBills : public WalletScreensTest {
protected:
    // The openers must be installed after the base setup and before openBills, which finds the
    // page through walletBills in the same shared object.
    void SetUp() override {
        WalletScreensTest::SetUp();
        WalletServices::installScreens(ScreenOpeners::shared());
    }
    // The current cashier is reached through static functions, so it is reset here to keep one
    // test's payment out of the next.
    void TearDown() override {
        RuvoPayment::reset();
        WalletScreensTest::TearDown();
    }
    // Builds the page through its registered opener instead of a constructor, so the installation
    // from SetUp is tested too. It settles before returning, so the first tab's request has
    // already been made and answered.
    std::shared_ptr<ZodOze_ZhangDanVC> openBills() {
        auto page = std::dynamic_pointer_cast<ZodOze_ZhangDanVC>(
            ScreenOpeners::make(ScreenOpeners::shared().walletBills, "ZodOze_ZhangDanVC"));
        push(page);
        settleScreens();
        return page;
    }
    // An order without an id gives an empty string, so the result keeps one entry per row, in list
    // order.
    std::vector<std::string> ids(const List& list) {
        std::vector<std::string> out;
        for (const auto& o : list.data()) out.push_back(o->mer_order_id.value_or(""));
        return out;
    }
    // Layout is forced first so that the table has its cells in place. The cast gives null for a
    // missing cell or one of another type.
    std::shared_ptr<ZodOze_PayMentVCCell> row(const List& list, int index) {
        list.tableView()->layoutIfNeeded();
        return std::dynamic_pointer_cast<ZodOze_PayMentVCCell>(list.tableView()->cellForRowAtIndexPath({0, index}));
    }
    std::size_t listRequests() const { return wallet.requests(kOrderList).size(); }
};

TEST_F(WalletBills, AListNeverShownSendsNothingAndItsTabSendsPageOne) {
    wallet.answer(kOrderList, Value::array({order("A", "1", "02")}));
    auto page = openBills();
    ASSERT_TRUE(page);
    auto requests = wallet.requests(kOrderList);
    // Exactly one request shows that the two lists not yet on screen sent nothing while the page
    // was being built.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["type"].text(), "3");
    EXPECT_EQ(requests[0]["pageIndex"].text(), "1");
    EXPECT_EQ(page->currentVC(), page->pay_receive());
    EXPECT_EQ(page->titleView()->frame().height(), 49);
    EXPECT_EQ(page->blankView()->frame(), ui::Rect(0, 47, 320.0 / 3, 3));

    // The title view's first subviews are the tab buttons in tab order, so a view inserted before
    // them would shift these indices.
    ASSERT_TRUE(driver.tap(std::dynamic_pointer_cast<ui::Button>(page->titleView()->subviews()[1])).ok());
    settleScreens();
    requests = wallet.requests(kOrderList);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1]["type"].text(), "2");
    EXPECT_EQ(page->currentVC(), page->receive());
    // A third of 320 has no exact binary form, so the strip's position, about 106.67, is compared
    // with a small tolerance.
    EXPECT_DOUBLE_EQ(page->blankView()->frame().x(), 320.0 / 3);
    // The view must still be unloaded after two tabs have been used, since loading is tied to a
    // tab being shown.
    EXPECT_FALSE(page->payMent()->isViewLoaded());
    // Back to "全部": its rows kept, nothing sent.
    ASSERT_TRUE(driver.tap(std::dynamic_pointer_cast<ui::Button>(page->titleView()->subviews()[0])).ok());
    settleScreens();
    EXPECT_EQ(listRequests(), 2u);
    EXPECT_EQ(ids(*page->pay_receive()), std::vector<std::string>{"A"});
}

TEST_F(WalletBills, RowsShowTheSignedAmountTheColouredStateAndTheShopPicture) {
    // Only status 02 gets a sign, and the type picks it: minus for 1, plus for 2. With 07, 01 or
    // 03 the amount stays bare, so the refund of type 2 shows 12.80 and not +12.80.
    const struct {
        const char* type;
        const char* status;
        const char* amount;
        const char* state;
    } rows[] = {
        {"1", "02", "-12.80", "已支付"}, {"2", "02", "+12.80", "已支付"}, {"2", "07", "12.80", "退款成功"},
        {"1", "01", "12.80", "未支付"},  {"1", "03", "12.80", "已关闭"},
    };
    Value orders = Value::array();
    // Status and type together make the id unique, as in O021 and O022 for the two paid rows.
    for (const auto& r : rows) orders.push(order(std::string("O") + r.status + r.type, r.type, r.status));
    wallet.answer(kOrderList, orders);
    auto list = openBills()->pay_receive();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        auto cell = row(*list, i);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->titleLabel()->text(), "澄岚咖啡（西溪店）");
        EXPECT_EQ(cell->titleLabel2()->text(), "2026-12-02 09:30:00");
        EXPECT_EQ(cell->titleLabel3()->text(), rows[i].amount);
        EXPECT_EQ(cell->titleLabel4()->text(), rows[i].state);
        ASSERT_TRUE(cell->imgView()->image());
        EXPECT_EQ(cell->imgView()->image()->name(), "shop");
    }
    // The colour is chosen from the displayed text, not from the status code. 退款中 and 已收款 appear
    // in no row above and are covered only here.
    const struct {
        const char* status;
        std::optional<ui::Color> colour;
    } colours[] = {{"未支付", ui::Color::red()},
                   {"已支付", ui::Color::rgb(71, 201, 188)},
                   {"退款成功", ui::Color::rgb(71, 201, 188)},
                   {"退款中", ui::Color::rgb(71, 201, 188)},
                   {"已收款", ui::Color::blue()},
                   {"已关闭", ui::Color::lightGray()},
                   {"", std::nullopt}};
    for (const auto& c : colours) EXPECT_EQ(List::statusColour(c.status), c.colour) << c.status;
    // Row 3 is the unpaid one, which shows that a cell really applies the colour the static
    // function picks.
    EXPECT_EQ(row(*list, 3)->titleLabel4()->textColor(), ui::Color::red());
}

// The title runs from 85 to 85 + 145 = 230, exactly where the amount begins, and the amount's 90
// points end at the screen's right edge, 320. Changing one of these widths means moving its
// neighbour.
TEST_F(WalletBills, TheRowCellIsLaidOutFromTheScreenWidth) {
    ZodOze_PayMentVCCell cell;
    EXPECT_EQ(cell.imgView()->frame(), ui::Rect(25, 5, 50, 50));
    EXPECT_EQ(cell.titleLabel()->frame(), ui::Rect(85, 10, 145, 22));
    EXPECT_EQ(cell.titleLabel2()->frame(), ui::Rect(85, 30, 230, 23));
    EXPECT_EQ(cell.titleLabel3()->frame(), ui::Rect(230, 10, 90, 23));
    EXPECT_EQ(cell.titleLabel4()->frame(), ui::Rect(250, 30, 230, 23));
}

TEST_F(WalletBills, ADeletionChangesTheRowsOnlyWhenTheLoaderAnswers) {
    wallet.answer(kOrderList, Value::array({order("A", "1", "03"), order("B", "1", "02")}));
    auto list = openBills()->pay_receive();
    wallet.refuse(kDelete, "订单不存在");
    ASSERT_TRUE(driver.swipeToDelete(list->tableView(), {0, 0}).ok());
    // The request has not been answered yet, so A must still be there: a swipe alone removes
    // nothing.
    EXPECT_EQ(ids(*list), (std::vector<std::string>{"A", "B"}));
    settleScreens();
    EXPECT_EQ(wallet.requests(kDelete).at(0)["merOrderId"].text(), "A");
    EXPECT_EQ(ids(*list), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(ui::Toast::visibleTexts(), std::vector<std::string>{"订单不存在"});
    wallet.answerText(kDelete, "删除成功");
    ASSERT_TRUE(driver.swipeToDelete(list->tableView(), {0, 0}).ok());
    settleScreens();
    // The server would still list A and B if asked again, so B alone means that the row was
    // removed from the loaded data and not by a reload.
    EXPECT_EQ(ids(*list), std::vector<std::string>{"B"});
}

TEST_F(WalletBills, AnUnpaidOrderIsPaidInTheCashier) {
    // Row 0 is already paid, row 1 is an unpaid offer with act_type 0, and row 2 is a plain unpaid
    // order with act_type 1. The cases below pick their rows by these positions.
    wallet.answer(kOrderList, Value::array({order("PAID", "1", "02"), order("OFFER", "1", "01", "0"),
                                            order("PLAIN", "1", "01", "1")}));
    wallet.answer(kRegister, Value::object({{"mark", "1"}}));
    auto list = openBills()->pay_receive();
    // A paid row: only deselected.
    ASSERT_TRUE(driver.selectRow(list->tableView(), {0, 0}).ok());
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());

    // Code 1 means paid and 2 means failed. For the offer, success sends a registration and shows
    // no alert; for the plain order it shows an alert and registers nothing. Both successes reload
    // the list, while a failure leaves it alone.
    const struct {
        int row;
        int code;
        const char* title;    // the alert after the result; "" for none
        bool registers;
        bool reloads;
    } cases[] = {
        {1, 1, "", true, true},            // an offer: the activity registration
        {2, 1, "成功", false, true},       // "支付成功"
        {2, 2, "提示", false, false},      // "支付失败"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(driver.selectRow(list->tableView(), {0, c.row}).ok());
        ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
        const auto alert = ui::AlertView::visibleAlerts()[0];
        EXPECT_EQ(alert->title(), "支付状态");
        EXPECT_EQ(alert->message(), "未支付");
        ASSERT_TRUE(driver.pressAlertButton("确定支付").ok());
        settleScreens();
        auto cashier = RuvoPayment::currentCashier();
        ASSERT_TRUE(cashier);
        const auto& param = cashier->paymentParam();
        const std::string id = c.row == 1 ? "OFFER" : "PLAIN";
        EXPECT_EQ(param["rptUuid"].text(), "R-" + id);
        EXPECT_EQ(param["reqJrnNo"].text(), "J-" + id);
        EXPECT_EQ(param["acceptBizNo"].text(), "M1002");
        EXPECT_EQ(param["merOrderId"].text(), id);
        EXPECT_EQ(param["txAmt"].text(), "9.90");  // the discounted amount
        EXPECT_EQ(param["prdName"].text(), "测试商品名称");
        EXPECT_EQ(param["display"].text(), "澄岚咖啡（西溪店）");
        EXPECT_EQ(param["version"].text(), "1.0.0.20150627_alpha");
        // Clears what is on screen, so that an alert found after the result can only come from the
        // result.
        ui::AlertView::dismissAll();
        // The fake server keeps its requests across the cases, so both totals are taken just
        // before the result and compared as differences.
        const auto registrations = wallet.requests(kRegister).size();
        const auto loads = listRequests();
        // Calls the cashier's callback directly, as the end of a payment. The alert must be up at
        // once, before settling, whereas the registration and the reload are counted only after
        // it.
        cashier->paymentResult()("", c.code);
        if (*c.title) {
            ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
            EXPECT_EQ(ui::AlertView::visibleAlerts()[0]->title(), c.title);
            EXPECT_EQ(ui::AlertView::visibleAlerts()[0]->message(), c.code == 1 ? "支付成功" : "支付失败");
        } else {
            EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
        }
        settleScreens();
        EXPECT_EQ(wallet.requests(kRegister).size(), registrations + (c.registers ? 1 : 0));
        if (c.registers) {
            EXPECT_EQ(wallet.requests(kRegister).back()["type"].text(), "0");
            EXPECT_EQ(wallet.requests(kRegister).back()["userToken"].text(), kToken);
        }
        EXPECT_EQ(listRequests(), loads + (c.reloads ? 1 : 0));
        if (c.reloads) {
            // A reload after payment starts over at page one instead of asking for the next page.
            EXPECT_EQ(wallet.requests(kOrderList).back()["pageIndex"].text(), "1");
        }
        EXPECT_FALSE(ui::ProgressHUD::hudForView(list->view()));
        ui::AlertView::dismissAll();
        // Index 0 is the root and 1 the bills page. Popping to it puts the next case back on the
        // list it selects from.
        navigation->popToViewController(navigation->viewControllers()[1], false);
        settleScreens();
    }
}

TEST_F(WalletBills, APulledDownLoaderTellsNothingMore) {
    wallet.answer(kOrderList, Value::array({order("A", "1", "02")}));
    auto list = openBills()->pay_receive();
    // Holding the old loader here keeps it alive after the list has replaced it, so its delegate
    // can be inspected and a late reply handed to it.
    auto dropped = list->orderList();
    wallet.answer(kOrderList, Value::array({order("NEW", "1", "02")}));
    list->header()->triggerRefresh();
    settleScreens();
    EXPECT_NE(list->orderList(), dropped);
    // The cleared delegate is what makes a late reply harmless, because the old loader no longer
    // has a list to tell.
    EXPECT_FALSE(dropped->delegate());
    EXPECT_EQ(ids(*list), std::vector<std::string>{"NEW"});
    // The old loader's late page goes nowhere.
    dropped->finishLoadData(FakeWalletServer::sealed(Value::array({order("LATE", "1", "02")}).toJSON()),
                            YPOrderList::kListAction);
    EXPECT_EQ(ids(*list), std::vector<std::string>{"NEW"});
    // Pull-up asks the next page of the new loader, also past the last one.
    list->footer()->triggerRefresh();
    settleScreens();
    EXPECT_EQ(wallet.requests(kOrderList).back()["pageIndex"].text(), "2");
}

TEST_F(WalletBills, OnlyTheListWhoseCashierStartedTheWeChatPaymentActs) {
    wallet.answer(kOrderList, Value::array({order("PLAIN", "1", "01", "1")}));
    auto page = openBills();
    // Visits all three tabs so that each list has been loaded and could react to the notification.
    // Tab 0 comes last because its list starts the payment.
    for (int tab : {1, 2, 0}) {
        ASSERT_TRUE(driver.tap(std::dynamic_pointer_cast<ui::Button>(page->titleView()->subviews()[static_cast<std::size_t>(tab)])).ok());
        settleScreens();
    }
    auto list = page->pay_receive();
    ASSERT_TRUE(driver.selectRow(list->tableView(), {0, 0}).ok());
    ASSERT_TRUE(driver.pressAlertButton("确定支付").ok());
    settleScreens();
    auto cashier = RuvoPayment::currentCashier();
    ASSERT_TRUE(cashier);
    ui::AlertView::dismissAll();
    // The notification carries only a code and does not say whose payment ended, so the cashier
    // has to be noted before it is posted.
    RuvoPayment::noteWeChatPayment(cashier);
    const auto loads = listRequests();
    platform::NotificationCenter::defaultCenter().post("WXPayNotification", Value("0"));
    // One alert, with three lists loaded, shows that the other two ignored the notification. The
    // single extra request at the end shows the same for the reload.
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(ui::AlertView::visibleAlerts()[0]->message(), "支付成功");
    settleScreens();
    EXPECT_EQ(top(), page);  // the cashier popped once
    EXPECT_EQ(listRequests(), loads + 1);
}

TEST_F(WalletBills, BadListRepliesKeepTheRowsAndSayWhy) {
    wallet.answer(kOrderList, Value::array({order("A", "1", "02")}));
    auto list = openBills()->pay_receive();
    // Four ways to fail: no reply, a page that is not JSON, a refusal with a message, and a
    // properly sealed reply that holds an object where the list needs an array. A next-page load
    // is used, so a failure must neither add rows nor clear those of page one.
    for (auto reply : {FakeHttpReply::drop(), FakeHttpReply::text(200, "<html/>", "text/html"),
                       FakeHttpReply::json(R"({"flag":"0","data":"查询失败"})"),
                       FakeHttpReply::json(FakeWalletServer::sealed(R"({"item":"wrong"})"))}) {
        ui::Toast::hideAll();
        wallet.reply(kOrderList, reply);
        list->footer()->triggerRefresh();
        settleScreens();
        EXPECT_EQ(ids(*list), std::vector<std::string>{"A"});
        EXPECT_FALSE(ui::ProgressHUD::hudForView(list->view()));
    }
    // The refusal is sent once more by itself to pin down its text: the toast shows the server's
    // own message.
    wallet.reply(kOrderList, FakeHttpReply::json(R"({"flag":"0","data":"查询失败"})"));
    ui::Toast::hideAll();
    list->footer()->triggerRefresh();
    settleScreens();
    EXPECT_EQ(ui::Toast::visibleTexts(), std::vector<std::string>{"查询失败"});
}

}  // namespace
