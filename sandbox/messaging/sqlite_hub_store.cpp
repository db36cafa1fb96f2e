/*
 * Stores a hub's state in SQLite: load reads all the tables into a snapshot, and save writes a set
 * of changes as one transaction. Structured values are kept as archived text and turned back on
 * loading. A mutex lets one load or save at a time use the database handle. save owns the
 * transaction and calls apply for the statements, so a change set is kept whole or not at all.
 */
#include "sandbox/messaging/sqlite_hub_store.h"

#include <filesystem>

#include "platform/log/log.h"
#include "platform/messaging/database.h"

namespace sandbox {

using namespace platform::im;
using platform::logError;

namespace {

// Runs at every open; IF NOT EXISTS leaves existing tables and their rows alone. The key on
// account and seq allows one row per push, which lets INSERT OR REPLACE write the same push twice
// without a duplicate.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS im_accounts(name TEXT PRIMARY KEY, salt BLOB NOT NULL, hash BLOB NOT NULL, data TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS im_groups(id TEXT PRIMARY KEY, data TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS im_queue(account TEXT NOT NULL, seq INTEGER NOT NULL, event TEXT NOT NULL, payload TEXT NOT NULL,
                                    PRIMARY KEY(account, seq));
CREATE TABLE IF NOT EXISTS im_files(path TEXT PRIMARY KEY, data BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS im_sessions(name TEXT PRIMARY KEY, token_digest BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS im_meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);
)";

// Text that cannot be parsed becomes a default Value, so one bad row does not stop the whole load.
platform::Value unarchived(const SqlValue& v) {
    auto parsed = platform::Value::unarchive(sqlText(v));
    return parsed ? *parsed : platform::Value();
}

}  // namespace

SqliteHubStore::SqliteHubStore(std::unique_ptr<Database> db) : db_(std::move(db)) {}
SqliteHubStore::~SqliteHubStore() = default;

std::shared_ptr<SqliteHubStore> SqliteHubStore::open(const std::string& path, std::string* error) {
    auto db = Database::open(path, error);
    if (!db) return nullptr;
    // Password hashes and session digests: for the owner's eyes only.
    std::error_code ignored;
    // Replaces the mode rather than adding to it: 0644 becomes 0600. An error is ignored and the
    // store opens all the same.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, ignored);
    // One forced write per commit at most, and readers never wait for the writer.
    if (!db->execute("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;") || !db->execute(kSchema)) {
        if (error) *error = db->lastError();
        return nullptr;
    }
    return std::shared_ptr<SqliteHubStore>(new SqliteHubStore(std::move(db)));
}

// Fills the snapshot table by table and stops at the first failed query. What was read before
// stays in it, so the snapshot is complete only when this returns true.
bool SqliteHubStore::load(HubSnapshot& snapshot, std::string* error) {
    std::lock_guard l(mutex_);
    std::vector<SqlRow> rows;
    auto fail = [&] {
        if (error) *error = db_->lastError();
        return false;
    };
    if (!db_->query("SELECT name, salt, hash, data FROM im_accounts", {}, rows)) return fail();
    for (const auto& r : rows) snapshot.accounts[sqlText(r[0])] = HubAccountRecord{sqlBlob(r[1]), sqlBlob(r[2]), unarchived(r[3])};
    if (!db_->query("SELECT id, data FROM im_groups", {}, rows)) return fail();
    for (const auto& r : rows) snapshot.groups[sqlText(r[0])] = unarchived(r[1]);
    // The order matters: the rows are appended as they come, so each account's queue ends up with
    // rising sequence numbers.
    if (!db_->query("SELECT account, seq, event, payload FROM im_queue ORDER BY account, seq", {}, rows)) return fail();
    for (const auto& r : rows) {
        long long seq = sqlInteger(r[1]);
        // Skipped before the cast to unsigned, where -1 would turn into 18446744073709551615.
        if (seq <= 0) continue;
        snapshot.queues[sqlText(r[0])].push_back(Push{sqlText(r[2]), unarchived(r[3]), static_cast<std::uint64_t>(seq)});
    }
    if (!db_->query("SELECT path, data FROM im_files", {}, rows)) return fail();
    for (const auto& r : rows) snapshot.files[sqlText(r[0])] = sqlBlob(r[1]);
    if (!db_->query("SELECT name, token_digest FROM im_sessions", {}, rows)) return fail();
    for (const auto& r : rows) snapshot.sessions[sqlText(r[0])] = sqlBlob(r[1]);
    if (!db_->query("SELECT value FROM im_meta WHERE key = ?", {std::string("counters")}, rows)) return fail();
    // A new file has no such row; the snapshot's counters then stay as the caller passed them.
    if (!rows.empty()) snapshot.counters = unarchived(rows[0][0]);
    return true;
}

