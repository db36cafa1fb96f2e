#include "app/shell/app_delegate.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/account/city_server.h"
#include "app/shell/shell_notifications.h"
#include "framework/core/zk_pub_shared_service.h"
#include "platform/speech/speech_synthesizer.h"
#include "platform/analytics/analytics_service.h"
#include "platform/log/log_sink.h"
#include "platform/location/map_manager.h"
#include "platform/ui/color.h"
#include "platform/ui/screen.h"
#include "platform/ui/toast.h"
#include "tests/app/shell/app_delegate_fixture.h"

namespace {

using platform::Value;

// Expected keys are read from the same settings store that holds the configuration, so the tests
// compare wiring and carry no copies of the values.
std::string setting(const char* key) { return platform::Settings::shared().string(key); }

// Counts the notifications of one name while it lives.
class Counter {
public:
    explicit Counter(const char* name) {
        // The callback holds this, so the counter has to stay where it was built. A copy would
        // share the id, and its destructor would end the observation of the first one.
        id_ = platform::NotificationCenter::defaultCenter().addObserver(
            this, name, [this](const platform::Notification& n) { objects.push_back(n.object); });
    }
    // Without the removal a later post would write into the objects of a counter that is gone.
    ~Counter() { platform::NotificationCenter::defaultCenter().removeObserver(id_); }
    // The object of each notification received, in order of arrival. Its size is the count, and
    // tests clear it between passes to look at one pass alone.
    std::vector<Value> objects;

private:
    platform::ObserverId id_ = 0;
};

// Adds one check to the shared fixture: where the following start of the application lands. It
// needs a running process on entry and leaves none running.
class AppDelegateLaunch : public AppDelegateTest {
protected:
    // Ends this process and starts the next one, which shows the entry page;
    // then the stand-ins are fresh for another case.
    void expectTheNextStartAtTheEntryPage() {
        // No login or switch is set between the two starts, so the page shown depends on what the
        // first process left stored. The client is replaced as well, so nothing it held in memory
        // helps the new start.
        endProcess();
        newMessagingClient();
        launch();
        // The second gives delayed work a chance to replace the root, so the check covers a page
        // that stays and not one that only flashes up.
        advance(1);
        EXPECT_TRUE(showsEntryPage());
        endProcess();
        resetStandIns();
    }
};

TEST_F(AppDelegateLaunch, StartsEveryServiceWithItsSettings) {
    // Both badges start above zero. Otherwise the zeros expected after the launch would hold even
    // if the launch cleared nothing.
    ui::Application::shared().setApplicationIconBadgeNumber(4);
    platform::PushService::shared().setBadge(4);
    // Drops an analytics service that an earlier case may have started, so that isStarted() below
    // speaks for this launch alone.
    platform::AnalyticsService::resetShared();
    // What the window shows at the moment it becomes key.
    std::shared_ptr<ui::ViewController> rootWhenKey;
    // The window becomes key inside launch(), so its root at that moment can't be read afterwards
    // and is recorded here.
    auto keyObserver = platform::NotificationCenter::defaultCenter().addObserver(
        this, ui::kWindowDidBecomeKeyNotification, [&](const platform::Notification&) {
            // The notification could arrive before the delegate or its window is set. Then
            // rootWhenKey stays null and the assertion further down fails.
            if (delegate && delegate->window()) rootWhenKey = delegate->window()->rootViewController();
        });
    // Non-empty options make the later comparisons meaningful: the same value has to arrive at
    // both the messaging bridge and the push service.
    const Value options = Value::object({{ui::kLaunchOptionsURLKey, "vimbo://start"}});
    launch(options);
    // The callback refers to a local variable of this test, so it must not stay registered beyond
    // it.
    platform::NotificationCenter::defaultCenter().removeObserver(keyObserver);

    // The framework's keys and the application's map service.
    EXPECT_EQ(ZKPubSharedService::getZKSpeechKey(), setting("speechAppId"));
    // The speech key has two destinations, the framework's own store and the speech library, and
    // both are compared with the one setting.
    EXPECT_EQ(platform::speech::SpeechUtility::appId(), setting("speechAppId"));
    EXPECT_EQ(ZKPubSharedService::getZKMapViewKey(), setting("frameworkMapKey"));
    ASSERT_NE(delegate->mapManager(), nullptr);
    EXPECT_TRUE(delegate->mapManager()->isStarted());
    EXPECT_EQ(delegate->mapManager()->key(), setting("appMapKey"));

    // Comparing the whole list fixes the order and also rules out further keyboard changes during
    // the launch.
    EXPECT_EQ(platform::KeyboardManager::shared().changes(), (std::vector<std::string>{"enable:0", "toolbar:0"}));
    EXPECT_EQ(ui::Application::shared().applicationIconBadgeNumber(), 0);
    EXPECT_EQ(platform::PushService::shared().badge(), 0);

    // The window: white, the application's tint, the whole screen, key
    // and visible with its root already in place.
    auto window = delegate->window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->bounds(), ui::Screen::main().bounds());
    EXPECT_EQ(window->backgroundColor(), ui::Color::white());
    EXPECT_EQ(window->ownTintColor(), ui::Color::rgb(29, 173, 234));
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_FALSE(window->isHidden());
    // Windows at other levels are left out, so a window such as one for an alert would not disturb
    // the check that the delegate's window is the single normal one.
    std::vector<std::shared_ptr<ui::Window>> normalWindows;
    for (const auto& w : ui::Application::shared().windows())
        if (w->windowLevel() == ui::kWindowLevelNormal) normalWindows.push_back(w);
    EXPECT_EQ(normalWindows, (std::vector<std::shared_ptr<ui::Window>>{window}));
    // Null here means that the window became key without a root, or that the notification never
    // came during the launch.
    ASSERT_NE(rootWhenKey, nullptr);
    EXPECT_EQ(rootWhenKey, root());

