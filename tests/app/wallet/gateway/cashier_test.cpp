// The cashier and the cloud-pay page on the scripted page, against the
// sandbox's gateway: the payee order, the page's hand-over, the bridge, the
// channels and the quit links.
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/wallet/gateway/cashier_dsk_control.h"
#include "app/wallet/gateway/cloud_pay_controller.h"
#include "app/wallet/gateway/gateway_page.h"
#include "app/wallet/gateway/ruvo_app_pay_js.h"
#include "app/wallet/gateway/ruvo_payment.h"
#include "app/wallet/gateway/global.h"
#include "app/wallet/gateway/view_cashiers.h"
#include "app/wallet/gateway/view_general_wait.h"
#include "platform/bundle/settings.h"
#include "platform/device/reachability.h"
#include "platform/net/http_client.h"
#include "platform/payapps/pay_apps.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/web_view.h"
#include "tests/app/common/screen_fixture.h"
#include "tests/support/sandbox_home.h"
#include "tests/support/sandbox_server.h"

namespace {

using platform::Value;

constexpr const char* kLinPhone = "13800000001";
constexpr const char* kLinCard = "6222021001106789";
// The URL scheme handed to the cashier; the WeChat test expects the same text as the registered
// app id.
constexpr const char* kScheme = "wx0123456789abcdef";

// An empty root screen. Tests compare the top of the navigation stack with it to see whether a
// cashier has closed.
class GatewayPresenter : public ui::ViewController {};

// Sets up the gateway tests: one sandbox server serves the whole suite, while home, navigation and
// the payment state kept in statics are renewed for each test. The helpers place a fee order,
// start the cashier, wait for its page and call the bridge as the page would. Completions gather
// in `results`.
class GatewayCashier : public ScreenFixture {
protected:
    // googletest also runs this pair for the derived GatewayNativeCashier suite, so that suite
    // gets a server of its own in the same static member.
    static void SetUpTestSuite() { server_ = std::make_unique<SandboxServer>(); }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        ScreenFixture::SetUp();
        home_ = std::make_unique<SandboxHome>();
        ASSERT_TRUE(server_ && server_->started());
        // The settings must point at the sandbox before paymentInitalizeFromSettings reads them,
        // or the gateway would be set up with another address.
        server_->pointSettingsHere();
        RuvoPayment::paymentInitalizeFromSettings();
        RuvoPayment::reset();
        platform::payapps::reset();
        presenter = std::make_shared<GatewayPresenter>();
        navigation = std::make_shared<ui::NavigationController>(presenter);
        window->setRootViewController(navigation);
        driver.runLayout();
    }
    void TearDown() override {
        // Payment, pay-app and network state is global, so a test that stops halfway would
        // otherwise pass its cashier or its offline status on to the next one.
        RuvoPayment::reset();
        platform::payapps::reset();
        platform::NetworkConditions::reset();
        home_.reset();
        ScreenFixture::TearDown();
    }

    // Quenmar's fee for 林晓, placed with the gateway as its page does.
    static Value feeOrder(const std::string& phone = kLinPhone) {
        auto reply = platform::HttpClient::sendSync(platform::HttpRequest::postRaw(
            platform::Settings::shared().string("secondWebServerBase") + "/web/quenm/fee/order?phone=" + phone, ""));
        // EXPECT and not ASSERT, since a fatal assertion needs a void function. A failed request
        // is recorded and gives an empty Value.
        EXPECT_TRUE(reply.ok());
        return reply.ok() ? Value::parseJSON(reply.response->body).value_or(Value()) : Value();
    }
    static Value cashierOrder(const Value& fee) {
        Value order = fee;
        // Quotes and a backslash in the title show whether the text is escaped properly on its way
        // into the page's script.
        order.set("display", "挂号费 \"门诊\" \\");
        order.set("ccy", "CNY");
        return order;
    }

