#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/messaging/message.h"
#include "platform/value/value.h"

namespace platform::im {

class ChatStore;

// What a conversation tells its client when its messages change.
class ConversationObserver {
public:
    virtual ~ConversationObserver() = default;
    virtual void conversationUnreadCountChanged() = 0;
};

// The messages exchanged with one account or in one group, as kept in the
// signed-in account's local store. A conversation object stays bound to the
// store of the account it came from: after a log-off its operations find
// nothing and change nothing. Safe from any thread.
class Conversation {
public:
    Conversation(std::string chatter, bool isGroup, std::weak_ptr<ChatStore> store,
                 std::weak_ptr<ConversationObserver> observer);

    // The other account, or the group id.
    const std::string& chatter() const { return chatter_; }
    bool isGroup() const { return isGroup_; }

    // The stored extension dictionary (an object, or absent); setExt stores it.
    Value ext() const;
    bool setExt(const Value& ext);

    std::shared_ptr<Message> latestMessage() const;
    int unreadMessagesCount() const;
    // True when any message changed.
    bool markAllMessagesAsRead();
    bool markMessageWithId(const std::string& messageId, bool asRead);
    // At most `limit` messages older than `beforeMs` (milliseconds since
    // 1970), oldest first.
    std::vector<std::shared_ptr<Message>> loadMessagesBefore(long long beforeMs, int limit) const;
    std::shared_ptr<Message> loadMessage(const std::string& messageId) const;
    bool removeMessageWithId(const std::string& messageId);
    // Number removed.
    int removeAllMessages();

private:
    void changed(bool unreadChanged);
    const std::string chatter_;
    const bool isGroup_;
    std::weak_ptr<ChatStore> store_;
    std::weak_ptr<ConversationObserver> observer_;
};

}  // namespace platform::im
