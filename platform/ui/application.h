#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/crypto/bytes.h"
#include "platform/push/push_service.h"
#include "platform/ui/bar_types.h"
#include "platform/ui/geometry.h"
#include "platform/value/value.h"

namespace ui {

// Posted by Application::openURL for every address it hands on; the object is
// the address.
inline constexpr const char* kApplicationDidOpenURLNotification = "ui.application.didOpenURL";

class Application;
class ViewController;
class Window;

// The application's life-cycle notifications, posted on
// platform::NotificationCenter::defaultCenter() right after the delegate's
// method of the same moment, with the application as sender.
inline constexpr char kApplicationDidFinishLaunchingNotification[] = "ApplicationDidFinishLaunchingNotification";
inline constexpr char kApplicationWillResignActiveNotification[] = "ApplicationWillResignActiveNotification";
inline constexpr char kApplicationDidEnterBackgroundNotification[] = "ApplicationDidEnterBackgroundNotification";
inline constexpr char kApplicationWillEnterForegroundNotification[] = "ApplicationWillEnterForegroundNotification";
inline constexpr char kApplicationDidBecomeActiveNotification[] = "ApplicationDidBecomeActiveNotification";
inline constexpr char kApplicationWillTerminateNotification[] = "ApplicationWillTerminateNotification";
inline constexpr char kApplicationDidReceiveMemoryWarningNotification[] =
    "ApplicationDidReceiveMemoryWarningNotification";
// The device locked or unlocked with data protection on: protected files
// become unreadable / readable again. Nothing here models the lock, so only
// tests and the device console post these (application as sender).
inline constexpr char kApplicationProtectedDataWillBecomeUnavailableNotification[] =
    "ApplicationProtectedDataWillBecomeUnavailableNotification";
inline constexpr char kApplicationProtectedDataDidBecomeAvailableNotification[] =
    "ApplicationProtectedDataDidBecomeAvailableNotification";
// When a window becomes or stops being the key window (no sender).
inline constexpr char kWindowDidBecomeKeyNotification[] = "WindowDidBecomeKeyNotification";
inline constexpr char kWindowDidResignKeyNotification[] = "WindowDidResignKeyNotification";

// Launch option keys.
inline constexpr char kLaunchOptionsURLKey[] = "LaunchOptionsURLKey";
inline constexpr char kLaunchOptionsSourceApplicationKey[] = "LaunchOptionsSourceApplicationKey";
inline constexpr char kLaunchOptionsRemoteNotificationKey[] = "LaunchOptionsRemoteNotificationKey";
inline constexpr char kLaunchOptionsLocalNotificationKey[] = "LaunchOptionsLocalNotificationKey";

enum class ApplicationState { Active, Inactive, Background };

// Kinds of user notification; combine with |.
enum UserNotificationType : unsigned {
    kUserNotificationTypeNone = 0,
    kUserNotificationTypeBadge = 1,
    kUserNotificationTypeSound = 2,
    kUserNotificationTypeAlert = 4,
};

// What the application delegate hears. Every method has a default: the
// application goes on without it.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    // The delegate's main window (the one `showHint`-style overlays use).
    virtual std::shared_ptr<Window> window() const { return nullptr; }

    virtual bool didFinishLaunchingWithOptions(Application& /*app*/, const platform::Value& /*options*/) {
        return true;
    }
    // An address handed to the application by another one; true when it was
    // handled.
    virtual bool openURL(Application& /*app*/, const std::string& /*url*/, const std::string& /*sourceApplication*/,
                         const platform::Value& /*annotation*/) {
        return false;
    }
    // The older entry for the same (Application::deliverHandleOpenURL).
    virtual bool handleOpenURL(Application& /*app*/, const std::string& /*url*/) { return false; }

    virtual void didRegisterForRemoteNotificationsWithDeviceToken(Application& /*app*/,
                                                                  const platform::Bytes& /*deviceToken*/) {}
    virtual void didFailToRegisterForRemoteNotificationsWithError(Application& /*app*/,
                                                                  const std::string& /*error*/) {}
    virtual void didReceiveRemoteNotification(Application& /*app*/, const platform::Value& /*userInfo*/) {}
    virtual void didReceiveLocalNotification(Application& /*app*/,
                                             const platform::LocalNotification& /*notification*/) {}
    virtual void didRegisterUserNotificationSettings(Application& /*app*/, unsigned /*types*/) {}