    // Analytics in the release bundle.
    auto& analytics = platform::AnalyticsService::shared();
    EXPECT_TRUE(analytics.isStarted());
    EXPECT_EQ(analytics.appKey(), setting("analyticsAppKey"));
    EXPECT_EQ(analytics.reportPolicy(), 1);
    EXPECT_EQ(analytics.channel(), "ios");
    EXPECT_EQ(analytics.appVersion(), platform::Bundle::main().infoValue("CFBundleShortVersionString").stringValue());
    EXPECT_FALSE(analytics.logEnabled());

    // The messaging library, its launch and the notification registration
    // that its start asks for.
    auto& bridge = platform::im::ApplicationBridge::shared();
    EXPECT_TRUE(bridge.isRegistered());
    EXPECT_EQ(bridge.appKey(), setting("messagingAppKey"));
    EXPECT_EQ(bridge.apnsCertName(), setting("messagingApnsCertName"));
    EXPECT_TRUE(bridge.consoleLogEnabled());
    EXPECT_EQ(bridge.launchOptions(), options);
    // Just the first event is pinned. Others may follow it without failing the test.
    auto events = bridge.events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "didFinishLaunching");
    EXPECT_EQ(ui::Application::shared().requestedUserNotificationSettings(), (std::vector<unsigned>{7}));
    EXPECT_EQ(ui::Application::shared().remoteRegistrationCount(), 1);
    EXPECT_EQ(ui::Application::shared().enabledRemoteNotificationTypes(), 0u);  // not the older way

    // Sharing, in the order of its connections, and the backend.
    auto& social = platform::SocialService::shared();
    EXPECT_EQ(social.registeredAppKey(), setting("shareAppKey"));
    auto connections = social.connections();
    // Has to be an ASSERT, since the lines below index the vector up to 2.
    ASSERT_EQ(connections.size(), 3u);
    EXPECT_EQ(connections[0].platform, platform::SocialPlatform::Weibo);
    EXPECT_EQ(connections[0].appKey, setting("weiboAppKey"));
    EXPECT_EQ(connections[0].appSecret, setting("weiboAppSecret"));
    EXPECT_EQ(connections[0].redirectUri, setting("weiboRedirectUri"));
    EXPECT_EQ(connections[1].platform, platform::SocialPlatform::WeChat);
    EXPECT_EQ(connections[1].appKey, setting("wechatAppId"));
    EXPECT_EQ(connections[1].appSecret, setting("wechatAppSecret"));
    EXPECT_EQ(connections[2].platform, platform::SocialPlatform::QZone);
    EXPECT_EQ(connections[2].appKey, setting("qqAppId"));
    EXPECT_EQ(connections[2].appSecret, setting("qqAppKey"));
    EXPECT_TRUE(social.isWebAuthorizationAllowed(6));
    EXPECT_EQ(platform::BackendService::shared().applicationId(), setting("backendAppId"));
    EXPECT_EQ(platform::BackendService::shared().clientKey(), setting("backendClientKey"));

    // Push, with the launch options.
    auto& push = platform::PushService::shared();
    EXPECT_EQ(push.registeredTypes(), 7u);
    EXPECT_EQ(push.launchOptions(), options);

    // The alert switches get their defaults.
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("playsound"), "0");
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("playvibration"), "0");

    // Address-book access was asked for; the answer is only logged.
    EXPECT_TRUE(runUntil([&] { return logSink->contains("授权成功！"); }));
    EXPECT_EQ(platform::AddressBookAccess::status(), platform::AddressBookAuthorization::Authorized);
}

