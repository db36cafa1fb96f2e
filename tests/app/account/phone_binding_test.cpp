/*
 * Runs the phone-binding screens against scripted server replies and checks toasts, the navigation
 * stack, the sent form fields and the stored user record. Step 1 asks getcode for a code, step 2
 * takes the code and sends setother, and a clash reply opens an action sheet whose two binding
 * choices go out through setnewother. The centre sits below both steps, because a resolved clash
 * pops back to it and its row then shows the stored number. A reply has to be scripted before the
 * tap that sends its request, and time is advanced between actions so that one toast is gone
 * before the next is read.
 */
#include <gtest/gtest.h>

#include "app/account/center/kq_bind_phone_num_in_view_controller.h"
#include "app/account/center/kq_bind_phone_view_controller.h"
#include "app/account/center/kq_user_center_view_controller.h"
#include "app/account/phone/mobile_phone_format_text_field.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/text_field.h"
#include "tests/app/account/settings_fixture.h"

namespace {

// Differs from the 13800138000 of the signed-in record, so the stored phone tells whether a
// binding took effect.
constexpr char kBindingPhone[] = "13911112222";

class BindingTest : public SignedInTest {
protected:
    void SetUp() override {
        SignedInTest::SetUp();
        // Both code requests succeed by default. A test that needs another answer calls reply
        // again with the same name, which replaces this one.
        reply("getcode", FakeHttpReply::json(R"({"result":"0"})"));
        reply(kWapServlet, "regcode", FakeHttpReply::json(R"({"result":"0"})"));
    }
    // The centre, then step 2 for the new number.
    std::shared_ptr<KQ_BindPhoneNumInViewController> openStep2() {
        centre = show(std::make_shared<KQ_UserCenterViewController>());
        navigation->pushViewController(std::make_shared<KQ_BindPhoneViewController>(), false);
        auto step = std::make_shared<KQ_BindPhoneNumInViewController>();
        // Step 1 normally hands the number over. Here it is passed by hand before the push, so no
        // getcode request is needed to reach step 2.
        step->setPhone(kBindingPhone);
        navigation->pushViewController(step, false);
        runUntilIdle();
        return step;
    }
    // Empties the box first, since some tests enter the code several times on one screen. A failed
    // ASSERT leaves just this helper, not the calling test, so the caller's own checks still run.
    void enterCode(const KQ_BindPhoneNumInViewController& step) {
        step.identifyCodeInputbox()->setText("");
        ASSERT_TRUE(driver.type(step.identifyCodeInputbox(), "123456").ok());
        ASSERT_TRUE(driver.tapBarButton("下一步").ok());
        // The binding request follows the code check, so replies are let in twice before callers
        // read the toast or the sheet.
        settle();
        settle();
    }
    // Gives the last of the visible sheets, or null when there is none, which callers read as "no
    // clash was offered".
    std::shared_ptr<ui::ActionSheet> sheet() const {
        auto sheets = ui::ActionSheet::visibleSheets();
        return sheets.empty() ? nullptr : sheets.back();
    }
    std::shared_ptr<KQ_UserCenterViewController> centre;
};

TEST_F(BindingTest, TheCentreShowsTheBoundNumberAndItsRows) {
    struct Case {
        std::optional<std::string> phone;
        const char* title;
        ui::Float fontSize;
    };
    // Without a number the row is a prompt in 16 point; with one the number is appended and the
    // font drops to 14. The bound case runs last, so the checks below work on that centre.
    for (const Case& c : {Case{std::nullopt, "绑定手机", 16}, Case{"13800138000", "已绑定手机 13800138000", 14}}) {
        SCOPED_TRACE(c.title);
        record.phone = c.phone;
        UserUtils::setUserInfo(record);
        centre = show(std::make_shared<KQ_UserCenterViewController>());
        auto label = std::dynamic_pointer_cast<ui::Label>(driver.findByText(c.title));
        ASSERT_TRUE(label);
        EXPECT_EQ(label->font().pointSize(), c.fontSize);
    }
    EXPECT_TRUE(driver.findByText("Vimbo号: 20001"));
    EXPECT_TRUE(driver.findByText("老王"));
    const std::pair<ui::IndexPath, const char*> opens[] = {
        {{0, 0}, "KQ_UserInfoViewController"}, {{1, 0}, "KQ_ECodeViewController"}, {{1, 1}, "KQ_AboutViewController"},
        {{1, 2}, "KQ_BindPhoneViewController"}, {{1, 3}, "KQ_SettingViewController"},
    };
    for (const auto& [row, screen] : opens) {
        SCOPED_TRACE(screen);
        ASSERT_TRUE(driver.selectRow(centre->tableview(), row).ok());
        advance(1);
        EXPECT_EQ(navigation->topViewController()->className(), screen);
        EXPECT_TRUE(navigation->topViewController()->hidesBottomBarWhenPushed());
        // The next row is selected in the centre's table, so the centre has to be on top again
        // first.
        navigation->popToViewController(centre, false);
        runUntilIdle();
    }
}

TEST_F(BindingTest, StepOneSendsTheDigitsOnlyAndWaitsForTheCode) {
    auto step = show(std::make_shared<KQ_BindPhoneViewController>());
    EXPECT_EQ(step->getTitle(), "绑定手机");
    ASSERT_TRUE(driver.tapBarButton("下一步").ok());
    EXPECT_EQ(hudText(), "请输入手机号码");
    // Lets the toast for the empty field go, so that the next text read belongs to the next tap.
    advance(3);
    // A request that stays open keeps the screen in its sending state long enough to look at the
    // button.
    reply("getcode", FakeHttpReply::neverAnswer());
    ASSERT_TRUE(driver.type(step->phoneInputBox(), kBindingPhone).ok());
    EXPECT_EQ(step->phoneInputBox()->text(), "139 1111 2222");
    ASSERT_TRUE(driver.tapBarButton("下一步").ok());
    EXPECT_EQ(hudText(), "验证码发送中..");
    // A second tap while the request runs does nothing.
    EXPECT_FALSE(step->rightbar()->isEnabled());
    EXPECT_FALSE(driver.tapBarButton("下一步").ok());
    // The request has to arrive before the record is cleared. If it came in later it would be
    // counted with the second one and the size below would be 2.
    ASSERT_TRUE(runUntil([&] { return requestsOf("getcode").size() == 1; }));
    city.clearRequests();
    reply("getcode", FakeHttpReply::json(R"({"result":"0"})"));
    // The first request gets no answer that would enable the button again, so the test does it.
    step->rightbar()->setEnabled(true);
    ASSERT_TRUE(driver.tapBarButton("下一步").ok());
    settle();
    advance(1);
    // Step 1 asks for no uniqueness check; a number in use shows up later, in the reply to
    // setother.
    EXPECT_TRUE(requestsOf("isunique").empty());
    auto sent = requestsOf("getcode");
    ASSERT_EQ(sent.size(), 1u);
    // The field shows "139 1111 2222", but the blanks are stripped before sending.
    EXPECT_EQ(sent[0].formField("model.user_phone"), kBindingPhone);
    auto next = std::dynamic_pointer_cast<KQ_BindPhoneNumInViewController>(navigation->topViewController());
    ASSERT_TRUE(next);
    EXPECT_EQ(next->phone(), kBindingPhone);
    EXPECT_TRUE(driver.findByText(std::string("验证码短信已发送至 ") + kBindingPhone));
}

TEST_F(BindingTest, TheCountdownOffersNoNewCode) {
    auto step = openStep2();
    // The first text has no blank before the bracket, while the ticking text has one.
    EXPECT_EQ(step->countdownLabel()->text(), "重发验证码(60)");
    advance(1);
    EXPECT_EQ(step->countdownLabel()->text(), "重发验证码 (59)");
    // With the one before, 61 steps have passed, enough to take the count from 60 past zero.
    advance(60);
    EXPECT_EQ(step->countdownLabel()->text(), "获取验证码");
    city.clearRequests();
    // Called directly after the countdown has run out: the label then reads as an offer, yet no
    // request goes out.
    step->requestNewCode();
    settle();
    EXPECT_TRUE(requestsOf("getcode").empty());
}

TEST_F(BindingTest, ABoundNumberIsStoredAndTheStepStays) {
    reply("setother", FakeHttpReply::json(R"({"result":"0"})"));
    auto step = openStep2();
    enterCode(*step);
    EXPECT_EQ(hudText(), "手机绑定成功");
    // A plain success stores the number but does not pop, unlike a resolved clash, which returns
    // to the centre.
    EXPECT_EQ(navigation->topViewController(), step);
    EXPECT_EQ(UserUtils::userInfo().phone, kBindingPhone);
    auto sent = requestsOf("setother");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].formField("model.user_phone"), kBindingPhone);
    EXPECT_EQ(sent[0].formField("model.pkid"), "7");
    // Back in the centre the row shows the number.
    navigation->popToViewController(centre, false);
    runUntilIdle();
    EXPECT_TRUE(driver.findByText(std::string("已绑定手机 ") + kBindingPhone));
}

