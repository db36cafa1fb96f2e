/*
 * Walks the three registration steps, phone number, code and password, against a fake server and a
 * fake messaging hub. A single RigsterModel travels from step to step and gathers what the last
 * request needs; tests of a later step build their own and start there. Most tests run a table of
 * server answers through one open screen, checking the toast, the button state and the requests
 * sent. The final step stores the user first and logs in to messaging afterwards, so the tests
 * check these two separately, moving the clock between them.
 */
#include <gtest/gtest.h>

#include "app/account/login_sequence.h"
#include "app/account/phone/mobile_phone_format_text_field.h"
#include "app/account/registration/kq_mobilen_num_identifying_view_controller.h"
#include "app/account/registration/kq_register_password_view_controller.h"
#include "app/account/registration/kq_register_view_controller.h"
#include "app/common/user_info.h"
#include "app/common/web_page_screens.h"
#include "app/shell/kq_main_guide_view_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/link_label.h"
#include "platform/ui/text_field.h"
#include "tests/app/account/account_fixture.h"

namespace {

constexpr char kNewPhone[] = "13800138000";

// The "saveuser" reply of a new account "u9" (messaging password "hx9").
std::string createdReply(const std::string& extra = "") {
    // The extra text is placed right before the closing brace, so it must begin with a comma, as
    // in ,"model.version":"1.0.10".
    return R"({"result":"0","model.pkid":"900","model.user_account":"u9","model.user_phone":"13800138000",)"
           R"("model.hxuserpasswd":"hx9","model.clinicid":"server-kept","model.token":"t9")" +
           extra + "}";
}

class RegistrationTest : public AccountTest {
protected:
    template <class Screen>
    std::shared_ptr<Screen> top() {
        // Gives null when another kind of screen is on top, so callers assert the result before
        // they use it.
        return std::dynamic_pointer_cast<Screen>(navigation->topViewController());
    }
    void tapNext() { ASSERT_TRUE(driver.tapBarButton("下一步").ok()); }

    std::shared_ptr<KQ_RegisterViewController> openStep1() {
        auto step = show(std::make_shared<KQ_RegisterViewController>());
        advance(1);
        return step;
    }
    // Starts at the code step with a model that holds only the phone, the one value its requests
    // take from step 1. The model is set before the screen is shown.
    std::shared_ptr<KQ_MobilenNumIdentifyingViewController> openStep2() {
        auto model = std::make_shared<RigsterModel>();
        model->phone = kNewPhone;
        auto step = std::make_shared<KQ_MobilenNumIdentifyingViewController>();
        step->setRigsterModel(model);
        show(step);
        return step;
    }
    // Area code and country name are filled in as well, because "saveuser" sends them as
    // model.extend1 and model.extend2.
    std::shared_ptr<KQ_RegisterPasswordViewController> openStep3() {
        auto model = std::make_shared<RigsterModel>();
        model->phone = kNewPhone;
        model->areaCode = "86";
        model->countryName = "中国";
        auto step = std::make_shared<KQ_RegisterPasswordViewController>();
        step->setRigsterModel(model);
        // Over an entry page, as the road from the entry page leaves it.
        show(std::make_shared<KQ_MainGuideViewController>());
        navigation->pushViewController(step, false);
        runUntilIdle();
        return step;
    }
    void typePassword(const std::shared_ptr<KQ_RegisterPasswordViewController>& step, const std::string& text) {
        // Typing adds to what the field already holds, so the text of an earlier case is cleared
        // first.
        step->passwordTextField()->setText("");
        ASSERT_TRUE(driver.type(step->passwordTextField(), text).ok());
    }
};

// --- Step 1 -----------------------------------------------------------------------------

TEST_F(RegistrationTest, StepOneChecksTheNumberBeforeAskingTheServer) {
    struct Case {
        const char* typed;
        const char* toast;
    };
    // The second number is too short with seven digits; the third has the full eleven but begins
    // with 2, so length alone is not enough to pass.
    const Case cases[] = {
        {"", "请输入手机号码"},
        {"1380013", "您输入的是一个无效的手机号码"},
        {"23800138000", "您输入的是一个无效的手机号码"},
    };
    auto step = openStep1();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        step->phoneInputBox()->setText("");
        if (*c.typed) {
            ASSERT_TRUE(driver.type(step->phoneInputBox(), c.typed).ok());
        }
        tapNext();
        EXPECT_EQ(hudText(), c.toast);
        // A refused number must leave the button usable, or the user could not correct it and go
        // on.
        EXPECT_TRUE(step->rightbar()->isEnabled());
    }
    // Any request that was started gets time to reach the server before the count is taken.
    settle();
    EXPECT_EQ(city.requestCount(), 0u);
}

