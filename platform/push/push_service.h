#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/crypto/bytes.h"
#include "platform/runtime/clock.h"
#include "platform/value/value.h"

namespace platform {

// Kinds of alert a registration asks for; combine with |.
enum PushNotificationType : unsigned {
    kPushTypeNone = 0,
    kPushTypeBadge = 1,
    kPushTypeSound = 2,
    kPushTypeAlert = 4,
};

// Posted on the default notification centre, on the main loop, when a custom
// (in-app) message arrives. userInfo: "content" (text), "content_type"
// (text; empty when the sender gave none), "extras" (object, may be empty),
// "message_id" (text).
inline constexpr const char* kPushCustomMessageNotification = "platform.push.customMessage";
// Posted on the main loop when registration completes; userInfo
// "registration_id".
inline constexpr const char* kPushRegistrationNotification = "platform.push.registered";

// The sound name that asks for the system's default notification sound.
inline constexpr const char* kLocalNotificationDefaultSound = "default";

// A local notification as the application hands it over.
struct LocalNotification {
    std::optional<TimeInterval> fireDate;  // none: now
    std::string alertBody;
    std::string soundName;                 // empty: silent
    std::optional<long long> badge;
    Value userInfo;
    std::string alertAction;               // the action's title; empty: the system's
    // The zone in which the fire date is read as wall-clock time; none: an
    // absolute moment.
    std::optional<std::string> timeZone;
};

class PushRelay;
struct RelayedPush;

// Stand-in for the push service's client library. Main-loop object; the
// injection call may come from any thread.
//
// Registration: setUp() starts the connection to the push service; it
// completes asynchronously on the main loop after registrationDelay()
// seconds (default 0, the next turn of the loop). Until then
// registrationID() is empty. The id is kept in the user defaults under
// kRegistrationIDKey, so a later launch gets the same one back (again only
// once its own registration completed).
//
// Custom messages come from the service's relay (the setting
// kRelayAddressSetting names it; see PushRelay), which the service polls
// from the completed registration on, or are injected by tests and the
// console.
class PushService {
public:
    static constexpr const char* kRegistrationIDKey = "platform.push.registrationID";
    static constexpr const char* kRelayAddressSetting = "pushRelayAddress";

    static PushService& shared();
    // Back to the state of a fresh process (between tests).
    static void resetShared();

    // --- what the application calls ---
    // Records the kinds asked for (categories are not modelled).
    void registerForRemoteNotificationTypes(unsigned types);
    // Starts registration. `launchOptions` is recorded as given. A second
    // call while registered or registering does nothing.
    void setUp(const Value& launchOptions);
    // The device token that the system handed the application.
    void registerDeviceToken(const Bytes& token);
    // Empty until registration completed.
    std::string registrationID() const;
    bool isRegistered() const;

    void setBadge(long long badge);
    void resetBadge() { setBadge(0); }
    long long badge() const;

    // A remote notification's payload handed over by the application.
    void handleRemoteNotification(const Value& payload);
    // Shows a local notification in front of the running application.
    void showLocalNotificationAtFront(const LocalNotification& notification, const std::string& identifierKey = {});
    // Scheduling: a notification without a fire date (or one in the past)
    // counts as presented at once.
    void scheduleLocalNotification(const LocalNotification& notification);
    void presentLocalNotificationNow(const LocalNotification& notification);
    void cancelAllLocalNotifications();

    // --- what tests and the device console call ---
    // Delivers a custom message to the application on the main loop (posted,
    // so it never runs inside the caller). Any thread.
    void injectCustomMessage(const std::string& content, const std::string& contentType, const Value& extras = {});
    // Seconds between setUp() and the completed registration.
    void setRegistrationDelay(TimeInterval seconds);

    // --- recorded for tests ---
    unsigned registeredTypes() const;
    Value launchOptions() const;
    std::optional<Bytes> deviceToken() const;
    std::vector<Value> remoteNotifications() const;
    std::vector<LocalNotification> scheduledLocalNotifications() const;
    std::vector<LocalNotification> presentedLocalNotifications() const;
    std::vector<LocalNotification> frontNotifications() const;
    // The relay's messages handed to the application and not yet confirmed
    // to the relay (their userInfo, in order); a confirmation drops them.
    std::vector<Value> unconfirmedCustomMessages() const;

private:
    PushService() = default;
    void completeRegistration(unsigned long long attempt);
    void startRelay(const std::string& registrationID);
    void deliverRelayed(const RelayedPush& push);
    void deliver(const Value& info);

    mutable std::mutex mutex_;
    unsigned types_ = 0;
    Value launchOptions_;
    std::optional<Bytes> deviceToken_;
    bool started_ = false;
    unsigned long long attempt_ = 0;  // invalidates a pending completion on reset
    std::string registrationID_;
    TimeInterval registrationDelay_ = 0;
    long long badge_ = 0;
    unsigned long long nextMessageId_ = 1;
    std::vector<Value> remote_;
    std::vector<LocalNotification> scheduled_;
    std::vector<LocalNotification> presented_;
    std::vector<LocalNotification> front_;
    std::vector<std::pair<long long, Value>> unconfirmed_;  // seq, userInfo
    std::shared_ptr<PushRelay> relay_;  // main loop only
};

}  // namespace platform
