/*
 * Drives the login entry page with simulated typing and taps against a fake city server and a
 * messaging hub, then checks what was sent, shown, stored and announced. A login passes through
 * the form checks, a POST to the city server, the version check, the storing of the user and,
 * after a short delay, the messaging login, whose success is posted as a login state change. A
 * login test therefore sets its accounts and routes first, shows the page, logs in, waits for the
 * city reply and then lets the messaging login finish. The login flag and the connection flag
 * outlive the page, so the fixture resets both before and after a test. The closing tests cover
 * prefilled fields, remark rows saved as contacts, and the layout arithmetic.
 */
#include "app/shell/kq_main_guide_view_controller.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/common/chs_status_bar.h"
#include "app/common/sl_custom_button.h"
#include "app/common/user_info.h"
#include "app/common/user_utils.h"
#include "app/contacts/chat_db_manager.h"
#include "app/shell/shell_notifications.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_field.h"
#include "tests/app/contacts/remark_file.h"
#include "tests/support/fake_http_server.h"
#include "tests/app/shell/shell_fixture.h"

namespace {

// Paths without the query: requests are counted by path, and the "operate=..." part is checked on
// its own through request.query.
constexpr char kLoginPath[] = "/city/city/kqmuser.cw";
constexpr char kRemarkPath[] = "/city/city/kqmuserlink.cw";

// A login reply for the messaging account "u1" with the password "hxpw".
std::string goodReply(const std::string& extra = "") {
    // The extra text is spliced in just before the closing brace, so it must be empty or begin
    // with a comma, as in ,"model.version":"9". Without that comma the reply would not be valid
    // JSON.
    return R"({"result":"0","message":"","model.pkid":"42","model.user_account":"u1","model.user_phone":"13800000000",)"
           R"("model.hxuserpasswd":"hxpw","model.token":"tk")" +
           extra + "}";
}

// Fixture that holds the page under test and records the login state notifications posted while a
// test runs. A test calls showPage(), or takes the page from UIManager and assigns it to page,
// before it uses login() or the wait helpers, since those dereference page.
class MainGuideTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // These two flags are reached through static calls and would carry over from an earlier
        // test. An unset connection flag lets the login go ahead, whereas "no" refuses it.
        UserUtils::setLogin(false);
        CHSStatusBar::sharedInstance()->setIsConnect(std::nullopt);
        // Records the object of each notification, so a test can check both how many were posted
        // and the value they carried. The callback captures the fixture, which is why TearDown has
        // to remove it.
        observer = platform::NotificationCenter::defaultCenter().addObserver(
            this, kLoginStateChangeNotification,
            [this](const platform::Notification& n) { loginStates.push_back(n.object); });
        // Default answer for remark requests, so a friend list that follows a login does not meet
        // an unrouted path. A test that needs real rows routes this path again.
        city.route("POST", kRemarkPath, FakeHttpReply::json(R"({"result":"1"})"));
    }
    void TearDown() override {
        // Removed first, so nothing that the later steps set off can reach the callback, and
        // before the fixture it captures is destroyed.
        platform::NotificationCenter::defaultCenter().removeObserver(observer);
        CHSStatusBar::sharedInstance()->setIsConnect(std::nullopt);
        UserUtils::setLogin(false);
        // The fixture's reference goes before the base class tears down the surroundings the page
        // was running in.
        page.reset();
        ShellTest::TearDown();
    }

    // The page as the root switcher shows it: in a navigation controller
    // that is the window's root.
    std::shared_ptr<KQ_MainGuideViewController> showPage() {
        // Each call builds a new page and makes it the window's root, so a test may call this
        // again to start from untouched fields. The run to idle lets the work queued by showing
        // the page finish before anything is typed.
        page = std::make_shared<KQ_MainGuideViewController>();
        window->setRootViewController(std::make_shared<ui::NavigationController>(page));
        runUntilIdle();
        return page;
    }

    // An empty argument leaves that field as it is. The account has to be typed first, because
    // editing it empties the password. Typing appends to the text already there, so a test that
    // logs in twice on one page clears the account field beforehand. A failed ASSERT in here
    // leaves this helper but not the calling test.
    void login(const std::string& account, const std::string& password) {
        if (!account.empty()) {
            ASSERT_TRUE(driver.type(page->phoneInputbox(), account).ok());
        }
        if (!password.empty()) {
            ASSERT_TRUE(driver.type(page->passwordInputbox(), password).ok());
        }
        ASSERT_TRUE(driver.tap("登录").ok());
    }
    // Until the city server's reply has been handled.
    void waitForLoginReply() {
        // Three conditions are needed because the outcomes differ. A failure or an optional update
        // clears isClicked, a success sets the login flag, and a forced update leaves isClicked
        // set but shows an alert. The login flag must be false beforehand, or the wait ends at
        // once.
        ASSERT_TRUE(runUntil([&] { return !page->isClicked() || UserUtils::isLogin() || !ui::AlertView::visibleAlerts().empty(); }));
    }
    // Through the 0.1 s before the messaging login and its answer.
    void finishMessagingLogin() {
        // The delay runs on the test's clock, so it is stepped over by its exact length; the run
        // to idle then delivers the messaging server's answer.
        advance(KQ_MainGuideViewController::kMessagingLoginDelay);
        runUntilIdle();
    }

    // Gives nullopt while the HUD is hidden, so a comparison with an expected text also proves
    // that the HUD is showing.
    std::optional<std::string> hudText() const {
        if (!ui::ProgressHUD::isVisible()) return std::nullopt;
        return ui::ProgressHUD::shared()->labelText();
    }
    // Does not look at visibility, so it means something only next to a hudText() check.
    ui::ProgressHUDIcon hudIcon() const { return ui::ProgressHUD::shared()->icon(); }
    size_t loginRequests() const {
        size_t n = 0;
        // The comparison yields 0 or 1, so the sum is the number of requests to the login path,
        // whatever their query.
        for (const auto& r : city.requests()) n += r.path == kLoginPath;
        return n;
    }
    size_t remarkRequests() const {
        size_t n = 0;
        for (const auto& r : city.requests()) n += r.path == kRemarkPath;
        return n;
    }

    // A strong reference, which keeps the page alive after it leaves the window. A test that
    // checks the page's release must reset it first.
    std::shared_ptr<KQ_MainGuideViewController> page;
    // In order of arrival; stays empty as long as no login has been announced.
    std::vector<platform::Value> loginStates;
    platform::ObserverId observer = 0;
};

