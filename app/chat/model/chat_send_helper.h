#pragma once

#include <memory>
#include <string>

#include "platform/image/bitmap.h"
#include "platform/value/value.h"

namespace platform::im {
class Attachment;
class Message;
class MessageBody;
}  // namespace platform::im

// The JPEG quality the messaging client compresses an image message's
// picture with before upload.
struct ChatImageOptions {
    double compressionQuality = 0.6;
};

// The one place that turns content into a message and hands it to the
// messaging client's asynchronous send. Every operation returns the message
// the send returned (shown by the caller at once); the outcome arrives later
// through the chat delegates. `ext` is the extension dictionary, set
// unchanged; an absent one (or anything but an object) gives a message
// without extension entries. Sends through the application's messaging
// client (platform::im::Client::shared()). Main thread.
class ChatSendHelper {
public:
    using MessagePtr = std::shared_ptr<platform::im::Message>;

    // The text with the 35 emoji as their codes.
    static MessagePtr sendTextMessageWithString(const std::string& text, const std::string& toUsername,
                                                bool isChatGroup, bool requireEncryption,
                                                const platform::Value& ext = {});
    // An attachment "image.jpg" at quality 0.6, no thumbnail picture.
    static MessagePtr sendImageMessageWithImage(const platform::Bitmap& image, const std::string& toUsername,
                                                bool isChatGroup, bool requireEncryption,
                                                const platform::Value& ext = {});
    static MessagePtr sendVoice(const std::shared_ptr<platform::im::Attachment>& voice, const std::string& toUsername,
                                bool isChatGroup, bool requireEncryption, const platform::Value& ext = {});
    static MessagePtr sendVideo(const std::shared_ptr<platform::im::Attachment>& video, const std::string& toUsername,
                                bool isChatGroup, bool requireEncryption, const platform::Value& ext = {});
    static MessagePtr sendLocationLatitude(double latitude, double longitude, const std::string& address,
                                           const std::string& toUsername, bool isChatGroup, bool requireEncryption,
                                           const platform::Value& ext = {});
    // The common step: a message to the receiver with exactly this body.
    static MessagePtr sendMessage(const std::string& toUsername,
                                  const std::shared_ptr<platform::im::MessageBody>& messageBody, bool isChatGroup,
                                  bool requireEncryption, const platform::Value& ext = {});
    // A command message named `cmd` ("withdraw") carrying `ext`.
    static MessagePtr sendCommandWithCmd(const platform::Value& ext, bool isChatGroup, bool requireEncryption,
                                         const std::string& toUsername, const std::string& cmd);
};