// The launch steps in their order: what is done when the messaging library
// hears of the launch, when the login-state handler reloads the new-friends
// list, and when the window becomes key.
TEST_F(AppDelegateLaunch, TheLaunchStepsRunInTheirOrder) {
    // An automatic login with the network up leads the launch through the reload of the
    // new-friends list. That reload supplies the second of the three checkpoints.
    restartWithAutomaticLogin("13800000001");
    // The badge and the analytics service are put into a state that reads as not done. Otherwise
    // those two steps would count as finished before the launch began.
    ui::Application::shared().setApplicationIconBadgeNumber(4);
    platform::AnalyticsService::resetShared();
    // Lists the steps whose effect can be seen at the moment of the call. The names come in the
    // fixed order written here, not in the order of execution, so the sequence is proved by what
    // is still missing at each checkpoint: at the first one "sharing" and everything after it must
    // be absent.
    const auto done = [this] {
        std::vector<std::string> steps;
        const auto step = [&](const char* name, bool isDone) {
            if (isDone) steps.push_back(name);
        };
        step("framework keys", ZKPubSharedService::getZKSpeechKey() == setting("speechAppId"));
        step("map", delegate && delegate->mapManager() && delegate->mapManager()->isStarted());
        // Two recorded changes mean that both keyboard settings were made; after only one of them
        // the step still counts as open.
        step("keyboard", platform::KeyboardManager::shared().changes().size() == 2);
        step("badge", ui::Application::shared().applicationIconBadgeNumber() == 0);
        // The window existing and the window being key are separate steps, because other services
        // start between them.
        step("window", delegate && delegate->window());
        step("analytics", platform::AnalyticsService::shared().isStarted());
        step("messaging", platform::im::ApplicationBridge::shared().isRegistered());
        step("sharing", platform::SocialService::shared().connections().size() == 3);
        step("backend", !platform::BackendService::shared().applicationId().empty());
        step("push", platform::PushService::shared().registeredTypes() == 7);
        step("root", root() != nullptr);
        step("key", delegate && delegate->window() && delegate->window()->isKeyWindow());
        return steps;
    };
    // The messaging library logs its launch handler, the last step of the
    // messaging start.
    class Checkpoint : public platform::LogSink {
    public:
        // Takes the action to run at the checkpoint, so the sink itself knows nothing of the
        // steps.
        explicit Checkpoint(std::function<void()> at) : at_(std::move(at)) {}
        void write(const platform::LogRecord& record) override {
            // Matches the complete message text. If the library's wording changes, no checkpoint
            // is taken and the count of three fails.
            if (record.message == "messaging: application didFinishLaunching" && !seen_) {
                // Set before the call, so that the same message logged from within at_ can't start
                // it again. A later repeat adds no further checkpoint either.
                seen_ = true;
                at_();
            }
        }

    private:
        std::function<void()> at_;
        bool seen_ = false;
    };
    // Filled from three places: the log sink, the reload handler and the key observer. The index
    // of an entry therefore tells which of them ran first.
    std::vector<std::vector<std::string>> checkpoints;
    auto guard = platform::installLogSink(std::make_shared<Checkpoint>([&] { checkpoints.push_back(done()); }));
    KQ_ApplyViewController::shareController()->setReloadHandler([&] { checkpoints.push_back(done()); });
    auto keyObserver = platform::NotificationCenter::defaultCenter().addObserver(
        this, ui::kWindowDidBecomeKeyNotification, [&](const platform::Notification&) { checkpoints.push_back(done()); });
    launch();
    platform::NotificationCenter::defaultCenter().removeObserver(keyObserver);

    using Steps = std::vector<std::string>;
    // The expected lists grow from one another: seven names when messaging hears of the launch,
    // ten with sharing, backend and push when the list reloads, twelve with root and key at the
    // end.
    const Steps beforeMessaging{"framework keys", "map", "keyboard", "badge", "window", "analytics", "messaging"};
    Steps beforeRoot = beforeMessaging;
    for (const char* name : {"sharing", "backend", "push"}) beforeRoot.push_back(name);
    Steps all = beforeRoot;
    all.push_back("root");
    all.push_back("key");
    // Guards the indexing and also shows that each source fired once; a second reload or a second
    // key notification would make it four.
    ASSERT_EQ(checkpoints.size(), 3u);
    EXPECT_EQ(checkpoints[0], beforeMessaging);
    EXPECT_EQ(checkpoints[1], beforeRoot);
    EXPECT_EQ(checkpoints[2], all);
}