TEST_F(RegistrationTest, StepOneReadsEveryIsuniqueAndGetcodeAnswer) {
    struct Case {
        const char* name;
        FakeHttpReply isunique;
        // Empty means that the first answer must stop the screen, so "getcode" may not be
        // requested at all.
        std::optional<FakeHttpReply> getcode;
        const char* toast;
    };
    // A result of "1" counts as taken when a message comes with it and as a failed check when none
    // does. "0", "2" and a numeric 0 all let the screen go on to "getcode", whose own answer then
    // decides the toast.
    const Case cases[] = {
        {"taken", FakeHttpReply::json(R"({"result":"1","message":"any text"})"), {}, "该手机已被注册"},
        {"check failed", FakeHttpReply::json(R"({"result":"1"})"), {}, "验证失败"},
        {"no result", FakeHttpReply::json(R"({"message":"x"})"), {}, "该手机已被注册"},
        {"not JSON", FakeHttpReply::text(500, "oops"), {}, "验证失败"},
        {"no reply", FakeHttpReply::drop(), {}, "服务器连接错误"},
        {"no code sent", FakeHttpReply::json(R"({"result":"0"})"), FakeHttpReply::json(R"({"result":"1"})"), "发送验证码失败"},
        {"getcode without result", FakeHttpReply::json(R"({"result":"2"})"), FakeHttpReply::json("{}"), "发送验证码失败"},
        {"getcode without reply", FakeHttpReply::json(R"({"result":0})"), FakeHttpReply::drop(), "服务器连接错误"},
    };
    auto step = openStep1();
    ASSERT_TRUE(driver.type(step->phoneInputBox(), kNewPhone).ok());
    // The field groups the digits 3-4-4 for display. The request below must still carry the bare
    // number.
    EXPECT_EQ(step->phoneInputBox()->text(), "138 0013 8000");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        city.clearRequests();
        reply("isunique", c.isunique);
        // Where no "getcode" is expected, the route is set to drop the connection, replacing any
        // answer left from the case before.
        reply("getcode", c.getcode.value_or(FakeHttpReply::drop()));
        tapNext();
        // Checked before settle, while the request is still open: the button goes off with the tap
        // and returns with the answer.
        EXPECT_FALSE(step->rightbar()->isEnabled());
        settle();
        EXPECT_EQ(hudText(), c.toast);
        EXPECT_EQ(hudIcon(), ui::ProgressHUDIcon::Error);
        EXPECT_TRUE(step->rightbar()->isEnabled());
        EXPECT_EQ(navigation->topViewController(), step);
        // (A dropped connection may be tried twice by the HTTP client.)
        ASSERT_FALSE(requestsOf("isunique").empty());
        // Compares the complete field list, so an additional field would fail as well as a wrong
        // number.
        EXPECT_EQ(requestsOf("isunique")[0].formFields,
                  (std::vector<platform::FormField>{{"model.user_phone", kNewPhone}}));
        EXPECT_EQ(!requestsOf("getcode").empty(), c.getcode.has_value());
        // Without this the toast of one case would still be up in the next and could satisfy its
        // check.
        ui::ProgressHUD::reset();
    }
}

