/*
 * Keeps the application's registration and its recorded events in one process-wide object, and
 * starts automatic login on the shared client at the launch event. Registration has to come first:
 * a launch heard while unregistered is recorded but starts nothing, though a later launch event
 * still can. The getters copy their field out under the mutex. Logging and calls into the client
 * happen with the mutex released.
 */
#include "platform/messaging/application_bridge.h"

#include <algorithm>

#include "platform/log/log.h"
#include "platform/messaging/client.h"

namespace platform::im {

namespace {

// The first "#" needs text on both sides, and the count rules out a second one: "a#b" passes,
// while "#b", "a#" and "a#b#c" fail.
bool isWellFormedKey(const std::string& key) {
    const auto hash = key.find('#');
    return hash != std::string::npos && hash > 0 && hash + 1 < key.size() &&
           std::count(key.begin(), key.end(), '#') == 1;
}

}  // namespace

ApplicationBridge& ApplicationBridge::shared() {
    static ApplicationBridge bridge;
    return bridge;
}

void ApplicationBridge::resetShared() {
    auto& bridge = shared();
    std::lock_guard lock(bridge.mutex_);
    bridge.registered_ = false;
    bridge.appKey_.clear();
    bridge.certName_.clear();
    bridge.options_ = {};
    bridge.autoLoginStarted_ = false;
    bridge.launchOptions_ = Value();
    bridge.registrationError_.clear();
    bridge.events_.clear();
}

OptionalError ApplicationBridge::registerApp(const std::string& appKey, const std::string& apnsCertName,
                                             const BridgeOptions& options) {
    // Checked before any field is written, so a refused key leaves an earlier registration as it
    // was.
    if (!isWellFormedKey(appKey)) {
        logWarning("messaging: application key refused: \"" + appKey + "\"");
        return Error::make(ErrorCode::InvalidArgument, "the application key is not organisation#application");
    }
    std::lock_guard lock(mutex_);
    // autoLoginStarted_ is left alone, so registering again does not allow a second automatic
    // login.
    registered_ = true;
    appKey_ = appKey;
    certName_ = apnsCertName;
    options_ = options;
    return std::nullopt;
}

bool ApplicationBridge::isRegistered() const {
    std::lock_guard lock(mutex_);
    return registered_;
}

std::string ApplicationBridge::appKey() const {
    std::lock_guard lock(mutex_);
    return appKey_;
}

std::string ApplicationBridge::apnsCertName() const {
    std::lock_guard lock(mutex_);
    return certName_;
}

bool ApplicationBridge::consoleLogEnabled() const {
    std::lock_guard lock(mutex_);
    return options_.enableConsoleLog;
}

void ApplicationBridge::record(const std::string& event) {
    // The flag is copied under the lock so that the log is written after the lock is released.
    bool log = false;
    {
        std::lock_guard lock(mutex_);
        events_.push_back(event);
        log = options_.enableConsoleLog;
    }
    if (log) logDebug("messaging: application " + event);
}

void ApplicationBridge::applicationDidFinishLaunching(const Value& launchOptions) {
    bool startLogin = false;
    {
        std::lock_guard lock(mutex_);
        if (!launchOptions.isAbsent()) launchOptions_ = launchOptions;
        // Test and set happen under one lock, so two launch events cannot both start the login.
        // The flag stays false while unregistered.
        if (registered_ && !autoLoginStarted_) startLogin = autoLoginStarted_ = true;
    }
    // record() locks the same non-recursive mutex, so the block above must have ended by now.
    record("didFinishLaunching");
    if (!startLogin) return;
    // autoLoginStarted_ is already set here, so without a shared client at this moment a later
    // launch event does not try again.
    if (auto client = Client::shared()) client->account().startAutoLogin();
}

void ApplicationBridge::applicationDidEnterBackground() { record("didEnterBackground"); }
void ApplicationBridge::applicationWillEnterForeground() { record("willEnterForeground"); }
void ApplicationBridge::applicationDidBecomeActive() { record("didBecomeActive"); }
void ApplicationBridge::applicationWillResignActive() { record("willResignActive"); }
void ApplicationBridge::applicationDidReceiveMemoryWarning() { record("didReceiveMemoryWarning"); }
void ApplicationBridge::applicationWillTerminate() { record("willTerminate"); }
void ApplicationBridge::applicationProtectedDataWillBecomeUnavailable() {
    record("protectedDataWillBecomeUnavailable");
}
void ApplicationBridge::applicationProtectedDataDidBecomeAvailable() { record("protectedDataDidBecomeAvailable"); }

void ApplicationBridge::didFailToRegisterForRemoteNotifications(const std::string& error) {
    {
        // Stored before the event is recorded, so whoever sees the event in events() also finds
        // its reason.
        std::lock_guard lock(mutex_);
        registrationError_ = error;
    }
    record("didFailToRegisterForRemoteNotifications");
}

std::vector<std::string> ApplicationBridge::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

Value ApplicationBridge::launchOptions() const {
    std::lock_guard lock(mutex_);
    return launchOptions_;
}

std::string ApplicationBridge::lastRegistrationError() const {
    std::lock_guard lock(mutex_);
    return registrationError_;
}

}  // namespace platform::im