// The program installs the wallet's hooks only (the rental pages are not part
// of it): pushes of every route reach the router, which says what it lacks or
// what it could not read and leaves the screen as it is.
TEST_F(AppDelegateLaunch, PushRoutesWithTheHooksTheProgramInstallsLeaveTheScreen) {
    // Signed in with a frame on screen, the pushes meet a page they could change, which gives the
    // unchanged root its meaning.
    restartWithAutomaticLogin("13800000001");
    // A region is stored, so the home page opens no region chooser over the frame.
    platform::UserDefaults::standard().setString("pos", "380700");
    launch();
    advance(1);
    ASSERT_TRUE(showsFrame());
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(root());
    ASSERT_TRUE(navigation);
    struct Case {
        const char* type;
        const char* content;
        const char* logged;
    };
    // Each row pairs a pushed type and content with the text the router must log for it. The
    // payment type appears twice, with content that can't be deciphered in either row, and must
    // end in the same message.
    const Case cases[] = {
        {"msg_type_9", R"({"orderNo":"B1"})", "no rental result page installed"},
        {"msg_type_10", "cipher-text", "payment request cannot be deciphered"},
        {"msg_type_10", "", "payment request cannot be deciphered"},
        {"msg_type_3", "hello", "tuisong=hello"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.content);
        // Compared by identity afterwards. Together with a stack of one controller and no visible
        // alert, this rules out a replaced root, a pushed page and a dialog.
        const auto before = root();
        // The content comes first and the type second, the reverse of the order in Case. Both are
        // strings, so a swap would compile.
        platform::PushService::shared().injectCustomMessage(c.content, c.type);
        advance(1);
        EXPECT_TRUE(logSink->contains(c.logged)) << logSink->text();
        EXPECT_EQ(root(), before);
        EXPECT_EQ(navigation->viewControllers().size(), 1u);
        EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
    }
}

TEST_F(AppDelegateLaunch, InstallsTheWiringTheScreensRelyOn) {
    // Signed in before the launch, because the new-friends list has to find the account name when
    // the launch sets it up.
    signInMessaging("13800000001");
    launch();
    // The registration id and the login account may arrive after launch() returns, so pending work
    // is run to its end before they are read.
    runUntilIdle();
    // Navigation titles get the application's title label.
    EXPECT_TRUE(UINavigationItemEx::isTitleSetterInstalled());
    // City-server requests carry the push registration id.
    ASSERT_FALSE(platform::PushService::shared().registrationID().empty());
    // Compared only once the registration id is known to be non-empty, since two unset ids would
    // match without any wiring.
    EXPECT_EQ(CityServer::clientId(), platform::PushService::shared().registrationID());
    // The new-friends list belongs to the messaging account.
    EXPECT_EQ(KQ_ApplyViewController::shareController()->loginAccount(), "13800000001");
}

// Launches on an older system, with a refused map key and address-book
// access already decided: each only changes its own step.
TEST_F(AppDelegateLaunch, OlderSystemBadMapKeyAndDecidedAddressBook) {
    // The system version steers two separate steps, the tint and the way remote notifications are
    // registered. Both are checked below against their opposite in the full launch test.
    platform::DeviceInfo::current().setSystemVersion("6.1");
    platform::Settings::shared().setOverride("appMapKey", "not a key!");
    platform::AddressBookAccess::setStatus(platform::AddressBookAuthorization::Denied);
    launch();
    runUntilIdle();
    EXPECT_TRUE(logSink->contains("manager start failed!"));
    ASSERT_NE(delegate->mapManager(), nullptr);  // kept although it did not start
    EXPECT_FALSE(delegate->mapManager()->isStarted());
    // The optional is empty, so on this system no tint was set at all, as opposed to a default
    // colour being set.
    EXPECT_EQ(delegate->window()->ownTintColor(), std::nullopt);
    // The older registration of remote notifications.
    EXPECT_TRUE(ui::Application::shared().requestedUserNotificationSettings().empty());
    EXPECT_EQ(ui::Application::shared().enabledRemoteNotificationTypes(), 7u);
    // This text is part of the line logged when access is granted. Its absence shows that no
    // answer was logged once the status had been decided beforehand.
    EXPECT_FALSE(logSink->contains("授权"));
    EXPECT_EQ(platform::AddressBookAccess::status(), platform::AddressBookAuthorization::Denied);
    // The launch went on to its end.
    EXPECT_TRUE(showsFirstRunPages());
    EXPECT_TRUE(delegate->window()->isKeyWindow());
}

TEST_F(AppDelegateLaunch, AnalyticsOnlyInTheReleaseBundle) {
    // The first two identifiers begin alike and go on differently, so a comparison by a shared
    // beginning would let them through. None of the three may start analytics.
    for (const std::string identifier : {"com.morvane.vimbo.dev", "com.morvane.vimboApp", ""}) {
        platform::AnalyticsService::resetShared();
        // The launched process uses the bundle through a raw pointer, so endProcess() has to come
        // before the end of the pass destroys it.
        auto bundle = makeBundle("1.0.0", identifier);
        launch({}, bundle.get());
        EXPECT_FALSE(platform::AnalyticsService::shared().isStarted()) << identifier;
        endProcess();
    }
}

// --- Choosing the first screen ---

