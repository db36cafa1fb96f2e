/*
 * Holds one chat message behind a mutex and turns it into a Value and back. Accessors lock for one
 * field at a time, so a caller reading two fields may see a change in between. toValue holds the
 * lock throughout and gives one consistent picture of the message's own fields. Bodies are handed
 * out as shared pointers, so a change to a body shows in each holder's view.
 */
#include "platform/messaging/message.h"

#include "platform/text/uuid.h"

namespace platform::im {

std::shared_ptr<Message> Message::create(std::string receiver, std::vector<std::shared_ptr<MessageBody>> bodies) {
    auto m = std::make_shared<Message>();
    m->id_ = uuidString();
    // Copied here because the next line moves the string away; a new message's receiver is also
    // its conversation partner.
    m->to_ = receiver;
    m->chatter_ = std::move(receiver);
    m->outgoing_ = true;
    m->read_ = true;
    for (auto& b : bodies)
        if (b) m->bodies_.push_back(std::move(b));
    return m;
}

// Getters return copies, since a reference would outlive the lock. The mutex is not recursive, so
// code in this class that already holds it must use the fields and not these accessors.
#define IM_GETSET(Type, getter, setter, field)                                  \
    Type Message::getter() const { std::lock_guard l(mutex_); return field; }   \
    void Message::setter(Type v) { std::lock_guard l(mutex_); field = std::move(v); }

IM_GETSET(std::string, messageId, setMessageId, id_)
IM_GETSET(std::string, from, setFrom, from_)
IM_GETSET(std::string, to, setTo, to_)
IM_GETSET(std::string, conversationChatter, setConversationChatter, chatter_)
IM_GETSET(std::string, groupSenderName, setGroupSenderName, groupSender_)
IM_GETSET(bool, isGroup, setIsGroup, group_)
IM_GETSET(bool, requireEncryption, setRequireEncryption, encrypted_)
IM_GETSET(bool, isOutgoing, setIsOutgoing, outgoing_)
IM_GETSET(long long, timestamp, setTimestamp, timestamp_)
IM_GETSET(bool, isRead, setIsRead, read_)
IM_GETSET(bool, isReadAcked, setIsReadAcked, readAcked_)
IM_GETSET(DeliveryState, deliveryState, setDeliveryState, delivery_)
#undef IM_GETSET

Value Message::ext() const { std::lock_guard l(mutex_); return ext_; }

void Message::setExt(Value ext) {
    std::lock_guard l(mutex_);
    // Anything but an object, such as a string or an array, clears the extension.
    ext_ = ext.isObject() ? std::move(ext) : Value();
}

std::vector<std::shared_ptr<MessageBody>> Message::bodies() const { std::lock_guard l(mutex_); return bodies_; }

void Message::setBodies(std::vector<std::shared_ptr<MessageBody>> bodies) {
    std::lock_guard l(mutex_);
    bodies_.clear();
    for (auto& b : bodies)
        if (b) bodies_.push_back(std::move(b));
}

std::shared_ptr<MessageBody> Message::firstBody() const {
    std::lock_guard l(mutex_);
    return bodies_.empty() ? nullptr : bodies_.front();
}

std::shared_ptr<MessageBody> Message::lastBody() const {
    std::lock_guard l(mutex_);
    return bodies_.empty() ? nullptr : bodies_.back();
}

bool Message::isCommand() const {
    // firstBody takes the lock itself, so none may be held here.
    auto b = firstBody();
    return b && b->kind() == BodyKind::Command;
}

Value Message::toValue(bool withLocalState) const {
    std::lock_guard l(mutex_);
    Value v = Value::object();
    v.set("id", id_);
    v.set("from", from_);
    v.set("to", to_);
    v.set("group", group_);
    if (!groupSender_.empty()) v.set("groupSender", groupSender_);
    v.set("encrypted", encrypted_);
    v.set("timestamp", timestamp_);
    if (ext_.isObject()) v.set("ext", ext_);
    Value bodies = Value::array();
    // Each body locks its own mutex while the message's is held, so code holding a body's lock
    // must not call into its message.
    for (auto& b : bodies_) bodies.push(b->toValue(withLocalState));
    v.set("bodies", bodies);
    // These fields describe this side's copy only and stay out of the wire form.
    if (withLocalState) {
        v.set("chatter", chatter_);
        v.set("outgoing", outgoing_);
        v.set("read", read_);
        v.set("readAcked", readAcked_);
        v.set("delivery", static_cast<int>(delivery_));
    }
    return v;
}

std::shared_ptr<Message> Message::fromValue(const Value& value) {
    if (!value.isObject()) return nullptr;
    auto m = std::make_shared<Message>();
    m->id_ = value["id"].stringValue();
    m->from_ = value["from"].stringValue();
    m->to_ = value["to"].stringValue();
    // The checks work on an object nobody else has yet, so the fields are set without the lock.
    if (m->id_.empty() || m->from_.empty() || m->to_.empty()) return nullptr;
    m->group_ = value["group"].boolValue();
    m->groupSender_ = value["groupSender"].stringValue();
    m->encrypted_ = value["encrypted"].boolValue();
    m->timestamp_ = value["timestamp"].integerValue();
    if (value["ext"].isObject()) m->ext_ = value["ext"];
    for (const auto& item : value["bodies"].items()) {
        auto b = MessageBody::fromValue(item);
        // One unreadable body rejects the whole message; it is not shortened to the bodies that
        // could be read.
        if (!b) return nullptr;
        m->bodies_.push_back(std::move(b));
    }
    if (m->bodies_.empty()) return nullptr;
    m->chatter_ = value["chatter"].stringValue();
    m->outgoing_ = value["outgoing"].boolValue();
    m->read_ = value["read"].boolValue();
    m->readAcked_ = value["readAcked"].boolValue();
    long long d = value["delivery"].integerValue();
    // A number outside the enum, such as 7, becomes Pending and is never cast.
    m->delivery_ = (d >= 0 && d <= 3) ? static_cast<DeliveryState>(d) : DeliveryState::Pending;
    return m;
}

}  // namespace platform::im
