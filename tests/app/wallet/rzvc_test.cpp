/*
 * Fills in the real-name form, sends it to a scripted wallet server and checks what becomes of the
 * stored authFlag. send() types the three fields, taps the button and waits until the reply has
 * been handled, so the checks after it see the final state. The wallet fixture signs in a user
 * whose flag is "0", and the tests measure a change, or none, against that value.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/wallet/cards/yp_card_property_cell.h"
#include "app/wallet/real_name/rzvc.h"
#include "platform/store/user_defaults.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_field.h"
#include "tests/app/wallet/wallet_fixture.h"

namespace {

using platform::Value;

constexpr const char* kRealName = "/user/realNameAuthentication";

class WalletRealName : public WalletTest {
protected:
    void SetUp() override {
        WalletTest::SetUp();
        screen = std::make_shared<RZVC>();
        window->setRootViewController(std::make_shared<ui::NavigationController>(screen));
        driver.runLayout();
    }
    // The fallback "(none)" keeps a missing key apart from a stored empty flag.
    std::string authFlag() { return platform::UserDefaults::standard().stringForKey("authFlag").value_or("(none)"); }
    // An empty argument leaves its field untouched, so text from an earlier send() would stay in
    // it. A failed ASSERT leaves only this helper, not the test that called it.
    void send(const std::string& name, const std::string& id, const std::string& card) {
        for (auto [cell, text] : {std::pair{screen->RZNameCell(), name}, std::pair{screen->RZIDCardCell(), id},
                                  std::pair{screen->RZBankCardCell(), card}})
            if (!text.empty()) {
                ASSERT_TRUE(driver.type(cell->YPContentL, text).ok());
            }
        ASSERT_TRUE(driver.tap(screen->nextButton()).ok());
        settle();
    }
    std::shared_ptr<RZVC> screen;
};

TEST_F(WalletRealName, TheFormHasItsThreeRowsAndItsButton) {
    EXPECT_EQ(screen->getTitle(), "实名认证");
    const std::tuple<std::shared_ptr<YPCardPropertyCell>, const char*, const char*, const char*> rows[] = {
        {screen->RZNameCell(), "1_08", "姓  名", "请输入姓名"},
        {screen->RZIDCardCell(), "1_06", "身份证", "请输入身份证号"},
        {screen->RZBankCardCell(), "1_03", "银行卡", "请输入银行卡号"},
    };
    for (const auto& [cell, icon, title, placeholder] : rows) {
        // The cell and its image are asserted, not just expected, because the lines after them
        // dereference both.
        ASSERT_TRUE(cell);
        ASSERT_TRUE(cell->YPImageV->image()) << icon;
        EXPECT_EQ(cell->YPImageV->image()->name(), icon);
        EXPECT_EQ(cell->YPTitleL->text(), title);
        EXPECT_EQ(cell->YPContentL->placeholder(), placeholder);
        EXPECT_EQ(cell->YPContentL->frame().y(), 15);
    }
    EXPECT_EQ(screen->tableView()->frame(), ui::Rect(0, 20, 320, 180));
    // The button is centred in a width of 320, as (320 - 140) / 2 = 90, and starts 60 below the
    // table, which ends at 20 + 180 = 200.
    EXPECT_EQ(screen->nextButton()->frame(), ui::Rect(90, 260, 140, 40));
    EXPECT_EQ(screen->nextButton()->titleForState(ui::ControlState::Normal), "下一步");
    // The two-line form the card screens use.
    YPCardPropertyCell cell(ui::TableViewCellStyle::Default, std::nullopt, 60);
    cell.ChangeToBankName();
    EXPECT_TRUE(cell.YPContentL->isHidden());
    EXPECT_EQ(cell.YPCardHideL->frame().y(), 30);
    EXPECT_EQ(cell.YPBankL->frame().y(), 10);
}

TEST_F(WalletRealName, AnAcceptedCheckStoresTheFlagAndShowsNothing) {
    wallet.answer(kRealName, Value::object({{"authFlag", "00"}}));
    send("林晓", "330106199001010011", "6222021001100011");
    EXPECT_EQ(wallet.requests(kRealName).at(0), Value::object({{"userToken", kToken},
                                                                {"realName", "林晓"},
                                                                {"certNo", "330106199001010011"},
                                                                {"cardNo", "6222021001100011"}}));
    // The flag was "0" before, so "00" can only have come from this reply.
    EXPECT_EQ(authFlag(), "00");
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
    EXPECT_TRUE(ui::Toast::visibleTexts().empty());
    // Success is silent: no alert, no toast, and the form stays open.
    EXPECT_EQ(screen->navigationController()->topViewController(), screen);
    // The identity and card numbers are personal data and must not get into the log, which is
    // recorded from the fixture's set-up on.
    EXPECT_FALSE(log->contains("330106199001010011"));
    EXPECT_FALSE(log->contains("6222021001100011"));
}

TEST_F(WalletRealName, ARefusedOrFailedCheckLeavesTheFlag) {
    // One reply for each way to fail: a refusal with a message, a success whose data can't be
    // deciphered because "g" is no hex digit, a server error with an HTML page, and a dropped
    // connection.
    const FakeHttpReply replies[] = {
        FakeHttpReply::json(R"({"flag":"0","data":"实名认证失败"})"),
        FakeHttpReply::json(R"({"flag":"1","data":"0g"})"),
        FakeHttpReply::text(500, "<html>error</html>", "text/html"),
        FakeHttpReply::drop(),
    };
    for (const auto& reply : replies) {
        wallet.reply(kRealName, reply);
        send("", "", "");
        // Still the value from sign-in. A failed check neither clears the flag nor stores anything
        // from the reply.
        EXPECT_EQ(authFlag(), "0");
        EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
    }
    // Empty fields go as they are.
    EXPECT_EQ(wallet.requests(kRealName).at(0)["realName"].text(), "");
    // Each of the four tries reached the server, so one failure does not block the next attempt,
    // and blank fields are not stopped on the form.
    EXPECT_EQ(wallet.requests(kRealName).size(), 4u);
}

}  // namespace
