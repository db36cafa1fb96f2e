#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/crypto/bytes.h"
#include "platform/messaging/error.h"
#include "platform/value/value.h"

namespace platform::im {

struct BridgeOptions {
    // The library writes every application event it hears to the system log.
    bool enableConsoleLog = false;
};

// The messaging library's process-wide side: the application registers it
// once with its application key ("organisation#application") and the name
// of its push certificate, and hands it the application's life-cycle events
// and remote-notification registration results. It works on the shared
// client (Client::shared() at the time of each call).
//
// The launch event starts the shared client's automatic login (see
// AccountManager::startAutoLogin), once per process and only while
// registered. Every event is recorded by name, in order, for tests and the
// device console. Main loop only.
class ApplicationBridge {
public:
    static ApplicationBridge& shared();
    // Back to the state of a fresh process (between tests).
    static void resetShared();

    // A key without exactly one "#" between two non-empty names is refused
    // (InvalidArgument) and leaves the bridge unregistered. Registering again
    // replaces the earlier registration.
    OptionalError registerApp(const std::string& appKey, const std::string& apnsCertName,
                              const BridgeOptions& options = {});
    bool isRegistered() const;
    std::string appKey() const;
    std::string apnsCertName() const;
    bool consoleLogEnabled() const;

    // --- the application's events ---
    // "didFinishLaunching"; starts the automatic login the first time. Absent
    // options keep those of an earlier call.
    void applicationDidFinishLaunching(const Value& launchOptions);
    void applicationDidEnterBackground();      // "didEnterBackground"
    void applicationWillEnterForeground();     // "willEnterForeground"
    void applicationDidBecomeActive();         // "didBecomeActive"
    void applicationWillResignActive();        // "willResignActive"
    void applicationDidReceiveMemoryWarning(); // "didReceiveMemoryWarning"
    void applicationWillTerminate();           // "willTerminate"
    void applicationProtectedDataWillBecomeUnavailable();  // "protectedDataWillBecomeUnavailable"
    void applicationProtectedDataDidBecomeAvailable();     // "protectedDataDidBecomeAvailable"
    // "didFailToRegisterForRemoteNotifications"; the reason is kept.
    void didFailToRegisterForRemoteNotifications(const std::string& error);

    std::vector<std::string> events() const;
    Value launchOptions() const;
    std::string lastRegistrationError() const;

private:
    ApplicationBridge() = default;
    void record(const std::string& event);

    mutable std::mutex mutex_;
    bool registered_ = false;
    std::string appKey_;
    std::string certName_;
    BridgeOptions options_;
    bool autoLoginStarted_ = false;
    Value launchOptions_;
    std::string registrationError_;
    std::vector<std::string> events_;
};

}  // namespace platform::im
