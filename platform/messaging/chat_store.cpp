/*
 * Keeps one account's messages, conversations, cached values and handled command ids in a single
 * SQLite connection. Methods that touch the database take `mutex_` and hold it across a statement
 * and the `changes()` or `lastError()` that reports on it, because those answers belong to the
 * latest statement on the connection. A message is stored as an archived value in `data`, while
 * its read flag lives in the `is_read` column; reading a message joins the two again. Failures
 * come back as false, null, zero or an empty result rather than as exceptions raised here.
 */
#include "platform/messaging/chat_store.h"

#include <filesystem>

#include "platform/log/log.h"

namespace platform::im {

namespace fs = std::filesystem;

namespace {

// Runs at each open, hence the IF NOT EXISTS clauses. With WAL and synchronous NORMAL a power cut
// may lose the last commits but does not corrupt the file. `n` in `handled_commands` is SQLite's
// rowid, so it rises with arrival and tells old ids from new.
constexpr const char* kSchema =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=NORMAL;"
    "CREATE TABLE IF NOT EXISTS messages(id TEXT PRIMARY KEY, chatter TEXT NOT NULL, "
    "timestamp INTEGER NOT NULL, is_read INTEGER NOT NULL, data TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS messages_by_chatter ON messages(chatter, timestamp);"
    // The unread rows alone: marking a conversation read and counting its
    // unread messages touch only them, not every stored message.
    "CREATE INDEX IF NOT EXISTS messages_unread ON messages(chatter) WHERE is_read = 0;"
    "CREATE TABLE IF NOT EXISTS conversations(chatter TEXT PRIMARY KEY, is_group INTEGER NOT NULL, ext TEXT);"
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS handled_commands(n INTEGER PRIMARY KEY, id TEXT NOT NULL UNIQUE);";

// A redelivered command comes among the pushes its server did not see
// confirmed, so the latest few thousand ids are enough to know it again.
constexpr long long kKeptCommandIds = 5000;

}  // namespace

std::shared_ptr<ChatStore> ChatStore::open(const std::string& folder, std::string* error) {
    std::error_code ec;
    // Creating the subfolder also creates `folder` and its parents; folders that are already there
    // are no error.
    fs::create_directories(fs::path(folder) / "files", ec);
    if (ec) {
        if (error) *error = "cannot create " + folder + ": " + ec.message();
        return nullptr;
    }
    std::string path = (fs::path(folder) / "im.db").string();
    // Must be asked before the database is opened, since opening creates the file and the answer
    // would then be true for a new account too.
    bool existed = fs::exists(path, ec);
    std::string why;
    auto db = Database::open(path, &why);
    if (!db || !db->execute(kSchema)) {
        if (error) *error = db ? db->lastError() : why;
        return nullptr;
    }
    // The constructor is private, so `make_shared` could not call it.
    std::shared_ptr<ChatStore> store(new ChatStore());
    store->db_ = std::move(db);
    store->folder_ = folder;
    store->existed_ = existed;
    return store;
}

std::string ChatStore::filesFolder() const { return (fs::path(folder_) / "files").string(); }

// Expects the columns `data`, `is_read` in that order, so the SELECTs that feed it must keep it.
// The column overrides whatever flag the archived data carries. Null means the data could not be
// decoded.
std::shared_ptr<Message> ChatStore::messageFromRow(const SqlRow& row) {
    if (row.size() < 2) return nullptr;
    auto value = Value::unarchive(sqlText(row[0]));
    if (!value) return nullptr;
    auto m = Message::fromValue(*value);
    if (m) m->setIsRead(sqlInteger(row[1]) != 0);
    return m;
}

bool ChatStore::insertMessage(const Message& message) {
    std::string chatter = message.conversationChatter();
    std::lock_guard l(mutex_);
    // REPLACE deletes the old row and inserts a new one, so a replaced message takes its read flag
    // from `message` and sorts after others with the same timestamp, where rowid decides. No
    // conversation row is added here; that is left to `ensureConversation`.
    bool ok = db_->run("INSERT OR REPLACE INTO messages(id, chatter, timestamp, is_read, data) VALUES(?, ?, ?, ?, ?)",
                       {message.messageId(), chatter, message.timestamp(), static_cast<long long>(message.isRead()),
                        message.toValue(true).archive()});
    if (!ok) logError("messaging store: cannot write a message: " + db_->lastError());
    return ok;
}

bool ChatStore::updateMessage(const Message& message) {
    std::lock_guard l(mutex_);
    // Only `data` is written. The `chatter` and `timestamp` columns that queries filter and sort
    // by keep the values from the insert.
    bool ok = db_->run("UPDATE messages SET data = ? WHERE id = ?", {message.toValue(true).archive(), message.messageId()});
    return ok && db_->changes() > 0;
}

bool ChatStore::mutateMessage(const std::string& id, const std::function<void(Message&)>& change) {
    std::lock_guard l(mutex_);
    std::vector<SqlRow> rows;
    if (!db_->query("SELECT data, is_read FROM messages WHERE id = ?", {id}, rows) || rows.empty()) return false;
    auto stored = messageFromRow(rows.front());
    if (!stored) return false;
    // The callback runs with `mutex_` held, and a `std::mutex` cannot be locked twice by one
    // thread, so `change` must not call back into this store. A read flag it sets does not reach
    // the `is_read` column.
    change(*stored);
    bool ok = db_->run("UPDATE messages SET data = ? WHERE id = ?", {stored->toValue(true).archive(), id});
    return ok && db_->changes() > 0;
}

std::shared_ptr<Message> ChatStore::message(const std::string& id) {
    std::lock_guard l(mutex_);
    std::vector<SqlRow> rows;
    if (!db_->query("SELECT data, is_read FROM messages WHERE id = ?", {id}, rows) || rows.empty()) return nullptr;
    return messageFromRow(rows.front());
}

std::vector<std::shared_ptr<Message>> ChatStore::messagesBefore(const std::string& chatter, long long beforeMs, int limit) {
    std::vector<std::shared_ptr<Message>> out;
    // SQLite takes a negative LIMIT as no limit, so without this check -1 would load the whole
    // conversation.
    if (limit <= 0) return out;
    std::vector<SqlRow> rows;
    {
        std::lock_guard l(mutex_);
        // Sorting newest first makes LIMIT keep the messages nearest to `beforeMs`. With
        // timestamps 10, 20, 30 and 40, `beforeMs` 40 and `limit` 2, the rows are 30, 20 and the
        // result is 20, 30.
        db_->query("SELECT data, is_read FROM messages WHERE chatter = ? AND timestamp < ? "
                   "ORDER BY timestamp DESC, rowid DESC LIMIT ?",
                   {chatter, beforeMs, static_cast<long long>(limit)}, rows);
    }
    // Walks backwards to give oldest first. Rows that cannot be decoded are dropped, so a page
    // shorter than `limit` does not prove that the history has ended.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (auto m = messageFromRow(*it)) out.push_back(std::move(m));
    return out;
}

std::shared_ptr<Message> ChatStore::latestMessage(const std::string& chatter) {
    std::lock_guard l(mutex_);
    std::vector<SqlRow> rows;
    // Same order as in `messagesBefore`, so both agree on which of two messages with equal
    // timestamps is the later one.
    if (!db_->query("SELECT data, is_read FROM messages WHERE chatter = ? ORDER BY timestamp DESC, rowid DESC LIMIT 1",
                    {chatter}, rows) ||
        rows.empty())
        return nullptr;
    return messageFromRow(rows.front());
}

int ChatStore::unreadCount(const std::string& chatter) {
    std::lock_guard l(mutex_);
    std::vector<SqlRow> rows;
    if (!db_->query("SELECT COUNT(*) FROM messages WHERE chatter = ? AND is_read = 0", {chatter}, rows) || rows.empty())
        return 0;
    return static_cast<int>(sqlInteger(rows.front().front()));
}

int ChatStore::totalUnreadCount() {
    std::lock_guard l(mutex_);
    std::vector<SqlRow> rows;
    // Counts only messages whose conversation is listed. With 3 unread in one listed conversation
    // and 2 left behind by `removeConversation(chatter, false)`, the total is 3, though
    // `unreadCount` still gives 2 for the removed one.
    if (!db_->query("SELECT COUNT(*) FROM messages WHERE is_read = 0 AND chatter IN (SELECT chatter FROM conversations)",
                    {}, rows) ||
        rows.empty())
        return 0;
    return static_cast<int>(sqlInteger(rows.front().front()));
}

int ChatStore::markAllRead(const std::string& chatter) {
    std::lock_guard l(mutex_);
    // The `is_read = 0` condition makes the result the number of messages newly read: 3 for a
    // conversation of 10 with 3 unread.
    if (!db_->run("UPDATE messages SET is_read = 1 WHERE chatter = ? AND is_read = 0", {chatter})) return 0;
    return db_->changes();
}

bool ChatStore::markRead(const std::string& chatter, const std::string& id, bool read) {
    std::lock_guard l(mutex_);
    // SQLite counts matched rows, so this is true for an existing message even if the flag already
    // had that value.
    return db_->run("UPDATE messages SET is_read = ? WHERE chatter = ? AND id = ?",
                    {static_cast<long long>(read), chatter, id}) &&
           db_->changes() > 0;
}

bool ChatStore::removeMessage(const std::string& chatter, const std::string& id) {
    std::lock_guard l(mutex_);
    return db_->run("DELETE FROM messages WHERE chatter = ? AND id = ?", {chatter, id}) && db_->changes() > 0;
}

int ChatStore::removeAllMessages(const std::string& chatter) {
    std::lock_guard l(mutex_);
    if (!db_->run("DELETE FROM messages WHERE chatter = ?", {chatter})) return 0;
    return db_->changes();
}

bool ChatStore::ensureConversation(const std::string& chatter, bool isGroup) {
    std::lock_guard l(mutex_);
    // IGNORE leaves an existing row as it is, so a different `isGroup` or the stored `ext` is not
    // overwritten, and the zero change count yields false.
    return db_->run("INSERT OR IGNORE INTO conversations(chatter, is_group, ext) VALUES(?, ?, NULL)",
                    {chatter, static_cast<long long>(isGroup)}) &&
           db_->changes() > 0;
}

std::optional<ChatStore::ConversationRow> ChatStore::conversation(const std::string& chatter) {
    std::lock_guard l(mutex_);
    std::vector<SqlRow> rows;
    if (!db_->query("SELECT chatter, is_group, ext FROM conversations WHERE chatter = ?", {chatter}, rows) || rows.empty())
        return std::nullopt;
    ConversationRow row{sqlText(rows[0][0]), sqlInteger(rows[0][1]) != 0, {}};
    // A missing or undecodable `ext`, or one that is not an object, leaves `row.ext`
    // default-constructed.
    if (auto ext = Value::unarchive(sqlText(rows[0][2])); ext && ext->isObject()) row.ext = *ext;
    return row;
}

std::vector<ChatStore::ConversationRow> ChatStore::conversations() {
    std::vector<SqlRow> rows;
    {
        std::lock_guard l(mutex_);
        // Rowid order is the order in which the conversations were created.
        db_->query("SELECT chatter, is_group, ext FROM conversations ORDER BY rowid", {}, rows);
    }
    std::vector<ConversationRow> out;
    for (const auto& r : rows) {
        ConversationRow row{sqlText(r[0]), sqlInteger(r[1]) != 0, {}};
        if (auto ext = Value::unarchive(sqlText(r[2])); ext && ext->isObject()) row.ext = *ext;
        out.push_back(std::move(row));
    }
    return out;
}

bool ChatStore::removeConversation(const std::string& chatter, bool deleteMessages) {
    std::lock_guard l(mutex_);
    // The count is read before the second DELETE replaces it. The result speaks of the
    // conversation row alone; messages are deleted even if there was no such row.
    bool removed = db_->run("DELETE FROM conversations WHERE chatter = ?", {chatter}) && db_->changes() > 0;
    if (deleteMessages) db_->run("DELETE FROM messages WHERE chatter = ?", {chatter});
    return removed;
}

bool ChatStore::setConversationExt(const std::string& chatter, const Value& ext) {
    std::lock_guard l(mutex_);
    // Anything but an object clears the column to NULL.
    SqlValue stored = ext.isObject() ? SqlValue(ext.archive()) : SqlValue(nullptr);
    return db_->run("UPDATE conversations SET ext = ? WHERE chatter = ?", {stored, chatter}) && db_->changes() > 0;
}

bool ChatStore::noteHandledCommand(const std::string& id) {
    // An empty id cannot tell one command from another, so such commands are let through each
    // time.
    if (id.empty()) return true;
    std::lock_guard l(mutex_);
    if (!db_->run("INSERT OR IGNORE INTO handled_commands(id) VALUES(?)", {id})) {
        logError("messaging store: cannot note a command: " + db_->lastError());
        return true;  // better handled twice than never
    }
    // The UNIQUE constraint made the insert a no-op: the id is known already.
    if (db_->changes() == 0) return false;
    // Keeps the newest ids: when the highest `n` is 5003, rows 1 to 3 go and 5000 stay.
    db_->run("DELETE FROM handled_commands WHERE n <= (SELECT MAX(n) FROM handled_commands) - ?", {kKeptCommandIds});
    return true;
}

Value ChatStore::value(const std::string& key) {
    std::lock_guard l(mutex_);
    std::vector<SqlRow> rows;
    if (!db_->query("SELECT value FROM kv WHERE key = ?", {key}, rows) || rows.empty()) return {};
    auto v = Value::unarchive(sqlText(rows[0][0]));
    return v ? *v : Value();
}

bool ChatStore::setValue(const std::string& key, const Value& value) {
    std::lock_guard l(mutex_);
    // An absent value removes the key, so a later `value(key)` returns a default `Value`, as for a
    // key never set.
    if (value.isAbsent()) return db_->run("DELETE FROM kv WHERE key = ?", {key});
    return db_->run("INSERT OR REPLACE INTO kv(key, value) VALUES(?, ?)", {key, value.archive()});
}

}  // namespace platform::im