TEST_F(RegistrationTest, AFreeNumberGetsItsCodeAndStepTwo) {
    FakeHttpReply slow = FakeHttpReply::json(R"({"result":"0"})");
    // The delay keeps the first request open long enough for the second tap to meet a disabled
    // button.
    slow.delay = 0.2;
    reply("isunique", slow);
    reply("getcode", FakeHttpReply::json(R"({"result":"0"})"));
    auto step = openStep1();
    ASSERT_TRUE(driver.type(step->phoneInputBox(), kNewPhone).ok());
    tapNext();
    EXPECT_FALSE(driver.tapBarButton("下一步").ok());  // off while the first runs
    settle();
    advance(1);
    EXPECT_EQ(requestsOf("isunique").size(), 1u);
    ASSERT_EQ(requestsOf("getcode").size(), 1u);
    EXPECT_EQ(requestsOf("getcode")[0].formField("model.user_phone"), kNewPhone);
    auto next = top<KQ_MobilenNumIdentifyingViewController>();
    ASSERT_TRUE(next);
    // Both screens share one model object, so what step 1 wrote into it is what step 2 reads.
    EXPECT_EQ(next->rigsterModel(), step->country());
    EXPECT_EQ(next->rigsterModel()->phone, kNewPhone);
    EXPECT_EQ(next->rigsterModel()->formatPhone, "138 0013 8000");
    EXPECT_EQ(next->rigsterModel()->areaCode, "86");
    // Step 1 stays below in the stack, and its button has to work again for a user who goes back.
    EXPECT_TRUE(step->rightbar()->isEnabled());
}

TEST_F(RegistrationTest, TheAgreementLinkOpensTheAgreementPage) {
    auto step = openStep1();
    auto label = step->agreementLabel();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), std::string(KQ_RegisterViewController::kAgreementLead) +
                                 KQ_RegisterViewController::kAgreementTitle);
    // Only the title is a link; the lead text in front of it belongs to the same label but must
    // not react.
    ASSERT_EQ(label->links().size(), 1u);
    // The rectangles are in the label's own coordinates, so each point is converted before the
    // tap. Both taps use the same height and differ only in x: 2 falls on the lead, the middle of
    // the rectangle on the title.
    const auto rects = label->rectsForLink(0);
    ASSERT_FALSE(rects.empty());
    // A tap on the lead text opens nothing; one on the title opens the page.
    ASSERT_TRUE(driver.tapAt(label->convertPointToView({2, rects.front().midY()}, nullptr)).ok());
    advance(1);
    EXPECT_EQ(navigation->topViewController(), step);
    ASSERT_TRUE(driver.tapAt(label->convertPointToView({rects.front().midX(), rects.front().midY()}, nullptr)).ok());
    advance(1);
    auto page = top<KQ_WebViewController>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->URL(), city.baseUrl() + "/city/html/protocol.html");
    EXPECT_TRUE(page->isHideBottom());
}

// --- Step 2 -----------------------------------------------------------------------------

TEST_F(RegistrationTest, TheCountdownRunsOnTheClockAndThenAsksForANewCode) {
    reply("getcode", FakeHttpReply::json(R"({"result":"0"})"));
    auto step = openStep2();
    auto label = step->countdownLabel();
    // The starting text has no space before the bracket, while the texts set by later ticks do.
    // The comparisons are exact, so both forms are fixed here.
    EXPECT_EQ(label->text(), "重发验证码(60)");
    EXPECT_FALSE(label->isUserInteractionEnabled());
    advance(1);
    EXPECT_EQ(label->text(), "重发验证码 (59)");
    // 1 + 58 seconds have passed, which leaves 60 - 59 = 1. The sixtieth second ends the count and
    // turns the label into a button.
    advance(58);
    EXPECT_EQ(label->text(), "重发验证码 (1)");
    advance(1);
    EXPECT_EQ(label->text(), "获取验证码");
    EXPECT_TRUE(label->isUserInteractionEnabled());
    // Further seconds must change nothing: the count has stopped and does not run below zero.
    advance(5);
    EXPECT_EQ(label->text(), "获取验证码");
    settle();
    // Neither opening this step nor reaching the end of the count asks for a code; only the tap
    // below does.
    EXPECT_TRUE(requestsOf("getcode").empty());

    ASSERT_TRUE(driver.tap(label).ok());
    // The tap restarts the count at once, before the server has answered.
    EXPECT_EQ(label->text(), "重发验证码(60)");
    settle();
    ASSERT_EQ(requestsOf("getcode").size(), 1u);
    EXPECT_EQ(requestsOf("getcode")[0].formField("model.user_phone"), kNewPhone);
    advance(1);
    EXPECT_EQ(label->text(), "重发验证码 (59)");
}