// --- Form checks ------------------------------------------------------------------

TEST_F(MainGuideTest, EmptyFieldsAreRefusedBeforeAnythingIsSent) {
    struct Case {
        const char* account;
        const char* password;
        const char* message;
    };
    // With both fields empty the account message is expected, which fixes the order of the checks:
    // account first, then password.
    const Case cases[] = {
        {"", "", "Vimbo号/手机号码不能为空"},
        {"", "secret", "Vimbo号/手机号码不能为空"},
        {"13800000000", "", "密码不能为空"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.account) + "/" + c.password);
        // A new page for each case, so text typed in the previous one cannot fill a field meant to
        // be empty.
        showPage();
        login(c.account, c.password);
        EXPECT_EQ(hudText(), c.message);
        EXPECT_EQ(hudIcon(), ui::ProgressHUDIcon::Error);
        EXPECT_FALSE(page->isClicked());
        // Clears the toast, so the next case cannot pass on the one left by this case.
        ui::ProgressHUD::reset();
    }
    // Gives a request that was wrongly queued the chance to reach the server before the count is
    // taken.
    runUntilIdle();
    EXPECT_EQ(city.requestCount(), 0u);
}

TEST_F(MainGuideTest, NoNetworkFlagRefusesTheLogin) {
    showPage();
    // Set after the page is on screen, so the flag has to be read when the button is tapped and
    // not when the page loads.
    CHSStatusBar::sharedInstance()->setIsConnect(std::string("no"));
    login("13800000000", "secret");
    auto dialog = ui::Dialog::frontmost();
    ASSERT_TRUE(dialog);
    // The title must be absent, which is not the same as an empty string.
    EXPECT_EQ(dialog->dialogTitle(), std::nullopt);
    EXPECT_EQ(dialog->dialogMessage(), "无网络模式,不允许操作");
    EXPECT_EQ(dialog->buttonTitles(), std::vector<std::string>{"确定"});
    ASSERT_TRUE(driver.pressAlertButton("确定").ok());
    runUntilIdle();
    EXPECT_EQ(city.requestCount(), 0u);
    EXPECT_FALSE(page->isClicked());
}

TEST_F(MainGuideTest, TheFormGoesOutOnceWithEachValueEscapedOnce) {
    FakeHttpReply slow = FakeHttpReply::json(R"({"result":"1","message":"no"})");
    // Holds the first reply back long enough for the second tap to arrive while that login is
    // still under way.
    slow.delay = 0.3;
    city.route("POST", kLoginPath, slow);
    showPage();
    // Each special character has a meaning in form encoding. A raw "&" would split the password
    // and give six fields instead of five, while escaping twice would leave "%26" in the decoded
    // value.
    login("13800000000", "p&ss=1 %+");
    EXPECT_EQ(hudText(), "登录中");
    ASSERT_TRUE(driver.tap("登录").ok());  // refused while the first is under way
    waitForLoginReply();
    // A second request, had the repeated tap sent one, could still be on its way; waiting for it
    // makes the count of one reliable.
    waitForRequestsToEnd();
    ASSERT_EQ(loginRequests(), 1u);

    const auto request = city.requests().front();
    EXPECT_EQ(request.query, "operate=kqmlogin");
    // The fields are compared by index, so their order is fixed here as well as their number.
    ASSERT_EQ(request.formFields.size(), 5u);
    EXPECT_EQ(request.formFields[0], (platform::FormField{"model.user_account", "13800000000"}));
    EXPECT_EQ(request.formFields[1], (platform::FormField{"model.user_pwd", "p&ss=1 %+"}));
    EXPECT_EQ(request.formFields[2].name, "model.sessionid");
    // The value is not known in advance, so its length is what gets checked.
    EXPECT_EQ(request.formFields[2].value.size(), 36u);
    EXPECT_EQ(request.formFields[3], (platform::FormField{"model.mobiletype", "2"}));
    // Sent with an empty value, not left out of the form.
    EXPECT_EQ(request.formFields[4], (platform::FormField{"model.clientid", ""}));
}

