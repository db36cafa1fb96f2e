/*
 * Drives the login screen through its form against scripted city replies and a test messaging hub.
 * A login runs in stages: the city request, storing the user record, a short delay, the messaging
 * login, and after its success a login state notice and the getremark request. settle() covers the
 * city stage and finish() the rest, so a test can look at the state between them. Replies and hub
 * accounts have to be scripted before the login that uses them. The user record, the social and
 * backend services and the progress HUD are shared state, which is why fixture and loops reset
 * some of them.
 */
#include "app/account/kq_login_view_controller.h"

#include <gtest/gtest.h>

#include "app/account/login_sequence.h"
#include "app/account/password_reset/kq_retrieve_password_phone_view_controller.h"
#include "app/account/registration/kq_register_view_controller.h"
#include "app/common/sl_custom_button.h"
#include "app/common/user_info.h"
#include "app/shell/kq_main_guide_view_controller.h"
#include "platform/social/backend_service.h"
#include "platform/social/social_service.h"
#include "platform/store/user_defaults.h"
#include "platform/ui/text_field.h"
#include "tests/app/account/account_fixture.h"

namespace {

// A login reply for the messaging account "u1" (messaging password "hxpw").
std::string goodReply(const std::string& extra = "") {
    // extra is inserted before the closing brace, so it must start with a comma. It may repeat a
    // name: the version test adds a second model.pkid and relies on the later value being the one
    // that is read.
    return R"({"result":"0","model.pkid":"42","model.user_account":"u1","model.user_phone":"13800000000",)"
           R"("model.hxuserpasswd":"hxpw","model.token":"tk")" +
           extra + "}";
}

class LoginScreenTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        // The shared services are reset before they are configured, so that scripts and records of
        // an earlier test do not show through, and again in TearDown for the tests that follow.
        platform::SocialService::resetShared();
        platform::BackendService::resetShared();
        platform::BackendService::shared().setApplicationId("app", "key");
        platform::SocialService::shared().connectQZone("qq-app", "qq-key");
        platform::SocialService::shared().connectWeChat("wx-app", "wx-secret");
    }
    void TearDown() override {
        // The fixture's hold on the screen is released while the surroundings that AccountTest set
        // up still exist.
        screen.reset();
        AccountTest::TearDown();
        platform::SocialService::resetShared();
        platform::BackendService::resetShared();
    }

    void open() { screen = show(std::make_shared<KQ_LoginViewController>()); }

    // Clears both fields, then types the account before the password. The order matters because
    // editing the account empties the password field. An empty argument leaves its field empty.
    // The assertions in here end this helper, not the calling test.
    void login(const std::string& account, const std::string& password) {
        screen->phoneInputbox()->setText("");
        screen->passwordInputbox()->setText("");
        if (!account.empty()) {
            ASSERT_TRUE(driver.type(screen->phoneInputbox(), account).ok());
        }
        if (!password.empty()) {
            ASSERT_TRUE(driver.type(screen->passwordInputbox(), password).ok());
        }
        tapLogin();
    }
    void tapLogin() { ASSERT_TRUE(driver.tap(std::static_pointer_cast<ui::View>(screen->loginButton())).ok()); }
    // The city reply handled; then the messaging login's 0.1 s and its answer.
    void finish() {
        settle();
        // Takes the delay from the screen's own constant, so the helper keeps step if that value
        // changes.
        advance(KQ_LoginViewController::kMessagingLoginDelay);
        runUntilIdle();
    }

    std::shared_ptr<KQ_LoginViewController> screen;
};

// --- The form ---------------------------------------------------------------------

TEST_F(LoginScreenTest, EmptyFieldsSendNothing) {
    struct Case {
        const char* account;
        const char* password;
        const char* toast;
    };
    // With both fields empty the account's message wins, which fixes the order of the two checks.
    const Case cases[] = {
        {"", "", "Vimbo号/手机号码不能为空"},
        {"", "secret", "Vimbo号/手机号码不能为空"},
        {"13800000000", "", "密码不能为空"},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.account) + "/" + c.password);
        login(c.account, c.password);
        EXPECT_EQ(hudText(), c.toast);
        EXPECT_EQ(hudIcon(), ui::ProgressHUDIcon::Error);
        // Clears the toast so that the next case cannot pass on the text left by this one.
        ui::ProgressHUD::reset();
    }
    // Gives a stray request time to arrive before the count is taken.
    settle();
    EXPECT_EQ(city.requestCount(), 0u);
}

