/*
 * Drives the two routes back from a forgotten payment password, by bank card and by SMS code, with
 * fake servers answering the requests. The card route runs from the card list to a form whose
 * entries are compared on the device and then checked by the wallet server. The SMS route asks the
 * identity server for a code as its screen opens and has the wallet server check what was typed.
 * Both end on the step-1 password screen, whose flow type tells them apart. Replies are set up
 * before the tap or push that triggers the request, and the loop clock is moved by hand.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/wallet/forgot/sms_code_btn.h"
#include "app/wallet/forgot/zod_oze_change_password_vc.h"
#include "app/wallet/forgot/zod_oze_forget_data_vc.h"
#include "app/wallet/forgot/zod_oze_forget_vc.h"
#include "app/wallet/password/zod_oze_set_password_step1_vc.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_field.h"
#include "platform/ui/toast.h"
#include "tests/app/wallet/wallet_screens_fixture.h"

namespace {

using platform::Value;

constexpr const char* kCheckCard = ZodOze_ForgetDataVC::kCheckPath;
constexpr const char* kCheckSms = ZodOze_ChangePasswordVC::kCheckPath;
// Card A is loaded with status "0" and card B with "1", so B is the one the list keeps. Its last
// four digits, 0011, are what the row text shows.
constexpr const char* kCardA = "6228480010002222";
constexpr const char* kCardB = "6222021001100011";

class WalletForgotPassword : public WalletScreensTest {
protected:
    // Loads both cards, opens the list and taps its first row. The result is whatever topAs makes
    // of the top screen, so callers assert it before use.
    std::shared_ptr<ZodOze_ForgetDataVC> openCardForm() {
        loadUser("1", Value::array({card(kCardA, "澄岚银行", "0"), card(kCardB, "维萨银行", "1")}));
        auto list = std::make_shared<ZodOze_ForgetVC>();
        push(list);
        // Looked up before the row is selected, while the list is still the screen on top.
        listRowShown = driver.findByText("维萨银行(0011)") != nullptr;
        EXPECT_TRUE(driver.selectRow(list->tableView(), {0, 0}).ok());
        settleScreens();
        return topAs<ZodOze_ForgetDataVC>();
    }
    // Replaces all three fields, so one form can be used for several cases in a row. An ASSERT in
    // here ends this helper but not the test that called it.
    void fill(const std::shared_ptr<ZodOze_ForgetDataVC>& form, const std::string& number, const std::string& owner,
              const std::string& id) {
        for (auto [field, text] : {std::pair{form->YPCardNumber(), number}, std::pair{form->YPCardOwner(), owner},
                                   std::pair{form->YPCardOwnerIDCard(), id}}) {
            // Typing adds to what a field already holds, so the old text has to go first. An empty
            // argument therefore leaves the field empty.
            field->setText("");
            if (!text.empty()) {
                ASSERT_TRUE(driver.type(field, text).ok());
            }
        }
    }
    // The screen requests its code on opening, so both the reply and the user's phone number must
    // be in place before the push. After the last settle the reply has been handled.
    std::shared_ptr<ZodOze_ChangePasswordVC> openSms(FakeHttpReply codeReply) {
        identity.route("POST", "/ca/user/verifyCode", std::move(codeReply));
        UserInfo user = UserUtils::userInfo();
        user.phone = "13800000004";
        UserUtils::setUserInfo(user);
        settle();
        auto screen = std::make_shared<ZodOze_ChangePasswordVC>();
        navigation->pushViewController(screen, false);
        settle();
        return screen;
    }
    // Picks the code requests out of everything the identity server received, in order of arrival,
    // so other traffic cannot upset the counts.
    std::vector<FakeHttpRequest> codeRequestList() const {
        std::vector<FakeHttpRequest> found;
        for (auto& request : identity.requests())
            if (request.path == "/ca/user/verifyCode") found.push_back(request);
        return found;
    }
    std::size_t codeRequests() const { return codeRequestList().size(); }
    bool listRowShown = false;
};

TEST_F(WalletForgotPassword, TheListShowsOnlyVerifiedCardsAndOpensTheirForm) {
    auto form = openCardForm();
    // Index 0 is the root, 1 the list and 2 the form opened from it.
    auto list = std::dynamic_pointer_cast<ZodOze_ForgetVC>(navigation->viewControllers().at(1));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->getTitle(), "忘记支付密码");
    ASSERT_EQ(list->dataArray().size(), 1u);
    EXPECT_EQ(list->dataArray()[0].cardNo, std::optional<std::string>(kCardB));
    EXPECT_TRUE(listRowShown);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->YPModel().cardNo, std::optional<std::string>(kCardB));
    EXPECT_EQ(form->YPCardNumber()->placeholder(), "请输入银行卡号");
    EXPECT_EQ(form->YPCardOwner()->placeholder(), "请输入姓名");
    EXPECT_EQ(form->YPCardOwnerIDCard()->placeholder(), "请输入身份证号");
    EXPECT_EQ(form->nextButton()->frame().size, ui::Size(175.5, 28.5));

    // All unverified: the header alone.
    navigation->setViewControllers({root});
    // Clears the shared user so that the second load does not start from the first one's cards.
    YPUserInfo::setNull();
    loadUser("1", Value::array({card(kCardA, "澄岚银行", "0")}));
    auto empty = std::make_shared<ZodOze_ForgetVC>();
    push(empty);
    EXPECT_TRUE(empty->dataArray().empty());
    EXPECT_EQ(empty->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(driver.findByText("重新绑定银行卡找回"));
}

TEST_F(WalletForgotPassword, TheFormNamesTheFirstDifferenceBeforeAsking) {
    auto form = openCardForm();
    ASSERT_TRUE(form);
    // The checks run in the order number, owner, ID, and stop at the first difference. The
    // all-empty case differs in all three fields but names just the number.
    const struct {
        const char* number;
        const char* owner;
        const char* id;
        const char* alert;
    } cases[] = {
        {"6222021001100012", "林晓", "110101199001010011", "银行卡号不正确"},
        {"", "", "", "银行卡号不正确"},
        {kCardB, "林晓 ", "110101199001010011", "持卡人不正确"},  // an extra space
        {kCardB, "林晓", "110101199001010012", "身份证号不正确"},
    };
    for (const auto& c : cases) {
        fill(form, c.number, c.owner, c.id);
        ASSERT_TRUE(driver.tap(form->nextButton()).ok());
        ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u) << c.alert;
        EXPECT_EQ(ui::AlertView::visibleAlerts()[0]->title(), c.alert);
        ASSERT_TRUE(driver.pressAlertButton("确定").ok());
        // The form keeps the entry as typed, trailing space included, so the user can correct it.
        EXPECT_EQ(form->YPCardOwner()->text(), c.owner);
    }
    // None of the four cases may reach the server: these comparisons are made on the device.
    EXPECT_TRUE(wallet.requests(kCheckCard).empty());
}

TEST_F(WalletForgotPassword, TheServerChecksTheCardBeforeTheCardFlow) {
    auto form = openCardForm();
    ASSERT_TRUE(form);
    fill(form, kCardB, "林晓", "110101199001010011");
    wallet.refuse(kCheckCard, "银行卡信息不符");
    ASSERT_TRUE(driver.tap(form->nextButton()).ok());
    settleScreens();
    EXPECT_EQ(wallet.requests(kCheckCard).at(0), Value::object({{"userToken", kToken},
                                                                 {"cardNo", kCardB},
                                                                 {"custName", "林晓"},
                                                                 {"certNo", "110101199001010011"}}));
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(ui::AlertView::visibleAlerts()[0]->title(), "银行卡信息不符");
    ASSERT_TRUE(driver.pressAlertButton("确定").ok());
    // Undecipherable or missing answers change nothing.
    for (auto reply : {FakeHttpReply::json(R"({"flag":"1","data":"zz"})"), FakeHttpReply::drop()}) {
        wallet.reply(kCheckCard, reply);
        ASSERT_TRUE(driver.tap(form->nextButton()).ok());
        settleScreens();
        // The form stays usable after both replies, which is why the next tap can still succeed.
        EXPECT_EQ(top(), form);
        EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
    }
    wallet.answer(kCheckCard, Value::object());
    ASSERT_TRUE(driver.tap(form->nextButton()).ok());
    settleScreens();
    auto step1 = topAs<ZodOze_setPasswordStep1VC>();
    ASSERT_TRUE(step1);
    EXPECT_EQ(step1->type(), YPPasswordFlowForgotByCard);
    // The ID and card numbers were typed and sent, yet must not turn up in the log.
    EXPECT_FALSE(log->contains("110101199001010011"));
    EXPECT_FALSE(log->contains(kCardB));
}

TEST_F(WalletForgotPassword, TheCodeButtonCountsDownOnTheMainLoopsClock) {
    auto screen = openSms(FakeHttpReply::json(R"({"flag":"1"})"));
    ASSERT_EQ(codeRequests(), 1u);
    EXPECT_EQ(codeRequestList().at(0).body, "phoneNumber=13800000004");
    const auto& button = screen->codeBtn();
    EXPECT_FALSE(button->SMSCanLoadData());
    // The count already stands at 59 when the reply has been handled, not at 60.
    EXPECT_EQ(button->titleForState(ui::ControlState::Normal), "重新发送验证码(59)");
    EXPECT_EQ(button->backgroundColor(), ui::Color::rgb(215, 215, 215));
    EXPECT_FALSE(button->backgroundImageForState(ui::ControlState::Normal));
    // A tap while counting sends nothing.
    ASSERT_TRUE(driver.tap(button).ok());
    settle();
    EXPECT_EQ(codeRequests(), 1u);
    // 59 seconds take the title from 59 to 0 with the button still locked; one more second unlocks
    // it, so the lock lasts 60 seconds.
    advance(59);
    EXPECT_EQ(button->titleForState(ui::ControlState::Normal), "重新发送验证码(0)");
    EXPECT_FALSE(button->SMSCanLoadData());
    advance(1);
    EXPECT_EQ(button->titleForState(ui::ControlState::Normal), "获取验证码");
    EXPECT_TRUE(button->SMSCanLoadData());
    EXPECT_TRUE(button->backgroundImageForState(ui::ControlState::Normal));
    ASSERT_TRUE(driver.tap(button).ok());
    settle();
    EXPECT_EQ(codeRequests(), 2u);
}

TEST_F(WalletForgotPassword, AFailedCodeRequestLeavesTheButtonReady) {
    // A refusal, a dropped connection and a body that is not JSON all give the same toast; the
    // server's own text is not shown.
    for (auto reply : {FakeHttpReply::json(R"({"flag":"0","data":"发送失败"})"), FakeHttpReply::drop(),
                       FakeHttpReply::text(200, "not json")}) {
        navigation->setViewControllers({root});
        // The exact comparison below must see this round's toast alone.
        ui::Toast::hideAll();
        auto screen = openSms(reply);
        EXPECT_EQ(ui::Toast::visibleTexts(), std::vector<std::string>{"获取验证码失败"});
        EXPECT_TRUE(screen->codeBtn()->SMSCanLoadData());
        EXPECT_EQ(screen->codeBtn()->titleForState(ui::ControlState::Normal), "获取验证码");
    }
}

TEST_F(WalletForgotPassword, TheTypedCodeIsCheckedBeforeTheSmsFlow) {
    auto screen = openSms(FakeHttpReply::json(R"({"flag":"1"})"));
    ASSERT_TRUE(driver.tap(screen->confirmButton()).ok());
    EXPECT_EQ(ui::Toast::visibleTexts(), std::vector<std::string>{"验证码不能为空"});
    EXPECT_TRUE(wallet.requests(kCheckSms).empty());
    ui::Toast::hideAll();
    ASSERT_TRUE(driver.type(screen->codeTextF(), "654321").ok());
    wallet.refuse(kCheckSms, "验证码不正确");
    ASSERT_TRUE(driver.tap(screen->confirmButton()).ok());
    settle();
    EXPECT_EQ(wallet.requests(kCheckSms).at(0), Value::object({{"userToken", kToken}, {"smsCode", "654321"}}));
    EXPECT_EQ(ui::Toast::visibleTexts(), std::vector<std::string>{"验证码不正确"});
    EXPECT_EQ(top(), screen);
    wallet.answer(kCheckSms, Value::object());
    // The code is not typed again: the refusal left it in the field, otherwise this tap would meet
    // the empty-code toast.
    ASSERT_TRUE(driver.tap(screen->confirmButton()).ok());
    settleScreens();
    auto step1 = topAs<ZodOze_setPasswordStep1VC>();
    ASSERT_TRUE(step1);
    EXPECT_EQ(step1->type(), YPPasswordFlowForgotBySms);
}

TEST_F(WalletForgotPassword, TheCountStopsWithItsButton) {
    // The button counts without a screen or window around it.
    auto button = std::make_shared<SMSCodeBtn>(ui::Rect(0, 0, 100, 40));
    button->SMSChangeToTime();
    EXPECT_EQ(button->time(), 59);
    button.reset();
    // 61 seconds outlast the 60-second count, so a timer left behind would fire within this span.
    advance(61);  // nothing ticks into a button that has gone
}

}  // namespace