TEST_F(AppDelegateLaunch, FirstLaunchShowsTheFirstRunPagesThenTheEntryPage) {
    // The flag "isFirst" works the other way round from how it reads: it is true once the
    // first-run pages have been shown, and it then sends the next start to the entry page.
    launch();
    EXPECT_TRUE(showsFirstRunPages());
    advance(1);
    EXPECT_TRUE(showsFirstRunPages());
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("isFirst"));

    // User defaults outlive the process, which is how the second launch knows that it isn't the
    // first.
    endProcess();
    launch();
    EXPECT_TRUE(showsEntryPage());
    advance(1);
    EXPECT_TRUE(showsEntryPage());
}

TEST_F(AppDelegateLaunch, AutomaticLoginWithNetworkShowsTheFrameAfterTheListReloaded) {
    restartWithAutomaticLogin("13800000001");
    std::vector<std::string> order;
    // The handler has to be in place before launch(), because the reload happens inside it.
    // Comparing the whole vector also shows that the list was reloaded once and not again after
    // the root was set.
    KQ_ApplyViewController::shareController()->setReloadHandler([&] {
        order.push_back(root() ? "reload with a root" : "reload before any root");
    });
    launch();
    ASSERT_TRUE(showsFrame());
    EXPECT_EQ(order, (std::vector<std::string>{"reload before any root"}));
    EXPECT_TRUE(ui::Toast::visibleToasts().empty());
    advance(1);
    EXPECT_TRUE(showsFrame());
    // Absent is stricter than false: the path through automatic login must not write the first-run
    // flag at all.
    EXPECT_TRUE(platform::UserDefaults::standard().object("isFirst").isAbsent());
}

TEST_F(AppDelegateLaunch, AutomaticLoginWithoutNetworkToastsThenShowsTheEntryPage) {
    restartWithAutomaticLogin("13800000001");
    // Has to be set before launch(), which chooses the first screen and returns with it already in
    // place.
    platform::NetworkConditions::setStatus(platform::NetworkStatus::NotReachable);
    bool reloaded = false;
    KQ_ApplyViewController::shareController()->setReloadHandler([&] { reloaded = true; });
    launch();
    EXPECT_TRUE(showsEntryPage());
    EXPECT_FALSE(reloaded);
    auto toasts = ui::Toast::visibleToasts();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0]->text(), "网络异常，请检查网络");
    EXPECT_EQ(toasts[0]->duration(), 1.0);
    // Brackets the toast's duration of 1.0 seconds: still visible after 0.9, gone after 0.9 + 0.2
    // = 1.1.
    advance(0.9);
    EXPECT_EQ(ui::Toast::visibleTexts(), (std::vector<std::string>{"网络异常，请检查网络"}));
    advance(0.2);
    EXPECT_TRUE(ui::Toast::visibleToasts().empty());
    EXPECT_TRUE(showsEntryPage());
    // The messaging switch stays as it was.
    EXPECT_TRUE(client->account().isAutoLoginEnabled());
}

// Signed off by the messaging service while the frame shows: its alert's
// button leads to the entry page, and so does every later start.
TEST_F(AppDelegateLaunch, ASignOffByTheServiceEndsInTheEntryPageNowAndAtTheNextStart) {
    struct Case {
        const char* account;
        bool elsewhere;  // a login on another device, else a removal from the server
        int tag;
    };
    const Case cases[] = {
        {"13800000002", false, KQ_MainSlideViewController::kRemovedFromServerAlertTag},
        {"13800000001", true, KQ_MainSlideViewController::kOtherDeviceAlertTag},
    };
    // Lives outside the loop so that the other device stays signed in while the alert is handled
    // and the next start is checked.
    std::shared_ptr<platform::im::Client> tablet;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account);
        // A resident who came through the first-run pages and logged in.
        platform::UserDefaults::standard().setBool("isFirst", true);
        // The first-run flag is already set at this point. Without it the start after the sign-off
        // could show the first-run pages where the entry page is expected.
        restartWithAutomaticLogin(c.account);
        launch();
        advance(1);
        ASSERT_TRUE(showsFrame());

        if (c.elsewhere) {
            platform::im::ClientOptions options;
            // A store of its own keeps the second client's files apart from those of the
            // application's client.
            options.storeRoot = home.file("Library/chatstore-tablet");
            // Joined to the same hub, so that the server sees two devices for one account and
            // signs the first one off.
            tablet = platform::im::Client::create(platform::im::HubTransport::create(hub), options);
            tablet->account().login(c.account, std::string(c.account) + "-pw", nullptr);
            ASSERT_TRUE(runUntil([&] { return tablet->account().isLoggedIn(); }));
        } else {
            ASSERT_TRUE(hub->removeAccount(c.account));
        }
        // The sign-off travels from the hub to the client as pending work, so the alert exists
        // only after that work has run.
        runUntilIdle();
        auto alert = std::dynamic_pointer_cast<ui::AlertView>(ui::Driver::frontDialog());
        ASSERT_TRUE(alert);
        // The tag tells the two reasons apart: a removed account and a login elsewhere both end in
        // an alert and both lead to the entry page.
        EXPECT_EQ(alert->tag(), c.tag);
        ASSERT_TRUE(driver.pressAlertButton(0));
        advance(1);
        EXPECT_TRUE(showsEntryPage());
        // If the switch stayed on, the next start would try the automatic login again and not
        // begin at the entry page.
        EXPECT_FALSE(client->account().isAutoLoginEnabled());

        expectTheNextStartAtTheEntryPage();
    }
}