TEST_F(LoginScreenTest, ASecondTapWhileTheLoginRunsSendsNothing) {
    FakeHttpReply slow = FakeHttpReply::json(R"({"result":"1","message":"密码错误"})");
    // Keeps the first login running long enough for the second tap to fall into it.
    slow.delay = 0.3;
    reply("kqmlogin", slow);
    open();
    login("13800000000", "p&ss word");
    EXPECT_EQ(hudText(), "登录中");
    // Taps the button alone; login() would also retype the fields.
    tapLogin();
    settle();
    const auto sent = requestsOf("kqmlogin");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].formField("model.user_account"), "13800000000");
    EXPECT_EQ(sent[0].formField("model.user_pwd"), "p&ss word");
    EXPECT_EQ(hudText(), "密码错误");
    // The flag blocks repeated taps while a login runs and has to be released after a failure, or
    // the user could not try again.
    EXPECT_FALSE(screen->isClicked());
}

TEST_F(LoginScreenTest, AFailedOrUnreadableReplyShowsItsMessageAndStoresNothing) {
    struct Case {
        const char* name;
        FakeHttpReply answer;
        const char* toast;
    };
    // A reply that cannot be read as a success falls back to "登录失败" unless it brings a message,
    // and a message given as the number 7 is shown as text. A dropped connection has its own
    // toast, separate from the 502 page, which did deliver a body.
    const Case cases[] = {
        {"wrong password", FakeHttpReply::json(R"({"result":"1","message":"密码错误"})"), "密码错误"},
        {"no message", FakeHttpReply::json(R"({"result":"1"})"), "登录失败"},
        {"result 2", FakeHttpReply::json(R"({"result":"2","message":""})"), "登录失败"},
        {"no result", FakeHttpReply::json(R"({"model.pkid":"42"})"), "登录失败"},
        {"empty result", FakeHttpReply::json(R"({"result":""})"), "登录失败"},
        {"mistyped result", FakeHttpReply::json(R"({"result":[0],"message":7})"), "7"},
        {"not JSON", FakeHttpReply::text(502, "<html>Bad gateway</html>"), "登录失败"},
        {"no reply", FakeHttpReply::drop(), "服务器连接错误"},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reply("kqmlogin", c.answer);
        login("13800000000", "secret");
        settle();
        EXPECT_EQ(hudText(), c.toast);
        EXPECT_FALSE(screen->isClicked());
        EXPECT_FALSE(UserUtils::isLogin());
        // An unset id and an empty one are treated alike here.
        EXPECT_EQ(UserUtils::userInfo().userid.value_or(""), "");
        ui::ProgressHUD::reset();
    }
    // Checked once after the loop: none of the failures may have announced a login state.
    EXPECT_TRUE(loginStates.empty());
}

TEST_F(LoginScreenTest, PrefillAndAnAccountEditClearsThePassword) {
    UserInfo stored;
    stored.phone = "13800000000";
    stored.mwPassword = "secret";
    // Stored before open(), since the fields are filled from the record when the screen appears.
    UserUtils::setUserInfo(stored);
    open();
    EXPECT_EQ(screen->phoneInputbox()->text(), "13800000000");
    EXPECT_EQ(screen->passwordInputbox()->text(), "secret");
    // Removing a single character is enough to empty the password, so a stored password is not
    // sent along with a different account.
    ASSERT_TRUE(driver.deleteBackward(screen->phoneInputbox()).ok());
    EXPECT_EQ(screen->phoneInputbox()->text(), "1380000000");
    EXPECT_EQ(screen->passwordInputbox()->text(), "");
}

// --- The login sequence --------------------------------------------------------------

TEST_F(LoginScreenTest, AGoodLoginStoresTheRecordSignsInAndFetchesTheRemarkFile) {
    // The hub is given the account and password from the reply, not the ones typed into the form,
    // so the messaging login succeeds when the reply's values are used.
    hub->registerAccount("u1", "hxpw");
    reply("kqmlogin", FakeHttpReply::json(goodReply()));
    open();
    login("13800000000", "secret");
    settle();
    // The record is already stored at this point, while the messaging login is still waiting for
    // its delay.
    EXPECT_TRUE(UserUtils::isLogin());
    EXPECT_EQ(UserUtils::userInfo().mwPassword, "secret");
    EXPECT_FALSE(client->account().isLoggedIn());  // not before 0.1 s
    finish();
    EXPECT_TRUE(client->account().isLoggedIn());
    EXPECT_TRUE(client->account().isAutoLoginEnabled());
    ASSERT_EQ(loginStates.size(), 1u);
    EXPECT_TRUE(loginStates[0].boolValue());
    EXPECT_EQ(hudText(), "登录成功");
    EXPECT_FALSE(screen->isClicked());
    // Sent after the login is announced, so the test waits for it. Its id is the reply's
    // model.pkid.
    ASSERT_TRUE(runUntil([&] { return requestsOf("getremark", kLinkServlet).size() == 1; }));
    EXPECT_EQ(requestsOf("getremark", kLinkServlet)[0].formField("model.user1_id"), "42");
}

