/*
 * Plays a user at the login screen and checks the alerts, the account state and the login states
 * reported to the shell. Requests go from the screen through the shared client and a MessagingLine
 * to the hub, so a test can make one operation fail on the line. The usual order is to type, tap,
 * run the main loop until idle and then read the alert. The last test pushes the push options page
 * over the login screen to check that a refused update changes nothing.
 */
#include <gtest/gtest.h>

#include "app/chat/frame/login/login_view_controller.h"
#include "app/chat/frame/settings/kq_push_notification_view_controller.h"
#include "platform/log/log.h"
#include "platform/messaging/push_options.h"
#include "platform/ui/button.h"
#include "platform/ui/text_field.h"
#include "tests/app/account/messaging_line.h"
#include "tests/app/chat/frame/messaging_frame_fixture.h"

namespace im = platform::im;
using platform::Value;

namespace {

// The login screen on a line to the hub whose operations the test can refuse.
class MessagingLoginTest : public MessagingFrameTest {
protected:
    // The new client becomes the shared one before the login screen is built, so that the screen
    // works with the client behind the line.
    void SetUp() override {
        MessagingFrameTest::SetUp();
        line = std::make_shared<MessagingLine>(hub);
        im::ClientOptions options;
        options.storeRoot = home.file("Library/chatstore-login");
        fresh = im::Client::create(line, options);
        im::Client::setShared(fresh);
        screen = std::make_shared<LoginViewController>();
        navigation = std::make_shared<ui::NavigationController>(screen);
        window->setRootViewController(navigation);
        runUntilIdle();
    }
    // Drops the screens before the client they worked with, and makes the base fixture's client
    // the shared one again before fresh is released. The window can be null here, hence the check.
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        navigation.reset();
        screen.reset();
        im::Client::setShared(client);
        fresh.reset();
        MessagingFrameTest::TearDown();
    }
    // The name goes in first: starting to edit it empties the password, so the reverse order would
    // leave that field blank. A failed ASSERT leaves this helper but not the calling test.
    void fill(const std::string& name, const std::string& password) {
        ASSERT_TRUE(driver.type(screen->usernameTextField(), name));
        ASSERT_TRUE(driver.type(screen->passwordTextField(), password));
    }
    // Takes the message, else the title, else an empty string, and then presses the first button.
    // Call it once per alert, since reading also answers the alert.
    std::string alertText() {
        auto alert = frontAlert();
        if (!alert) return "(none)";
        std::string shown = alert->message().value_or(alert->title().value_or(""));
        driver.pressAlertButton(0);
        return shown;
    }

    std::shared_ptr<MessagingLine> line;
    std::shared_ptr<im::Client> fresh;
    std::shared_ptr<LoginViewController> screen;
};

// Both alerts are read without running the main loop, so the screen has to refuse within the tap
// itself.
TEST_F(MessagingLoginTest, EmptyFieldsAndAllChineseNamesAreRefusedUnsent) {
    ASSERT_TRUE(driver.type(screen->usernameTextField(), "newbie"));
    ASSERT_TRUE(driver.tap(screen->loginButton()));
    EXPECT_EQ(alertText(), text("login.inputNameAndPswd"));
    ASSERT_TRUE(driver.type(screen->passwordTextField(), "pw-1234"));
    ASSERT_TRUE(driver.clearText(screen->usernameTextField()));
    ASSERT_TRUE(driver.type(screen->usernameTextField(), "居民"));
    // Typed a second time because editing the name has emptied the field since line by line input
    // began; the name must be the reason for the refusal.
    ASSERT_TRUE(driver.type(screen->passwordTextField(), "pw-1234"));
    ASSERT_TRUE(driver.tap(screen->registerButton()));
    EXPECT_EQ(alertText(), text("login.nameNotSupportZh"));
    EXPECT_FALSE(hub->hasAccount("居民"));
}

// The tap alone has to empty the password; no character of the name is changed.
TEST_F(MessagingLoginTest, EditingTheNameEmptiesThePassword) {
    fill("newbie", "secret-pw");
    ASSERT_TRUE(driver.tap(screen->usernameTextField()));
    EXPECT_EQ(screen->passwordTextField()->text(), "");
}