    std::shared_ptr<CashierDskControl> pay(const Value& order) {
        RuvoPayment::doPayment(presenter, kScheme, order, [this](const std::string& message, int code) {
            results.emplace_back(message, code);
        });
        // Fetched before time moves on, because a cashier may close by itself and the tests still
        // want to look at it afterwards.
        auto cashier = RuvoPayment::currentCashier();
        advance(ui::ViewController::kTransitionDuration);
        return cashier;
    }
    // Waits for the page and its initCashier.
    bool pageReady(const std::shared_ptr<CashierDskControl>& cashier) {
        // The web view and its address may not exist yet, so both are tested before the script
        // calls are read. Each round moves time on by 0.01 seconds.
        return runUntil([&] {
            advance(0.01);
            return cashier->webView() && cashier->webView()->url() &&
                   !cashier->webView()->scriptedPage()->callsOf("initCashier").empty();
        });
    }
    // A call of the page on its bridge, from the script thread.
    Value bridgeCall(ui::WebView& webView, const std::string& method, std::vector<Value> arguments = {}) {
        // The call runs on the script thread while this one keeps the main loop going. Waiting in
        // get() straight away would stop the loop that the bridge's work may depend on.
        auto future = webView.scriptContext()->callOnScriptThread(GatewayPage::kBridgeName, method, std::move(arguments));
        runUntil([&] {
            advance(0.01);
            return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        });
        auto result = future.get();
        // An exception from the bridge fails the test with its own text.
        EXPECT_TRUE(result.ok()) << result.exception.value_or("");
        return result.value;
    }
    // A text that is no JSON becomes an empty Value, so the comparison that follows fails on its
    // own.
    static Value json(const Value& text) { return Value::parseJSON(text.stringValue()).value_or(Value()); }
    std::optional<std::string> alertMessage() {
        // With several alerts up, the newest one counts.
        auto alerts = ui::AlertView::visibleAlerts();
        if (alerts.empty()) return std::nullopt;
        return alerts.back()->message();
    }

    static inline std::unique_ptr<SandboxServer> server_;
    std::unique_ptr<SandboxHome> home_;
    std::shared_ptr<GatewayPresenter> presenter;
    std::shared_ptr<ui::NavigationController> navigation;
    // Every completion is appended, so tests can check how often one came as well as what it said.
    std::vector<std::pair<std::string, int>> results;
};

