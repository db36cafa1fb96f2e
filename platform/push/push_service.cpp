/*
 * Registers the installation under a persistent id, then starts a relay and republishes its
 * messages as notifications, next to injected ones. Calls about tokens, badges and local
 * notifications only record state that the getters copy out. One mutex guards that state, and it
 * is released before notifications are posted, because observers may call back into the service.
 * An attempt number ties queued work to the setUp() or reset that was current when it was queued,
 * so stale work drops out.
 */
#include "platform/push/push_service.h"

#include "platform/bundle/settings.h"
#include "platform/crypto/hex.h"
#include "platform/crypto/random_bytes.h"
#include "platform/log/log.h"
#include "platform/push/push_relay.h"
#include "platform/runtime/notification_center.h"
#include "platform/runtime/run_loop.h"
#include "platform/store/user_defaults.h"

namespace platform {

namespace {

// Survives resetShared(), so that a completion queued before a reset is
// recognised as stale afterwards.
unsigned long long g_attempts = 0;

// Ten random bytes give 20 hex digits. An empty text means that no random bytes were available.
std::string newRegistrationID() {
    auto bytes = randomBytes(10);
    if (!bytes) return {};
    return hexEncode(*bytes);
}

}  // namespace

PushService& PushService::shared() {
    static PushService service;
    return service;
}

// Leaves the id in the user defaults, so the next registration gets the same one unless that store
// is cleared too.
void PushService::resetShared() {
    PushService& s = shared();
    std::lock_guard lock(s.mutex_);
    s.types_ = 0;
    s.launchOptions_ = Value();
    s.deviceToken_.reset();
    s.started_ = false;
    // A fresh number makes completions and injected messages that are still queued see a mismatch
    // and do nothing.
    s.attempt_ = ++g_attempts;
    s.registrationID_.clear();
    s.registrationDelay_ = 0;
    s.badge_ = 0;
    s.nextMessageId_ = 1;
    s.remote_.clear();
    s.scheduled_.clear();
    s.presented_.clear();
    s.front_.clear();
    s.unconfirmed_.clear();
    // Letting go of the pointer is not enough: a reset from within a delivery finds the relay held
    // by its own callback, and only the stop ends its loop.
    if (s.relay_) s.relay_->stop();
    s.relay_.reset();
}

void PushService::registerForRemoteNotificationTypes(unsigned types) {
    std::lock_guard lock(mutex_);
    types_ = types;
}

void PushService::setUp(const Value& launchOptions) {
    unsigned long long attempt;
    TimeInterval delay;
    {
        std::lock_guard lock(mutex_);
        // Recorded before the check, so a repeated call still replaces the launch options although
        // it starts nothing.
        launchOptions_ = launchOptions;
        if (started_) return;
        started_ = true;
        attempt = attempt_ = ++g_attempts;
        // Read once here; changing the delay later does not move a registration already under way.
        delay = registrationDelay_;
    }
    RunLoop::main().postAfter(delay, [this, attempt] { completeRegistration(attempt); });
}

void PushService::completeRegistration(unsigned long long attempt) {
    std::string id;
    {
        std::lock_guard lock(mutex_);
        // Ends a completion that a reset overtook, or one whose registration is already done.
        if (attempt != attempt_ || !started_ || !registrationID_.empty()) return;
    }
    // The same installation keeps its id across launches.
    UserDefaults& defaults = UserDefaults::standard();
    id = defaults.stringForKey(kRegistrationIDKey).value_or("");
    if (id.empty()) {
        id = newRegistrationID();
        if (id.empty()) {
            logError("push: no random source for a registration id; registration stays pending");
            return;
        }
        // Stored before it is announced, so an id that observers have seen is found again at the
        // next launch.
        defaults.setString(kRegistrationIDKey, id);
        defaults.synchronize();
    }
    {
        std::lock_guard lock(mutex_);
        // The lock was released while the id was read or made, so a reset may have come in
        // between.
        if (attempt != attempt_) return;
        registrationID_ = id;
    }
    // The id is already set, so an observer that asks registrationID() gets it. The mutex must be
    // free here, as that call locks it and it is not recursive.
    NotificationCenter::defaultCenter().post(kPushRegistrationNotification, {},
                                             Value::object({{"registration_id", id}}), this);
    // Comes after the notification, so observers learn of the registration before the first
    // relayed message.
    startRelay(id);
}

void PushService::startRelay(const std::string& registrationID) {
    const std::string address = Settings::shared().string(kRelayAddressSetting);
    // Without an address only injected messages arrive. An existing relay is kept, so two never
    // poll side by side.
    if (address.empty() || relay_) return;
    relay_ = PushRelay::start(
        address, registrationID, [this](const RelayedPush& push) { deliverRelayed(push); },
        [this](long long seq) {
            std::lock_guard lock(mutex_);
            // A confirmation covers everything up to its number: with 5, 6 and 8 held, confirming
            // 6 leaves 8.
            std::erase_if(unconfirmed_, [seq](const auto& held) { return held.first <= seq; });
        });
}

// The relay's sequence number becomes the message id. Injected messages count their own ids from
// 1, so the two series are unrelated.
void PushService::deliverRelayed(const RelayedPush& push) {
    const Value info = Value::object({{"content", push.content},
                                      {"content_type", push.contentType},
                                      {"extras", push.extras},
                                      {"message_id", std::to_string(push.seq)}});
    {
        std::lock_guard lock(mutex_);
        // Listed before the delivery, so an observer that looks at the unconfirmed messages finds
        // the one it is handling.
        unconfirmed_.emplace_back(push.seq, info);
    }
    deliver(info);
}

// Call without holding mutex_, since observers may use the service while they handle the message.
void PushService::deliver(const Value& info) {
    NotificationCenter::defaultCenter().post(kPushCustomMessageNotification, {}, info, this);
}

void PushService::registerDeviceToken(const Bytes& token) {
    std::lock_guard lock(mutex_);
    deviceToken_ = token;
}

std::string PushService::registrationID() const {
    std::lock_guard lock(mutex_);
    return registrationID_;
}

bool PushService::isRegistered() const {
    std::lock_guard lock(mutex_);
    return !registrationID_.empty();
}

void PushService::setBadge(long long badge) {
    std::lock_guard lock(mutex_);
    // Negative counts become 0, so badge() is never below zero.
    badge_ = badge < 0 ? 0 : badge;
}

long long PushService::badge() const {
    std::lock_guard lock(mutex_);
    return badge_;
}

void PushService::handleRemoteNotification(const Value& payload) {
    std::lock_guard lock(mutex_);
    remote_.push_back(payload);
}

void PushService::showLocalNotificationAtFront(const LocalNotification& notification, const std::string&) {
    std::lock_guard lock(mutex_);
    front_.push_back(notification);
}

void PushService::scheduleLocalNotification(const LocalNotification& notification) {
    // A fire date equal to the current time counts as due. This is decided before locking, because
    // presentLocalNotificationNow() takes the same mutex.
    if (!notification.fireDate || *notification.fireDate <= now()) {
        presentLocalNotificationNow(notification);
        return;
    }
    std::lock_guard lock(mutex_);
    scheduled_.push_back(notification);
}

void PushService::presentLocalNotificationNow(const LocalNotification& notification) {
    std::lock_guard lock(mutex_);
    presented_.push_back(notification);
}

// Clears only what is still scheduled; presented and front notifications stay recorded.
void PushService::cancelAllLocalNotifications() {
    std::lock_guard lock(mutex_);
    scheduled_.clear();
}

// Needs no registration. The id is taken at the call, so ids follow the order of injection, and
// extras that are not an object become an empty one.
void PushService::injectCustomMessage(const std::string& content, const std::string& contentType,
                                      const Value& extras) {
    unsigned long long attempt;
    Value info;
    {
        std::lock_guard lock(mutex_);
        attempt = attempt_;
        info = Value::object({{"content", content},
                              {"content_type", contentType},
                              {"extras", extras.isObject() ? extras : Value::object()},
                              {"message_id", std::to_string(nextMessageId_++)}});
    }
    RunLoop::main().post([this, attempt, info] {
        {
            std::lock_guard lock(mutex_);
            // The first setUp() changes the number as well, so a message injected before it and
            // still queued is dropped too.
            if (attempt != attempt_) return;  // reset in between
        }
        deliver(info);
    });
}

void PushService::setRegistrationDelay(TimeInterval seconds) {
    std::lock_guard lock(mutex_);
    // Negative values and NaN fail the comparison and become 0.
    registrationDelay_ = seconds > 0 ? seconds : 0;
}

unsigned PushService::registeredTypes() const {
    std::lock_guard lock(mutex_);
    return types_;
}

Value PushService::launchOptions() const {
    std::lock_guard lock(mutex_);
    return launchOptions_;
}

std::optional<Bytes> PushService::deviceToken() const {
    std::lock_guard lock(mutex_);
    return deviceToken_;
}

std::vector<Value> PushService::remoteNotifications() const {
    std::lock_guard lock(mutex_);
    return remote_;
}

std::vector<LocalNotification> PushService::scheduledLocalNotifications() const {
    std::lock_guard lock(mutex_);
    return scheduled_;
}

std::vector<LocalNotification> PushService::presentedLocalNotifications() const {
    std::lock_guard lock(mutex_);
    return presented_;
}

std::vector<LocalNotification> PushService::frontNotifications() const {
    std::lock_guard lock(mutex_);
    return front_;
}

// Returns copies without their sequence numbers, which remain readable as each message's
// message_id.
std::vector<Value> PushService::unconfirmedCustomMessages() const {
    std::lock_guard lock(mutex_);
    std::vector<Value> infos;
    for (const auto& [seq, info] : unconfirmed_) infos.push_back(info);
    return infos;
}

}  // namespace platform