// --- City-server failures ---------------------------------------------------------

TEST_F(MainGuideTest, NoServerShowsTheConnectionError) {
    showPage();
    // The empty string is not used as an address; it marks the second case, in which the server is
    // reached but drops the connection.
    const std::string bases[] = {"http://127.0.0.1:" + std::to_string(closedLoopbackPort()) + "/city", ""};
    for (const auto& base : bases) {
        SCOPED_TRACE(base.empty() ? "dropped" : "closed port");
        if (base.empty()) {
            // The first case pointed this setting at a closed port, so it has to be turned back to
            // the fake server for the drop to be met.
            platform::Settings::shared().setOverride("cityServerBase", city.baseUrl() + "/city");
            city.route("POST", kLoginPath, FakeHttpReply::drop());
        } else {
            platform::Settings::shared().setOverride("cityServerBase", base);
        }
        // The account stays in the field after a failure, as checked below, and typing would
        // append to it. Typing the account also empties the old password.
        page->phoneInputbox()->setText("");
        login("13800000000", "secret");
        waitForLoginReply();
        EXPECT_EQ(hudText(), "服务器连接错误");
        EXPECT_FALSE(page->isClicked());
        EXPECT_FALSE(UserUtils::isLogin());
        EXPECT_EQ(page->phoneInputbox()->text(), "13800000000");
    }
}

TEST_F(MainGuideTest, AFailedLoginShowsTheReplyMessageOrLoginFailed) {
    struct Case {
        const char* name;
        FakeHttpReply reply;
        const char* toast;
    };
    // A missing "result" counts as a failure, and an empty message falls back to the general text
    // just as a missing one does. Strict JSON does not allow raw line feeds inside a string, yet
    // the reply whose message is split after 密码 must still be read and shown as 密码错误.
    const Case cases[] = {
        {"message", FakeHttpReply::json(R"({"result":"1","message":"密码错误"})"), "密码错误"},
        {"no message", FakeHttpReply::json(R"({"result":"1"})"), "登录失败"},
        {"no result", FakeHttpReply::json(R"({"message":""})"), "登录失败"},
        {"raw line feeds", FakeHttpReply::json("{\"result\":\n\"2\",\"message\":\"密码\n错误\"}"), "密码错误"},
        {"HTTP 500 page", FakeHttpReply::text(500, "<html><body>Internal error</body></html>", "text/html"), "登录失败"},
    };
    // One page serves all the cases, which also shows that it accepts a new attempt after each
    // failure.
    showPage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        city.route("POST", kLoginPath, c.reply);
        page->phoneInputbox()->setText("");
        login("13800000000", "secret");
        waitForLoginReply();
        EXPECT_EQ(hudText(), c.toast);
        EXPECT_EQ(hudIcon(), ui::ProgressHUDIcon::Error);
        EXPECT_FALSE(page->isClicked());
        EXPECT_FALSE(UserUtils::isLogin());
        // Nothing from a refused login may reach the stored user info, and value_or treats an
        // unset account like an empty one.
        EXPECT_EQ(UserUtils::userInfo().useraccount.value_or(""), "");
    }
}

// --- Version check ------------------------------------------------------------------