TEST_F(RegistrationTest, TheServerChecksTheCodeBeforeStepThree) {
    struct Case {
        const char* name;
        const char* code;
        std::optional<FakeHttpReply> answer;  // none: nothing is sent
        std::optional<std::string> toast;
    };
    // The "undecided" case is the quiet one: a result that is neither 0 nor 1 shows no toast and
    // does not move on. An empty field is caught on the screen, so no request is expected for it.
    const Case cases[] = {
        {"empty", "", {}, "请输入验证码"},
        {"wrong", "1234", FakeHttpReply::json(R"({"result":"1","message":"bad"})"), "验证码输入有误"},
        {"not JSON", "1234", FakeHttpReply::text(200, "<html/>"), "验证码输入有误"},
        {"undecided", "1234", FakeHttpReply::json(R"({"result":"2"})"), std::nullopt},
        {"no reply", "1234", FakeHttpReply::drop(), "服务器连接错误"},
    };
    auto step = openStep2();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        city.clearRequests();
        if (c.answer) reply(kWapServlet, "regcode", *c.answer);
        step->identifyCodeInputbox()->setText(c.code);
        tapNext();
        settle();
        // The toast is optional on both sides, so an empty one in the table requires that none is
        // showing.
        EXPECT_EQ(hudText(), c.toast);
        EXPECT_EQ(!requestsOf("regcode", kWapServlet).empty(), c.answer.has_value());
        EXPECT_EQ(navigation->topViewController(), step);
        EXPECT_TRUE(step->rightbar()->isEnabled());
        ui::ProgressHUD::reset();
    }

    // Zero is accepted as a number too, not only as the string "0".
    reply(kWapServlet, "regcode", FakeHttpReply::json(R"({"result":0})"));
    step->identifyCodeInputbox()->setText("4321");
    tapNext();
    settle();
    advance(1);
    // The request of the last table case is still in the log, so the newest entry is the one to
    // look at.
    const auto sent = requestsOf("regcode", kWapServlet).back();
    EXPECT_EQ(sent.formField("model.phone"), kNewPhone);
    EXPECT_EQ(sent.formField("model.remark"), "4321");
    // The test cannot know the id, so it checks the length only. A missing field becomes an empty
    // string and fails with length 0.
    EXPECT_EQ(sent.formField("model.sessionId").value_or("").size(), 36u);
    auto next = top<KQ_RegisterPasswordViewController>();
    ASSERT_TRUE(next);
    // The accepted code is written into the shared model before step 3 receives it.
    EXPECT_EQ(next->rigsterModel()->code, "4321");
}

// --- Step 3 -----------------------------------------------------------------------------

TEST_F(RegistrationTest, PasswordRules) {
    struct Case {
        const char* password;
        const char* toast;
    };
    // The two length cases lie just outside the limits, with 5 and 17 characters. The last one has
    // six Chinese characters, 18 bytes in UTF-8, and gets the alphabet toast instead of the length
    // toast, so length is not counted in bytes.
    const Case cases[] = {
        {"", "请输入密码"},
        {"abc12", "密码长度为6-16位"},
        {"abcdefgh12345678x", "密码长度为6-16位"},
        {"abc_1234", "密码为英文字母大小写加阿拉伯数字"},
        {"密码密码密码", "密码为英文字母大小写加阿拉伯数字"},
    };
    auto step = openStep3();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password);
        step->passwordTextField()->setText(c.password);
        ASSERT_TRUE(driver.tapBarButton("完成").ok());
        EXPECT_EQ(hudText(), c.toast);
        ui::ProgressHUD::reset();
    }
    // The rules are applied on the screen itself, so even after waiting no "saveuser" may have
    // been sent.
    settle();
    EXPECT_TRUE(requestsOf("saveuser").empty());
}

