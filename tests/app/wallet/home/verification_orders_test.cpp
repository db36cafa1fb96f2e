/*
 * Follows the order that enterAdd creates from the balance menu and from the home, up to the pay
 * page and out again. The fake wallet answers kOrder, the page receives the order as JSON text,
 * and handleQuitLink plays the page's exit. The current pay page and the user info are shared
 * state: the first test checks that the user goes stale, the second that it is loaded again.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/wallet/gateway/cloud_pay_controller.h"
#include "app/wallet/gateway/ruvo_payment.h"
#include "app/wallet/home/zod_oze_balance_vc.h"
#include "app/wallet/home/zod_oze_main_vc.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/progress_hud.h"
#include "tests/app/wallet/wallet_screens_fixture.h"

namespace {

using platform::Value;

constexpr const char* kOrder = "/pay/toReceiptProcesBank";

class WalletMenuVerificationOrders : public WalletScreensTest {
protected:
    // The current pay page is global, so it is dropped before the next test can see it.
    void TearDown() override {
        RuvoPayment::reset();
        WalletScreensTest::TearDown();
    }
    static Value created() {
        return Value::object({{"merOrderId", "M7"}, {"rptUuid", "R7"}, {"reqJrnNo", "J7"}, {"acceptBizNo", "YP0001"}});
    }
    // The order text the page got, as an object.
    static Value pageOrder() {
        // Without a page, or with text that does not parse, this gives a blank Value, so a
        // comparison fails instead of reading through null.
        auto page = RuvoPayment::currentCloudPay();
        return page ? Value::parseJSON(page->payOrderData()).value_or(Value()) : Value();
    }
};

TEST_F(WalletMenuVerificationOrders, TheBalanceMenusOrderPaysOneOhOneAndMarksTheUserStale) {
    loadUser("1");
    auto menu = std::make_shared<ZodOze_BalanceVC>();
    push(menu);
    // The refusal's own message is not what the alert shows; its title is a fixed text.
    wallet.refuse(kOrder, "系统繁忙");
    menu->enterAdd();
    EXPECT_TRUE(ui::ProgressHUD::hudForView(menu->view()));
    waitForRequests(kOrder, 1);
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(ui::AlertView::visibleAlerts()[0]->title(), "创建订单失败,请稍后再试");
    EXPECT_FALSE(ui::ProgressHUD::hudForView(menu->view()));
    ASSERT_TRUE(driver.pressAlertButton("确定").ok());

    wallet.answer(kOrder, created());
    menu->enterAdd();
    // The count includes the refused request, hence 2.
    waitForRequests(kOrder, 2);
    settleScreens();
    EXPECT_EQ(pageOrder(), Value::object({{"rptUuid", "R7"},
                                          {"reqJrnNo", "J7"},
                                          {"acceptBizNo", "YP0001"},
                                          {"orderAmount", "1.01"},
                                          {"orderId", "M7"}}));
    // The "(none)" fallback separates user data that is present but empty from data that is
    // absent.
    EXPECT_EQ(RuvoPayment::currentCloudPay()->payUserData().value_or("(none)"), "");
    // Checked before the exit, so the change below comes from the quit link, even with
    // result=fail.
    ASSERT_TRUE(YPUserInfo::sharedYPUser()->userInfoOK());
    EXPECT_TRUE(RuvoPayment::currentCloudPay()->handleQuitLink("ruvopay://h5quit?result=fail"));
    EXPECT_FALSE(YPUserInfo::sharedYPUser()->userInfoOK());
}

TEST_F(WalletMenuVerificationOrders, TheHomesOrderPaysTwoAndLoadsTheUserAgain) {
    loadUser("1");
    auto home = std::make_shared<ZodOze_mainVC>();
    push(home);
    wallet.answer(kOrder, created());
    home->enterAdd();
    waitForRequests(kOrder, 1);
    settleScreens();
    EXPECT_EQ(pageOrder()["orderAmount"], Value("2.00"));
    // Counted before the exit, so loadUser's own request is not taken for the reload.
    const auto loads = wallet.requests(kAccountInfo).size();
    EXPECT_TRUE(RuvoPayment::currentCloudPay()->handleQuitLink("ruvopay://h5quit?result=success"));
    waitForRequests(kAccountInfo, loads + 1);
    EXPECT_EQ(wallet.requests(kAccountInfo).size(), loads + 1);
}

}  // namespace
