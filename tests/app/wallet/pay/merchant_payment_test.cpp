/*
 * Checks payment to a merchant from a scanned code, first the parsing on its own and then the
 * whole page. The code text is split into fields, an activity check decides whether the offer may
 * still be used, a store lookup names the shop, and an order request opens the cashier. The
 * cashier's result, or a WeChat notification, then leads to a result page. Every stage depends on
 * the one before it, so the fixture scripts the replies in that order and resets the shared
 * cashier state after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/ui_manager.h"
#include "app/wallet/gateway/ruvo_payment.h"
#include "app/wallet/home/zod_oze_main_vc.h"
#include "app/wallet/pay/merchant_replies.h"
#include "app/wallet/pay/zod_oze_pay_detali.h"
#include "app/wallet/pay/zod_oze_result_page.h"
#include "app/wallet/wallet_services.h"
#include "platform/runtime/notification_center.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/toast.h"
#include "tests/app/wallet/wallet_screens_fixture.h"

namespace {

using platform::Value;
using MerchantReplies::readMerchantCode;

constexpr const char* kActivity = ZodOze_payDetali::kActivityPath;
constexpr const char* kStores = ZodOze_payDetali::kStoresPath;
constexpr const char* kOrder = ZodOze_payDetali::kOrderPath;

// The lookup reply holds two entries, and the shop shown is the second one. Its logo carries a
// script scheme on purpose, to show that the reader turns it into an empty text.
Value stores() {
    return Value::array({Value::object({{"store_no", "M001"}, {"store_name", "北门商圈"}, {"store_logo", ""}}),
                         Value::object({{"store_no", "S001"},
                                        {"store_name", "北门咖啡"},
                                        {"store_logo", "javascript:alert(1)"}})});
}

// A complete order reply. Tests blank one value at a time to see which name gets reported.
Value order() {
    return Value::object({{"rptUuid", "R1"}, {"acceptBizNo", "M001"}, {"txAmt", "12.34"}, {"merOrderId", "MO1"},
                          {"reqJrnNo", "J1"}, {"userInfos", Value::array()}});
}

// The count of fields alone decides: four or six are accepted, and three, five or seven are
// refused. Empty fields count too, so ",,," is a valid code of four empty fields.
TEST(WalletMerchantCode, FourOrSixFieldsSplitUntrimmed) {
    const struct {
        const char* text;
        std::size_t fields;  // 0: refused
    } cases[] = {{"M001,S001,C01,1", 4}, {",,,", 4},          {"M002,S002,C02,1,25.80,A", 6}, {"a,b,c", 0},
                 {"1,2,3,4,5", 0},       {"1,2,3,4,5,6,7", 0}, {"", 0},                        {" a , b ,c,d", 4}};
    for (const auto& c : cases) {
        const auto code = readMerchantCode(c.text);
        // ASSERT rather than EXPECT, because the fields are read through the optional just below.
        ASSERT_EQ(code.has_value(), c.fields != 0) << c.text;
        if (code) {
            EXPECT_EQ(code->fields.size(), c.fields) << c.text;
        }
    }
    // Spaces around a field are kept, so " a " stays three characters long.
    EXPECT_EQ(readMerchantCode(" a , b ,c,d")->merchantNo(), " a ");
    // The fifth of six fields is the fixed amount. A code of four fields has none, and the user
    // types the amount.
    EXPECT_EQ(readMerchantCode("M002,S002,C02,1,25.80,A")->fixedAmount(), std::optional<std::string>("25.80"));
    EXPECT_FALSE(readMerchantCode("M001,S001,C01,1")->fixedAmount());
}

// Accepted are a single 0 or digits without a leading zero, then optionally a point with up to two
// decimals. So "1." passes, while "012", ".5" and "1.234" fail. Full-width digits are refused as
// well.
TEST(WalletMerchantCode, TheAmountPattern) {
    for (const char* good : {"0", "0.00", "0.5", "12", "12.34", "1."}) EXPECT_TRUE(MerchantReplies::validAmount(good)) << good;
    for (const char* bad : {"", "00", "012", ".5", "1.234", "1,5", "-1", "1e3", "１２"})
        EXPECT_FALSE(MerchantReplies::validAmount(bad)) << bad;
}

TEST(WalletMerchantCode, TheReplyReaders) {
    EXPECT_EQ(MerchantReplies::readActivityMark(Value::object({{"mark", "-1"}})), std::optional<std::string>("-1"));
    // The mark may arrive as a number or as text; both are read as text, so 0 becomes "0".
    EXPECT_EQ(MerchantReplies::readActivityMark(Value::object({{"mark", 0}})), std::optional<std::string>("0"));
    EXPECT_FALSE(MerchantReplies::readActivityMark(Value::array()));
    // Fewer than two stores, or not objects: no shop.
    EXPECT_FALSE(MerchantReplies::readStores(Value::array()));
    // A single store is not enough even when it is an object, since the shop is taken from the
    // second entry.
    EXPECT_FALSE(MerchantReplies::readStores(Value::array({Value::object()})));
    EXPECT_FALSE(MerchantReplies::readStores(Value::array({"a", "b"})));
    const auto read = MerchantReplies::readStores(stores());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->shop.storeName, "北门咖啡");
    EXPECT_EQ(read->shop.storeLogo, "") << "only http(s) logos load";
    // The first missing order value names itself.
    const struct {
        const char* dropped;
        const char* named;
    } gaps[] = {{"merOrderId", "merOrderId"}, {"txAmt", "txAmt"}, {"acceptBizNo", "acceptBizNo"}, {"reqJrnNo", "ordNo"}};
    for (const auto& gap : gaps) {
        auto answer = order();
        // An empty text counts as missing, just like an absent value would for the page.
        answer.set(gap.dropped, "");
        // The reported name is not always the key: a missing reqJrnNo is reported as "ordNo".
        EXPECT_EQ(MerchantReplies::readReceiptOrder(answer)->missing, std::optional<std::string>(gap.named));
    }
    EXPECT_FALSE(MerchantReplies::readReceiptOrder(order())->missing);
    // A reply that is no object gives no result at all, which differs from a result whose missing
    // name is set.
    EXPECT_FALSE(MerchantReplies::readReceiptOrder(Value::array()));
}

class WalletMerchantPayment : public WalletScreensTest {
protected:
    void SetUp() override {
        WalletScreensTest::SetUp();
        WalletServices::installScreens(ScreenOpeners::shared());
        loadUser("1");
        // The home screen must be of this type on the stack, as the result pages go back to it
        // when it is there.
        home = std::make_shared<ZodOze_mainVC>();
        home->setYunTitle("云支付");
        push(home);
    }
    void TearDown() override {
        // The current cashier is reached through static functions, so without this reset it would
        // leak into the next test. It happens before the base fixture takes its own parts down.
        RuvoPayment::reset();
        WalletScreensTest::TearDown();
    }
    // Without settling, a toast of the first reply is still up afterwards.
    std::shared_ptr<ZodOze_payDetali> open(const std::string& text, bool settled = true) {
        auto screen = std::dynamic_pointer_cast<ZodOze_payDetali>(
            ScreenOpeners::make(ScreenOpeners::shared().merchantPayment, "ZodOze_payDetali", text));
        if (settled) {
            push(screen);
        } else {
            // Pushes without animation and only lays the page out, so that no simulated time
            // passes that could hide a toast.
            navigation->pushViewController(screen, false);
            driver.runLayout();
        }
        return screen;
    }
    // The cashier's own alerts (no gateway here) go.
    static void dismissAlerts() {
        for (const auto& shown : ui::AlertView::visibleAlerts()) shown->dismissWithClickedButtonIndex(0, false);
    }
    // Opens the page on an offer-free merchant whose lookup answers.
    std::shared_ptr<ZodOze_payDetali> openConfirmed(const std::string& text = "M001,S001,C01,1") {
        wallet.answer(kActivity, Value::object({{"mark", "-1"}}));
        wallet.answer(kStores, stores());
        auto screen = open(text);
        waitForRequests(kStores, wallet.requests(kStores).size());
        settleScreens();
        return screen;
    }
    // Reading also clears, so each check sees only the toasts raised since the previous one.
    std::vector<std::string> toasts() {
        auto texts = ui::Toast::visibleTexts();
        ui::Toast::hideAll();
        return texts;
    }
    void pay(ZodOze_payDetali& screen, const std::string& amount) {
        // A fixed amount disables the field, and then the amount argument is ignored and the
        // button pressed with what the code set. An empty argument leaves a cleared field.
        if (screen.textfield()->isUserInteractionEnabled()) {
            ASSERT_TRUE(driver.clearText(screen.textfield()).ok());
            if (!amount.empty()) {
                ASSERT_TRUE(driver.type(screen.textfield(), amount).ok());
            }
        }
        ASSERT_TRUE(driver.tap(screen.button()).ok());
        settle();
        advance(0.1);
    }
    std::shared_ptr<ZodOze_mainVC> home;
};

TEST_F(WalletMerchantPayment, TheCodeDecidesWhatIsSent) {
    auto screen = open("1,2,3,4,5");
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(ui::AlertView::visibleAlerts()[0]->title(), "错误");
    EXPECT_EQ(ui::AlertView::visibleAlerts()[0]->message(), std::optional<std::string>("不能识别的商户"));
    ASSERT_TRUE(driver.pressAlertButton("OK").ok());
    settle();
    // The refused code has sent nothing: the last path, if there is one, is still the account
    // request made by the fixture.
    EXPECT_TRUE(wallet.paths().empty() || wallet.paths().back() == kAccountInfo);

    navigation->popViewController(false);
    wallet.answer(kActivity, Value::object({{"mark", "1"}}));
    screen = open(",,,");
    waitForRequests(kActivity, 1);
    // Four empty fields pass the count, so the activity check goes out with an empty type instead
    // of being held back.
    EXPECT_EQ(wallet.requests(kActivity).at(0)["type"].stringValue(), "");
    EXPECT_EQ(wallet.requests(kActivity).at(0)["userToken"].stringValue(), kToken);
}

// Only "-1" leads on to the store lookup. The other marks stop with an alert, where "1" and "2"
// share one text.
TEST_F(WalletMerchantPayment, TheActivityMarks) {
    const struct {
        const char* mark;
        const char* alert;  // none: the lookup follows
    } marks[] = {{"-1", nullptr}, {"0", "该活动已经创建订单，请在账单付款中完成支付"}, {"1", "已经参加该活动"}, {"2", "已经参加该活动"}};
    for (const auto& m : marks) {
        // Each round starts from a bare home screen and without the previous round's alert,
        // because the checks below expect exactly one alert.
        navigation->setViewControllers({root, home});
        for (const auto& shown : ui::AlertView::visibleAlerts()) shown->dismissWithClickedButtonIndex(0, false);
        // The recorded requests add up over the rounds, so the lookup is judged by the difference
        // from this count.
        const auto lookups = wallet.requests(kStores).size();
        wallet.answer(kActivity, Value::object({{"mark", m.mark}}));
        wallet.answer(kStores, stores());
        auto screen = open("M001,S001,C01,0,9.90,B");
        waitForRequests(kActivity, wallet.requests(kActivity).size());
        settleScreens();
        if (m.alert) {
            ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u) << m.mark;
            EXPECT_EQ(ui::AlertView::visibleAlerts()[0]->message(), std::optional<std::string>(m.alert));
            EXPECT_EQ(wallet.requests(kStores).size(), lookups);
            // A stopped page never puts the shop name into its view.
            EXPECT_FALSE(screen->shopName()->superview());
        } else {
            ASSERT_EQ(wallet.requests(kStores).size(), lookups + 1);
            // The merchant and store numbers of the code go out joined by a comma in one value,
            // and are kept apart again on the page as mAcceptBizNo1 and mAcceptBizNo2.
            EXPECT_EQ(wallet.requests(kStores).back()["acceptBizNo"].stringValue(), "M001,S001");
            EXPECT_EQ(screen->type(), 2);
            EXPECT_EQ(screen->shopName()->text(), "北门咖啡");
            EXPECT_TRUE(screen->shopName()->superview());
            EXPECT_EQ(screen->mAcceptBizNo1(), "M001");
            EXPECT_EQ(screen->mAcceptBizNo2(), "S001");
            // A six-field code fixes the amount.
            EXPECT_EQ(screen->textfield()->text(), "9.90");
            EXPECT_FALSE(screen->textfield()->isUserInteractionEnabled());
        }
    }
}

TEST_F(WalletMerchantPayment, ARefusedOrDeadCheckToastsAndAnEmptyLookupNamesNoShop) {
    wallet.refuse(kActivity, "令牌失效，请重新登录");
    // Opened unsettled, or the toast could be gone before it is read.
    open("M001,S001,C01,1", false);
    waitForRequests(kActivity, 1);
    EXPECT_EQ(toasts(), std::vector<std::string>{"令牌失效，请重新登录"});
    navigation->setViewControllers({root, home});
    wallet.reply(kActivity, FakeHttpReply::drop());
    open("M001,S001,C01,1", false);
    waitForRequests(kActivity, 2);
    // With no reply there is no server text to show, so the page uses its own network message. A
    // refusal shows the server's words.
    EXPECT_EQ(toasts(), std::vector<std::string>{"网络不太给力哦~~"});

    // An empty list, a list of one store and a lone object in place of a list all fail the same
    // way, with one toast and an unknown merchant.
    for (auto lookup : {Value::array(), Value::array({stores()[0]}), Value::object({{"store_no", "M001"}})}) {
        navigation->setViewControllers({root, home});
        wallet.answer(kActivity, Value::object({{"mark", "-1"}}));
        wallet.answer(kStores, lookup);
        auto screen = open("M001,S001,C01,1");
        waitForRequests(kStores, wallet.requests(kStores).size());
        EXPECT_EQ(toasts(), std::vector<std::string>{"未获取商铺信息"});
        // "付款" sends nothing while the merchant is unknown.
        pay(*screen, "12.34");
        EXPECT_EQ(toasts(), std::vector<std::string>{"未获取商铺信息"});
        EXPECT_TRUE(wallet.requests(kOrder).empty());
    }
}

TEST_F(WalletMerchantPayment, TheAmountAndTheOrder) {
    auto screen = openConfirmed();
    // The leading zero breaks the amount pattern, so the page answers with a toast and asks for no
    // order.
    pay(*screen, "012");
    EXPECT_EQ(toasts(), std::vector<std::string>{"请输入有效的金额"});
    EXPECT_TRUE(wallet.requests(kOrder).empty());

    // Each missing value of the order names itself; no cashier opens.
    for (const char* dropped : {"merOrderId", "reqJrnNo"}) {
        auto answer = order();
        // Starts from a whole order each round, so exactly one value is empty and the toast can
        // name only that one.
        answer.set(dropped, "");
        wallet.answer(kOrder, answer);
        pay(*screen, "12.34");
        waitForRequests(kOrder, wallet.requests(kOrder).size());
        EXPECT_EQ(toasts(), std::vector<std::string>{std::string(dropped) == "reqJrnNo" ? "ordNo" : dropped});
        // The payment page stays on top, which lets the next round pay again on the same screen.
        EXPECT_EQ(top(), screen);
    }
    // The last request comes from the loop above. Its merchant, store and cashier numbers come
    // from the code, prdName is the shop name found by the lookup, and discAmt equals txAmt.
    const auto sent = wallet.requests(kOrder).back();
    for (const auto& [key, value] : std::vector<std::pair<const char*, const char*>>{
             {"acceptBizNo", "M001"}, {"subBizNo", "S001"}, {"cashierId", "C01"}, {"channelType", "1"},
             {"busCode", "A003"}, {"prdName", "北门咖啡"}, {"ccy", "CNY"}, {"txAmt", "12.34"}, {"discAmt", "12.34"},
             {"orderType", "11"}, {"actType", "1"}, {"outOrderId", ""}})
        EXPECT_EQ(sent[key].stringValue(), value) << key;

    // A whole order: the cashier with the shop's name and the gateway's values.
    wallet.answer(kOrder, order());
    pay(*screen, "12.34");
    waitForRequests(kOrder, wallet.requests(kOrder).size());
    settleScreens();
    auto cashier = RuvoPayment::currentCashier();
    ASSERT_TRUE(cashier);
    EXPECT_EQ(top(), cashier);
    // The arguments hold neither order number nor amount, so these values must have been kept by
    // the page from the order reply.
    const auto param = screen->getPaymentData("R1", "", Value::array());
    EXPECT_EQ(param["merOrderId"].stringValue(), "MO1");
    EXPECT_EQ(param["reqJrnNo"].stringValue(), "J1");
    EXPECT_EQ(param["txAmt"].stringValue(), "12.34");
}

// Runs each result code with and without a wallet home below the page, four rounds in all, since
// the return target depends on the stack.
TEST_F(WalletMerchantPayment, GatewayResultsWithAndWithoutAWalletHome) {
    for (bool withHome : {true, false}) {
        for (int code : {1, 0}) {
            // Replacing the stack also drops the cashier and result page of the previous round.
            // openConfirmed() then pushes a new payment page on top.
            navigation->setViewControllers(withHome ? std::vector<std::shared_ptr<ui::ViewController>>{root, home}
                                                    : std::vector<std::shared_ptr<ui::ViewController>>{root});
            auto screen = openConfirmed();
            wallet.answer(kOrder, order());
            pay(*screen, "12.34");
            waitForRequests(kOrder, wallet.requests(kOrder).size());
            settleScreens();
            auto cashier = RuvoPayment::currentCashier();
            // Both are checked before the call below, which would otherwise go through a null
            // cashier or an empty handler.
            ASSERT_TRUE(cashier && cashier->paymentResult());
            // Calls the cashier's result handler directly, in place of a real gateway. Code 1 must
            // give the success page, and 0 a result page of another type.
            cashier->paymentResult()(code == 1 ? "支付成功" : "支付失败", code);
            settleScreens();
            auto page = topAs<ZodOze_ResultPage>();
            ASSERT_TRUE(page) << withHome << code;
            // An alert left on screen would be in the way of the tap on the page's button.
            dismissAlerts();
            EXPECT_EQ(std::dynamic_pointer_cast<ZodOze_CompleteVC>(page) != nullptr, code == 1);
            // With a wallet home the page returns to it; without, to the
            // screen then shown (the cashier).
            if (withHome) {
                EXPECT_EQ(page->YPBackToVC(), home);
                {
                const auto tapped = driver.tap(page->nextButton());
                ASSERT_TRUE(tapped.ok()) << tapped.description();
            }
                settleScreens();
                EXPECT_EQ(top(), home);
            } else {
                EXPECT_EQ(page->YPBackToVC(), cashier);
            }
        }
    }
}

// The same notification is posted twice. It counts only once the payment has been noted for this
// page's cashier.
TEST_F(WalletMerchantPayment, OnlyItsOwnWeChatPaymentEndsThePage) {
    auto screen = openConfirmed();
    wallet.answer(kOrder, order());
    pay(*screen, "12.34");
    waitForRequests(kOrder, 1);
    settleScreens();
    auto cashier = RuvoPayment::currentCashier();
    ASSERT_TRUE(cashier);
    // A return of a payment some other screen started: nothing moves.
    platform::NotificationCenter::defaultCenter().post("WXPayNotification", Value("0"));
    settleScreens();
    EXPECT_EQ(top(), cashier);

    // Ties the WeChat payment to this cashier. Without this step the second post would be ignored
    // like the first.
    RuvoPayment::noteWeChatPayment(cashier);
    platform::NotificationCenter::defaultCenter().post("WXPayNotification", Value("0"));
    settleScreens();
    auto page = topAs<ZodOze_CompleteVC>();
    ASSERT_TRUE(page);
    // The notification path ends on the same page as the cashier's own handler does, with the
    // wallet home as its target.
    EXPECT_EQ(page->YPBackToVC(), home);
    dismissAlerts();
    {
                const auto tapped = driver.tap(page->nextButton());
                ASSERT_TRUE(tapped.ok()) << tapped.description();
            }
    settleScreens();
    EXPECT_EQ(top(), home);
}

}  // namespace
