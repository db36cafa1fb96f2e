/*
 * Drives the wallet's balance payment screen from a pushed request to its outcome, with a scripted
 * wallet server and simulated taps. The fixture first builds a stack of pay code, plain screen and
 * payment screen, so that a return to the pay code can be told from a single pop. Each server
 * reply is set before the tap that triggers it, and the recorded requests are read only after
 * waiting for them. A payment ends in a success page, a refusal alert or, when the user goes back,
 * a close request for the order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/common/helper.h"
#include "app/wallet/pay/zod_oze_pay_validate_vc.h"
#include "app/wallet/pay/zod_oze_result_page.h"
#include "app/wallet/wallet_services.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/toast.h"
#include "tests/app/wallet/wallet_screens_fixture.h"

namespace {

using platform::Value;

constexpr const char* kPay = ZodOze_payValidateVC::kPayPath;
constexpr const char* kClose = "/pay/closeOrderProcess";

// Only the two amounts vary. The same object serves as the screen's input and as the expected
// values when the sent payment is compared field by field.
Value pushedRequest(const char* txAmt, const char* discAmt) {
    return Value::object({{"cardNum", "00"},          {"subBizName", "维萨便利店"}, {"txAmt", txAmt},
                          {"discAmt", discAmt},       {"acceptBizNo", "M003"},     {"subBizNo", "S003"},
                          {"actType", "1"},           {"busCode", "A003"},         {"cashierId", "C03"},
                          {"ccy", "CNY"},             {"channelType", "1"},        {"posOrderId", "P77"},
                          {"prdDesc", ""},            {"prdName", "维萨便利店"},   {"prdNo", ""},
                          {"merOrderId", "M2026001"}, {"acceptBizJrnNo", "A88"}});
}

class WalletBalancePayment : public WalletScreensTest {
protected:
    void SetUp() override {
        WalletScreensTest::SetUp();
        WalletServices::installScreens(ScreenOpeners::shared());
        loadUser("1");
        // The pay code was on top when the request arrived.
        payCode = std::make_shared<ui::ViewController>();
        push(payCode);
        // The success page takes its return target from here: the payment test expects
        // YPBackToVC() to be this very controller.
        YPUserInfo::sharedYPUser()->setQRCodeVC(payCode);
        push(std::make_shared<ui::ViewController>());
    }
    std::shared_ptr<ZodOze_payValidateVC> open(const Value& request) {
        auto screen = std::dynamic_pointer_cast<ZodOze_payValidateVC>(
            ScreenOpeners::make(ScreenOpeners::shared().walletPayValidate, "ZodOze_payValidateVC", request));
        push(screen);
        return screen;
    }
    // An ASSERT inside a helper returns from the helper alone, so the calling test runs on after a
    // failure here.
    void typePassword(ZodOze_payValidateVC& screen, const std::string& digits) {
        ASSERT_TRUE(driver.type(screen.passwordV()->YPPasswordTextF(), digits).ok());
    }
    void tapPay(ZodOze_payValidateVC& screen) {
        const auto tapped = driver.tap(screen.payButton());
        ASSERT_TRUE(tapped.ok()) << tapped.description();
    }
    std::shared_ptr<ui::ViewController> payCode;
};

TEST_F(WalletBalancePayment, TheDiscountRowsComeWithDifferingTexts) {
    const struct {
        const char* tx;
        const char* disc;
        bool rows;
        // Order amount less the discounted amount: 30.00 and 25.80 give 4.20. The rows depend on
        // the texts differing, not the values, so "10" against "10.00" still shows them with 0.00,
        // while two equal texts hide them.
        const char* discount;
    } cases[] = {{"30.00", "25.80", true, "4.20"}, {"10", "10.00", true, "0.00"}, {"12.80", "12.80", false, ""}};
    for (const auto& c : cases) {
        auto screen = open(pushedRequest(c.tx, c.disc));
        EXPECT_EQ(screen->getTitle(), "付款");
        EXPECT_EQ(screen->showsDiscount(), c.rows) << c.tx;
        EXPECT_EQ(screen->discountText(), c.discount) << c.tx;
        EXPECT_TRUE(driver.findByText("维萨便利店"));
        EXPECT_EQ(driver.findByText("订单金额") != nullptr, c.rows);
        // The rows push the button's container down by 100 points, from 200 back to 100 when they
        // are hidden.
        EXPECT_DOUBLE_EQ(screen->payButton()->superview()->frame().y(), c.rows ? 200 : 100);
        // Without the pop, findByText could match labels of the previous case's screen.
        navigation->popViewController(false);
        settleScreens();
    }
}

TEST_F(WalletBalancePayment, TheLastCompleteEntryPaysOnceAndReturnsToThePayCode) {
    auto screen = open(pushedRequest("30.00", "25.80"));
    driver.hideKeyboard(true);
    tapPay(*screen);
    settle();
    EXPECT_EQ(ui::Toast::visibleTexts(), std::vector<std::string>{"请输入密码"});
    // An empty password is stopped on the screen, before anything reaches the server.
    EXPECT_TRUE(wallet.requests(kPay).empty());

    // A complete entry lowers the keyboard, which covered the button.
    typePassword(*screen, "135790");
    EXPECT_FALSE(screen->passwordV()->YPPasswordTextF()->isFirstResponder());
    ASSERT_TRUE(driver.tap(screen->passwordV()).ok());
    ASSERT_TRUE(driver.deleteBackward(screen->passwordV()->YPPasswordTextF()).ok());
    // Deleting one digit leaves five in the field, yet password() still gives the last complete
    // six, and that is what gets paid.
    EXPECT_EQ(screen->password(), "135790");
    driver.hideKeyboard(true);
    wallet.answerText(kPay, "支付成功");
    // Counted before the payment, so the reload after success is not confused with the fixture's
    // own account request.
    const auto loads = wallet.requests(kAccountInfo).size();
    tapPay(*screen);
    waitForRequests(kPay, 1);
    settleScreens();
    // The password travels as an MD5 digest, and the request's posOrderId goes out renamed to
    // outOrderId.
    const auto sent = wallet.requests(kPay).at(0);
    EXPECT_EQ(sent["password"].stringValue(), Helper::md5("135790"));
    EXPECT_EQ(sent["outOrderId"].stringValue(), "P77");
    EXPECT_EQ(sent["userToken"].stringValue(), kToken);
    for (const char* key : {"acceptBizNo", "actType", "busCode", "cashierId", "ccy", "channelType", "discAmt",
                            "prdDesc", "prdName", "prdNo", "subBizNo", "txAmt", "merOrderId", "acceptBizJrnNo"})
        EXPECT_EQ(sent[key].stringValue(), pushedRequest("30.00", "25.80")[key].stringValue()) << key;
    // Neither the digest nor the user token may show up in the log.
    EXPECT_FALSE(log->contains(Helper::md5("135790")));
    EXPECT_FALSE(log->contains(kToken));

    // The success page, the wallet user asked again, no order closed.
    auto page = topAs<ZodOze_CompleteVC>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->YPContent(), "支付成功");
    EXPECT_EQ(page->YPBackToVC(), payCode);
    waitForRequests(kAccountInfo, loads + 1);
    {
        const auto tapped = driver.tap(page->nextButton());
        ASSERT_TRUE(tapped.ok()) << tapped.description();
    }
    settleScreens();
    EXPECT_EQ(top(), payCode);
    // Leaving through the success page must not send the close request that backing out of an
    // unpaid order sends.
    EXPECT_TRUE(wallet.requests(kClose).empty());
}

TEST_F(WalletBalancePayment, ARefusalAlertsAndBackClosesTheOrder) {
    auto screen = open(pushedRequest("30.00", "25.80"));
    typePassword(*screen, "111111");
    wallet.refuse(kPay, "支付密码错误");
    tapPay(*screen);
    waitForRequests(kPay, 1);
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(ui::AlertView::visibleAlerts()[0]->title(), "支付密码错误");
    ASSERT_TRUE(driver.pressAlertButton("确定").ok());
    EXPECT_EQ(top(), screen);
    // A dead server: the screen stays with its entry.
    wallet.reply(kPay, FakeHttpReply::drop());
    // No new typing before this tap: the entry survived the refusal, so a second request goes out.
    tapPay(*screen);
    waitForRequests(kPay, 2);
    // A dropped connection raises no alert, unlike a refusal, which shows the server's text as the
    // alert title.
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
    EXPECT_EQ(top(), screen);

    wallet.answerText(kClose, "订单已关闭");
    ASSERT_TRUE(driver.back().ok());
    waitForRequests(kClose, 1);
    settleScreens();
    const auto close = wallet.requests(kClose).at(0);
    // The close request names the order and repeats both amounts as they were pushed.
    EXPECT_EQ(close["merOrderId"].stringValue(), "M2026001");
    EXPECT_EQ(close["txAmt"].stringValue(), "30.00");
    EXPECT_EQ(close["discAmt"].stringValue(), "25.80");
    EXPECT_NE(top(), screen);
}

}  // namespace