TEST_F(MainGuideTest, ANewerLowestVersionShowsOnlyTheForcedAlert) {
    // Both version fields ask for an update here, so the test also settles which one wins. The
    // address contains a raw space, to show how it is escaped before opening.
    city.route("POST", kLoginPath,
               FakeHttpReply::json(goodReply(R"(,"model.lowestversionno":"1.0.10","model.version":"2.0",)"
                                             R"("model.url":"https://dl.example/vimbo new.apk")")));
    showPage();
    login("13800000000", "secret");
    waitForLoginReply();

    // Exactly one dialog, so the optional alert is not stacked with the forced one.
    ASSERT_EQ(ui::Dialog::visibleDialogs().size(), 1u);
    auto alert = ui::AlertView::visibleAlerts().front();
    EXPECT_EQ(alert->tag(), KQ_MainGuideViewController::kForcedUpdateAlertTag);
    EXPECT_EQ(alert->title(), "Vimbo");
    EXPECT_EQ(alert->message(), "检测到新版本, 立即更新");
    EXPECT_EQ(alert->buttonTitles(), std::vector<std::string>{"确定"});
    EXPECT_FALSE(ui::ProgressHUD::isVisible());
    // The login stays marked as under way while the forced alert is up, unlike with the optional
    // alert. This is why waitForLoginReply() also looks for alerts.
    EXPECT_TRUE(page->isClicked());
    EXPECT_FALSE(UserUtils::isLogin());
    EXPECT_EQ(UserUtils::userInfo().useraccount.value_or(""), "");

    ASSERT_TRUE(driver.pressAlertButton("确定").ok());
    advance(1);
    // The raw space comes out as %20. An address that already holds %20 is left alone, as the
    // optional update test shows, so it is not escaped a second time.
    EXPECT_EQ(ui::Application::shared().openedURLs(),
              std::vector<std::string>{"https://dl.example/vimbo%20new.apk"});
    EXPECT_FALSE(page->isClicked());
    EXPECT_FALSE(UserUtils::isLogin());
    EXPECT_TRUE(loginStates.empty());
    // The forced update ends the login for good: not even the messaging login is started.
    EXPECT_FALSE(client->account().isLoggedIn());
}

TEST_F(MainGuideTest, DecliningTheOptionalUpdateCompletesTheLogin) {
    hub->registerAccount("u1", "hxpw");
    // This reply has no lowest version, so the newer "model.version" leads to the optional alert
    // and not the forced one.
    city.route("POST", kLoginPath, FakeHttpReply::json(goodReply(R"(,"model.version":"1.0.1","model.url":"http://dl.example/a")")));
    showPage();
    login("13800000000", "secret");
    waitForLoginReply();

    auto alert = ui::AlertView::visibleAlerts().at(0);
    EXPECT_EQ(alert->tag(), KQ_MainGuideViewController::kOptionalUpdateAlertTag);
    EXPECT_EQ(alert->buttonTitles(), (std::vector<std::string>{"取消", "确定"}));
    // The key contains the offered version and is already set when the alert appears, before
    // either button is pressed.
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("isFirstUpdate_1.0.1"));
    EXPECT_FALSE(page->isClicked());
    EXPECT_TRUE(page->isUpdate());
    // The user is held back while the question is open and is stored after the user declines.
    EXPECT_EQ(UserUtils::userInfo().useraccount.value_or(""), "");

    ASSERT_TRUE(driver.pressAlertButton("取消").ok());
    // The clock is not moved by the messaging delay here, as finishMessagingLogin() would do; the
    // announcement is expected as soon as the run loop is idle.
    runUntilIdle();
    EXPECT_TRUE(UserUtils::isLogin());
    UserInfo stored = UserUtils::userInfo();
    EXPECT_EQ(stored.useraccount, "u1");
    // The password the user typed is what gets stored, not the messaging password "hxpw" from the
    // reply.
    EXPECT_EQ(stored.mwPassword, "secret");
    EXPECT_TRUE(stored.isUpdate);
    ASSERT_EQ(loginStates.size(), 1u);
    EXPECT_TRUE(ui::Application::shared().openedURLs().empty());
}

TEST_F(MainGuideTest, AcceptingTheOptionalUpdateOpensOnlyAWebAddress) {
    struct Case {
        const char* url;
        std::vector<std::string> opened;
    };
    // The http address must be opened unchanged, with its %20 intact; the other schemes and the
    // empty address must open nothing.
    const Case cases[] = {
        {"http://dl.example/vimbo.apk?v=1%202", {"http://dl.example/vimbo.apk?v=1%202"}},
        {"market://details?id=vimbo", {}},
        {"javascript:alert(1)", {}},
        {"", {}},
    };
    showPage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Clears the addresses opened by the previous case, because the list is compared as a
        // whole.
        ui::Application::shared().reset();
        // The raw string ends inside the url value, so the quote added after the address closes
        // it.
        city.route("POST", kLoginPath,
                   FakeHttpReply::json(goodReply(R"(,"model.version":"9","model.url":")" + std::string(c.url) + "\"")));
        page->phoneInputbox()->setText("");
        login("13800000000", "secret");
        waitForLoginReply();
        ASSERT_TRUE(driver.pressAlertButton("确定").ok());
        advance(1);
        EXPECT_EQ(ui::Application::shared().openedURLs(), c.opened);
        // Accepting the update drops the login, even when the address is not opened, and the page
        // stays in place for another attempt.
        EXPECT_FALSE(UserUtils::isLogin());
        EXPECT_EQ(UserUtils::userInfo().useraccount.value_or(""), "");
        EXPECT_EQ(window->rootViewController()->childViewControllers().front(), page);
    }
    EXPECT_TRUE(loginStates.empty());
}

// --- Messaging login --------------------------------------------------------------------

TEST_F(MainGuideTest, AGoodLoginSignsInToMessagingAndAnnouncesIt) {
    hub->registerAccount("u1", "hxpw");
    // Version 1.0.0 raises no update alert, so the login goes straight on to messaging.
    city.route("POST", kLoginPath, FakeHttpReply::json(goodReply(R"(,"model.version":"1.0.0")")));
    // As at run time: the root switcher shows the page, and the login state
    // handler answers "loginStateChange" YES with the logged-in frame.
    auto manager = UIManager::sharedInstance();
    manager->showLoginPage();
    advance(1);
    page = std::dynamic_pointer_cast<KQ_MainGuideViewController>(
        manager->mainGuideNavigationController()->viewControllers().front());
    ASSERT_TRUE(page);
    // The callback captures the local manager by reference, so this observer has to be removed
    // before the test body ends.
    auto switcher = platform::NotificationCenter::defaultCenter().addObserver(
        this, kLoginStateChangeNotification, [&](const platform::Notification&) { manager->showMainPage(); });
    login("13800000000", "secret");
    waitForLoginReply();

    EXPECT_TRUE(UserUtils::isLogin());
    UserInfo stored = UserUtils::userInfo();
    EXPECT_EQ(stored.userid, "42");
    EXPECT_EQ(stored.mwPassword, "secret");
    EXPECT_FALSE(stored.isUpdate);
    EXPECT_FALSE(client->account().isLoggedIn());  // not before 0.1 s

    finishMessagingLogin();
    EXPECT_TRUE(client->account().isLoggedIn());
    EXPECT_EQ(client->account().currentUsername(), "u1");
    ASSERT_EQ(loginStates.size(), 1u);
    // The notification carries YES as its object, not just its name.
    EXPECT_TRUE(loginStates[0].boolValue());
    EXPECT_EQ(hudText(), "登录成功");
    EXPECT_EQ(hudIcon(), ui::ProgressHUDIcon::Success);
    EXPECT_TRUE(client->account().isAutoLoginEnabled());
    EXPECT_FALSE(page->isClicked());
    // Removed before the remaining checks, although a failed ASSERT above would skip this step.
    platform::NotificationCenter::defaultCenter().removeObserver(switcher);
    EXPECT_EQ(window->rootViewController(), manager->mainSlideNavi());
    // The fixture still holds the page, so it stopped listening because it was replaced and not
    // because it was destroyed.
    EXPECT_FALSE(page->isListeningToMessaging());

    // The friend list that follows the page's own login still asks for the
    // user's remark file, though the page is no longer shown.
    ASSERT_TRUE(runUntil([&] { return remarkRequests() == 1; }));
    // The login request came first, so the remark request is the last one. It names the user by
    // id, whereas a request about a single friend names both accounts.
    auto remark = city.requests().back();
    EXPECT_EQ(remark.query, "operate=getremark");
    EXPECT_EQ(remark.formField("model.user1_id"), "42");
}

TEST_F(MainGuideTest, AFailedMessagingLoginShowsThePlainAlert) {
    struct Case {
        const char* account;
        const char* message;
    };
    // The test registers no account with the hub, so even the well-formed name "u1" is unknown
    // there.
    const Case cases[] = {
        {"u1", "用户名或密码是不正确的"},      // not on the messaging server
        {"not a name", "登录失败"},             // any other code
    };
    showPage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account);
        // The previous case ends with the login flag set, because a messaging failure does not
        // undo the city login. Without this reset waitForLoginReply() would return before the new
        // reply arrived.
        UserUtils::setLogin(false);
        city.route("POST", kLoginPath,
                   FakeHttpReply::json(R"({"result":"0","model.pkid":"42","model.user_account":")" +
                                       std::string(c.account) + R"(","model.hxuserpasswd":"hxpw"})"));
        page->phoneInputbox()->setText("");
        login("13800000000", "secret");
        waitForLoginReply();
        finishMessagingLogin();
        auto dialog = ui::Dialog::frontmost();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->dialogTitle(), std::nullopt);
        EXPECT_EQ(dialog->dialogMessage(), c.message);
        EXPECT_EQ(dialog->buttonTitles(), std::vector<std::string>{"OK"});
        ASSERT_TRUE(driver.pressAlertButton("OK").ok());
        advance(1);
        EXPECT_FALSE(page->isClicked());
        // The city login and the stored user survive the messaging failure; what is missing is the
        // announcement.
        EXPECT_TRUE(UserUtils::isLogin());
        EXPECT_EQ(UserUtils::userInfo().useraccount, c.account);
    }
    EXPECT_TRUE(loginStates.empty());
    EXPECT_FALSE(ui::ProgressHUD::isVisible());
    EXPECT_EQ(remarkRequests(), 0u);
}

