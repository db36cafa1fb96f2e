#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/messaging/message_body.h"

namespace platform::im {
class Attachment;
class Client;
class Message;
}  // namespace platform::im
namespace ui {
class Image;
}

// The view model of one chat message as the chat screens show it: a plain
// record filled by MessageModelManager. Fields that do not apply to the
// body's kind stay empty, zero or false. `status` and `messageId` are read
// from the message at every access.
class MessageModel {
public:
    // Kinds of the first body: 1 text, 2 image, 3 video, 4 location, 5 voice
    // (file and command keep the service's numbers); 0 without bodies.
    std::int64_t type = 0;
    bool isSender = false;
    bool isRead = false;
    bool isChatGroup = false;
    std::string headImageURL;
    std::string nickName;
    // The sender: the group sender for a group message.
    std::string username;
    // Text: with the emoji codes turned back into emoji.
    std::string content;
    platform::im::MediaSize size;
    platform::im::MediaSize thumbnailSize;
    std::string imageRemoteURL;
    std::string thumbnailRemoteURL;
    std::shared_ptr<const ui::Image> image;
    std::shared_ptr<const ui::Image> thumbnailImage;
    std::string localPath;
    std::string remotePath;
    // Voice: seconds.
    std::int64_t time = 0;
    std::shared_ptr<platform::im::Attachment> chatVoice;
    bool isPlaying = false;
    bool isPlayed = false;
    std::string address;
    double latitude = 0;
    double longitude = 0;
    std::shared_ptr<platform::im::MessageBody> messageBody;
    std::shared_ptr<platform::im::Message> message;

    // The delivery state (platform::im::DeliveryState's numbers); 0 without
    // a message.
    std::int64_t status() const;
    std::string messageId() const;
};

class MessageModelManager {
public:
    // The model of a message, on the application's messaging client. A voice
    // message without an extension dictionary gets {"isPlayed": false},
    // written to the client's store. Never fails: a message without bodies
    // gives kind 0 with only the common fields. Any thread.
    static std::shared_ptr<MessageModel> modelWithMessage(const std::shared_ptr<platform::im::Message>& message);
    static std::shared_ptr<MessageModel> modelWithMessage(const std::shared_ptr<platform::im::Message>& message,
                                                          platform::im::Client& client);
};