// Walks a card payment from start to end. The bridge calls pay at the gateway, but the completion
// fires when the page leaves by its quit link, not when the payment goes through.
TEST_F(GatewayCashier, PaysByCardOnceWithTheSmsCode) {
    const Value fee = feeOrder();
    auto cashier = pay(cashierOrder(fee));
    ASSERT_TRUE(pageReady(cashier));
    auto& page = *cashier->webView();
    EXPECT_TRUE(GatewayPage::isBundlePage(*page.url()));
    EXPECT_TRUE(page.url()->ends_with("RararuvORU.bundle/assets/newui/cashier.html"));
    EXPECT_TRUE(navigation->isNavigationBarHidden());

    // The order and the title reach the page intact, as JSON texts.
    const auto init = page.scriptedPage()->callsOf("initCashier").front();
    ASSERT_EQ(init.arguments.size(), 2u);
    const Value order = Value::parseJSON(init.arguments[0].stringValue()).value_or(Value());
    std::vector<std::string> names;
    for (const auto& member : order.members()) names.push_back(member.first);
    // The order handed to the page is a selection in fixed order. ccy is not in it, and the
    // display text travels apart as the title in the second argument.
    EXPECT_EQ(names, (std::vector<std::string>{"txAmt", "merOrderId", "rptUuid", "acceptBizNo", "reqJrnNo"}));
    EXPECT_EQ(order["txAmt"].stringValue(), "12.00");
    EXPECT_EQ(order["rptUuid"], fee["rptUuid"]);
    EXPECT_EQ(Value::parseJSON(init.arguments[1].stringValue()), Value::object({{"title", "挂号费 \"门诊\" \\"}}));

    // The holders of the order, by the bridge.
    EXPECT_EQ(bridgeCall(page, "getUserInfosSize").stringValue(), "2");
    // By index the holder comes as an object that can be read directly; by card and mobile it is a
    // JSON text, hence json() below. Index 5, beyond the two holders, gives an empty text.
    EXPECT_EQ(bridgeCall(page, "getUserInfosByIndex", {0})["cardNo"].stringValue(), kLinCard);
    EXPECT_EQ(bridgeCall(page, "getUserInfosByIndex", {5}).stringValue(), "");
    const Value holder = bridgeCall(page, "getUserInfosByIndex", {0});
    EXPECT_EQ(json(bridgeCall(page, "getUserInfosByCardAndMobile", {kLinCard, holder["mobileNo"]})),
              Value::object({{"certNo", holder["certNo"]}, {"custName", "林晓"}}));
    // Card and mobile have to match together: the right card with another number finds nobody.
    EXPECT_EQ(bridgeCall(page, "getUserInfosByCardAndMobile", {kLinCard, "13900000000"}).stringValue(), "");

    // Card-bin, pre-order, a wrong code, the right one, and once more.
    const Value bin = json(bridgeCall(page, "callQueryCardBin", {kLinCard}));
    EXPECT_EQ(bin["txStatus"].stringValue(), "00");
    EXPECT_EQ(bin["bankName"].stringValue(), "维萨银行");
    // Differs from the good pre-order below in the certificate number alone, so status 05 can be
    // put down to the holder check.
    const Value wrongHolder = json(bridgeCall(page, "callExpressPreOrd",
                                              {fee["rptUuid"], kLinCard, "维萨银行", "0", holder["mobileNo"],
                                               "110101199001011234", "林晓", "14"}));
    EXPECT_EQ(wrongHolder["txStatus"].stringValue(), "05");
    // The reply's fastPayToken and orderNo tie the following steps together; both resending and
    // paying need them.
    const Value pre = json(bridgeCall(page, "callExpressPreOrd",
                                      {fee["rptUuid"], kLinCard, "维萨银行", "0", holder["mobileNo"], holder["certNo"],
                                       "林晓", "14"}));
    ASSERT_EQ(pre["txStatus"].stringValue(), "00") << pre.description();
    auto payWith = [&](const char* code) {
        return json(bridgeCall(page, "callExpressPay",
                               {code, holder["mobileNo"], kLinCard, pre["fastPayToken"], pre["orderNo"]}));
    };
    // A wrong code does not use up the pre-order: the same token and order number pay two steps
    // further on.
    EXPECT_EQ(payWith("000000")["errorMsg"].stringValue(), "验证码错误");
    EXPECT_EQ(json(bridgeCall(page, "callExpressResendSms",
                              {pre["fastPayToken"], kLinCard, holder["mobileNo"], pre["orderNo"]}))["txStatus"]
                  .stringValue(),
              "00");
    EXPECT_EQ(payWith("123456")["txStatus"].stringValue(), "00");
    // The identical call that has just paid is now refused, so a repeated tap cannot charge twice.
    EXPECT_EQ(payWith("123456")["txStatus"].stringValue(), "01");
    // The overlay came and went with each call.
    advance(0.1);
    // The bridge calls raise a waiting overlay. After a short moment the cashier must no longer
    // hold one.
    EXPECT_FALSE(cashier->viewGeneralWait());

    // The page leaves by the success link: reported once, closed.
    EXPECT_FALSE(page.simulateScriptNavigation("ruvopay://h5quit?result=success"));
    advance(ui::ViewController::kTransitionDuration);
    EXPECT_EQ(results, (std::vector<std::pair<std::string, int>>{{"支付成功", 1}}));
    EXPECT_EQ(navigation->topViewController(), presenter);
    EXPECT_FALSE(navigation->isNavigationBarHidden());

    // Paid: the payee query answers "01", shown, and the cashier closes unshown.
    auto again = pay(cashierOrder(fee));
    ASSERT_TRUE(runUntil([&] { advance(0.01); return alertMessage().has_value(); }));
    EXPECT_EQ(alertMessage(), "订单已支付");
    advance(ui::ViewController::kTransitionDuration);
    // The payee query runs before the page is built, so a cashier refused at that point never got
    // a web view.
    EXPECT_FALSE(again->webView());
    EXPECT_EQ(navigation->topViewController(), presenter);
    // An Alipay return without an Alipay payment: the current cashier's pair as it stands.
    std::vector<std::pair<std::string, int>> told;
    RuvoPayment::handleOpenURL("x://safepay/?", [&](const std::string& m, int c) { told.emplace_back(m, c); });
    // The second cashier ended without reporting, so its pair is still the initial empty message
    // and 0. It goes to the callback given here, not to `results`.
    EXPECT_EQ(told, (std::vector<std::pair<std::string, int>>{{"", 0}}));
}