// --- Whose login ----------------------------------------------------------------------------

TEST_F(MainGuideTest, ALoginStartedElsewhereDoesNotMoveThePage) {
    hub->registerAccount("u2", "pw2");
    hub->registerAccount("u3", "pw3");
    showPage();
    // As the login screen or the registration screens would, over the page.
    page->navigationController()->pushViewController(std::make_shared<ui::ViewController>(), false);
    runUntilIdle();
    // The page is covered but still listens, so its silence below must come from telling its own
    // login apart from others, not from having stopped listening.
    EXPECT_TRUE(page->isListeningToMessaging());
    client->account().login("u2", "pw2", nullptr);
    runUntilIdle();
    // A wrong password covers the failure side: the page must not show its alert for someone
    // else's failed login either.
    client->account().login("u3", "wrong", nullptr);
    runUntilIdle();
    EXPECT_EQ(client->account().currentUsername(), "u2");

    EXPECT_TRUE(loginStates.empty());
    EXPECT_FALSE(ui::ProgressHUD::isVisible());
    EXPECT_TRUE(ui::Dialog::visibleDialogs().empty());
    EXPECT_FALSE(client->account().isAutoLoginEnabled());
    // A friend list after the page's own login leads to a remark request; after a login started
    // elsewhere it must not.
    client->buddies().fetchBuddyList(nullptr);
    waitForRequestsToEnd();
    EXPECT_EQ(remarkRequests(), 0u);
}