TEST_F(LoginScreenTest, AMessagingRefusalShowsItsTextAndKeepsTheRecord) {
    using platform::im::ErrorCode;
    struct Case {
        std::optional<ErrorCode> code;  // none: the hub refuses the unknown account
        const char* message;
    };
    // The first row sets no error code: "u1" is not registered in this test, so the refusal comes
    // from the hub itself. NotLoggedIn has no text of its own and shows the general one.
    const Case cases[] = {
        {std::nullopt, "用户名或密码是不正确的"},
        {ErrorCode::ServerTimeout, "连接服务器超时"},
        {ErrorCode::ConnectionFailed, "连接服务器失败"},
        {ErrorCode::NotLoggedIn, "登录失败"},
    };
    reply("kqmlogin", FakeHttpReply::json(goodReply()));
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        line->failLogins(c.code);
        login("13800000000", "secret");
        finish();
        EXPECT_EQ(alertMessage(), c.message);
        // The alert has to be closed before the next round, which looks at the alert text again.
        ASSERT_TRUE(driver.pressAlertButton("OK").ok());
        runUntilIdle();
        EXPECT_FALSE(screen->isClicked());
        // A messaging refusal does not undo the city login; the stored record stays.
        EXPECT_TRUE(UserUtils::isLogin());
        EXPECT_EQ(UserUtils::userInfo().useraccount, "u1");
    }
    // None of the four refusals may announce a login, switch on automatic login or ask for the
    // remark file.
    EXPECT_TRUE(loginStates.empty());
    EXPECT_FALSE(client->account().isAutoLoginEnabled());
    EXPECT_TRUE(requestsOf("getremark", kLinkServlet).empty());
}

