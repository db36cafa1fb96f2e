/*
 * Drives the shared ui::Application through launch, background, foreground and termination, and
 * through its handling of URLs, notifications, windows, ignored touches and the status bar. A
 * recording delegate and an observer of the application's notifications write to one CallLog, so a
 * single list shows how the two kinds of call interleave. Tests read the list with take(), which
 * also empties it, so each comparison covers only what happened since the one before. The
 * Application is a shared object, so what a test sets on it stays for the steps that follow.
 */
#include <gtest/gtest.h>

#include "platform/runtime/notification_center.h"
#include "tests/platform/ui/controllers/controllers_fixture.h"

using namespace uitest;

namespace {

// Turns each callback into one line of text. The log is held by shared_ptr together with the
// fixture, so it stays valid for as long as the application keeps this delegate.
class RecordingAppDelegate : public ui::ApplicationDelegate {
public:
    explicit RecordingAppDelegate(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}

    bool didFinishLaunchingWithOptions(ui::Application&, const platform::Value& options) override {
        // Adding the value under "k" shows that the launch options reached the delegate.
        log_->add("didFinishLaunching " + options["k"].stringValue());
        return true;
    }
    bool openURL(ui::Application&, const std::string& url, const std::string& source,
                 const platform::Value&) override {
        log_->add("openURL " + url + " from " + source);
        // The answer depends on the source, so a test can see both true and false travel back to
        // the caller.
        return source == "com.example.wallet";
    }
    void didRegisterForRemoteNotificationsWithDeviceToken(ui::Application&, const platform::Bytes& token) override {
        log_->add("token " + std::to_string(token.size()));
    }
    void didReceiveLocalNotification(ui::Application&, const platform::LocalNotification& n) override {
        log_->add("local " + n.alertBody);
    }
    void didRegisterUserNotificationSettings(ui::Application&, unsigned types) override {
        log_->add("settings " + std::to_string(types));
    }
    void applicationWillResignActive(ui::Application&) override { log_->add("willResignActive"); }
    void applicationDidEnterBackground(ui::Application&) override { log_->add("didEnterBackground"); }
    void applicationWillEnterForeground(ui::Application&) override { log_->add("willEnterForeground"); }
    void applicationDidBecomeActive(ui::Application& app) override {
        // Reads the state from inside the callback: the application has to be Active already when
        // the delegate is told, or the log shows "?".
        log_->add(std::string("didBecomeActive ") + (app.applicationState() == ui::ApplicationState::Active ? "active" : "?"));
    }
    void applicationWillTerminate(ui::Application&) override { log_->add("willTerminate"); }

private:
    std::shared_ptr<CallLog> log_;
};

// Subscribes with an empty name and the application as sender, which takes in its notifications
// whatever they are called. The tests can therefore compare complete lists, where an unexpected
// notification would show up as an extra entry.
class ApplicationTest : public ControllersTest {
protected:
    void SetUp() override {
        ControllersTest::SetUp();
        app().setDelegate(std::make_shared<RecordingAppDelegate>(log));
        // The notifications, interleaved with the delegate's calls.
        observer = platform::NotificationCenter::defaultCenter().addObserver(
            this, "", &app(), [this](const platform::Notification& n) { log->add("posted " + n.name); });
    }
    void TearDown() override {
        // The observer's callback captures this, so it has to be gone before the fixture is.
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        ControllersTest::TearDown();
    }
    static ui::Application& app() { return ui::Application::shared(); }
    platform::ObserverId observer = 0;
};

TEST_F(ApplicationTest, LifeCycleRunsInThePlatformOrder) {
    // In each pair the delegate is called first and the notification is posted after it.
    EXPECT_TRUE(app().launch(platform::Value::object({{"k", "v"}})));
    EXPECT_EQ(log->take(), (Calls{"didFinishLaunching v", "posted ApplicationDidFinishLaunchingNotification",
                                  "didBecomeActive active", "posted ApplicationDidBecomeActiveNotification"}));

    // Going to the background from Active passes through resigning first, so one call gives two
    // pairs.
    app().enterBackground();
    EXPECT_EQ(app().applicationState(), ui::ApplicationState::Background);
    EXPECT_EQ(log->take(), (Calls{"willResignActive", "posted ApplicationWillResignActiveNotification",
                                  "didEnterBackground", "posted ApplicationDidEnterBackgroundNotification"}));
    app().enterBackground();  // already there
    EXPECT_TRUE(log->calls.empty());

    app().enterForeground();
    EXPECT_EQ(app().applicationState(), ui::ApplicationState::Active);
    EXPECT_EQ(log->take(), (Calls{"willEnterForeground", "posted ApplicationWillEnterForegroundNotification",
                                  "didBecomeActive active", "posted ApplicationDidBecomeActiveNotification"}));

    app().resignActive();
    EXPECT_EQ(app().applicationState(), ui::ApplicationState::Inactive);
    // The application is already Inactive, so terminating does not resign a second time: the list
    // holds one willResignActive, from the call above.
    app().terminate();
    EXPECT_EQ(log->take(), (Calls{"willResignActive", "posted ApplicationWillResignActiveNotification",
                                  "willTerminate", "posted ApplicationWillTerminateNotification"}));
}

TEST_F(ApplicationTest, OpenURLIsRecordedForSchemesThatCanOpen) {
    EXPECT_TRUE(app().openURL("telprompt:05718888"));
    // The scheme is matched without regard to case, but the address is recorded exactly as it was
    // given.
    EXPECT_TRUE(app().openURL("HTTPS://example.com/app.ipa"));
    EXPECT_FALSE(app().openURL("weixin://pay"));
    EXPECT_FALSE(app().openURL("no scheme here"));
    EXPECT_FALSE(app().openURL(""));
    EXPECT_EQ(app().openedURLs(), (std::vector<std::string>{"telprompt:05718888", "HTTPS://example.com/app.ipa"}));

    // The setting works both ways: it opens up a scheme refused above and closes one for telephone
    // numbers.
    app().setCanOpenScheme("weixin", true);
    app().setCanOpenScheme("tel", false);
    EXPECT_TRUE(app().canOpenURL("weixin://pay"));
    EXPECT_FALSE(app().openURL("tel:110"));
    // Still the two from before: asking canOpenURL records nothing, and neither does a refused
    // openURL.
    EXPECT_EQ(app().openedURLs().size(), 2u);
}

TEST_F(ApplicationTest, AddressesFromOutsideGoToTheDelegate) {
    // The return value is the delegate's own answer, here true because of the source.
    EXPECT_TRUE(app().deliverOpenURL("vimbo://pay?ok", "com.example.wallet"));
    EXPECT_FALSE(app().deliverOpenURL("vimbo://x", "other"));
    EXPECT_EQ(log->take(), (Calls{"openURL vimbo://pay?ok from com.example.wallet", "openURL vimbo://x from other"}));
    // With no delegate there is nobody to accept the address, so the answer is false.
    app().setDelegate(nullptr);
    EXPECT_FALSE(app().deliverOpenURL("vimbo://x"));
}

TEST_F(ApplicationTest, NotificationRequestsAreRecordedAndAnswered) {
    app().setApplicationIconBadgeNumber(5);
    EXPECT_EQ(app().applicationIconBadgeNumber(), 5);
    // A negative badge number is stored as 0.
    app().setApplicationIconBadgeNumber(-2);
    EXPECT_EQ(app().applicationIconBadgeNumber(), 0);

    app().setAllowedUserNotificationTypes(ui::kUserNotificationTypeBadge);
    // Three types are requested but only badges are allowed. The request is recorded whole, as the
    // combined value 7, while the current settings keep just the part that was allowed.
    app().registerUserNotificationSettings(ui::kUserNotificationTypeBadge | ui::kUserNotificationTypeSound |
                                           ui::kUserNotificationTypeAlert);
    EXPECT_EQ(app().requestedUserNotificationSettings(), (std::vector<unsigned>{7}));
    EXPECT_EQ(app().currentUserNotificationSettings(), ui::kUserNotificationTypeBadge);
    app().registerForRemoteNotifications();
    EXPECT_EQ(app().remoteRegistrationCount(), 1);
    // Asking is not enough: the application counts as registered only once a device token has
    // arrived.
    EXPECT_FALSE(app().isRegisteredForRemoteNotifications());
    app().deliverDeviceToken(platform::Bytes{1, 2, 3, 4});
    EXPECT_TRUE(app().isRegisteredForRemoteNotifications());

    platform::LocalNotification now;
    now.alertBody = "新消息";
    app().presentLocalNotificationNow(now);
    app().enterBackground();
    // Throws away what was logged so far, including the move to the background, so the empty log
    // at the end speaks only for what follows.
    log->take();
    now.alertBody = "后台";
    app().presentLocalNotificationNow(now);
    platform::LocalNotification later;
    later.fireDate = 10;
    app().scheduleLocalNotification(later);
    EXPECT_EQ(app().scheduledLocalNotifications().size(), 1u);
    app().cancelAllLocalNotifications();
    EXPECT_TRUE(app().scheduledLocalNotifications().empty());
    // Both immediate notifications are still listed: cancelling clears the scheduled ones and
    // leaves those already presented.
    EXPECT_EQ(app().presentedLocalNotifications().size(), 2u);
    EXPECT_TRUE(log->calls.empty());  // not delivered in the background
}

TEST_F(ApplicationTest, WindowsAreOrderedByLevelAndOneIsKey) {
    auto normal = std::make_shared<ui::Window>();
    auto alert = std::make_shared<ui::Window>();
    alert->setWindowLevel(ui::kWindowLevelAlert);
    auto status = std::make_shared<ui::Window>();
    status->setWindowLevel(ui::kWindowLevelStatusBar);
    // Created last but at the normal level, so it is expected right after normal and before the
    // two higher windows: level decides first, then order of creation.
    auto second = std::make_shared<ui::Window>();
    {
        // Other windows may exist in the application, so only these four are compared. The inner
        // scope matters too: the copies in mine have to be gone before second.reset() below, or
        // they would keep that window alive.
        std::vector<std::shared_ptr<ui::Window>> mine;
        for (auto& w : app().windows())
            if (w == normal || w == alert || w == status || w == second) mine.push_back(w);
        EXPECT_EQ(mine, (std::vector<std::shared_ptr<ui::Window>>{normal, second, status, alert}));
    }

    EXPECT_TRUE(normal->isHidden());
    normal->makeKeyAndVisible();
    EXPECT_TRUE(normal->isKeyWindow());
    EXPECT_FALSE(normal->isHidden());
    second->makeKeyAndVisible();
    EXPECT_FALSE(normal->isKeyWindow());
    EXPECT_EQ(app().keyWindow(), second);
    EXPECT_EQ(app().frontmostNormalWindow(), second);
    // The application does not own its windows: dropping this last reference destroys the key
    // window, and the key status does not fall back to normal.
    second.reset();
    EXPECT_EQ(app().keyWindow(), nullptr);
}

TEST_F(ApplicationTest, IgnoringInteractionEventsNests) {
    EXPECT_FALSE(app().isIgnoringInteractionEvents());
    app().beginIgnoringInteractionEvents();
    app().beginIgnoringInteractionEvents();
    // Two begins and one end leave a count of one, so events are still ignored.
    app().endIgnoringInteractionEvents();
    EXPECT_TRUE(app().isIgnoringInteractionEvents());
    app().endIgnoringInteractionEvents();
    app().endIgnoringInteractionEvents();  // an unmatched end does not go negative
    EXPECT_FALSE(app().isIgnoringInteractionEvents());
    app().beginIgnoringInteractionEvents();
    // Shows that the count stopped at 0: had the extra end taken it to -1, this begin would only
    // bring it back to 0 and events would not be ignored.
    EXPECT_TRUE(app().isIgnoringInteractionEvents());
}

TEST_F(ApplicationTest, ControllersDecideTheStatusBarWhenAllowed) {
    // The style is asked of the controller on top of the navigation stack, not of the navigation
    // controller that is the window's root.
    class Light : public ui::ViewController {
    public:
        ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }
    };
    auto top = std::make_shared<Light>();
    auto nav = std::make_shared<ui::NavigationController>(top);
    auto window = showInWindow(nav);
    app().setStatusBarStyle(ui::StatusBarStyle::BlackOpaque);
    EXPECT_EQ(app().statusBarStyle(), ui::StatusBarStyle::BlackOpaque);
    top->setNeedsStatusBarAppearanceUpdate();
    EXPECT_EQ(app().statusBarStyle(), ui::StatusBarStyle::BlackOpaque);  // the application decides

    // Takes effect at once, with no further update call: the style now comes from the controller,
    // in place of the BlackOpaque set above.
    app().setViewControllerBasedStatusBarAppearance(true);
    EXPECT_EQ(app().statusBarStyle(), ui::StatusBarStyle::LightContent);
    app().setStatusBarHidden(true);  // ignored now
    EXPECT_FALSE(app().isStatusBarHidden());
    EXPECT_EQ(app().statusBarFrame().height(), 20);
}

}  // namespace