// Covers starts that fail before the page exists and links the page may not follow. Dialogs are
// dismissed between the parts, because alertMessage() would otherwise find the previous one.
TEST_F(GatewayCashier, PagesOutsideTheBundleAndBadStarts) {
    // No network: the alert, and no transaction.
    platform::NetworkConditions::setStatus(platform::NetworkStatus::NotReachable);
    auto offline = pay(cashierOrder(feeOrder()));
    EXPECT_EQ(alertMessage(), "请连接网络");
    EXPECT_FALSE(offline->webView());
    ui::Dialog::dismissAll();
    platform::NetworkConditions::reset();
    // The test takes the offline cashier off the stack itself before the next part starts.
    navigation->popToRootViewController(false);

    // An unknown payee: "订单不存在", closed.
    pay(Value::object({{"rptUuid", "NO-SUCH"}, {"acceptBizNo", "H0001"}, {"reqJrnNo", "J"}}));
    ASSERT_TRUE(runUntil([&] { advance(0.01); return alertMessage().has_value(); }));
    EXPECT_EQ(alertMessage(), "订单不存在");
    ui::Dialog::dismissAll();
    advance(ui::ViewController::kTransitionDuration);

    // The page may go to its own bundle only, and links with a tail are none.
    auto cashier = pay(cashierOrder(feeOrder()));
    ASSERT_TRUE(pageReady(cashier));
    auto& page = *cashier->webView();
    // Another host, a success link with an extra parameter, the fail link that belongs to the
    // cloud-pay page, a file elsewhere on disk, and a path that climbs out of the bundle. The
    // empty `results` afterwards shows that none was taken for a quit link.
    for (const char* link : {"https://pay.example/cashier.html", "ruvopay://h5quit?result=success&x=1",
                             "ruvopay://h5quit?result=fail", "file:///etc/passwd",
                             "cashier.html/../../../Info.json"})
        EXPECT_FALSE(page.simulateLinkClick(link)) << link;
    EXPECT_TRUE(results.empty());
    // The same bundle page with a query is still inside the bundle, so this link is followed and
    // loads the page again.
    EXPECT_TRUE(page.simulateLinkClick("cashier.html?channel=alipay"));
    ASSERT_TRUE(runUntil([&] {
        advance(0.01);
        return page.scriptedPage()->callsOf("initCashier").size() == 2;  // after every load
    }));
    // The bridge has to be there after the second load as well, or the reloaded page could not
    // pay.
    EXPECT_TRUE(page.scriptContext()->object(GatewayPage::kBridgeName));
    // A page outside the bundle gets no bridge.
    ui::WebView stray;
    GatewayPage::registerBridge(stray, cashier->bridge());
    EXPECT_FALSE(stray.scriptContext()->object(GatewayPage::kBridgeName));

    EXPECT_FALSE(page.simulateScriptNavigation("ruvopay://h5quit?result=cancel"));
    advance(ui::ViewController::kTransitionDuration);
    // Cancelling by link reports 6001, whereas cancelling inside the Alipay app reports 17 in the
    // next test.
    EXPECT_EQ(results, (std::vector<std::pair<std::string, int>>{{"支付失败", 6001}}));
    EXPECT_EQ(cashier->payTye(), CashierDskControl::kChannelQuitLink);
    // An Alipay return after a quit link hears the same pair again.
    RuvoPayment::handleOpenURL("wx://safepay/?", [this](const std::string& m, int c) { results.emplace_back(m, c); });
    EXPECT_EQ(results.back(), (std::pair<std::string, int>{"支付失败", 6001}));
    // Two entries: one from the cashier's completion and one from the callback passed to
    // handleOpenURL.
    EXPECT_EQ(results.size(), 2u);
}

