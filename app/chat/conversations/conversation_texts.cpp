#include "app/chat/conversations/conversation_list.h"
#include "app/chat/model/convert_to_common_emoticons_helper.h"
#include "app/chat/model/ns_date_category.h"
#include "platform/bundle/localization.h"
#include "platform/messaging/conversation.h"
#include "platform/messaging/message.h"
#include "platform/messaging/message_body.h"

namespace im = platform::im;

namespace ConversationList {

std::string subTitleMessage(const im::Conversation& conversation) {
    auto latest = conversation.latestMessage();
    if (latest && burnsAfterReading(*latest)) return "消息";
    if (!latest) return "";
    auto body = latest->lastBody();
    if (!body) return "";
    switch (body->kind()) {
        case im::BodyKind::Text: return ConvertToCommonEmoticonsHelper::convertToSystemEmoticons(body->text());
        case im::BodyKind::Image: return platform::localizedString("message.image1");
        case im::BodyKind::Video: return platform::localizedString("message.vidio1");
        case im::BodyKind::Location: return platform::localizedString("message.location1");
        case im::BodyKind::Voice: return platform::localizedString("message.voice1");
        default: return "";
    }
}

std::string lastMessageTime(const im::Conversation& conversation) {
    auto latest = conversation.latestMessage();
    if (!latest) return "";
    return NSDateCategory::formattedTimeFromTimeInterval(latest->timestamp());
}

}  // namespace ConversationList