TEST_F(LoginScreenTest, VersionPromptsCompareBySegmentsAndOfferEachVersionOnce) {
    // The application is 1.0.0.
    hub->registerAccount("u1", "hxpw");
    open();

    // A lowest version of 1.0.10 is above 1.0.0 (a decimal reading would
    // call them equal): the forced prompt, nothing stored, every time.
    reply("kqmlogin", FakeHttpReply::json(goodReply(R"(,"model.lowestversionno":"1.0.10","model.url":"https://dl.example/v")")));
    // Runs twice to show that the forced prompt returns. Unlike the optional one, it is not
    // remembered as seen.
    for (int attempt = 0; attempt < 2; ++attempt) {
        login("13800000000", "secret");
        settle();
        auto dialog = ui::Dialog::frontmost();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->dialogMessage(), "检测到新版本, 立即更新");
        // A single button leaves no way past the forced prompt.
        EXPECT_EQ(dialog->buttonTitles(), std::vector<std::string>{"确定"});
        ASSERT_TRUE(driver.pressAlertButton("确定").ok());
        runUntilIdle();
        EXPECT_FALSE(UserUtils::isLogin());
        EXPECT_FALSE(screen->isClicked());
    }
    // One opening for each confirmed prompt of the two rounds.
    EXPECT_EQ(ui::Application::shared().openedURLs().size(), 2u);

    // An offered 1.10 over a current 1.9-like 1.0.0: the optional prompt at
    // the first login that sees it; "取消" logs in with the kept reply.
    reply("kqmlogin", FakeHttpReply::json(goodReply(R"(,"model.version":"1.10","model.pkid":"77")")));
    login("13800000000", "secret");
    settle();
    ASSERT_TRUE(ui::Dialog::frontmost());
    EXPECT_EQ(ui::Dialog::frontmost()->buttonTitles(), (std::vector<std::string>{"取消", "确定"}));
    // The flag is released while the optional prompt waits for an answer.
    EXPECT_FALSE(screen->isClicked());
    // Replaces the scripted answer before "取消" is pressed. The id 77 found afterwards proves that
    // the kept reply was used; a second request would have brought 88.
    reply("kqmlogin", FakeHttpReply::json(goodReply(R"(,"model.version":"1.10","model.pkid":"88")")));
    ASSERT_TRUE(driver.pressAlertButton("取消").ok());
    runUntilIdle();
    EXPECT_EQ(UserUtils::userInfo().userid, "77");
    EXPECT_TRUE(UserUtils::userInfo().isUpdate);
    runUntilIdle();
    EXPECT_EQ(loginStates.size(), 1u);

    // A later login that offers the same version goes straight on.
    client->account().logoff(false, nullptr);
    runUntilIdle();
    login("13800000000", "secret");
    finish();
    EXPECT_TRUE(ui::Dialog::visibleDialogs().empty());
    // The id 88 shows that this login did use a new reply, though the offered version is the same
    // and no dialog appears.
    EXPECT_EQ(UserUtils::userInfo().userid, "88");
    EXPECT_TRUE(UserUtils::userInfo().isUpdate);  // that version's prompt was seen
    EXPECT_EQ(loginStates.size(), 2u);
}

TEST_F(LoginScreenTest, OnlyItsOwnMessagingLoginsMoveIt) {
    hub->registerAccount("u2", "pw2");
    open();
    // Signs in directly on the client while the screen is open. The screen sees a successful login
    // that it did not start and must not show progress, announce it or switch on automatic login.
    client->account().login("u2", "pw2", nullptr);
    runUntilIdle();
    EXPECT_TRUE(loginStates.empty());
    EXPECT_FALSE(ui::ProgressHUD::isVisible());
    EXPECT_FALSE(client->account().isAutoLoginEnabled());
    // Leaves time for a getremark request to appear before its absence is checked.
    settle();
    EXPECT_TRUE(requestsOf("getremark", kLinkServlet).empty());
}

// --- Where it leads ---------------------------------------------------------------------

TEST_F(LoginScreenTest, TheEntryPageOpensItAndItOpensRegistrationAndReset) {
    auto entry = show(std::make_shared<KQ_MainGuideViewController>());
    entry->loginJump();
    advance(1);
    // Taken from the navigation stack instead of open(), so the checks run on the screen that the
    // entry page itself pushed.
    screen = std::dynamic_pointer_cast<KQ_LoginViewController>(navigation->topViewController());
    ASSERT_TRUE(screen);
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    EXPECT_EQ(screen->getTitle(), "登录");

    ASSERT_TRUE(driver.tapBarButton("注册").ok());
    advance(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<KQ_RegisterViewController>(navigation->topViewController()));
    // Goes back without animation, so the login screen is on top again for the reset button.
    navigation->popViewController(false);
    runUntilIdle();
    ASSERT_TRUE(driver.tap("重置密码").ok());
    advance(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<KQ_RetrievePasswordPhoneViewController>(navigation->topViewController()));
}

// --- Social-account login -----------------------------------------------------------------

TEST_F(LoginScreenTest, ASocialLoginFindsOrCreatesTheBackendUserAndSendsOtherlogin) {
    hub->registerAccount("u1", "hxpw");
    platform::SocialUser user;
    user.uid = "qq-uid-1";
    user.nickname = "小明";
    user.profileImage = "http://img.example/a.png";
    // The social answer is scripted before the button's handler asks for it.
    platform::SocialService::shared().scriptUserInfo(platform::SocialPlatform::QQ,
                                                     platform::SocialUserResult::success(user));
    reply("otherlogin", FakeHttpReply::json(goodReply(R"(,"version":"1.0.0","lowestversionno":"1.0.0")")));
    open();
    screen->loginBtnClickHandler();
    runUntilIdle();
    EXPECT_EQ(hudText(), "正在登录...");
    ASSERT_TRUE(runUntil([&] { return requestsOf("otherlogin").size() == 1; }));
    finish();
    const auto sent = requestsOf("otherlogin")[0];
    EXPECT_EQ(sent.formField("model.other_key"), "qq-uid-1");
    EXPECT_EQ(sent.formField("model.user_name"), "小明");
    // "008001" marks a QQ login; the WeChat attempt below sends "008002" with the same user.
    EXPECT_EQ(sent.formField("model.other_acc"), "008001");
    EXPECT_EQ(sent.formField("model.clientid"), "");
    EXPECT_EQ(loginStates.size(), 1u);
    // Waits until the backend holds a user record for this uid, and exactly one.
    ASSERT_TRUE(runUntil([&] {
        auto found = platform::BackendService::shared().findObjects(
            platform::BackendQuery("UserInfo").whereEqualTo("uid", platform::Value("qq-uid-1")));
        return found && found->size() == 1;
    }));

    // A refused one: "登录失败", nothing further.
    reply("otherlogin", FakeHttpReply::json(R"({"result":"1"})"));
    screen->wenxinHandler();
    platform::SocialService::shared().scriptUserInfo(platform::SocialPlatform::WeChat,
                                                     platform::SocialUserResult::success(user));
    screen->wenxinHandler();
    ASSERT_TRUE(runUntil([&] { return requestsOf("otherlogin").size() >= 2; }));
    settle();
    // Reads the newest request, since the wait above accepts two or more.
    EXPECT_EQ(requestsOf("otherlogin").back().formField("model.other_acc"), "008002");
    EXPECT_EQ(hudText(), "登录失败");
    // Still the one notice of the first login: a refusal adds none.
    EXPECT_EQ(loginStates.size(), 1u);
}

}  // namespace