TEST_F(BindingTest, BindingRepliesThatSayNothingClear) {
    struct Case {
        const char* name;
        FakeHttpReply answer;
        const char* toast;
    };
    // A dropped connection has its own toast. A missing result, a body that is not JSON and an
    // unknown word such as "ok" share the failure toast, and none of them may be taken for success
    // or for a clash.
    const Case cases[] = {
        {"no reply", FakeHttpReply::drop(), "服务器连接错误"},
        {"no result", FakeHttpReply::json(R"({"message":"x"})"), "手机设置失败,请重新绑定"},
        {"not JSON", FakeHttpReply::text(502, "<html/>"), "手机设置失败,请重新绑定"},
        {"a word", FakeHttpReply::json(R"({"result":"ok"})"), "手机设置失败,请重新绑定"},
    };
    // One screen serves the four cases, so each later case also shows that the failure before it
    // left the step usable.
    auto step = openStep2();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reply("setother", c.answer);
        enterCode(*step);
        EXPECT_EQ(hudText(), c.toast);
        EXPECT_FALSE(sheet());
        EXPECT_TRUE(step->rightbar()->isEnabled());
        EXPECT_EQ(UserUtils::userInfo().phone, "13800138000");
        advance(3);
    }
}

TEST_F(BindingTest, AClashOffersItsChoicesByLoginType) {
    struct Case {
        std::optional<std::string> logintype;
        std::vector<std::string> buttons;
    };
    // Login type "1" gets no choice to keep the old account. Type "0" and a missing type get the
    // same four buttons.
    const Case cases[] = {
        {"1", {"换个手机号", "绑定当前账号,原账号自动解绑", "取消"}},
        {"0", {"换个手机号", "绑定当前账号,原账号自动解绑", "舍弃新账号，绑定老账号", "取消"}},
        {std::nullopt, {"换个手机号", "绑定当前账号,原账号自动解绑", "舍弃新账号，绑定老账号", "取消"}},
    };
    reply("setother", FakeHttpReply::json(R"({"result":"1"})"));
    for (const auto& c : cases) {
        record.logintype = c.logintype;
        UserUtils::setUserInfo(record);
        auto step = openStep2();
        enterCode(*step);
        auto shown = sheet();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->title(), "该手机号已与其他账号关联");
        EXPECT_EQ(shown->buttonTitles(), c.buttons);
        ASSERT_TRUE(driver.pressAlertButton("取消").ok());
        advance(1);
        // Cancelling closes the sheet and leaves the user on step 2.
        EXPECT_EQ(navigation->topViewController(), step);
    }
    // "换个手机号" goes back to step 1.
    auto step = openStep2();
    enterCode(*step);
    ASSERT_TRUE(driver.pressAlertButton("换个手机号").ok());
    advance(1);
    EXPECT_EQ(navigation->topViewController()->className(), "KQ_BindPhoneViewController");
}