// Follows an Alipay payment through a cancel and then a success on one cashier. Unlike the quit
// links, this channel reports a JSON text as its message.
TEST_F(GatewayCashier, AlipayAnswersThroughTheCompletion) {
    const Value fee = feeOrder();
    auto cashier = pay(cashierOrder(fee));
    ASSERT_TRUE(pageReady(cashier));
    auto& page = *cashier->webView();
    // Gives the page a second history entry, so that there is a step to go back to after the
    // cancel.
    ASSERT_TRUE(page.simulateLinkClick("cashier.html?channel=alipay"));
    runUntil([&] { advance(0.01); return page.historyUrls().size() == 2 && !page.isLoading(); });

    bridgeCall(page, "callAppPay", {fee["rptUuid"], "12"});
    // The order has to come from the gateway before the app is opened, so the waiting app shows up
    // some time after the bridge call returns.
    ASSERT_TRUE(runUntil([&] { advance(0.01); return platform::payapps::waitingApp().has_value(); }));
    EXPECT_EQ(cashier->payTye(), CashierDskControl::kChannelAlipay);

    // Cancelled in the app: 17, the page goes back a step, the cashier stays.
    std::string why;
    ASSERT_TRUE(platform::payapps::answerWaiting(platform::payapps::Answer::Cancel, &why));
    advance(0.1);
    ASSERT_EQ(results.size(), 1u);
    // 17 is the code that AlipayService gives for the app's status 6001.
    EXPECT_EQ(results[0].second, 17);
    EXPECT_EQ(Value::parseJSON(results[0].first).value_or(Value())["rptUuid"], fee["rptUuid"]);
    // Back from entry 1 to entry 0. The cashier stays on top so the user can pick another way to
    // pay.
    EXPECT_EQ(page.historyIndex(), 0);
    EXPECT_EQ(navigation->topViewController(), cashier);

    // Paid: 1, closed; the return address reports the same through handleOpenURL.
    bridgeCall(page, "callAppPay", {fee["rptUuid"], "12"});
    ASSERT_TRUE(runUntil([&] { advance(0.01); return platform::payapps::waitingApp().has_value(); }));
    ASSERT_TRUE(platform::payapps::answerWaiting(platform::payapps::Answer::Success, &why));
    advance(ui::ViewController::kTransitionDuration);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1].second, 1);
    const Value told = Value::parseJSON(results[1].first).value_or(Value());
    // The value keeps the quotes of the Alipay text, as the inner quotes here show.
    EXPECT_EQ(told["paySuccess"].stringValue(), "\"true\"");
    EXPECT_EQ(told["merOrderId"], fee["merOrderId"]);
    EXPECT_EQ(told["ccy"].stringValue(), "CNY");
    EXPECT_EQ(navigation->topViewController(), presenter);
    // The first answer used up the pending payment, so a second one finds no app waiting and is
    // turned down.
    EXPECT_FALSE(platform::payapps::answerWaiting(platform::payapps::Answer::Success, &why));

    std::vector<int> codes;
    const Value result = Value::object({{"resultStatus", "6002"}, {"result", ""}, {"memo", ""}});
    // The cashier has closed, yet the returned status is still translated, 6002 to 18, and goes to
    // the callback of this call. `results` is not touched.
    RuvoPayment::handleOpenURL(platform::payapps::AlipaySDK::returnAddress(kScheme, result),
                               [&](const std::string&, int code) { codes.push_back(code); });
    EXPECT_EQ(codes, std::vector<int>{18});
    // Paid once: a further pay order is refused.
    auto later = pay(cashierOrder(fee));
    ASSERT_TRUE(runUntil([&] { advance(0.01); return alertMessage().has_value(); }));
    EXPECT_EQ(alertMessage(), "订单已支付");
}

// Checks that WeChat opens after the gateway has accepted the order and not before. The bridge's
// return value tells the two outcomes apart: a JSON reply for a refusal, an empty text once the
// app takes over.
TEST_F(GatewayCashier, WeChatPayRequestsOnlyForPlacedOrders) {
    const Value fee = feeOrder();
    auto cashier = pay(cashierOrder(fee));
    ASSERT_TRUE(pageReady(cashier));
    auto& page = *cashier->webView();
    // Another payee's reference: refused, no pay request, the reply for the page.
    const Value refused = json(bridgeCall(page, "weChatPay", {"NO-SUCH", "13"}));
    EXPECT_EQ(refused["txStatus"].stringValue(), "02");
    // No pay request may be left waiting after a refusal.
    EXPECT_FALSE(platform::payapps::waitingApp());

    EXPECT_EQ(bridgeCall(page, "weChatPay", {fee["rptUuid"], "13"}).stringValue(), "");
    advance(0.1);
    EXPECT_EQ(platform::payapps::waitingApp(), "wechat");
    EXPECT_EQ(platform::payapps::WXApi::registeredAppId(), "wx0123456789abcdef");
    // The payment belongs to the controller that was passed to doPayment. The cashier shown on top
    // of it does not count as its owner.
    EXPECT_TRUE(RuvoPayment::isOwnWeChatPayment(*presenter));
    EXPECT_FALSE(RuvoPayment::isOwnWeChatPayment(*cashier));
    std::string why;
    EXPECT_TRUE(platform::payapps::answerWaiting(platform::payapps::Answer::Success, &why));
    // Settled at the gateway: the fee is paid.
    pay(cashierOrder(fee));
    // The refusal proves that the app's success reached the gateway, since this new cashier asks
    // there about the same fee.
    ASSERT_TRUE(runUntil([&] { advance(0.01); return alertMessage().has_value(); }));
    EXPECT_EQ(alertMessage(), "订单已支付");
}

