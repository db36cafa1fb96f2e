/*
 * Wraps each kind of content in a single message body, adds the group flag, the encryption flag
 * and the extension, and passes the message to the shared client. The content methods differ only
 * in the body they build and meet in sendMessage, while commands assemble their message
 * separately. Both routes end in the same two local helpers, and no state is kept between calls.
 */
#include "app/chat/model/chat_send_helper.h"

#include "app/chat/model/convert_to_common_emoticons_helper.h"
#include "platform/messaging/attachment.h"
#include "platform/messaging/client.h"
#include "platform/messaging/message.h"
#include "platform/messaging/message_body.h"

namespace {

ChatSendHelper::MessagePtr send(const ChatSendHelper::MessagePtr& message) {
    // Callers get the client's returned message, not necessarily the object built here, so later
    // work should use the result.
    return platform::im::Client::shared()->chat().sendMessage(message);
}

void setExt(platform::im::Message& message, const platform::Value& ext) {
    // An array, string or number is replaced by an empty value rather than passed on, so receivers
    // see either an object or nothing.
    message.setExt(ext.isObject() ? ext : platform::Value());
}

}  // namespace

ChatSendHelper::MessagePtr ChatSendHelper::sendMessage(const std::string& toUsername,
                                                       const std::shared_ptr<platform::im::MessageBody>& messageBody,
                                                       bool isChatGroup, bool requireEncryption,
                                                       const platform::Value& ext) {
    auto message = platform::im::Message::create(toUsername, {messageBody});
    // Flags and extension are set before the send, because the client takes over the message from
    // there.
    message->setRequireEncryption(requireEncryption);
    message->setIsGroup(isChatGroup);
    setExt(*message, ext);
    return send(message);
}

ChatSendHelper::MessagePtr ChatSendHelper::sendTextMessageWithString(const std::string& text,
                                                                     const std::string& toUsername, bool isChatGroup,
                                                                     bool requireEncryption,
                                                                     const platform::Value& ext) {
    // Conversion comes before the body is built, so the message returned for display holds the
    // codes too, not the emoji typed.
    auto body = platform::im::MessageBody::text(ConvertToCommonEmoticonsHelper::convertToCommonEmoticons(text));
    return sendMessage(toUsername, body, isChatGroup, requireEncryption, ext);
}

ChatSendHelper::MessagePtr ChatSendHelper::sendImageMessageWithImage(const platform::Bitmap& image,
                                                                     const std::string& toUsername, bool isChatGroup,
                                                                     bool requireEncryption,
                                                                     const platform::Value& ext) {
    auto picture = platform::im::Attachment::fromImage(image, "image.jpg");
    // The quality comes from the default ChatImageOptions, so changing that default affects every
    // image sent through here. It is set before the body takes the attachment.
    picture->setCompressionQuality(ChatImageOptions{}.compressionQuality);
    return sendMessage(toUsername, platform::im::MessageBody::image(picture), isChatGroup, requireEncryption, ext);
}

ChatSendHelper::MessagePtr ChatSendHelper::sendVoice(const std::shared_ptr<platform::im::Attachment>& voice,
                                                     const std::string& toUsername, bool isChatGroup,
                                                     bool requireEncryption, const platform::Value& ext) {
    // The recording is passed on as given; unlike an image, it gets no file name or quality here.
    return sendMessage(toUsername, platform::im::MessageBody::voice(voice), isChatGroup, requireEncryption, ext);
}

ChatSendHelper::MessagePtr ChatSendHelper::sendVideo(const std::shared_ptr<platform::im::Attachment>& video,
                                                     const std::string& toUsername, bool isChatGroup,
                                                     bool requireEncryption, const platform::Value& ext) {
    // As with voice, the caller prepares the attachment completely.
    return sendMessage(toUsername, platform::im::MessageBody::video(video), isChatGroup, requireEncryption, ext);
}

ChatSendHelper::MessagePtr ChatSendHelper::sendLocationLatitude(double latitude, double longitude,
                                                                const std::string& address,
                                                                const std::string& toUsername, bool isChatGroup,
                                                                bool requireEncryption, const platform::Value& ext) {
    // Latitude comes first, and the address goes along unchanged even when it is empty.
    return sendMessage(toUsername, platform::im::MessageBody::location(latitude, longitude, address), isChatGroup,
                       requireEncryption, ext);
}

ChatSendHelper::MessagePtr ChatSendHelper::sendCommandWithCmd(const platform::Value& ext, bool isChatGroup,
                                                              bool requireEncryption, const std::string& toUsername,
                                                              const std::string& cmd) {
    // This does not go through sendMessage, so a change to the common setup there has to be
    // repeated here. The body holds only the command's name; its data travels in ext, and an ext
    // that is not an object leaves the command without data. Note the parameter order: ext comes
    // first and the receiver follows the two flags.
    auto message = platform::im::Message::create(toUsername, {platform::im::MessageBody::command(cmd)});
    message->setIsGroup(isChatGroup);
    message->setRequireEncryption(requireEncryption);
    setExt(*message, ext);
    return send(message);
}