TEST_F(BindingTest, ResolvingTheClashReturnsToTheCentre) {
    struct Case {
        const char* choice;
        const char* type;
        FakeHttpReply answer;
        bool done;
    };
    // The first choice sends type "1", the second type "2". Results "0" and "3" count as done
    // here, while "1" or no result is a refusal.
    const Case cases[] = {
        {"绑定当前账号,原账号自动解绑", "1", FakeHttpReply::json(R"({"result":"0"})"), true},
        {"舍弃新账号，绑定老账号", "2", FakeHttpReply::json(R"({"result":"3"})"), true},
        {"绑定当前账号,原账号自动解绑", "1", FakeHttpReply::json(R"({"result":"1"})"), false},
        {"舍弃新账号，绑定老账号", "2", FakeHttpReply::json(R"({})"), false},
    };
    reply("setother", FakeHttpReply::json(R"({"result":"1"})"));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.choice) + " " + (c.done ? "done" : "refused"));
        // A case that succeeds stores the new number. Writing the old record back lets a refused
        // case prove that the phone stayed at 13800138000.
        UserUtils::setUserInfo(record);
        city.clearRequests();
        reply("setnewother", c.answer);
        auto step = openStep2();
        enterCode(*step);
        ASSERT_TRUE(driver.pressAlertButton(c.choice).ok());
        // Read before the reply is let in, because the outcome replaces this text.
        EXPECT_EQ(hudText(), "正在保存..");
        settle();
        advance(1);
        auto sent = requestsOf("setnewother");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].formField("model.type"), c.type);
        EXPECT_EQ(sent[0].formField("model.user_phone"), kBindingPhone);
        if (c.done) {
            EXPECT_EQ(navigation->topViewController(), centre);
            EXPECT_EQ(UserUtils::userInfo().phone, kBindingPhone);
        } else {
            EXPECT_EQ(hudText(), "手机设置失败,请重新绑定");
            EXPECT_EQ(navigation->topViewController(), step);
            EXPECT_EQ(UserUtils::userInfo().phone, "13800138000");
        }
        advance(3);
    }
    // Without the centre in the stack step 2 stays.
    reply("setnewother", FakeHttpReply::json(R"({"result":"0"})"));
    // Shown on its own, so there is no centre to pop to. The number is still accepted, and the
    // success toast appears on step 2 itself.
    auto alone = std::make_shared<KQ_BindPhoneNumInViewController>();
    alone->setPhone(kBindingPhone);
    show(alone);
    enterCode(*alone);
    ASSERT_TRUE(driver.pressAlertButton("绑定当前账号,原账号自动解绑").ok());
    settle();
    advance(1);
    EXPECT_EQ(navigation->topViewController(), alone);
    EXPECT_EQ(hudText(), "手机设置成功");
}

}  // namespace
