/*
 * Decides when a new message may ring and builds the local notification that stands in for the
 * ring while the application is not active. The throttle keeps only the time of the last ring,
 * while the notification functions hold no state. A caller gets its text from notificationBody,
 * passes it to notificationNow and then adds what is particular to it, such as a sound.
 */
#include "app/chat/frame/message_alerts.h"

#include "platform/bundle/localization.h"
#include "platform/date/date_settings.h"
#include "platform/log/log.h"
#include "platform/messaging/client.h"
#include "platform/messaging/message.h"
#include "platform/messaging/message_body.h"
#include "platform/push/push_service.h"
#include "platform/text/text_utils.h"
#include "platform/value/value.h"

namespace im = platform::im;
using platform::Value;

namespace MessageAlerts {

bool RingThrottle::shouldRing() {
    const platform::TimeInterval now = platform::now();
    // Skipped calls leave last_ unchanged, so a steady stream cannot silence itself: with calls at
    // 0, 1, 2 and 3 s, those at 0 and 3 ring, because a gap of exactly 3 is no longer below the
    // interval.
    if (last_ && now - *last_ < kRingInterval) {
        platform::logDebug(platform::formatWithObjects(
            "skip ringing & vibration %@, %@", {Value::date(now).description(), Value::date(*last_).description()}));
        return false;
    }
    last_ = now;
    return true;
}

platform::LocalNotification notificationNow(std::string body) {
    platform::LocalNotification notification;
    notification.fireDate = platform::now();
    notification.alertBody = std::move(body);
    notification.alertAction = platform::localizedString("open");
    notification.timeZone = platform::defaultTimeZone();
    return notification;
}

std::string notificationBody(im::Client& client, const im::Message& message) {
    // Unset means that no details may be shown or that the message has no body, and selects the
    // generic text. An empty string counts as set, so the result then ends right after the colon.
    std::optional<std::string> messageText;
    if (client.account().pushOptions().displayStyle == 1) {
        if (auto body = message.firstBody()) {
            switch (body->kind()) {
                case im::BodyKind::Text: messageText = body->text(); break;
                case im::BodyKind::Image: messageText = platform::localizedString("message.image"); break;
                case im::BodyKind::Video: messageText = platform::localizedString("message.vidio"); break;
                case im::BodyKind::Location: messageText = platform::localizedString("message.location"); break;
                case im::BodyKind::Voice: messageText = platform::localizedString("message.voice"); break;
                // Any other kind has no text of its own.
                default: messageText = std::string(); break;
            }
        }
    }
    if (!messageText) return platform::localizedString("receiveMessage");
    std::string title = message.from();
    if (message.isGroup()) {
        // A text "hi" from "ann" gives "ann:hi"; in a listed group "Team" with sender name "Ann"
        // it gives "Ann(Team):hi". If the group is not in the list, the title stays the plain
        // sender.
        for (const auto& group : client.groups().groupList()) {
            if (group.groupId != message.conversationChatter()) continue;
            const std::string sender = message.groupSenderName().empty() ? message.from() : message.groupSenderName();
            title = platform::formatWithObjects("%@(%@)", {sender, group.subject});
            break;
        }
    }
    return platform::formatWithObjects("%@:%@", {title, *messageText});
}

}  // namespace MessageAlerts