TEST_F(MainGuideTest, APageTheRootSwitcherReplacedNoLongerReacts) {
    hub->registerAccount("u1", "hxpw");
    city.route("POST", kLoginPath, FakeHttpReply::json(goodReply()));
    auto manager = UIManager::sharedInstance();
    manager->showLoginPage();
    advance(1);
    ASSERT_TRUE(manager->mainGuideNavigationController());
    page = std::dynamic_pointer_cast<KQ_MainGuideViewController>(
        manager->mainGuideNavigationController()->viewControllers().front());
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isShownAsRoot());
    EXPECT_TRUE(page->isListeningToMessaging());

    // The page's own login is under way when another root takes its place.
    login("13800000000", "secret");
    waitForLoginReply();
    // Falls within the delay between the city reply and the messaging login, so that login is
    // already due but has not run.
    window->setRootViewController(std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>()));
    EXPECT_FALSE(page->isShownAsRoot());
    EXPECT_FALSE(page->isListeningToMessaging());
    finishMessagingLogin();
    // Replacing the page does not cancel the messaging login. It still succeeds, but the page
    // neither announces it nor shows a toast.
    EXPECT_TRUE(client->account().isLoggedIn());
    EXPECT_TRUE(loginStates.empty());
    EXPECT_FALSE(ui::ProgressHUD::isVisible());  // neither "登录中" nor "登录成功"
    EXPECT_FALSE(page->isClicked());

    // Nor does a later login that another screen starts.
    client->account().logoff(false, nullptr);
    // The logoff has to finish first, so that the next login starts from a signed-out account.
    runUntilIdle();
    client->account().login("u1", "hxpw", nullptr);
    runUntilIdle();
    EXPECT_TRUE(loginStates.empty());
    waitForRequestsToEnd();
    EXPECT_EQ(remarkRequests(), 0u);

    // A new entry page from the root switcher listens; the old one is gone.
    std::weak_ptr<KQ_MainGuideViewController> old = page;
    // Gives up the fixture's own reference. Otherwise the weak pointer could not expire, whatever
    // the root switcher released.
    page.reset();
    manager->showLoginPage();
    advance(1);
    EXPECT_TRUE(old.expired());
    auto fresh = std::dynamic_pointer_cast<KQ_MainGuideViewController>(
        manager->mainGuideNavigationController()->viewControllers().front());
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(fresh->isListeningToMessaging());
}

// --- Fields ------------------------------------------------------------------------------------

TEST_F(MainGuideTest, StoredCredentialsPrefillAndEditingTheAccountEmptiesThePassword) {
    // Both the phone and the password have to be present for the fields to be filled in; the
    // second half of the test leaves the password empty.
    UserInfo info;
    info.phone = "13800000000";
    info.mwPassword = "secret";
    UserUtils::setUserInfo(info);
    showPage();
    EXPECT_EQ(page->phoneInputbox()->text(), "13800000000");
    EXPECT_EQ(page->passwordInputbox()->text(), "secret");

    // Typing appends, so 13800000000 becomes 138000000001, and this one edit is enough to empty
    // the stored password.
    ASSERT_TRUE(driver.type(page->phoneInputbox(), "1").ok());
    EXPECT_EQ(page->phoneInputbox()->text(), "138000000001");
    EXPECT_EQ(page->passwordInputbox()->text(), "");
    ASSERT_TRUE(driver.type(page->passwordInputbox(), "abc").ok());
    // The effect goes one way: editing the password leaves the account as it was.
    EXPECT_EQ(page->phoneInputbox()->text(), "138000000001");
    ASSERT_TRUE(driver.pressReturn(page->passwordInputbox()).ok());
    EXPECT_FALSE(page->passwordInputbox()->isFirstResponder());

    // Only a phone, no password: nothing is filled in.
    info.mwPassword = "";
    UserUtils::setUserInfo(info);
    showPage();
    EXPECT_EQ(page->phoneInputbox()->text(), "");
    EXPECT_EQ(page->passwordInputbox()->text(), "");
}

// --- Remark rows ------------------------------------------------------------------------------