bool SqliteHubStore::save(const HubChanges& changes) {
    // Spares an empty commit its transaction.
    if (changes.empty()) return true;
    std::lock_guard l(mutex_);
    // IMMEDIATE takes the write lock now, so another writer on the same file shows up here, before
    // a statement has run and with nothing to roll back.
    if (!db_->execute("BEGIN IMMEDIATE")) {
        logError("messaging store: " + db_->lastError());
        return false;
    }
    // A failed statement and a failed COMMIT end the same way: logged, rolled back and reported as
    // false.
    if (apply(changes) && db_->execute("COMMIT")) return true;
    // Read before the ROLLBACK, which would replace the message with its own result.
    logError("messaging store: " + db_->lastError());
    db_->execute("ROLLBACK");
    return false;
}

// Called by save with the mutex held and a transaction open. It returns at the first failure and
// leaves undoing the earlier statements to save.
bool SqliteHubStore::apply(const HubChanges& changes) {
    // A name without a record means the account is to be deleted; groups and sessions below follow
    // the same pattern.
    for (const auto& [name, record] : changes.accounts) {
        bool ok = record ? db_->run("INSERT OR REPLACE INTO im_accounts(name, salt, hash, data) VALUES(?, ?, ?, ?)",
                                    {name, record->salt, record->passwordHash, record->data.archive()})
                         : db_->run("DELETE FROM im_accounts WHERE name = ?", {name});
        if (!ok) return false;
    }
    for (const auto& [id, data] : changes.groups) {
        bool ok = data ? db_->run("INSERT OR REPLACE INTO im_groups(id, data) VALUES(?, ?)", {id, data->archive()})
                       : db_->run("DELETE FROM im_groups WHERE id = ?", {id});
        if (!ok) return false;
    }
    // Drops go before inserts, so a push queued in the same change set after its account's queue
    // was dropped survives. The other way round it would be deleted too.
    for (const auto& account : changes.droppedQueues)
        if (!db_->run("DELETE FROM im_queue WHERE account = ?", {account})) return false;
    // The payload comes already archived, unlike the values above, and is written as it is.
    for (const auto& q : changes.queued)
        if (!db_->run("INSERT OR REPLACE INTO im_queue(account, seq, event, payload) VALUES(?, ?, ?, ?)",
                      {q.account, static_cast<long long>(q.push.seq), q.push.event, q.archivedPayload}))
            return false;
    // Confirmations go after inserts: a push with seq 5 that was queued and confirmed within one
    // change set is inserted, then deleted, and does not come back at the next load.
    for (const auto& [account, seq] : changes.confirmed)
        if (!db_->run("DELETE FROM im_queue WHERE account = ? AND seq = ?", {account, static_cast<long long>(seq)})) return false;
    // Files are added or replaced here; a change set has no way to delete one.
    for (const auto& [path, data] : changes.files)
        if (!db_->run("INSERT OR REPLACE INTO im_files(path, data) VALUES(?, ?)", {path, data})) return false;
    for (const auto& [name, digest] : changes.sessions) {
        bool ok = digest ? db_->run("INSERT OR REPLACE INTO im_sessions(name, token_digest) VALUES(?, ?)", {name, *digest})
                         : db_->run("DELETE FROM im_sessions WHERE name = ?", {name});
        if (!ok) return false;
    }
    // Absent counters mean no change, so the stored row stays. The key is the one load asks for.
    if (!changes.counters.isAbsent() &&
        !db_->run("INSERT OR REPLACE INTO im_meta(key, value) VALUES(?, ?)", {std::string("counters"), changes.counters.archive()}))
        return false;
    return true;
}

}  // namespace sandbox