// Calls the bridge with nothing behind it. The methods must still answer, because a page can
// outlive the weakly held cashier.
TEST_F(GatewayCashier, BridgeWithoutACashier) {
    // Before any cashier an Alipay return calls nothing.
    bool called = false;
    RuvoPayment::handleOpenURL("wx://safepay/?", [&](const std::string&, int) { called = true; });
    EXPECT_FALSE(called);

    // Both weak pointers are empty from the start, which is the state a bridge is in after its
    // controllers are gone.
    auto bridge = std::make_shared<RuvoAppPayJS>(std::weak_ptr<CashierDskControl>(), std::weak_ptr<CloudPayController>());
    auto context = ui::ScriptContext::create();
    context->setObject(GatewayPage::kBridgeName, bridge);
    auto call = [&](const char* method, std::vector<Value> args = {}) {
        auto result = context->call(GatewayPage::kBridgeName, method, std::move(args));
        EXPECT_TRUE(result.ok());
        return result.value;
    };
    EXPECT_EQ(call("getUserInfosSize").stringValue(), "");
    EXPECT_EQ(call("getUserInfoList").stringValue(), "");
    EXPECT_EQ(call("getUserInfosByIndex", {0}).stringValue(), "");
    EXPECT_EQ(call("getUserInfosByCardAndMobile", {"1", "2"}).stringValue(), "");
    // These two answers are fixed texts that need no cashier. The leading blank is part of them.
    EXPECT_EQ(call("appPayAssistEx", {"a", "b"}).stringValue(), " 通联快捷支付");
    EXPECT_EQ(call("callOnlinePay", {"a", "b", "c"}).stringValue(), " 在线支付");
    // A method without a result gives an absent value, which differs from the empty texts above.
    EXPECT_TRUE(call("TestTowParameterSecondParameter", {"a", "b"}).isAbsent());

    // A cashier without holders answers "0"; an empty list "0" too.
    CashierDskControl bare;
    EXPECT_EQ(bare.getUserInfoByIndex(Value(0)).stringValue(), "0");
    EXPECT_EQ(bare.getUserInfoSize(), "0");
    // Without holders the list is an empty text, while the size and the lookup by index answer
    // "0".
    EXPECT_EQ(bare.getUserInfoList().stringValue(), "");
}