TEST_F(RegistrationTest, ShowAndHideThePassword) {
    auto step = openStep3();
    typePassword(step, "abc");
    EXPECT_TRUE(step->passwordTextField()->isSecureTextEntry());
    ASSERT_TRUE(driver.tap(step->showButton()).ok());
    EXPECT_FALSE(step->passwordTextField()->isSecureTextEntry());
    EXPECT_EQ(step->showButton()->imageForState(ui::ControlState::Normal)->name(), "icon_visible.png");
    // Deleting all three letters empties the field, and that alone hides the password again and
    // sets the icon back. The next password typed is therefore covered from its first letter.
    ASSERT_TRUE(driver.deleteBackward(step->passwordTextField(), 3).ok());
    EXPECT_TRUE(step->passwordTextField()->isSecureTextEntry());
    EXPECT_EQ(step->showButton()->imageForState(ui::ControlState::Normal)->name(), "icon_invisible.png");
}

TEST_F(RegistrationTest, AFailedSaveuserShowsItsMessageAndStoresNothing) {
    struct Case {
        const char* name;
        FakeHttpReply answer;
        const char* toast;
    };
    // The server's message is shown only when there is one; otherwise a fixed text appears. A
    // reply with an id but no result still counts as a failure, so a model.pkid alone never signs
    // anyone in.
    const Case cases[] = {
        {"refused", FakeHttpReply::json(R"({"result":"1","message":"该手机已被注册"})"), "该手机已被注册"},
        {"refused, no message", FakeHttpReply::json(R"({"result":"1"})"), "注册失败"},
        {"neither 0 nor 1", FakeHttpReply::json(R"({"result":"5"})"), "注册失败"},
        {"no result", FakeHttpReply::json(R"({"model.pkid":"900"})"), "注册失败"},
        {"not JSON", FakeHttpReply::text(503, "busy"), "注册失败"},
        {"no reply", FakeHttpReply::drop(), "服务器连接错误"},
    };
    auto step = openStep3();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reply("saveuser", c.answer);
        typePassword(step, "abc12345");
        ASSERT_TRUE(driver.tapBarButton("完成").ok());
        // These two checks come before settle on purpose: the waiting text and the blocked view
        // exist only while the request is open.
        EXPECT_EQ(hudText(), "正在注册...");
        EXPECT_FALSE(step->view()->isUserInteractionEnabled());
        settle();
        EXPECT_EQ(hudText(), c.toast);
        // One screen serves all cases, so each later case also proves that a failed try leaves it
        // ready for another.
        EXPECT_TRUE(step->view()->isUserInteractionEnabled());
        EXPECT_FALSE(step->isClicked());
        EXPECT_FALSE(UserUtils::isLogin());
        // A user id that is absent and one that is empty both count as nothing stored.
        EXPECT_EQ(UserUtils::userInfo().userid.value_or(""), "");
        ui::ProgressHUD::reset();
    }
}

