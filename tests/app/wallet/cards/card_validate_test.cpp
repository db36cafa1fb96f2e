/*
 * Follows the card verification screen from its prefilled fields to the payment page and back. A
 * test sets card and order, pushes the screen and taps verify, after which RuvoPayment holds the
 * current payment page. The tests read the JSON handed to that page, or give it a quit link in
 * place of the gateway's answer. As the page is held in static state, it is reset after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/wallet/cards/yp_card_property_cell.h"
#include "app/wallet/cards/yp_card_validate_vc.h"
#include "app/wallet/gateway/cloud_pay_controller.h"
#include "app/wallet/gateway/ruvo_payment.h"
#include "app/wallet/yp_order.h"
#include "platform/bundle/settings.h"
#include "platform/ui/label.h"
#include "platform/ui/text_field.h"
#include "tests/app/wallet/wallet_screens_fixture.h"

namespace {

using platform::Value;

// Places a plain controller beneath the verification screen, so that leaving it has a recognisable
// destination.
class WalletCardVerification : public WalletScreensTest {
protected:
    void SetUp() override {
        WalletScreensTest::SetUp();
        // Set before a payment page exists, because the page reports this value as its URL scheme.
        platform::Settings::shared().setOverride("wechatAppId", "wx0123456789abcdef");
        list = std::make_shared<ui::ViewController>();
        push(list);
    }
    void TearDown() override {
        // Lets go of the payment page before the base class takes down the screens, so the next
        // test starts without one.
        RuvoPayment::reset();
        WalletScreensTest::TearDown();
    }
    std::shared_ptr<YPCardValidateVC> open(const Value& cardRecord) {
        // The record resembles a created order but carries no amount, which is why orderAmount is
        // set separately. The nested userInfos entry is arbitrary and shows that the value passes
        // through unchanged.
        auto order = YPOrder::fromValue(Value::object({{"merOrderId", "M0001"},
                                                       {"rptUuid", "R1"},
                                                       {"reqJrnNo", "J1"},
                                                       {"acceptBizNo", "YP0001"},
                                                       {"userInfos", Value::array({Value::object({{"k", "v"}})})}}));
        order->orderAmount = "1.01";
        auto screen = std::make_shared<YPCardValidateVC>();
        // Card and order are in place before the push, so the screen has both by the time it is
        // shown.
        screen->setYPCard(YPCardModel::fromValue(cardRecord));
        screen->setYPOrder(order);
        push(screen);
        return screen;
    }
    std::shared_ptr<ui::ViewController> list;
};

TEST_F(WalletCardVerification, TheFieldsAsEditedGoToThePageAndTheCardStaysAsItWas) {
    Value record = card("6228480010004321", "澄岚银行", "0");
    // Differs from the number typed later, so the checks can tell the stored value from the edited
    // one.
    record.set("mobileNo", "13800000001");
    auto screen = open(record);
    EXPECT_EQ(screen->getTitle(), "银行卡认证");
    EXPECT_EQ(screen->orderNumberLabel()->text(), "M0001");
    EXPECT_EQ(screen->amountLabel()->text(), "￥ 1.01");
    EXPECT_EQ(screen->cardCell()->YPBankL->text(), "澄岚银行");
    EXPECT_EQ(screen->cardCell()->YPCardHideL->text(), "6228********4321");
    EXPECT_EQ(screen->ownerCell()->YPContentL->text(), "林晓");
    // The field starts with the card's own number; clearing it leaves the typed digits as the
    // whole content.
    ASSERT_TRUE(driver.clearText(screen->certCell()->YPContentL).ok());
    ASSERT_TRUE(driver.type(screen->certCell()->YPContentL, "330106199001010011").ok());
    driver.hideKeyboard();
    ASSERT_TRUE(driver.clearText(screen->phoneCell()->YPContentL).ok());
    ASSERT_TRUE(driver.type(screen->phoneCell()->YPContentL, "13900000009").ok());
    driver.hideKeyboard();
    ASSERT_TRUE(driver.tap(screen->verifyButton()).ok());
    settleScreens();
    auto page = RuvoPayment::currentCloudPay();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->appURLScheme(), "wx0123456789abcdef");
    // The data is JSON text, parsed before comparing; text that cannot be parsed becomes an empty
    // Value and fails the comparison. The order's merOrderId is expected under the key orderId.
    EXPECT_EQ(Value::parseJSON(page->payOrderData()).value_or(Value()),
              Value::object({{"rptUuid", "R1"},
                             {"reqJrnNo", "J1"},
                             {"acceptBizNo", "YP0001"},
                             {"orderAmount", "1.01"},
                             {"orderId", "M0001"},
                             {"userInfos", Value::array({Value::object({{"k", "v"}})})}}));
    // No card type: the empty text; the holder data as the fields held them.
    EXPECT_EQ(Value::parseJSON(page->payUserData().value_or("")).value_or(Value()),
              Value::object({{"cardNo", "6228480010004321"},
                             {"certNo", "330106199001010011"},
                             {"bankName", "澄岚银行"},
                             {"cardType", ""},
                             {"custName", "林晓"},
                             {"cardName", "澄岚银行"},
                             {"mobileNo", "13900000009"}}));
    // The edits went to the page alone: the screen's card keeps the certificate and phone numbers
    // it was opened with.
    EXPECT_EQ(screen->YPCard().certNo, "110101199001010011");
    EXPECT_EQ(screen->YPCard().mobileNo, "13800000001");
    // The typed certificate number reaches the page but not the log.
    EXPECT_FALSE(log->contains("330106199001010011"));
}

TEST_F(WalletCardVerification, AnyOutcomeMarksTheUserStaleAndLeavesAfterAPause) {
    for (const char* link : {"ruvopay://h5quit?result=success", "ruvopay://h5quit?result=fail"}) {
        SCOPED_TRACE(link);
        // Needed in each pass, because the previous outcome left the user marked stale and the
        // next line expects a current one.
        loadUser("1");
        ASSERT_TRUE(YPUserInfo::sharedYPUser()->userInfoOK());
        auto screen = open(card("6228480010004321", "澄岚银行", "0"));
        ASSERT_TRUE(driver.tap(screen->verifyButton()).ok());
        // Runs just the transition that presents the page, leaving the rest of the timing to the
        // test.
        advance(ui::ViewController::kTransitionDuration);
        auto page = RuvoPayment::currentCloudPay();
        ASSERT_TRUE(page);
        EXPECT_TRUE(page->handleQuitLink(link));
        // The mark is set while the link is handled, well before the screen leaves.
        EXPECT_FALSE(YPUserInfo::sharedYPUser()->userInfoOK());
        // The two advances enclose the pause: 0.01 before its end the screen is still on the
        // stack, and 0.01 after its end it may go.
        advance(YPCardValidateVC::kLeaveDelay - 0.01);
        const auto& stack = navigation->viewControllers();
        EXPECT_NE(std::find(stack.begin(), stack.end(), screen), stack.end());  // the screen waits
        advance(0.02);
        settleScreens();
        EXPECT_EQ(top(), list);
    }
}

}  // namespace