// The cloud-pay page shares the bridge and the quit links with the cashier but keeps its own
// codes: success is 9000 here and 1 there.
TEST_F(GatewayCashier, CloudPayReportsItsOwnCodes) {
    const Value fee = feeOrder();
    // This page takes its order as one JSON text with its own names: the amount is orderAmount and
    // the merchant's number orderId, not txAmt and merOrderId.
    const std::string orderText = Value::object({{"rptUuid", fee["rptUuid"]},
                                                 {"reqJrnNo", fee["reqJrnNo"]},
                                                 {"acceptBizNo", fee["acceptBizNo"]},
                                                 {"orderAmount", "12.00"},
                                                 {"orderId", fee["merOrderId"]}})
                                      .toJSON();
    struct Case {
        const char* link;
        std::pair<std::string, int> result;
    };
    // The fail link is valid here, although the cashier ignores it. Both runs use the same fee,
    // since nothing is paid at the gateway in this test.
    for (const Case& c : {Case{"ruvopay://h5quit?result=fail", {"支付失败", 6001}},
                          Case{"ruvopay://h5quit?result=success", {"支付成功", 9000}}}) {
        SCOPED_TRACE(c.link);
        results.clear();
        RuvoPayment::toCloudPay(presenter, kScheme, orderText, "", [this](const std::string& m, int code) {
            results.emplace_back(m, code);
        });
        auto page = RuvoPayment::currentCloudPay();
        advance(ui::ViewController::kTransitionDuration);
        ASSERT_TRUE(runUntil([&] {
            advance(0.01);
            return page->webView() && !page->webView()->scriptedPage()->callsOf("initCashier").empty();
        }));
        // The number was not passed separately; the page has read it out of the order text.
        EXPECT_EQ(page->acceptBizNo(), fee["acceptBizNo"].stringValue());
        const auto init = page->webView()->scriptedPage()->callsOf("initCashier").front();
        // The order text arrives exactly as given. The second argument is the empty text passed to
        // toCloudPay.
        EXPECT_EQ(init.arguments, (std::vector<Value>{Value(orderText), Value("")}));
        // The card-bin query carries the order's numbers.
        EXPECT_EQ(json(bridgeCall(*page->webView(), "callQueryCardBin", {kLinCard}))["txStatus"].stringValue(), "00");
        // The cashier's cancel link is none here.
        EXPECT_FALSE(page->webView()->simulateScriptNavigation("ruvopay://h5quit?result=cancel"));
        // Checked before the real link is sent, so that a report caused by the cancel link cannot
        // be mistaken for the expected one.
        EXPECT_TRUE(results.empty());
        EXPECT_FALSE(page->webView()->simulateScriptNavigation(c.link));
        advance(ui::ViewController::kTransitionDuration);
        EXPECT_EQ(results, (std::vector<std::pair<std::string, int>>{c.result}));
        EXPECT_EQ(navigation->topViewController(), presenter);
    }
}

}  // namespace

