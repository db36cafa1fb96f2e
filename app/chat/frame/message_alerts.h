#pragma once

#include <optional>
#include <string>

#include "platform/runtime/clock.h"

namespace platform {
struct LocalNotification;
namespace im {
class Client;
class Message;
}  // namespace im
}  // namespace platform

// What the logged-in frame and the messaging frame do alike when a message
// arrives: ring at most once every few seconds, and while not active build
// the local notification. Main thread.
namespace MessageAlerts {

// New-message sound and vibration ring at most this often (seconds).
inline constexpr double kRingInterval = 3.0;

// The throttle behind playSoundAndVibration: the first call rings; a call
// less than kRingInterval after the last ring logs "skip ringing &
// vibration NOW, LAST" and does not.
class RingThrottle {
public:
    bool shouldRing();
    const std::optional<platform::TimeInterval>& lastPlaySoundDate() const { return last_; }

private:
    std::optional<platform::TimeInterval> last_;
};

// A notification that fires now, with the action "open" in the default
// time zone.
platform::LocalNotification notificationNow(std::string body);

// The body of a new message's notification: with display style 1 "%@:%@"
// of the sender (for a group in the group list "%@(%@)" of the group
// sender's name and the group's subject) and the text by kind; with any
// other style, or a kind without a text, "receiveMessage".
std::string notificationBody(platform::im::Client& client, const platform::im::Message& message);

}  // namespace MessageAlerts
