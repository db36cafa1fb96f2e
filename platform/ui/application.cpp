/*
 * Runs one process-wide application object that turns life-cycle moves, incoming addresses and
 * notifications into calls on a delegate, with each life-cycle step also posted on the
 * notification center. The state those steps set decides whether a presented local notification
 * reaches the delegate at once. Windows are held as raw pointers with a registration number, and
 * the key window among them supplies the controller that may decide the status bar. Each callback
 * goes through a local copy of the delegate pointer, so a delegate that is replaced during its own
 * method stays alive until that method returns.
 */
#include "platform/ui/application.h"

#include <algorithm>
#include <cctype>

#include "platform/date/date_formatter.h"
#include "platform/runtime/notification_center.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

namespace ui {

namespace {

// Lower case, because schemeOf lower-cases what is looked up.
const char* const kDefaultSchemes[] = {"http", "https", "tel", "telprompt", "sms", "mailto",
                                       "itms", "itms-apps", "itms-services"};

}  // namespace

Application& Application::shared() {
    static Application* app = new Application();  // outlives every window
    return *app;
}

Application::Application() { reset(); }

// windows_ and nextWindowOrder_ are left alone, so live windows keep their stacking order. The key
// window is dropped without its resign call or notification.
void Application::reset() {
    delegate_.reset();
    state_ = ApplicationState::Active;
    // Cleared before the defaults go in, so schemes added by setCanOpenScheme vanish and a default
    // that was switched off is on again.
    canOpen_.clear();
    for (const char* scheme : kDefaultSchemes) canOpen_[scheme] = true;
    openedURLs_.clear();
    badge_ = 0;
    idleTimerDisabled_ = false;
    networkActivity_ = false;
    statusBarStyle_ = StatusBarStyle::Default;
    statusBarHidden_ = false;
    controllerBasedStatusBar_ = false;
    remoteRegistrations_ = 0;
    remoteTypes_ = 0;
    registeredForRemote_ = false;
    requestedSettings_.clear();
    currentSettings_ = 0;
    allowedTypes_.reset();
    scheduled_.clear();
    presented_.clear();
    ignoring_ = 0;
    keyWindow_ = nullptr;
}

void Application::post(const char* name) {
    platform::NotificationCenter::defaultCenter().post(name, {}, {}, this);
}

// --- Life cycle ---

int Application::run(std::shared_ptr<ApplicationDelegate> delegate, const platform::Value& options) {
    setDelegate(std::move(delegate));
    // Queued before the loop starts, so the launch happens as a task inside the running loop. The
    // options are captured by copy, and launch's answer is dropped here.
    platform::RunLoop::main().post([this, options] { launch(options); });
    platform::RunLoop::main().run();
    terminate();
    return 0;
}

bool Application::launch(const platform::Value& options) {
    // Inactive while the delegate's launch method runs, so a local notification presented from
    // there is recorded but not delivered. Without a delegate the launch counts as successful.
    state_ = ApplicationState::Inactive;
    auto delegate = delegate_;
    const bool result = delegate ? delegate->didFinishLaunchingWithOptions(*this, options) : true;
    post(kApplicationDidFinishLaunchingNotification);
    becomeActive();
    return result;
}

// The current state is not checked, so a second call notifies again. The state changes first, and
// the delegate already reads Active.
void Application::becomeActive() {
    state_ = ApplicationState::Active;
    if (auto delegate = delegate_) delegate->applicationDidBecomeActive(*this);
    post(kApplicationDidBecomeActiveNotification);
}

// The state changes last here: the delegate and the observers still read the old one.
void Application::resignActive() {
    if (auto delegate = delegate_) delegate->applicationWillResignActive(*this);
    post(kApplicationWillResignActiveNotification);
    state_ = ApplicationState::Inactive;
}

// A repeated call does nothing, and from Inactive the resign step is skipped. Unlike in
// resignActive, the new state is set before the delegate is told.
void Application::enterBackground() {
    if (state_ == ApplicationState::Background) return;
    if (state_ == ApplicationState::Active) resignActive();
    state_ = ApplicationState::Background;
    if (auto delegate = delegate_) delegate->applicationDidEnterBackground(*this);
    post(kApplicationDidEnterBackgroundNotification);
}

// Works only from Background, which the delegate and the observers still read during the first
// half. The state then passes through Inactive to becomeActive, which sends the second call and
// notification.
void Application::enterForeground() {
    if (state_ != ApplicationState::Background) return;
    if (auto delegate = delegate_) delegate->applicationWillEnterForeground(*this);
    post(kApplicationWillEnterForegroundNotification);
    state_ = ApplicationState::Inactive;
    becomeActive();
}

void Application::terminate() {
    if (auto delegate = delegate_) delegate->applicationWillTerminate(*this);
    post(kApplicationWillTerminateNotification);
}

void Application::receiveMemoryWarning() {
    if (auto delegate = delegate_) delegate->applicationDidReceiveMemoryWarning(*this);
    post(kApplicationDidReceiveMemoryWarningNotification);
}

// --- Windows ---

void Application::registerWindow(Window* window) { windows_.push_back({window, nextWindowOrder_++}); }

// Must run before a registered window is destroyed, since windows_ and keyWindow_ are raw
// pointers. A key window leaves without resignKeyWindow, and no other window is made key in its
// place.
void Application::unregisterWindow(Window* window) {
    std::erase_if(windows_, [window](const WindowEntry& e) { return e.window == window; });
    if (keyWindow_ == window) keyWindow_ = nullptr;
}

std::vector<std::shared_ptr<Window>> Application::windows() const {
    std::vector<WindowEntry> entries = windows_;
    // Sorts a copy, leaving windows_ in registration order. Windows with orders 0, 1, 2 and levels
    // 0, 10, 0 come out as orders 0, 2, 1.
    std::stable_sort(entries.begin(), entries.end(), [](const WindowEntry& a, const WindowEntry& b) {
        if (a.window->windowLevel() != b.window->windowLevel()) return a.window->windowLevel() < b.window->windowLevel();
        return a.order < b.order;
    });
    std::vector<std::shared_ptr<Window>> result;
    // Entries for which sharedAs gives null are left out, so the result can be shorter than
    // windows_.
    for (auto& e : entries)
        if (auto w = e.window->sharedAs<Window>()) result.push_back(std::move(w));
    return result;
}

std::shared_ptr<Window> Application::keyWindow() const { return keyWindow_ ? keyWindow_->sharedAs<Window>() : nullptr; }

// Setting the present key window again makes no calls; null only resigns the old one.
void Application::setKeyWindow(Window* window) {
    if (keyWindow_ == window) return;
    Window* previous = keyWindow_;
    // Holds the old window through its callback and notification, in case either releases the last
    // other reference.
    auto keepPrevious = previous ? previous->sharedAs<Window>() : nullptr;
    // Switched before both callbacks, so the old window already finds the new one as key while it
    // resigns.
    keyWindow_ = window;
    if (previous) {
        previous->resignKeyWindow();
        platform::NotificationCenter::defaultCenter().post(kWindowDidResignKeyNotification, {}, {}, previous);
    }
    if (window) {
        window->becomeKeyWindow();
        platform::NotificationCenter::defaultCenter().post(kWindowDidBecomeKeyNotification, {}, {}, window);
    }
}

std::shared_ptr<Window> Application::frontmostNormalWindow() const {
    auto all = windows();
    // The list runs back to front, so it is walked from its end. The fallback after the loop is
    // not filtered: it may be hidden, of another level or null.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (!(*it)->isHidden() && (*it)->windowLevel() == kWindowLevelNormal) return *it;
    return keyWindow();
}

// Null when the window has no root controller; the root itself when it presents nothing.
std::shared_ptr<ViewController> Application::topViewController(const Window& window) {
    auto controller = window.rootViewController();
    while (controller && controller->presentedViewController()) controller = controller->presentedViewController();
    return controller;
}

// --- The system ---

std::string Application::schemeOf(const std::string& url) {
    const auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    std::string scheme = url.substr(0, colon);
    // The cast matters because isalnum is undefined for negative values, which bytes above 127
    // have where char is signed.
    for (char c : scheme)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.')) return {};
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme;
}

bool Application::canOpenURL(const std::string& url) const {
    const std::string scheme = schemeOf(url);
    if (scheme.empty()) return false;
    auto it = canOpen_.find(scheme);
    // A scheme missing from the map and one set to false are refused alike.
    return it != canOpen_.end() && it->second;
}

// Takes the bare scheme in any case. A key such as "tel:" would never match, since schemeOf cuts
// before the colon.
void Application::setCanOpenScheme(const std::string& scheme, bool canOpen) {
    std::string lower = scheme;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    canOpen_[lower] = canOpen;
}

bool Application::openURL(const std::string& url) {
    if (!canOpenURL(url)) return false;
    // Recorded before the post, so an observer finds the address at the end of openedURLs().
    openedURLs_.push_back(url);
    platform::NotificationCenter::defaultCenter().post(kApplicationDidOpenURLNotification, platform::Value(url), {}, this);
    return true;
}

// Incoming addresses are not checked against canOpen_, which only governs outgoing ones.
bool Application::deliverOpenURL(const std::string& url, const std::string& sourceApplication,
                                 const platform::Value& annotation) {
    auto delegate = delegate_;
    return delegate && delegate->openURL(*this, url, sourceApplication, annotation);
}

bool Application::deliverHandleOpenURL(const std::string& url) {
    auto delegate = delegate_;
    return delegate && delegate->handleOpenURL(*this, url);
}

// --- Status bar ---

void Application::setStatusBarStyle(StatusBarStyle style, bool) {
    // While controllers decide, the request is dropped, not kept for later.
    if (controllerBasedStatusBar_) return;
    statusBarStyle_ = style;
}

void Application::setStatusBarHidden(bool hidden, StatusBarAnimation) {
    if (controllerBasedStatusBar_) return;
    statusBarHidden_ = hidden;
}

Rect Application::statusBarFrame() const {
    if (statusBarHidden_) return Rect::zero();
    return {0, 0, Screen::main().bounds().width(), Screen::main().statusBarHeight()};
}

std::string Application::statusBarClock() const {
    static const platform::DateFormatter format("HH:mm");
    return format.stringForNow();
}

// Switching it on takes the controllers' look at once. Switching it off keeps the last values
// until a setter changes them.
void Application::setViewControllerBasedStatusBarAppearance(bool based) {
    controllerBasedStatusBar_ = based;
    updateStatusBarAppearance();
}

// Each early return leaves the previous style and visibility in place.
void Application::updateStatusBarAppearance() {
    if (!controllerBasedStatusBar_) return;
    auto window = keyWindow();
    if (!window) return;
    auto controller = topViewController(*window);
    if (!controller) return;
    // Style and visibility follow separate child chains, each until a controller names no further
    // child, so the two answers may come from different controllers.
    auto styleSource = controller;
    while (auto child = styleSource->childViewControllerForStatusBarStyle()) styleSource = child;
    auto hiddenSource = controller;
    while (auto child = hiddenSource->childViewControllerForStatusBarHidden()) hiddenSource = child;
    statusBarStyle_ = styleSource->preferredStatusBarStyle();
    statusBarHidden_ = hiddenSource->prefersStatusBarHidden();
}

// --- Notifications ---

void Application::registerForRemoteNotificationTypes(unsigned types) {
    // Counts as a registration, but isRegisteredForRemoteNotifications() stays as it was until
    // deliverDeviceToken.
    remoteTypes_ = types;
    ++remoteRegistrations_;
}

void Application::unregisterForRemoteNotifications() {
    registeredForRemote_ = false;
    remoteTypes_ = 0;
}

void Application::registerUserNotificationSettings(unsigned types) {
    requestedSettings_.push_back(types);
    // Asking for 6 (sound and alert) when 5 (badge and alert) is allowed grants 4, alert alone. An
    // allowed value of 0 grants nothing, while an unset one grants all that was asked.
    currentSettings_ = allowedTypes_ ? (*allowedTypes_ & types) : types;
    if (auto delegate = delegate_) delegate->didRegisterUserNotificationSettings(*this, currentSettings_);
}

// Without a fire date the notification is presented at once and never enters scheduled_. With one
// it stays there until it is cancelled or reset.
void Application::scheduleLocalNotification(const platform::LocalNotification& notification) {
    if (!notification.fireDate) {
        presentLocalNotificationNow(notification);
        return;
    }
    scheduled_.push_back(notification);
}

void Application::presentLocalNotificationNow(const platform::LocalNotification& notification) {
    presented_.push_back(notification);
    // Outside the Active state the delegate isn't told, and becomeActive doesn't deliver it later.
    if (state_ == ApplicationState::Active) deliverLocalNotification(notification);
}

// The flag is set first, so the delegate already reads the application as registered.
void Application::deliverDeviceToken(const platform::Bytes& token) {
    registeredForRemote_ = true;
    if (auto delegate = delegate_) delegate->didRegisterForRemoteNotificationsWithDeviceToken(*this, token);
}

// Also undoes an earlier success, but keeps the requested types.
void Application::failRemoteRegistration(const std::string& error) {
    registeredForRemote_ = false;
    if (auto delegate = delegate_) delegate->didFailToRegisterForRemoteNotificationsWithError(*this, error);
}

void Application::deliverRemoteNotification(const platform::Value& userInfo) {
    if (auto delegate = delegate_) delegate->didReceiveRemoteNotification(*this, userInfo);
}

// Called directly, this reaches the delegate in every state and records nothing in presented_.
void Application::deliverLocalNotification(const platform::LocalNotification& notification) {
    if (auto delegate = delegate_) delegate->didReceiveLocalNotification(*this, notification);
}

}  // namespace ui