// An automatic login the messaging server refuses for real (another device
// holds the account, its password changed, it is gone) leads back to the
// entry page, and the next start begins there.
TEST_F(AppDelegateLaunch, ARefusedAutomaticLoginEndsInTheEntryPageNowAndAtTheNextStart) {
    struct Case {
        const char* what;
        const char* account;
        // Runs after the automatic login has been prepared and before the launch, so the account
        // changes while the application isn't running.
        std::function<void(const std::string& account)> meanwhile;
    };
    std::shared_ptr<platform::im::Client> other;
    const Case cases[] = {
        {"signed in elsewhere", "13800000001",
         [&](const std::string& account) {
             platform::im::ClientOptions options;
             options.storeRoot = home.file("Library/chatstore-elsewhere");
             other = platform::im::Client::create(platform::im::HubTransport::create(hub), options);
             other->account().login(account, account + "-pw", nullptr);
             // A fatal assertion inside a lambda leaves just that lambda; the test body then still
             // goes on to launch.
             ASSERT_TRUE(runUntil([&] { return other->account().isLoggedIn(); }));
         }},
        {"password changed", "13800000002",
         [&](const std::string& account) {
             // A new hub knows no accounts, so the same name can be registered with another
             // password. The application's client is made anew afterwards, because the earlier one
             // was built for the earlier hub.
             hub = platform::im::Hub::create();
             ASSERT_FALSE(hub->registerAccount(account, "changed-pw"));
             newMessagingClient();
         }},
        {"account removed", "13800000003",
         [&](const std::string& account) {
             ASSERT_TRUE(hub->removeAccount(account));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::UserDefaults::standard().setBool("isFirst", true);
        restartWithAutomaticLogin(c.account);
        c.meanwhile(c.account);
        launch();
        // The refusal is the server's answer and may come after launch() returns, so the test
        // waits for the entry page and does not expect it at once.
        ASSERT_TRUE(runUntil([&] { return showsEntryPage(); }));
        advance(1);
        EXPECT_TRUE(showsEntryPage());
        EXPECT_FALSE(client->account().isAutoLoginEnabled());

        expectTheNextStartAtTheEntryPage();
    }
}

// A messaging server that lost its sessions (its accounts made again with
// the same passwords) takes the automatic login all the same.
TEST_F(AppDelegateLaunch, AutomaticLoginSignsInAgainOnAServerThatForgotTheSession) {
    restartWithAutomaticLogin("13800000001");
    hub = platform::im::Hub::create();
    ASSERT_FALSE(hub->registerAccount("13800000001", "13800000001-pw"));
    // Connects the application to the replacement hub; the stored automatic login is all it brings
    // along.
    newMessagingClient();
    launch();
    ASSERT_TRUE(showsFrame());
    advance(1);
    EXPECT_TRUE(showsFrame());
    EXPECT_TRUE(client->account().isLoggedIn());
    EXPECT_TRUE(client->account().isAutoLoginEnabled());
    // Asked of the hub itself, which shows that a real session exists there and not just that the
    // client believes in one.
    EXPECT_TRUE(hub->isOnline("13800000001"));
}

TEST_F(AppDelegateLaunch, EveryLoginStateChangeBuildsTheScreenAgain) {
    launch();  // the first-run pages
    advance(1);
    struct Case {
        bool autoLogin;
        Value object;
        const char* shows;
    };
    // The frame appears if the object is true or automatic login is on, otherwise the entry page.
    // The last row shows that the switch outweighs a posted false, and the third that a missing
    // object counts as false.
    const Case cases[] = {
        {false, Value(true), "frame"},   // a login screen's success
        {false, Value(false), "entry"},  // a logout
        {false, Value(), "entry"},       // no object
        {true, Value(false), "frame"},   // automatic login still on
    };
    for (const auto& c : cases) {
        // Set before the post, because the handler reads the switch while it chooses the screen.
        client->account().setAutoLoginEnabled(c.autoLogin);
        // Holds on to the old controller, so the new one can't be given the same address and the
        // comparison by identity stays valid.
        auto before = root();
        platform::NotificationCenter::defaultCenter().post(kLoginStateChangeNotification, c.object);
        advance(1);
        const char* shows = showsFrame() ? "frame" : showsEntryPage() ? "entry" : "other";
        EXPECT_STREQ(shows, c.shows) << c.object.description() << " auto " << c.autoLogin;
        EXPECT_NE(root(), before) << "a new screen every time";
    }
}

// --- Return addresses ---

TEST_F(AppDelegateLaunch, ReturnAddressesGoWhereTheirSourceSays) {
    launch();
    Counter wxPay(kWXPayNotification);
    auto& app = ui::Application::shared();
    auto& social = platform::SocialService::shared();
    const std::string wechat = setting("wechatAppId");
    // The QQ return scheme is the word tencent followed directly by the application id.
    const std::string qq = "tencent" + setting("qqAppId");

    struct Case {
        std::string url, source;
        bool answer;
        std::vector<std::string> posted;  // WeChat Pay codes
        bool toSharing;
    };
    // The source application picks the route. Calls from WeChat may post a payment code and also
    // go to the sharing SDK, which gives the answer; calls from Alipay are accepted whatever the
    // address and never reach sharing; the other sources here go to sharing alone. The code is
    // posted without its sign, so ret=-2 arrives as "2".
    const std::vector<Case> cases = {
        {wechat + "://pay/?returnKey=&ret=0", "com.tencent.xin", true, {"0"}, true},
        {wechat + "://pay/?returnKey=&ret=-2", "com.tencent.xin", true, {"2"}, true},
        {wechat + "://oauth?code=1", "com.tencent.xin", true, {}, true},
        {"other://pay/?ret=0", "com.tencent.xin", false, {"0"}, true},  // still posted, the sharing SDK says no
        {"vimbo://safepay/?result=%7B%7D", "com.alipay.iphoneclient", true, {}, false},
        {"unknown://x", "com.alipay.iphoneclient", true, {}, false},
        {qq + "://response", "com.tencent.mqq", true, {}, true},
        {"unknown://pay", "com.example.other", false, {}, true},
    };
    for (const auto& c : cases) {
        wxPay.objects.clear();
        // The list of opened addresses grows over the rows, so the difference to this size tells
        // whether the current one was handed on.
        const auto sharedBefore = social.openedURLs().size();
        EXPECT_EQ(app.deliverOpenURL(c.url, c.source), c.answer) << c.url;
        std::vector<std::string> posted;
        for (const auto& object : wxPay.objects) posted.push_back(object.stringValue());
        EXPECT_EQ(posted, c.posted) << c.url;
        EXPECT_EQ(social.openedURLs().size() - sharedBefore, c.toSharing ? 1u : 0u) << c.url;
    }
    // The older entry asks only the sharing SDK.
    EXPECT_TRUE(app.deliverHandleOpenURL(wechat + "://pay/?ret=0"));
    EXPECT_FALSE(app.deliverHandleOpenURL("unknown://x"));
    // The last row of the table posted nothing, so the counter was empty before these two calls
    // and still is: the older entry posts no payment code even for a pay address.
    EXPECT_TRUE(wxPay.objects.empty());
}

// --- Notifications ---

TEST_F(AppDelegateLaunch, RemoteNotificationsShowABannerAndAskForTheUnreadCount) {
    launch();
    advance(1);
    Counter refresh(kRefreshUnreadMessageCountNotification);
    auto& app = ui::Application::shared();
    const Value payload = Value::object({{"aps", Value::object({{"alert", "新消息"}})}, {"f", "13800000002"}});
    // A full payload, an empty object and an absent value must all give the same banner and the
    // same request for the unread count; only the logged text differs.
    for (const Value& userInfo : {payload, Value::object(), Value()}) {
        logSink->clear();
        refresh.objects.clear();
        app.deliverRemoteNotification(userInfo);
        EXPECT_EQ(platform::PushService::shared().remoteNotifications().back(), userInfo);
        EXPECT_EQ(refresh.objects.size(), 1u);
        auto banners = ui::MessageBanner::visibleBanners();
        // Exactly one can be expected in each pass because the previous pass ran for 5.1 seconds
        // and its banner had gone by then.
        ASSERT_EQ(banners.size(), 1u);
        EXPECT_EQ(banners[0]->message(), "您有一条新通知,请查看");
        EXPECT_EQ(banners[0]->title(), std::nullopt);
        EXPECT_EQ(banners[0]->superview(), delegate->window());
        // An empty or absent payload has no readable form, in line with the nullopt that logDic
        // returns for an empty object, and is logged as "(null)".
        const std::string logged = userInfo.count() > 0 ? userInfo.description() : std::string("(null)");
        EXPECT_TRUE(logSink->contains("收到通知:" + logged)) << logSink->text();
        // Brackets a display time of about five seconds: shown at 4.9, gone at 5.1. The vector
        // keeps the banner alive, so it can still be asked after it has left the screen.
        advance(4.9);
        EXPECT_TRUE(banners[0]->isShown());
        advance(0.2);
        EXPECT_FALSE(banners[0]->isShown());
    }
    // The readable form keeps Chinese as it is.
    EXPECT_NE(AppDelegate::logDic(payload).value_or("").find("新消息"), std::string::npos);
    EXPECT_EQ(AppDelegate::logDic(Value::object()), std::nullopt);
}

TEST_F(AppDelegateLaunch, ATapClosesTheBanner) {
    launch();
    advance(1);
    // Called directly, without a notification, so that the tap is the only thing that could change
    // the screen afterwards.
    delegate->showHud("您有一条新通知,请查看");
    auto banners = ui::MessageBanner::visibleBanners();
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_TRUE(driver.tap(banners[0]).ok());
    EXPECT_TRUE(ui::MessageBanner::visibleBanners().empty());
    EXPECT_TRUE(showsFirstRunPages());  // nothing else happened
}

TEST_F(AppDelegateLaunch, ForegroundClearsBadgesAndScheduledNotifications) {
    launch();
    auto& app = ui::Application::shared();
    // Raised after the launch, because the launch clears both badges itself and would hide whether
    // coming to the foreground does so.
    app.setApplicationIconBadgeNumber(3);
    platform::PushService::shared().setBadge(3);
    platform::LocalNotification later;
    // An hour ahead, so the notification can't fire during the test; an empty schedule then means
    // that it was cancelled.
    later.fireDate = now() + 3600;
    later.alertBody = "提醒";
    app.scheduleLocalNotification(later);
    ASSERT_EQ(app.scheduledLocalNotifications().size(), 1u);
    app.enterBackground();
    // Created only now, so that requests made during the launch or on entering the background
    // aren't counted.
    Counter refresh(kRefreshUnreadMessageCountNotification);
    app.enterForeground();
    EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
    EXPECT_EQ(platform::PushService::shared().badge(), 0);
    EXPECT_TRUE(app.scheduledLocalNotifications().empty());
    EXPECT_EQ(refresh.objects.size(), 1u);  // on becoming active again
}

TEST_F(AppDelegateLaunch, LocalNotificationsShowInFrontAndTokensReachBothServices) {
    signInMessaging("13800000001");
    launch();
    runUntilIdle();
    auto& app = ui::Application::shared();
    platform::LocalNotification notice;
    notice.alertBody = "该出发了";
    app.deliverLocalNotification(notice);
    // While the application is in front, a local notification is handed to the push service for
    // display, and its text must arrive unchanged.
    auto front = platform::PushService::shared().frontNotifications();
    ASSERT_EQ(front.size(), 1u);
    EXPECT_EQ(front[0].alertBody, "该出发了");

    const platform::Bytes token{0x01, 0x02, 0xfe};
    app.deliverDeviceToken(token);
    // The messaging service may take the token later than the call, and a failure would show as an
    // alert, so pending work is finished before looking for one.
    runUntilIdle();
    EXPECT_EQ(platform::PushService::shared().deviceToken(), token);
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());  // the messaging service took it

    // Registration failures take the same way as tokens and end at the messaging bridge with their
    // text intact.
    app.failRemoteRegistration("no entitlement");
    EXPECT_EQ(platform::im::ApplicationBridge::shared().lastRegistrationError(), "no entitlement");
}

TEST_F(AppDelegateLaunch, AlertSwitchDefaultsAreWrittenOnlyWhenTheSoundSwitchIsUnset) {
    struct Case {
        // An empty optional means that the key is missing before the launch, not that it holds
        // some value.
        std::optional<std::string> sound, vibration;
        std::string wantSound, wantVibration;
    };
    // Only the sound switch decides. If it is unset, both values are written, and if it holds "1"
    // neither is touched: in the last row the vibration switch stays unwritten and value_or turns
    // that into an empty text.
    const Case cases[] = {
        {std::nullopt, std::nullopt, "0", "0"},
        {"", "1", "0", "0"},
        {"1", "1", "1", "1"},
        {"1", std::nullopt, "1", ""},
    };
    for (const auto& c : cases) {
        auto& defaults = platform::UserDefaults::standard();
        // The defaults outlive endProcess(), so what the previous row stored has to be removed
        // before this row sets its own values.
        defaults.removeObject("playsound");
        defaults.removeObject("playvibration");
        if (c.sound) defaults.setString("playsound", *c.sound);
        if (c.vibration) defaults.setString("playvibration", *c.vibration);
        launch();
        EXPECT_EQ(defaults.stringForKey("playsound").value_or(""), c.wantSound);
        EXPECT_EQ(defaults.stringForKey("playvibration").value_or(""), c.wantVibration);
        endProcess();
    }
}

}  // namespace