    virtual void applicationWillResignActive(Application& /*app*/) {}
    virtual void applicationDidEnterBackground(Application& /*app*/) {}
    virtual void applicationWillEnterForeground(Application& /*app*/) {}
    virtual void applicationDidBecomeActive(Application& /*app*/) {}
    virtual void applicationWillTerminate(Application& /*app*/) {}
    virtual void applicationDidReceiveMemoryWarning(Application& /*app*/) {}
};

// The running application: its delegate and life-cycle state, its windows,
// the status bar and the requests that go to the system (opening
// addresses, notification registration), which are recorded so that tests
// can read them. Main thread only.
//
// Life cycle (test calls move it, in the platform's order):
//   launch:        didFinishLaunching, then becomeActive.
//   becomeActive:  state Active; applicationDidBecomeActive.
//   resignActive:  applicationWillResignActive; state Inactive.
//   enterBackground: resignActive first when active; state Background;
//                  applicationDidEnterBackground.
//   enterForeground: applicationWillEnterForeground; state Inactive; then
//                  becomeActive.
//   terminate:     applicationWillTerminate.
// Each step posts its notification after the delegate's method.
class Application {
public:
    static Application& shared();

    // Back to the state of a fresh process (between tests): no delegate,
    // active, nothing recorded, default status bar and URL answers; windows
    // stay registered (they belong to their owners).
    void reset();

    // The application keeps its delegate alive, as the platform does.
    const std::shared_ptr<ApplicationDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { delegate_ = std::move(delegate); }

    // --- Life cycle ---
    // Sets the delegate, launches with `options` and runs the main loop until
    // it is stopped; then terminates. Returns 0.
    int run(std::shared_ptr<ApplicationDelegate> delegate, const platform::Value& options = {});
    // didFinishLaunchingWithOptions (its answer is returned), the launch
    // notification, then becomeActive.
    bool launch(const platform::Value& options = {});
    void becomeActive();
    void resignActive();
    void enterBackground();
    void enterForeground();
    void terminate();
    void receiveMemoryWarning();
    ApplicationState applicationState() const { return state_; }

    // --- Windows ---
    // Back to front: by window level, then in the order created.
    std::vector<std::shared_ptr<Window>> windows() const;
    std::shared_ptr<Window> keyWindow() const;
    // The frontmost visible window of the normal level (else the key
    // window): where application-wide overlays go.
    std::shared_ptr<Window> frontmostNormalWindow() const;
    // The controller shown at the top of a window: its root's presented
    // chain followed to the end.
    static std::shared_ptr<ViewController> topViewController(const Window& window);