TEST_F(MainGuideTest, RemarkRowsOfOneFriendGoIntoTheContactDatabase) {
    // The request takes its "model.user1_account" from this stored user, so it has to be set
    // before the rows are asked for.
    UserInfo info;
    info.userid = "42";
    info.useraccount = "u1";
    UserUtils::setUserInfo(info);
    // The file name carries the userid set above, 42.
    writeRemarkFile(home.file("Library/chatstore/42.db"));
    // Answers by the friend asked about, with three shapes of reply: u9 gets a row inside an
    // "item" array, u8 gets an "item" that is an object with the real values beside it, and u7
    // gets a row under a failing result.
    city.route("POST", kRemarkPath, [](const FakeHttpRequest& request) {
        const auto other = request.formField("model.user2_account").value_or("");
        if (other == "u9")
            return FakeHttpReply::json(R"({"result":"0","item":[{"model.user_account":"u9","model.remark":"老九",)"
                                       R"("model.username":"Nine","model.image":"/a/9.png","model.gourpid":"0"}]})");
        if (other == "u8")
            return FakeHttpReply::json(R"({"result":"0","item":{"x":"1"},"model.user_account":"u8","model.remark":"R8",)"
                                       R"("model.gourpid":"0"})");
        return FakeHttpReply::json(R"({"result":"1","item":[{"model.user_account":"u7"}]})");
    });
    showPage();
    for (const char* account : {"u9", "u8", "u7"}) page->requestDataByIsEnd(false, account);
    waitForRequestsToEnd();

    auto requests = city.requests();
    ASSERT_EQ(requests.size(), 3u);
    // The three requests may arrive in any order, so the one for u9 is searched for and not taken
    // by position.
    auto asked = std::find_if(requests.begin(), requests.end(),
                              [](const FakeHttpRequest& r) { return r.formField("model.user2_account") == "u9"; });
    ASSERT_NE(asked, requests.end());
    EXPECT_EQ(asked->query, "operate=getremark");
    EXPECT_EQ(asked->formFields,
              (std::vector<platform::FormField>{{"model.user1_account", "u1"}, {"model.user2_account", "u9"}}));
    auto& contacts = ChatDBManager::getChatDBManager();
    auto nine = contacts.getChatModelByUserAccount(std::string("u9"));
    ASSERT_TRUE(nine);
    EXPECT_EQ(nine->remark, "老九");
    EXPECT_EQ(nine->username, "Nine");
    // The remark comes from the top level of the reply, because "item" holds no usable row in this
    // case.
    EXPECT_EQ(contacts.getChatModelByUserAccount(std::string("u8"))->remark, "R8");
    // The row came with result "1" and must not be stored. The lookup is still dereferenced, so
    // for an unknown account it has to give a model whose account is unset or empty.
    EXPECT_EQ(contacts.getChatModelByUserAccount(std::string("u7"))->user_account.value_or(""), "");
}

// --- Layout ------------------------------------------------------------------------------------

TEST_F(MainGuideTest, LayoutOnTheTallPhone) {
    showPage();
    EXPECT_EQ(page->backgroundImageView()->image()->name(), "Defaultbg-568h.png");
    // The scale is 1 here, so the numbers can be followed down the page: the account field ends at
    // 205 + 44 = 249, where its line starts. The password field begins 15 below that and ends at
    // 308, the reset button spans 318 to 338, and the login button starts right there and ends at
    // 371. The register button follows 20 lower, at 391. Both wide buttons are centred: (320 -
    // 200) / 2 = 60.
    EXPECT_EQ(page->phoneInputbox()->frame(), ui::Rect(20, 205, 280, 44));
    EXPECT_EQ(page->accountLine()->frame(), ui::Rect(18, 249, 284, 1));
    EXPECT_EQ(page->passwordInputbox()->frame(), ui::Rect(20, 264, 280, 44));
    EXPECT_EQ(page->passwordLine()->frame(), ui::Rect(18, 308, 284, 1));
    EXPECT_EQ(page->resetPasswordButton()->frame(), ui::Rect(200, 318, 100, 20));
    EXPECT_EQ(page->loginButton()->frame(), ui::Rect(60, 338, 200, 33));
    EXPECT_EQ(page->registerButton()->frame(), ui::Rect(60, 391, 200, 33));

    EXPECT_TRUE(page->navigationController()->isNavigationBarHidden());
    auto field = page->phoneInputbox();
    EXPECT_EQ(field->placeholder(), "Vimbo号/手机号码");
    EXPECT_EQ(field->keyboardType(), ui::KeyboardType::NumberPad);
    EXPECT_EQ(field->textColor(), ui::Color::rgb(73, 73, 73));
    EXPECT_EQ(field->layer().cornerRadius(), 5);
    EXPECT_TRUE(field->isLeftViewShown());
    EXPECT_EQ(field->leftView()->frame(), ui::Rect(0, 0, 44, 44));
    EXPECT_EQ(std::dynamic_pointer_cast<ui::ImageView>(field->leftView())->image()->name(), "newicon_phone.png");
    EXPECT_TRUE(page->passwordInputbox()->isSecureTextEntry());
    EXPECT_EQ(page->passwordInputbox()->placeholder(), "密码");
    EXPECT_EQ(page->accountLine()->backgroundColor(), ui::Color::rgb(194, 194, 194));
    EXPECT_EQ(page->resetPasswordButton()->titleColorForState(ui::ControlState::Normal), ui::Color::rgb(153, 153, 153));

    auto loginButton = page->loginButton();
    EXPECT_EQ(loginButton->defaultColor().rgba32(), ui::Color::hex(0xFA676B).rgba32());
    EXPECT_EQ(loginButton->highlightColor().rgba32(), ui::Color::hex(0xF94F54).rgba32());
    EXPECT_EQ(loginButton->layer().cornerRadius(), 15);
    EXPECT_TRUE(loginButton->clipsToBounds());
    auto registerButton = page->registerButton();
    EXPECT_EQ(registerButton->defaultColor(), ui::Color::white());
    EXPECT_EQ(registerButton->highlightColor(), ui::Color::rgb(16, 179, 158));
    EXPECT_EQ(registerButton->titleColorForState(ui::ControlState::Normal)->rgba32(), ui::Color::hex(0xFA676B).rgba32());
    EXPECT_EQ(registerButton->layer().borderWidth(), 1);
    EXPECT_EQ(registerButton->layer().borderColor(), ui::Color::rgb(194, 194, 194));
    // The highlighted background is an image with its own grey, separate from the highlightColor
    // checked above, so one of its pixels is sampled.
    EXPECT_EQ(registerButton->backgroundImageForState(ui::ControlState::Highlighted)->pixelColor(0, 0),
              ui::Color::rgb(238, 238, 238));
}