namespace {

// Tests the cashier drawn with native views. It is pushed directly and not through doPayment, so
// order, scheme and completion are set by hand.
class GatewayNativeCashier : public GatewayCashier {
protected:
    std::shared_ptr<ViewCashiers> open(const Value& order, const std::string& scheme = kScheme) {
        auto screen = std::make_shared<ViewCashiers>();
        // Order, scheme and completion have to be in place before the push, because the checks
        // start as soon as the screen is shown.
        screen->setPaymentParam(order);
        screen->setAppURLScheme(scheme);
        screen->setPaymentResult([this](const std::string& message, int code) { results.emplace_back(message, code); });
        navigation->pushViewController(screen, false);
        advance(0.01);
        return screen;
    }
    // Adds the fields that this screen demands and the fee order may lack. Leaving version or ccy
    // blank is refused in the first test below.
    static Value nativeOrder(const Value& fee) {
        Value order = fee;
        order.set("version", "1.0.0");
        order.set("ccy", "CNY");
        order.set("prdName", "挂号费");
        order.set("prdDesc", "门诊");
        return order;
    }
    // Presses the refusal's button: closed, (message, 20) reported.
    void pressAlert() {
        auto alerts = ui::AlertView::visibleAlerts();
        // A fatal assertion leaves this helper but not the calling test, which goes on to its own
        // checks.
        ASSERT_FALSE(alerts.empty());
        driver.pressAlertButton("确定");
        advance(ui::ViewController::kTransitionDuration);
    }
};

TEST_F(GatewayNativeCashier, ChecksTheOrderBeforeAnythingIsSent) {
    const Value fee = feeOrder();
    struct Case {
        const char* missing;
        const char* message;
    };
    // The empty name in the first row means that the URL scheme is left blank and the order stays
    // complete. The other rows each blank one field of an otherwise good order, so the message can
    // be traced to that field.
    const Case cases[] = {{"", "回调url为空，不能支付..."},      {"rptUuid", "支付参考号为空，不能支付..."},
                          {"acceptBizNo", "商户号为空，不能支付..."}, {"reqJrnNo", "请求流水号为空，不能支付..."},
                          {"version", "版本号为空，不能支付..."},    {"merOrderId", "商品订单号为空，不能支付..."},
                          {"txAmt", "支付金额为空，不能支付..."},     {"ccy", "支付币种为空，不能支付..."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        results.clear();
        Value order = nativeOrder(fee);
        if (*c.missing) order.set(c.missing, "");
        auto screen = open(order, *c.missing ? kScheme : "");
        // The list shows the order as given, blanks included.
        EXPECT_EQ(screen->orderArray(),
                  (std::vector<std::string>{"订单号： " + order["merOrderId"].stringValue(),
                                            "应付金额： " + order["txAmt"].stringValue(), "请选择支付方式：", "支付宝支付"}));
        // Read without waiting: the local checks answer at once, before any gateway reply could
        // arrive.
        EXPECT_EQ(alertMessage(), c.message);
        pressAlert();
        // Refusals carry the alert's own text and the code 20, and are reported after the button
        // is pressed.
        EXPECT_EQ(results, (std::vector<std::pair<std::string, int>>{{c.message, 20}}));
        EXPECT_EQ(navigation->topViewController(), presenter);
    }
    // Without the gateway's settings nothing else is checked.
    Global::setParams("", 0, "");
    // The order is complete, so the alert comes from the blank settings alone. The next SetUp
    // reads them in again.
    open(nativeOrder(fee));
    EXPECT_EQ(alertMessage(), "支付管家ip、port或支付报密钥未初始化");
}

// Once the local checks pass, the gateway's answer to the order query decides. Wrong numbers or
// amounts end in code 20, and a matching order unlocks the Alipay row.
TEST_F(GatewayNativeCashier, TheOrderQueryDecidesAndAlipayPays) {
    const Value fee = feeOrder();
    struct Case {
        const char* key;
        const char* value;
        const char* message;
    };
    // A foreign order number, an amount that is no number, and one that is a cent above the fee's
    // 12.00. The last message names the gateway's amount with six decimals.
    for (const Case& c : {Case{"merOrderId", "M-OTHER", "商品订单号错误。"}, Case{"txAmt", "12.0x", "支付金额错误。"},
                          Case{"txAmt", "12.01", "支付金额错误，订单金额为:12.000000"}}) {
        SCOPED_TRACE(c.message);
        results.clear();
        Value order = nativeOrder(fee);
        order.set(c.key, c.value);
        open(order);
        // These refusals depend on the gateway's reply, so the alert has to be waited for, unlike
        // in the test before.
        ASSERT_TRUE(runUntil([&] { advance(0.01); return alertMessage().has_value(); }));
        EXPECT_EQ(alertMessage(), c.message);
        pressAlert();
        EXPECT_EQ(results.size(), 1u);
        EXPECT_EQ(results.front().second, 20);
    }
    // "12" and "12.00" are the same cents.
    Value order = nativeOrder(fee);
    order.set("txAmt", "12");
    auto screen = open(order);
    // The number is empty until the query has succeeded, which makes it the sign that the order
    // was accepted and a row may be chosen.
    ASSERT_TRUE(runUntil([&] { advance(0.01); return !screen->acceptBizJrnNo().empty(); }));
    EXPECT_FALSE(alertMessage());
    results.clear();
    // Rows count from 0: order number, amount, the prompt, and at index 3 "支付宝支付".
    screen->tableViewDidSelectRowAtIndexPath(*screen->orderTableView(), ui::IndexPath(0, 3));
    ASSERT_TRUE(runUntil([&] { advance(0.01); return platform::payapps::waitingApp().has_value(); }));
    std::string why;
    ASSERT_TRUE(platform::payapps::answerWaiting(platform::payapps::Answer::Success, &why));
    advance(ui::ViewController::kTransitionDuration);
    ASSERT_EQ(results.size(), 1u);
    // A payment that went through gives 1, the same code as in the web cashier.
    EXPECT_EQ(results[0].second, 1);
    EXPECT_EQ(navigation->topViewController(), presenter);
    // Paid: the next query refuses it.
    results.clear();
    // The same order with its original "12.00" is refused now, which shows that the payment was
    // settled at the gateway and not just on the screen.
    open(nativeOrder(fee));
    ASSERT_TRUE(runUntil([&] { advance(0.01); return alertMessage().has_value(); }));
    EXPECT_EQ(alertMessage(), "当前订单已支付，不可重复支付。");
}

}  // namespace
