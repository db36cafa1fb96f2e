/*
 * Drives the top-up and withdrawal screens as a user would and checks what reaches a scripted
 * wallet server and the payment page. The usual path is open(), typeAmount(), a tap on the next
 * button, waitForRequests() for the order, then a look at the page that RuvoPayment holds as
 * current. That page is static state and outlives a screen, so it is reset between tests and
 * wherever a test starts over. The server's list of requests grows through a test, so a later wait
 * needs a higher count.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/common/kq_base_view_controller.h"
#include "app/wallet/gateway/cloud_pay_controller.h"
#include "app/wallet/gateway/ruvo_payment.h"
#include "app/wallet/pay/zod_oze_card_list_selected_vc.h"
#include "app/wallet/pay/zod_oze_result_page.h"
#include "app/wallet/recharge/yp_draw_cash_vc.h"
#include "app/wallet/recharge/zod_oze_recharge_vc.h"
#include "app/wallet/wallet_services.h"
#include "platform/bundle/settings.h"
#include "platform/ui/button.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/text_field.h"
#include "platform/ui/toast.h"
#include "tests/app/wallet/wallet_screens_fixture.h"

namespace {

using platform::Value;

constexpr const char* kRecharge = "/pay/reChargeProcess";

class WalletRecharge : public WalletScreensTest {
protected:
    // The menu goes on the stack beneath the screen under test, so top() can tell a return to the
    // caller from a screen that stayed open. The openers must be installed before open() asks for
    // one.
    void SetUp() override {
        WalletScreensTest::SetUp();
        platform::Settings::shared().setOverride("wechatAppId", "wx0123456789abcdef");
        WalletServices::installScreens(ScreenOpeners::shared());
        menu = std::make_shared<ui::ViewController>();
        push(menu);
    }
    // The current payment page is static, so without the reset the next test could find this
    // test's page.
    void TearDown() override {
        RuvoPayment::reset();
        WalletScreensTest::TearDown();
    }
    // Goes through the registered opener rather than a constructor, so the wiring from
    // installScreens() is tested too. The menu is handed over as a weak pointer and is where the
    // result pages lead back to.
    std::shared_ptr<ZodOze_RechargeVC> open() {
        auto screen = std::dynamic_pointer_cast<ZodOze_RechargeVC>(ScreenOpeners::make(
            ScreenOpeners::shared().walletRecharge, "ZodOze_RechargeVC", std::weak_ptr<ui::ViewController>(menu)));
        push(screen);
        driver.runLayout();
        return screen;
    }
    // Only the first card gets a cardtype and a mobileNo; both must turn up in the user data sent
    // to the payment page. The endings 6789 and 4321 tell the two cards apart in the card field.
    static Value twoCards() {
        Value first = card("6222021001106789", "维萨银行", "1");
        first.set("cardtype", "0");
        first.set("mobileNo", "13800000001");
        return Value::array({first, card("6228480010004321", "澄岚银行", "0")});
    }
    // Clears the field first, so a second call replaces the amount; an empty amount leaves it
    // blank. A failed ASSERT here leaves only this helper, and the calling test goes on.
    void typeAmount(const std::shared_ptr<ZodOze_RechargeVC>& screen, const std::string& amount) {
        ASSERT_TRUE(driver.clearText(screen->YPAccountTextF()).ok());
        if (!amount.empty()) {
            ASSERT_TRUE(driver.type(screen->YPAccountTextF(), amount).ok());
        }
    }
    // The transient hint shown now ("" for none).
    static std::string hint() {
        // Indicators without a label are passed over: the busy indicator has no text, so hint()
        // can be "" while hudForView() still finds one.
        for (const auto& hud : ui::ProgressHUD::visibleHUDs())
            if (hud->labelText()) return *hud->labelText();
        return "";
    }
    // The hint a "下一步" shows ("" for none); earlier hints have gone.
    std::string hintAfterNext(const std::shared_ptr<ui::Button>& next) {
        advance(3);
        // The hint is read straight after the tap, before the test waits for a reply, so it shows
        // the screen's own check of the amount and not the server's answer.
        EXPECT_TRUE(driver.tap(next).ok());
        return hint();
    }
    std::shared_ptr<ui::ViewController> menu;
};

TEST_F(WalletRecharge, TheAmountMustBeAPlainDecimalFromOneOhOneToFiveThousand) {
    const struct {
        const char* text;
        bool passes;
    } amounts[] = {{"1.01", true}, {"5000", true}, {"5000.00", true}, {"100", true}, {"1.1", true},
                   {"1.009", false}, {"1", false}, {"5000.01", false}, {"0", false}, {"abc", false},
                   {"12abc", false}, {"1.0091", false}, {"1.", false}, {".5", false}, {"-3", false},
                   {" 12", false}, {"1e3", false}};
    // Both limits are inclusive. "12abc", " 12" and "1e3" would be 12, 12 and 1000 to a lenient
    // number parser, all within the range, so they fail on their form alone; "5000.01" has a good
    // form and fails on its value.
    for (const auto& a : amounts) EXPECT_EQ(ZodOze_RechargeVC::acceptsAmount(a.text), a.passes) << a.text;

    loadUser("1");
    auto screen = open();
    // The refusal is scripted before the first tap, but the bad amounts must be stopped on the
    // screen: the request list is still empty after four taps. A blank field has its own hint,
    // apart from kAmountError.
    wallet.refuse(kRecharge, "系统繁忙");
    EXPECT_EQ(hintAfterNext(screen->nextButton()), "请输入金额");
    for (const char* refused : {"12abc", "1.0091", "5000.01"}) {
        typeAmount(screen, refused);
        EXPECT_EQ(hintAfterNext(screen->nextButton()), ZodOze_RechargeVC::kAmountError) << refused;
    }
    EXPECT_TRUE(wallet.requests(kRecharge).empty());
    // Passed: the order carries the text as typed; a refusal only ends the indicator.
    typeAmount(screen, "5000.0");
    EXPECT_EQ(hintAfterNext(screen->nextButton()), "");
    EXPECT_TRUE(ui::ProgressHUD::hudForView(screen->view()));
    waitForRequests(kRecharge, 1);
    EXPECT_EQ(wallet.requests(kRecharge).at(0),
              Value::object({{"userToken", kToken}, {"txAmt", "5000.0"}, {"discAmt", "5000.0"}}));
    // The refusal's text "系统繁忙" is not shown as a hint; the screen stays on top, ready for another
    // try.
    EXPECT_FALSE(ui::ProgressHUD::hudForView(screen->view()));
    EXPECT_EQ(hint(), "");
    EXPECT_EQ(top(), screen);
}

TEST_F(WalletRecharge, SectionsFollowTheCardsAndThePagePrefillsTheFirstCard) {
    // A user without cards: section 0 has neither rows nor header height, which leaves the amount
    // row in section 1.
    loadUser("1");
    auto screen = open();
    EXPECT_EQ(screen->getTitle(), "充值");
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(screen->tableView()->rectForHeaderInSection(0).height(), 0);
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(1), 1);
    EXPECT_EQ(screen->YPAccountTextF()->placeholder(), "请输入金额");
    EXPECT_EQ(screen->YPAccountTextF()->keyboardType(), ui::KeyboardType::DecimalPad);

    const Value order = Value::object(
        {{"merOrderId", "M9"}, {"rptUuid", "R9"}, {"reqJrnNo", "J9"}, {"acceptBizNo", "YP0001"}, {"txAmt", "100.00"}});
    wallet.answer(kRecharge, order);
    // Without a card the page starts without card data.
    typeAmount(screen, "100");
    ASSERT_TRUE(driver.tap(screen->nextButton()).ok());
    waitForRequests(kRecharge, 1);
    settleScreens();
    auto page = RuvoPayment::currentCloudPay();
    ASSERT_TRUE(page);
    // The fallback "(none)" separates user data that are absent from user data that are present
    // but empty; the page must get the empty string.
    EXPECT_EQ(page->payUserData().value_or("(none)"), "");
    // The amount is the typed "100", not the "100.00" from the server's reply, and merOrderId goes
    // on under the name orderId.
    EXPECT_EQ(Value::parseJSON(page->payOrderData()).value_or(Value()),
              Value::object({{"rptUuid", "R9"},
                             {"reqJrnNo", "J9"},
                             {"acceptBizNo", "YP0001"},
                             {"orderAmount", "100"},
                             {"orderId", "M9"}}));

    // With cards: the card row shows the first one, whose holder data go.
    navigation->setViewControllers({root, menu});
    // Without this reset currentCloudPay() could still return the first page, and the checks below
    // would look at the wrong one.
    RuvoPayment::reset();
    loadUser("1", twoCards());
    screen = open();
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 1);
    EXPECT_EQ(screen->tableView()->rectForHeaderInSection(0).height(), 30);
    ASSERT_TRUE(screen->cardField());
    // The bank name with the last four digits of the number: 6222021001106789 gives 6789.
    EXPECT_EQ(screen->cardField()->text(), "维萨银行(6789)");
    // The field only displays the card; another one is picked by selecting the row, which opens
    // the chooser.
    EXPECT_FALSE(screen->cardField()->isEnabled());
    typeAmount(screen, "100");
    ASSERT_TRUE(driver.tap(screen->nextButton()).ok());
    // The first half of the test already sent one order, so the second one makes two.
    waitForRequests(kRecharge, 2);
    settleScreens();
    page = RuvoPayment::currentCloudPay();
    ASSERT_TRUE(page);
    // cardtype is renamed to cardType, and the bank name is sent twice, as bankName and as
    // cardName. certNo and custName are not set in twoCards(); they come with the fixture's own
    // data.
    EXPECT_EQ(Value::parseJSON(page->payUserData().value_or("")).value_or(Value()),
              Value::object({{"cardNo", "6222021001106789"},
                             {"certNo", "110101199001010011"},
                             {"bankName", "维萨银行"},
                             {"cardType", "0"},
                             {"custName", "林晓"},
                             {"cardName", "维萨银行"},
                             {"mobileNo", "13800000001"}}));
}

TEST_F(WalletRecharge, TheWithdrawalScreenDoesNothing) {
    loadUser("1", twoCards());
    auto screen = std::dynamic_pointer_cast<YPDrawCashVC>(
        ScreenOpeners::make(ScreenOpeners::shared().walletWithdraw, "YPDrawCashVC"));
    ASSERT_TRUE(screen);
    push(screen);
    driver.runLayout();
    EXPECT_EQ(screen->getTitle(), "提现");
    ASSERT_TRUE(screen->cardField());
    // Two cards are loaded, yet this screen does not prefill the first one as the recharge screen
    // does.
    EXPECT_EQ(screen->cardField()->text(), "新银行卡");
    // Counted after the screen has opened, so requests made while loading the user or the screen
    // don't disturb the comparison at the end.
    const auto before = wallet.paths().size();
    for (const char* amount : {"", "100"}) {
        if (*amount) {
            ASSERT_TRUE(driver.type(screen->YPAccountTextF(), amount).ok());
        }
        ASSERT_TRUE(driver.tap(screen->nextButton()).ok());
        ASSERT_TRUE(driver.selectRow(screen->tableView(), {0, 0}).ok());
        settleScreens();
        EXPECT_EQ(top(), screen);
        EXPECT_EQ(hint(), "");
    }
    EXPECT_EQ(wallet.paths().size(), before);
}

TEST_F(WalletRecharge, TheChooserKeepsTheAmountAndANewCardSendsNoCardData) {
    loadUser("1", twoCards());
    auto screen = open();
    typeAmount(screen, "88.8");
    // Section 0 holds the card row; selecting it opens the chooser on top of this screen, which
    // keeps its typed amount meanwhile.
    ASSERT_TRUE(driver.selectRow(screen->tableView(), {0, 0}).ok());
    settleScreens();
    auto chooser = topAs<ZodOze_cardListSelectedVC>();
    ASSERT_TRUE(chooser);
    // The second card, then "新银行卡" (the last row).
    ASSERT_TRUE(driver.selectRow(chooser->tableView(), {0, 1}).ok());
    settleScreens();
    EXPECT_EQ(top(), screen);
    EXPECT_EQ(screen->cardField()->text(), "澄岚银行(4321)");
    EXPECT_EQ(screen->YPAccountTextF()->text(), "88.8");
    ASSERT_TRUE(driver.selectRow(screen->tableView(), {0, 0}).ok());
    settleScreens();
    chooser = topAs<ZodOze_cardListSelectedVC>();
    ASSERT_TRUE(chooser);
    // With two cards the rows are 0 and 1 for the cards and 2 for the new card.
    ASSERT_TRUE(driver.selectRow(chooser->tableView(), {0, 2}).ok());
    settleScreens();
    EXPECT_EQ(screen->cardField()->text(), "新银行卡");
    // Choosing a new card clears the model, and that is why the payment page below gets empty user
    // data although the user has cards.
    EXPECT_FALSE(screen->model());
    EXPECT_EQ(screen->YPAccountTextF()->text(), "88.8");
    wallet.answer(kRecharge, Value::object({{"merOrderId", "M9"}, {"rptUuid", "R9"}, {"reqJrnNo", "J9"},
                                            {"acceptBizNo", "YP0001"}}));
    ASSERT_TRUE(driver.tap(screen->nextButton()).ok());
    waitForRequests(kRecharge, 1);
    settleScreens();
    ASSERT_TRUE(RuvoPayment::currentCloudPay());
    EXPECT_EQ(RuvoPayment::currentCloudPay()->payUserData().value_or("(none)"), "");
}

TEST_F(WalletRecharge, OnlyAPaidResultShowsSuccessAndMarksTheUserStale) {
    wallet.answer(kRecharge, Value::object({{"merOrderId", "M9"}, {"rptUuid", "R9"}, {"reqJrnNo", "J9"},
                                            {"acceptBizNo", "YP0001"}}));
    // The scripted answer serves both rounds. The user is loaded again in each round and the stack
    // is cut back to the menu, so neither round depends on how the other ended.
    for (bool paid : {false, true}) {
        SCOPED_TRACE(paid);
        navigation->setViewControllers({root, menu});
        loadUser("1");
        auto screen = open();
        typeAmount(screen, "100");
        // The list still holds the order of the round before, so the wait is for one more than is
        // there now.
        const auto before = wallet.requests(kRecharge).size();
        ASSERT_TRUE(driver.tap(screen->nextButton()).ok());
        waitForRequests(kRecharge, before + 1);
        settleScreens();
        auto page = RuvoPayment::currentCloudPay();
        ASSERT_TRUE(page);
        // This page accepts the failing link as well as the successful one, since both lead to a
        // result page.
        EXPECT_TRUE(page->handleQuitLink(paid ? "ruvopay://h5quit?result=success" : "ruvopay://h5quit?result=fail"));
        // Stops just short of the delay to show that the result page does not open early;
        // settleScreens() then lets it appear.
        advance(ZodOze_RechargeVC::kResultDelay - 0.01);
        EXPECT_FALSE(topAs<ZodOze_ResultPage>());
        settleScreens();
        // A paid result drops the flag, a failed one leaves it set.
        EXPECT_EQ(YPUserInfo::sharedYPUser()->userInfoOK(), !paid);
        if (paid) {
            auto complete = topAs<ZodOze_CompleteVC>();
            ASSERT_TRUE(complete);
            EXPECT_TRUE(driver.findByText("充值成功"));
            ASSERT_TRUE(driver.tap("完  成").ok());
        } else {
            ASSERT_TRUE(topAs<ZodOze_FailedVC>());
            ASSERT_TRUE(driver.tap("确定").ok());
        }
        settleScreens();
        // Either button goes back past the recharge screen to the menu, so a finished order can't
        // be sent again from it.
        EXPECT_EQ(top(), menu);
    }
}

}  // namespace
