#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/messaging/message_body.h"
#include "platform/value/value.h"

namespace platform::im {

// Delivery of a sent message, numbered as callers store and compare them.
enum class DeliveryState { Pending = 0, Delivering = 1, Delivered = 2, Failed = 3 };

// One chat message. The id is the same on the sender's and every receiver's
// side. `from` is always the sending account; for a group message `to` and
// the conversation partner are the group id and groupSenderName() is the
// sending account. Times are milliseconds since 1970.
//
// Setters change this object only; ChatManager::updateMessage and the
// conversation's operations write to the local store. Safe to share between
// threads.
class Message {
public:
    // A new message to `receiver` (an account, or a group id when the group
    // flag is set) with these bodies; null bodies are dropped.
    static std::shared_ptr<Message> create(std::string receiver, std::vector<std::shared_ptr<MessageBody>> bodies);

    std::string messageId() const;
    void setMessageId(std::string id);
    std::string from() const;
    void setFrom(std::string from);
    std::string to() const;
    void setTo(std::string to);
    // The other side of the conversation: the group id, or the other account.
    std::string conversationChatter() const;
    void setConversationChatter(std::string chatter);
    std::string groupSenderName() const;
    void setGroupSenderName(std::string name);

    bool isGroup() const;
    void setIsGroup(bool group);
    bool requireEncryption() const;
    void setRequireEncryption(bool encrypted);
    // True for a message this side sent.
    bool isOutgoing() const;
    void setIsOutgoing(bool outgoing);

    long long timestamp() const;
    void setTimestamp(long long milliseconds);
    bool isRead() const;
    void setIsRead(bool read);
    // The receiver has acknowledged reading it (sender side), or this side has
    // sent the acknowledgement (receiver side).
    bool isReadAcked() const;
    void setIsReadAcked(bool acked);
    DeliveryState deliveryState() const;
    void setDeliveryState(DeliveryState state);

    // The extension dictionary: an object, or absent when the message has none.
    Value ext() const;
    void setExt(Value ext);

    std::vector<std::shared_ptr<MessageBody>> bodies() const;
    void setBodies(std::vector<std::shared_ptr<MessageBody>> bodies);
    std::shared_ptr<MessageBody> firstBody() const;
    std::shared_ptr<MessageBody> lastBody() const;
    bool isCommand() const;

    // Store form (with local paths, states and flags) and wire form.
    Value toValue(bool withLocalState) const;
    // Null when the value lacks an id, a sender, a receiver or a valid body.
    static std::shared_ptr<Message> fromValue(const Value& value);

    Message() = default;

private:
    mutable std::mutex mutex_;
    std::string id_;
    std::string from_;
    std::string to_;
    std::string chatter_;
    std::string groupSender_;
    bool group_ = false;
    bool encrypted_ = false;
    bool outgoing_ = false;
    long long timestamp_ = 0;
    bool read_ = false;
    bool readAcked_ = false;
    DeliveryState delivery_ = DeliveryState::Pending;
    Value ext_;
    std::vector<std::shared_ptr<MessageBody>> bodies_;
};

}  // namespace platform::im