TEST_F(RegistrationTest, ARegistrationSignsInAfterOnePointTwoSecondsAndShowsTheFrame) {
    // The hub knows the account by the messaging password from the reply, "hx9", so a login with
    // the typed "abc12345" would be refused.
    hub->registerAccount("u9", "hx9");
    FakeHttpReply created = FakeHttpReply::json(createdReply());
    // Keeps "saveuser" open while the second tap arrives. That tap reaches the button and succeeds
    // for the driver, yet it must not cause a second request.
    created.delay = 0.2;
    reply("saveuser", created);
    auto step = openStep3();
    typePassword(step, "abc12345");
    ASSERT_TRUE(driver.tapBarButton("完成").ok());
    ASSERT_TRUE(driver.tapBarButton("完成").ok());  // a second quick tap
    settle();
    ASSERT_EQ(requestsOf("saveuser").size(), 1u);
    const auto sent = requestsOf("saveuser")[0];
    EXPECT_EQ(sent.formField("model.user_pwd"), "abc12345");
    EXPECT_EQ(sent.formField("model.user_phone"), kNewPhone);
    EXPECT_EQ(sent.formField("model.extend1"), "86");
    EXPECT_EQ(sent.formField("model.extend2"), "中国");
    EXPECT_EQ(sent.formField("model.extend3"), "");
    EXPECT_EQ(sent.formField("model.sessionId").value_or("").size(), 36u);
    EXPECT_EQ(sent.formField("model.mobiletype"), "2");  // the shipped bundle is "com.morvane.vimbo"
    EXPECT_EQ(sent.formField("model.clientid"), "");

    // Stored at once, without the typed password; the messaging login waits.
    EXPECT_TRUE(UserUtils::isLogin());
    EXPECT_EQ(UserUtils::userInfo().userid, "900");
    // This value comes from model.clinicid in the reply, not from what the user typed.
    EXPECT_EQ(UserUtils::userInfo().mwPassword, "server-kept");
    EXPECT_FALSE(ui::ProgressHUD::isVisible());
    // 1.1 seconds stay short of the 1.2 second delay; another 0.15 make 1.25 and pass it. The two
    // checks together pin the login to that short interval.
    advance(1.1);
    EXPECT_FALSE(client->account().isLoggedIn());
    advance(0.15);
    runUntilIdle();
    EXPECT_TRUE(client->account().isLoggedIn());
    EXPECT_EQ(client->account().currentUsername(), "u9");
    // One login must announce itself exactly once, or listeners would react to it twice.
    ASSERT_EQ(loginStates.size(), 1u);
    EXPECT_FALSE(ui::ProgressHUD::isVisible());  // no "登录成功" of its own
    advance(2);
    EXPECT_EQ(window->rootViewController(), UIManager::sharedInstance()->mainSlideNavi());
    settle();
    EXPECT_TRUE(requestsOf("getremark", kLinkServlet).empty());
}

TEST_F(RegistrationTest, ARefusedMessagingLoginKeepsTheRecordAndTheScreen) {
    reply("saveuser", FakeHttpReply::json(createdReply()));
    // Only the messaging login is made to fail; "saveuser" above has already succeeded, so the
    // account exists on the server.
    line->failLogins(platform::im::ErrorCode::AuthenticationFailed);
    auto step = openStep3();
    typePassword(step, "abc12345");
    ASSERT_TRUE(driver.tapBarButton("完成").ok());
    settle();
    advance(KQ_RegisterPasswordViewController::kMessagingLoginDelay);
    runUntilIdle();
    EXPECT_EQ(alertMessage(), "用户名或密码是不正确的");
    EXPECT_EQ(ui::Dialog::frontmost()->buttonTitles(), std::vector<std::string>{"OK"});
    // The record was stored before the messaging login began, and the refusal does not take it
    // back. The user therefore counts as signed in although the screen has not changed.
    EXPECT_TRUE(UserUtils::isLogin());
    EXPECT_EQ(UserUtils::userInfo().userid, "900");
    EXPECT_EQ(navigation->topViewController(), step);
    EXPECT_FALSE(step->isClicked());
}

