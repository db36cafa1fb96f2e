#pragma once

#include <memory>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/messaging/database.h"
#include "platform/messaging/message.h"
#include "platform/value/value.h"

namespace platform::im {

// One account's local data in SQLite: messages by conversation, the
// conversation list with its extension dictionaries, and cached account data
// (buddies, groups, options) under keys. Safe from any thread.
class ChatStore {
public:
    struct ConversationRow {
        std::string chatter;
        bool isGroup = false;
        Value ext;
    };

    // Opens `folder`/im.db, creating the folder and the file when missing;
    // null with a reason on failure.
    static std::shared_ptr<ChatStore> open(const std::string& folder, std::string* error = nullptr);

    const std::string& folder() const { return folder_; }
    // Where downloaded and prepared attachment files go (created on open).
    std::string filesFolder() const;
    // True when the database file was there before open().
    bool existedBefore() const { return existed_; }

    // Messages. Inserting an existing id replaces it. updateMessage keeps the
    // stored read flag, which only markRead and markAllRead change.
    bool insertMessage(const Message& message);
    bool updateMessage(const Message& message);
    std::shared_ptr<Message> message(const std::string& id);
    // Reads the stored message, changes it and writes it back as one step,
    // so changes made from two threads (an acknowledgement on a worker, an
    // extension written on the main loop) never undo each other. False when
    // there is no such message.
    bool mutateMessage(const std::string& id, const std::function<void(Message&)>& change);
    // At most `limit` messages older than `beforeMs`, oldest first.
    std::vector<std::shared_ptr<Message>> messagesBefore(const std::string& chatter, long long beforeMs, int limit);
    std::shared_ptr<Message> latestMessage(const std::string& chatter);
    int unreadCount(const std::string& chatter);
    int totalUnreadCount();
    // Rows changed.
    int markAllRead(const std::string& chatter);
    bool markRead(const std::string& chatter, const std::string& id, bool read);
    bool removeMessage(const std::string& chatter, const std::string& id);
    int removeAllMessages(const std::string& chatter);

    // Conversations. ensureConversation answers true when it created one.
    bool ensureConversation(const std::string& chatter, bool isGroup);
    std::optional<ConversationRow> conversation(const std::string& chatter);
    std::vector<ConversationRow> conversations();
    bool removeConversation(const std::string& chatter, bool deleteMessages);
    bool setConversationExt(const std::string& chatter, const Value& ext);

    // Notes that the command message `id` is being handled; false when it
    // was noted before (a push the server sent again).
    bool noteHandledCommand(const std::string& id);

    // Cached account data.
    Value value(const std::string& key);
    bool setValue(const std::string& key, const Value& value);

private:
    ChatStore() = default;
    std::shared_ptr<Message> messageFromRow(const SqlRow& row);

    std::mutex mutex_;
    std::unique_ptr<Database> db_;
    std::string folder_;
    bool existed_ = false;
};

}  // namespace platform::im