TEST_F(MessagingLoginTest, RegistrationOutcomes) {
    fill("resident9", "pw-9999");
    ASSERT_TRUE(driver.tap(screen->registerButton()));
    runUntilIdle();
    EXPECT_EQ(alertText(), text("register.success"));
    EXPECT_TRUE(hub->hasAccount("resident9"));
    EXPECT_FALSE(fresh->account().isLoggedIn());  // registering does not log in

    struct Case {
        std::optional<im::ErrorCode> failure;
        const char* key;
    };
    // The first row sets no failure: the fields still hold resident9, registered above, so the
    // repeat is refused without help from the line. The other rows are refused on the line.
    const Case cases[] = {{std::nullopt, "register.repeat"},
                          {im::ErrorCode::ServerTimeout, "error.connectServerTimeout"},
                          {im::ErrorCode::ConnectionFailed, "error.connectServerFail"},
                          {im::ErrorCode::StoreFailed, "register.fail"}};
    for (const auto& c : cases) {
        if (c.failure) line->fail("register", *c.failure);
        ASSERT_TRUE(driver.tap(screen->registerButton()));
        runUntilIdle();
        EXPECT_EQ(alertText(), text(c.key));
        // Lifts the refusal so that it cannot carry over into the next round or the mixed name
        // below.
        line->pass("register");
    }
    // A mixed name is sent.
    ASSERT_TRUE(driver.clearText(screen->usernameTextField()));
    fill("居民abc", "pw-1234");
    ASSERT_TRUE(driver.tap(screen->registerButton()));
    runUntilIdle();
    EXPECT_NE(alertText(), text("login.nameNotSupportZh"));
}

TEST_F(MessagingLoginTest, LoginErrorsShowTheirTexts) {
    struct Case {
        im::ErrorCode failure;
        std::string shown;
    };
    // An authentication failure is expected to show the wording that came with the error. The
    // other rows show texts looked up by key, with login.fail for NotFound.
    const Case cases[] = {{im::ErrorCode::AuthenticationFailed, "refused by the test"},
                          {im::ErrorCode::ServerTimeout, text("error.connectServerTimeout")},
                          {im::ErrorCode::ConnectionFailed, text("error.connectServerFail")},
                          {im::ErrorCode::NotFound, text("login.fail")}};
    fill("bob", "bob-pw");
    for (const auto& c : cases) {
        line->failLogins(c.failure);
        ASSERT_TRUE(driver.tap(screen->loginButton()));
        runUntilIdle();
        EXPECT_EQ(alertText(), c.shown);
        // A refused login must not report any state to the shell, not even false.
        EXPECT_TRUE(loginStates.empty());
    }
    EXPECT_EQ(screen->passwordTextField()->text(), "bob-pw");  // the fields stay as typed
}

TEST_F(MessagingLoginTest, ASuccessfulLoginPreparesTheAccountAndTellsTheShell) {
    auto sink = std::make_shared<platform::MemoryLogSink>();
    // Installed before the typing starts, so that the captured log covers both the input and the
    // login.
    auto guard = platform::installLogSink(sink);
    fill("bob", "bob-pw");
    // Switched off first, so that finding it on afterwards proves that the login turned it on.
    fresh->account().setAutoLoginEnabled(false);
    ASSERT_TRUE(driver.tap(screen->loginButton()));
    runUntilIdle();
    EXPECT_TRUE(fresh->account().isLoggedIn());
    EXPECT_TRUE(fresh->account().isAutoLoginEnabled());
    EXPECT_EQ(loginStates, (std::vector<Value>{Value(true)}));
    for (const auto& message : sink->messages()) EXPECT_EQ(message.find("bob-pw"), std::string::npos) << message;
}

TEST_F(MessagingLoginTest, AFailingPushOptionsUpdateLosesNothingAndLeavesThePage) {
    // Logs in on the client directly; an error returned here would end the test. The options are
    // then read while the line still passes updates.
    ASSERT_FALSE(login(fresh, "bob", "bob-pw"));
    const auto before = fresh->account().pushOptions();
    line->fail("updatePushOptions", im::ErrorCode::ConnectionFailed);
    auto page = std::make_shared<KQ_PushNotificationViewController>();
    navigation->pushViewController(page, false);
    runUntilIdle();
    ASSERT_TRUE(driver.selectRow(page->tableView(), ui::IndexPath(1, 1)));
    ASSERT_TRUE(driver.tap(page->saveButton()));
    runUntilIdle();
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_EQ(fresh->account().pushOptions(), before);
}

}  // namespace