    // --- The system ---
    // Opens the address when some application takes its scheme (recorded in
    // openedURLs()); false otherwise or for an address without a scheme.
    // Records the address and posts kApplicationDidOpenURLNotification
    // (object: the address) when the system can open it.
    bool openURL(const std::string& url);
    bool canOpenURL(const std::string& url) const;
    // Schemes answered by default: http, https, tel, telprompt, sms, mailto,
    // itms, itms-apps, itms-services. Tests change the answer per scheme.
    void setCanOpenScheme(const std::string& scheme, bool canOpen);
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }
    // An address given to the application from outside (another application
    // opening it): the delegate's openURL; the older form its handleOpenURL.
    // False without a delegate.
    bool deliverOpenURL(const std::string& url, const std::string& sourceApplication = {},
                        const platform::Value& annotation = {});
    bool deliverHandleOpenURL(const std::string& url);

    long long applicationIconBadgeNumber() const { return badge_; }
    void setApplicationIconBadgeNumber(long long badge) { badge_ = badge < 0 ? 0 : badge; }
    bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
    void setIdleTimerDisabled(bool disabled) { idleTimerDisabled_ = disabled; }
    bool isNetworkActivityIndicatorVisible() const { return networkActivity_; }
    void setNetworkActivityIndicatorVisible(bool visible) { networkActivity_ = visible; }

    // --- Status bar ---
    StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(StatusBarStyle style, bool animated = false);
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool hidden, StatusBarAnimation animation = StatusBarAnimation::None);
    // (0, 0, screen width, 20), empty while hidden.
    Rect statusBarFrame() const;
    // The clock the status bar shows: now as "HH:mm" in the device's time
    // zone (platform::defaultTimeZone), as every other clock of the device.
    std::string statusBarClock() const;
    // Whether the controllers on screen decide the status bar (their
    // preferredStatusBarStyle / prefersStatusBarHidden) instead of the calls
    // above. Off by default, as the application's settings have it.
    bool viewControllerBasedStatusBarAppearance() const { return controllerBasedStatusBar_; }
    void setViewControllerBasedStatusBarAppearance(bool based);
    // Takes the look from the key window's top controller when controllers
    // decide it.
    void updateStatusBarAppearance();

    // --- Notifications ---
    // Recorded; the token or failure comes from the test calls below.
    void registerForRemoteNotifications() { ++remoteRegistrations_; }
    int remoteRegistrationCount() const { return remoteRegistrations_; }
    void registerForRemoteNotificationTypes(unsigned types);
    unsigned enabledRemoteNotificationTypes() const { return remoteTypes_; }
    bool isRegisteredForRemoteNotifications() const { return registeredForRemote_; }
    void unregisterForRemoteNotifications();
    // The settings asked for are recorded; the delegate hears the granted
    // ones (as asked, unless a test set what the user allows).
    void registerUserNotificationSettings(unsigned types);
    const std::vector<unsigned>& requestedUserNotificationSettings() const { return requestedSettings_; }
    unsigned currentUserNotificationSettings() const { return currentSettings_; }
    // What the user allows (tests).
    void setAllowedUserNotificationTypes(std::optional<unsigned> types) { allowedTypes_ = types; }

    void scheduleLocalNotification(const platform::LocalNotification& notification);
    // Delivered to the delegate at once while the application is active,
    // recorded in any case.
    void presentLocalNotificationNow(const platform::LocalNotification& notification);
    void cancelAllLocalNotifications() { scheduled_.clear(); }
    const std::vector<platform::LocalNotification>& scheduledLocalNotifications() const { return scheduled_; }
    const std::vector<platform::LocalNotification>& presentedLocalNotifications() const { return presented_; }

    // Test calls standing in for the system's answers.
    void deliverDeviceToken(const platform::Bytes& token);
    void failRemoteRegistration(const std::string& error);
    void deliverRemoteNotification(const platform::Value& userInfo);
    void deliverLocalNotification(const platform::LocalNotification& notification);

    // --- Interaction ---
    // Nested: touches are refused until every begin has its end.
    void beginIgnoringInteractionEvents() { ++ignoring_; }
    void endIgnoringInteractionEvents() {
        if (ignoring_ > 0) --ignoring_;
    }
    bool isIgnoringInteractionEvents() const { return ignoring_ > 0; }

    // Used by Window.
    void registerWindow(Window* window);
    void unregisterWindow(Window* window);
    void setKeyWindow(Window* window);

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

private:
    Application();
    void post(const char* name);
    static std::string schemeOf(const std::string& url);

    std::shared_ptr<ApplicationDelegate> delegate_;
    ApplicationState state_ = ApplicationState::Active;

    struct WindowEntry {
        Window* window;
        unsigned long long order;
    };
    std::vector<WindowEntry> windows_;
    unsigned long long nextWindowOrder_ = 0;
    Window* keyWindow_ = nullptr;

    std::map<std::string, bool> canOpen_;
    std::vector<std::string> openedURLs_;
    long long badge_ = 0;
    bool idleTimerDisabled_ = false;
    bool networkActivity_ = false;

    StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
    bool statusBarHidden_ = false;
    bool controllerBasedStatusBar_ = false;

    int remoteRegistrations_ = 0;
    unsigned remoteTypes_ = 0;
    bool registeredForRemote_ = false;
    std::vector<unsigned> requestedSettings_;
    unsigned currentSettings_ = 0;
    std::optional<unsigned> allowedTypes_;
    std::vector<platform::LocalNotification> scheduled_;
    std::vector<platform::LocalNotification> presented_;

    int ignoring_ = 0;
};

}  // namespace ui