TEST_F(MainGuideTest, LayoutScalesWithTheScreenHeight) {
    ui::Screen::main().setBounds(ui::Rect(0, 0, 375, 667));
    showPage();
    // About 1.1743, the screen height over the 568 of the tall phone.
    const double s = 667.0 / 568;
    // The expected values mix float and double arithmetic, so frames are compared within a small
    // tolerance and not for equality.
    const auto near = [](const ui::Rect& a, const ui::Rect& b) {
        return std::abs(a.x() - b.x()) < 1e-3 && std::abs(a.y() - b.y()) < 1e-3 &&
               std::abs(a.width() - b.width()) < 1e-3 && std::abs(a.height() - b.height()) < 1e-3;
    };
    EXPECT_TRUE(near(page->phoneInputbox()->frame(), ui::Rect(20 * s, 205 * s, 375 - 40 * s, 44 * s)));
    // The line's side margin is divided by the scale while the field's is multiplied: 18 / s is
    // about 15.33, giving a width near 344.34, against a field margin of about 23.49. The
    // thickness stays 1.
    EXPECT_TRUE(near(page->accountLine()->frame(), ui::Rect(18 / s, 249 * s, 375 - 36 / s, 1)));
    // The 255 is the screen width less 120. Scaled it is about 299.45, and this range takes off a
    // further 40, leaving about 259.45.
    const float w = static_cast<float>(255.0f * s - 40);  // 1 < s <= 1.2
    // Centred on half of 375, with its top taken from the bottom edge of the button above, so a
    // change to that button moves this one too.
    EXPECT_TRUE(near(page->loginButton()->frame(), ui::Rect(187.5 - w / 2.0, page->resetPasswordButton()->frame().maxY(), w, 33 * s)));
    EXPECT_TRUE(near(page->registerButton()->frame(),
                     ui::Rect(187.5 - w / 2.0, page->loginButton()->frame().maxY() + 20 * s, w, 33 * s)));

    // Button widths at the three ranges of s.
    EXPECT_FLOAT_EQ(KQ_MainGuideViewController::buttonWidth(320, 1), 200);
    // Above 1.2 the scaled width is cut to 80 percent and no 40 is taken off: (414 - 120) * 1.2958
    // * 0.8 is about 304.77. At a scale of 1 or below there is no correction, so the 480-high
    // screen gives 200 * 0.8451, about 169.01.
    EXPECT_FLOAT_EQ(KQ_MainGuideViewController::buttonWidth(414, 736.0 / 568), static_cast<float>(294.0f * (736.0 / 568) * 0.8));
    EXPECT_FLOAT_EQ(KQ_MainGuideViewController::buttonWidth(320, 480.0 / 568), static_cast<float>(200.0f * (480.0 / 568)));

    // The 3.5-inch retina phone takes the short picture.
    ui::Screen::main().setBounds(ui::Rect(0, 0, 320, 480));
    // A new page is built after the bounds change, so the picture is chosen for the 480-high
    // screen; the width is still 320, so the height makes the difference.
    showPage();
    EXPECT_EQ(page->backgroundImageView()->image()->name(), "Defaultbg.png");
}

}  // namespace