TEST_F(RegistrationTest, VersionPromptsOfTheRegistrationReply) {
    // Forced: nothing stored, no login; "确定" opens the address.
    reply("saveuser", FakeHttpReply::json(createdReply(R"(,"model.lowestversionno":"1.0.2","model.url":"https://dl.example/n")")));
    // The app runs as 1.0.0, below the demanded lowest version 1.0.2, so this prompt stands in the
    // way of the registration instead of merely offering an update.
    auto step = openStep3();
    typePassword(step, "abc12345");
    ASSERT_TRUE(driver.tapBarButton("完成").ok());
    settle();
    EXPECT_TRUE(step->view()->isUserInteractionEnabled());
    ASSERT_TRUE(driver.pressAlertButton("确定").ok());
    // Longer than the login delay, so a login scheduled in spite of the prompt would have happened
    // by now.
    advance(2);
    EXPECT_FALSE(UserUtils::isLogin());
    EXPECT_EQ(ui::Application::shared().openedURLs(), std::vector<std::string>{"https://dl.example/n"});
    EXPECT_FALSE(step->isClicked());

    // Optional, offered 1.0.10 over 1.0.9-like 1.0.0: once; "取消" stores and logs in.
    hub->registerAccount("u9", "hx9");
    reply("saveuser", FakeHttpReply::json(createdReply(R"(,"model.version":"1.0.10")")));
    // The password is still in the field from the first part, so a tap is enough to send the form
    // again.
    ASSERT_TRUE(driver.tapBarButton("完成").ok());
    settle();
    ASSERT_TRUE(ui::Dialog::frontmost());
    ASSERT_TRUE(driver.pressAlertButton("取消").ok());
    // The clock is not advanced here: after the prompt is answered the login follows directly,
    // without the 1.2 second wait of a plain registration.
    runUntilIdle();
    // Declining the offer is remembered in the stored record through this flag.
    EXPECT_TRUE(UserUtils::userInfo().isUpdate);
    EXPECT_TRUE(client->account().isLoggedIn());
    EXPECT_EQ(loginStates.size(), 1u);
}

// --- The whole road -------------------------------------------------------------------------

TEST_F(RegistrationTest, FromTheEntryPageToTheLoggedInFrame) {
    // The hub account and all four server answers are prepared up front, because the rest of the
    // test only acts as the user would, from the entry page onwards.
    hub->registerAccount("u9", "hx9");
    reply("isunique", FakeHttpReply::json(R"({"result":"0"})"));
    reply("getcode", FakeHttpReply::json(R"({"result":"0"})"));
    reply(kWapServlet, "regcode", FakeHttpReply::json(R"({"result":"0"})"));
    reply("saveuser", FakeHttpReply::json(createdReply()));
    auto manager = UIManager::sharedInstance();
    // Switches to the main page whenever the login state changes. The observer refers to the
    // fixture and to a local variable, so it is removed again before the test ends.
    auto switcher = platform::NotificationCenter::defaultCenter().addObserver(
        this, kLoginStateChangeNotification, [&](const platform::Notification&) { manager->showMainPage(); });
    manager->showLoginPage();
    advance(1);
    // The screens now live in the entry page's own navigation controller, so the fixture's pointer
    // is moved there; top() would otherwise look in the wrong stack.
    navigation = manager->mainGuideNavigationController();
    ASSERT_TRUE(driver.tap("注册").ok());
    advance(1);
    auto step1 = top<KQ_RegisterViewController>();
    ASSERT_TRUE(step1);
    ASSERT_TRUE(driver.type(step1->phoneInputBox(), kNewPhone).ok());
    tapNext();
    // The same pair follows each step: settle lets the requests finish, and the second after it
    // completes the push before top() is asked for the next screen.
    settle();
    advance(1);
    auto step2 = top<KQ_MobilenNumIdentifyingViewController>();
    ASSERT_TRUE(step2);
    ASSERT_TRUE(driver.type(step2->identifyCodeInputbox(), "123456").ok());
    tapNext();
    settle();
    advance(1);
    auto step3 = top<KQ_RegisterPasswordViewController>();
    ASSERT_TRUE(step3);
    ASSERT_TRUE(driver.type(step3->passwordTextField(), "abc12345").ok());
    ASSERT_TRUE(driver.tapBarButton("完成").ok());
    settle();
    // Three seconds cover the 1.2 second login delay and the change of the root screen after it.
    advance(3);
    platform::NotificationCenter::defaultCenter().removeObserver(switcher);
    EXPECT_EQ(window->rootViewController(), manager->mainSlideNavi());
    // The entry page under the steps did not answer the registration's login.
    EXPECT_FALSE(ui::ProgressHUD::isVisible());
    EXPECT_EQ(loginStates.size(), 1u);
}

}  // namespace
