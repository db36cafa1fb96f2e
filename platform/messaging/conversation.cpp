/*
 * Reads and changes one conversation's messages by passing each request to the account's ChatStore
 * under the chatter's name. The store is held weakly, so a method first locks it, which keeps it
 * alive for that one call; once it is gone, reads come back empty and writes return false or 0.
 * Writes that can alter the unread count end in changed(), which calls the observer at once on the
 * calling thread.
 */
#include "platform/messaging/conversation.h"

#include "platform/messaging/chat_store.h"

namespace platform::im {

Conversation::Conversation(std::string chatter, bool isGroup, std::weak_ptr<ChatStore> store,
                           std::weak_ptr<ConversationObserver> observer)
    : chatter_(std::move(chatter)), isGroup_(isGroup), store_(std::move(store)), observer_(std::move(observer)) {}

void Conversation::changed(bool unreadChanged) {
    if (!unreadChanged) return;
    if (auto o = observer_.lock()) o->conversationUnreadCountChanged();
}

Value Conversation::ext() const {
    auto store = store_.lock();
    if (!store) return {};
    auto row = store->conversation(chatter_);
    return row ? row->ext : Value();
}

bool Conversation::setExt(const Value& ext) {
    auto store = store_.lock();
    if (!store) return false;
    // The extension is kept in the conversation's row, so that row has to exist before the write;
    // ext() reads it back from there.
    store->ensureConversation(chatter_, isGroup_);
    return store->setConversationExt(chatter_, ext);
}

std::shared_ptr<Message> Conversation::latestMessage() const {
    auto store = store_.lock();
    return store ? store->latestMessage(chatter_) : nullptr;
}

int Conversation::unreadMessagesCount() const {
    auto store = store_.lock();
    return store ? store->unreadCount(chatter_) : 0;
}

bool Conversation::markAllMessagesAsRead() {
    auto store = store_.lock();
    if (!store) return false;
    bool any = store->markAllRead(chatter_) > 0;
    changed(any);
    return any;
}

bool Conversation::markMessageWithId(const std::string& messageId, bool asRead) {
    auto store = store_.lock();
    if (!store) return false;
    auto m = store->message(messageId);
    // The lookup takes just an id, so a message of another conversation is turned away here.
    if (!m || m->conversationChatter() != chatter_) return false;
    // A message already in the wanted state counts as success: marking a read message as read
    // returns true, with no write and no notice.
    if (m->isRead() == asRead) return true;
    bool ok = store->markRead(chatter_, messageId, asRead);
    changed(ok);
    return ok;
}

std::vector<std::shared_ptr<Message>> Conversation::loadMessagesBefore(long long beforeMs, int limit) const {
    auto store = store_.lock();
    return store ? store->messagesBefore(chatter_, beforeMs, limit) : std::vector<std::shared_ptr<Message>>{};
}

std::shared_ptr<Message> Conversation::loadMessage(const std::string& messageId) const {
    auto store = store_.lock();
    if (!store) return nullptr;
    auto m = store->message(messageId);
    return (m && m->conversationChatter() == chatter_) ? m : nullptr;
}

bool Conversation::removeMessageWithId(const std::string& messageId) {
    auto store = store_.lock();
    if (!store) return false;
    auto m = store->message(messageId);
    // Read before the delete, while the message can still be asked. Removing a read message
    // returns true without a notice.
    bool wasUnread = m && !m->isRead();
    bool ok = store->removeMessage(chatter_, messageId);
    changed(ok && wasUnread);
    return ok;
}

int Conversation::removeAllMessages() {
    auto store = store_.lock();
    if (!store) return 0;
    // Also taken before the delete. Removing 5 messages of which 2 are unread returns 5 and
    // notifies; if all were read, it returns 5 silently.
    bool hadUnread = store->unreadCount(chatter_) > 0;
    int n = store->removeAllMessages(chatter_);
    changed(hadUnread && n > 0);
    return n;
}

}  // namespace platform::im
