/*
 * Turns a messaging-service message into the flat record the chat screens draw. The fields common
 * to all messages are filled first, then the kind of the first body decides which others are set.
 * Building a model is not always read-only: a voice message without an extension object gets one,
 * saved through the client. MessageReadManager later reads and updates that same isPlayed entry.
 */
#include "app/chat/model/message_model.h"

#include "app/chat/model/convert_to_common_emoticons_helper.h"
#include "platform/messaging/client.h"
#include "platform/messaging/message.h"
#include "platform/ui/image.h"

std::int64_t MessageModel::status() const {
    return message ? static_cast<std::int64_t>(message->deliveryState()) : 0;
}

std::string MessageModel::messageId() const { return message ? message->messageId() : std::string(); }

std::shared_ptr<MessageModel> MessageModelManager::modelWithMessage(
    const std::shared_ptr<platform::im::Message>& message) {
    // The shared client must exist by now, since it is passed on by reference.
    return modelWithMessage(message, *platform::im::Client::shared());
}

namespace {

std::shared_ptr<const ui::Image> pictureAt(const std::string& path) {
    return path.empty() ? nullptr : ui::Image::fromFile(path);
}

}  // namespace

std::shared_ptr<MessageModel> MessageModelManager::modelWithMessage(
    const std::shared_ptr<platform::im::Message>& message, platform::im::Client& client) {
    using platform::im::BodyKind;
    auto model = std::make_shared<MessageModel>();
    if (!message) return model;
    auto body = message->firstBody();
    const std::string account = client.account().currentUsername();

    model->isRead = message->isRead();
    model->messageBody = body;
    model->message = message;
    model->isSender = account == message->from();
    model->isChatGroup = message->isGroup();
    model->username = model->isChatGroup ? message->groupSenderName() : message->from();
    if (!body) return model;
    model->type = static_cast<std::int64_t>(body->kind());

    switch (body->kind()) {
    case BodyKind::Text:
        model->content = ConvertToCommonEmoticonsHelper::convertToSystemEmoticons(std::string_view(body->text()));
        break;
    case BodyKind::Image:
        model->thumbnailSize = body->thumbnailSize();
        model->size = body->size();
        model->localPath = body->localPath();
        model->thumbnailImage = pictureAt(body->thumbnailLocalPath());
        // For an own picture the thumbnail also serves as the full image. A received one gets the
        // remote path to load it from instead, and image stays null.
        if (model->isSender)
            model->image = model->thumbnailImage;
        else
            model->imageRemoteURL = body->remotePath();
        break;
    case BodyKind::Video:
        model->thumbnailSize = model->size = body->size();
        // For a video, localPath is the path of the still picture, not of the video.
        model->localPath = body->thumbnailLocalPath();
        model->thumbnailImage = pictureAt(model->localPath);
        model->image = model->thumbnailImage;
        break;
    case BodyKind::Location:
        model->address = body->address();
        model->latitude = body->latitude();
        model->longitude = body->longitude();
        break;
    case BodyKind::Voice: {
        model->time = body->duration();
        model->chatVoice = body->attachment();
        const platform::Value ext = message->ext();
        // An extension that is not an object is replaced as a whole, so that the played flag has a
        // place to live. The model's isPlayed keeps its default false, which matches what is
        // written.
        if (ext.isObject()) {
            model->isPlayed = ext["isPlayed"].boolValue();
        } else {
            platform::Value fresh = platform::Value::object();
            fresh.set("isPlayed", false);
            message->setExt(fresh);
            client.chat().updateMessageExt(message);
        }
        model->localPath = body->localPath();
        model->remotePath = body->remotePath();
        break;
    }
    default:
        break;
    }
    return model;
}
