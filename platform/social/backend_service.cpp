/*
 * Stores backend objects as rows of a local SQLite table. Each find, save or remove checks the
 * configuration, takes storeMutex_, opens the database, runs its statement and closes everything
 * on return, so no connection outlives a call. The background variants run the same synchronous
 * methods on a serial worker and post the outcome to the main loop. Failures go through
 * setError(), which logs them and fills the caller's error if there is one. Where both locks are
 * needed, storeMutex_ is taken before mutex_.
 */
#include "platform/social/backend_service.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>

#include <sqlite3.h>

#include "platform/log/log.h"
#include "platform/runtime/dispatch_queue.h"
#include "platform/runtime/run_loop.h"
#include "platform/store/sandbox.h"

namespace platform {

namespace {

struct DatabaseCloser {
    // sqlite3_close() refuses to close while statements are still open. Callers therefore declare
    // the Database before the Statement, so that the statement is finalized first.
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

BackendError storeError(const std::string& what, sqlite3* db) {
    // SQLite owns the message text and may overwrite it on the next call, so it is copied into the
    // error while the connection is still open.
    return {BackendError::Code::StoreFailed, what + ": " + (db ? sqlite3_errmsg(db) : "no database")};
}

void setError(BackendError* out, BackendError error) {
    // Logged before the move below, which may empty the message. With a null `out` the log is the
    // only trace of the failure.
    logWarning("backend: " + error.message);
    if (out) *out = std::move(error);
}

Database openStore(const std::string& path, BackendError* error) {
    std::error_code ec;
    // The error code goes unread: if the directory is missing, the open below fails and reports
    // it.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                                   nullptr);
    // SQLite usually hands back a connection even when opening fails. Taking ownership before the
    // check closes it on that path too and lets storeError() read its message.
    Database db(raw);
    if (rc != SQLITE_OK) {
        setError(error, storeError("cannot open " + path, db.get()));
        return nullptr;
    }
    // When another connection holds the file locked, statements retry for up to 2 seconds before
    // they fail as busy.
    sqlite3_busy_timeout(db.get(), 2000);
    // Runs on every open and changes nothing once the table and index exist. The primary key
    // leaves out the class name, so an id is unique across all classes of one application. The
    // index begins with the two columns findObjects() filters on, followed by its main sort
    // column.
    const char* schema =
        "CREATE TABLE IF NOT EXISTS objects ("
        " app_id TEXT NOT NULL, class_name TEXT NOT NULL, object_id TEXT NOT NULL,"
        " fields TEXT NOT NULL, created_at REAL NOT NULL, updated_at REAL NOT NULL,"
        " PRIMARY KEY (app_id, object_id));"
        "CREATE INDEX IF NOT EXISTS objects_by_class ON objects (app_id, class_name, created_at);";
    if (sqlite3_exec(db.get(), schema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        setError(error, storeError("cannot create the schema", db.get()));
        return nullptr;
    }
    return db;
}

Statement prepare(sqlite3* db, const char* sql, BackendError* error) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
        setError(error, storeError("cannot prepare a statement", db));
        return nullptr;
    }
    return Statement(raw);
}

bool bindText(sqlite3_stmt* st, int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the text during the call. That is required because save()
    // and remove() bind temporary strings that are gone before the statement is stepped.
    return sqlite3_bind_text(st, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

std::string columnText(sqlite3_stmt* st, int column) {
    // The text is fetched before its byte count because fetching may convert the value and change
    // its size. Using the count keeps embedded NUL bytes, and an SQL NULL becomes an empty string.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(st, column))) : std::string();
}

// Ids only need to be unique, not secret. (OpenSSL's generator keeps state per
// thread, which the long-lived worker threads would never give back.)
std::string newObjectId() {
    // Each thread seeds its own generator once, so no lock is needed. The 64-bit number is padded
    // to 16 hex digits plus the terminator, which fills the 17 bytes: 255 gives 00000000000000ff.
    thread_local std::mt19937_64 generator{std::random_device{}()};
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(generator()));
    return text;
}

bool matches(const BackendObject& object, const BackendQuery& query) {
    // One differing field rejects the object; a query without conditions accepts every object.
    for (const auto& [key, value] : query.equalTo)
        if (!(object.fields[key] == value)) return false;
    return true;
}

}  // namespace

BackendObject BackendObject::withClassName(std::string className) {
    BackendObject o;
    o.className = std::move(className);
    o.fields = Value::object();
    return o;
}

BackendService& BackendService::shared() {
    static BackendService service;
    return service;
}

// Forgets the credentials only. The worker queue and the rows on disk stay, and become reachable
// again once the same application id is set.
void BackendService::resetShared() {
    BackendService& s = shared();
    std::lock_guard lock(s.mutex_);
    s.appId_.clear();
    s.clientKey_.clear();
}

void BackendService::setApplicationId(const std::string& appId, const std::string& clientKey) {
    std::lock_guard lock(mutex_);
    appId_ = appId;
    clientKey_ = clientKey;
}

bool BackendService::isConfigured() const {
    std::lock_guard lock(mutex_);
    return !appId_.empty() && !clientKey_.empty();
}

std::string BackendService::applicationId() const {
    std::lock_guard lock(mutex_);
    return appId_;
}

std::string BackendService::clientKey() const {
    std::lock_guard lock(mutex_);
    return clientKey_;
}

std::string BackendService::storePath() const {
    const std::string library = Sandbox::libraryPath();
    return library.empty() ? std::string() : library + "/Backend/objects.sqlite";
}

std::optional<std::vector<BackendObject>> BackendService::findObjects(const BackendQuery& query, BackendError* error) {
    const std::string appId = applicationId();
    if (!isConfigured()) {
        setError(error, {BackendError::Code::NotConfigured, "no application id and client key were given"});
        return std::nullopt;
    }
    if (query.className.empty()) {
        setError(error, {BackendError::Code::InvalidArgument, "a query needs a class name"});
        return std::nullopt;
    }
    std::lock_guard storeLock(storeMutex_);
    Database db = openStore(storePath(), error);
    if (!db) return std::nullopt;
    // Objects with the same creation stamp are ordered by rowid, so their order does not vary
    // between queries.
    Statement st = prepare(db.get(),
                           "SELECT object_id, fields, created_at, updated_at FROM objects"
                           " WHERE app_id = ?1 AND class_name = ?2 ORDER BY created_at, rowid",
                           error);
    if (!st) return std::nullopt;
    bindText(st.get(), 1, appId);
    bindText(st.get(), 2, query.className);
    std::vector<BackendObject> found;
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        BackendObject object;
        object.className = query.className;
        object.objectId = columnText(st.get(), 0);
        auto fields = Value::unarchive(columnText(st.get(), 1));
        // One damaged row costs only itself: it is logged and left out, and the query goes on.
        if (!fields || !fields->isObject()) {
            logWarning("backend: skipping unreadable object " + object.objectId);
            continue;
        }
        object.fields = std::move(*fields);
        object.createdAt = sqlite3_column_double(st.get(), 2);
        object.updatedAt = sqlite3_column_double(st.get(), 3);
        // The fields sit in a single archived column, so the conditions are tested here and not in
        // SQL. Testing before the limit makes the limit count matches, not rows read: with a limit
        // of 2 and rows failing, matching, matching, the loop stops at the third row.
        if (!matches(object, query)) continue;
        found.push_back(std::move(object));
        if (query.limit && found.size() >= *query.limit) break;
    }
    // Stopping at the limit leaves SQLITE_ROW and running out of rows leaves SQLITE_DONE. Anything
    // else is a read error, and the objects found so far are discarded.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        setError(error, storeError("query failed", db.get()));
        return std::nullopt;
    }
    return found;
}

bool BackendService::save(BackendObject& object, BackendError* error) {
    const std::string appId = applicationId();
    if (!isConfigured()) {
        setError(error, {BackendError::Code::NotConfigured, "no application id and client key were given"});
        return false;
    }
    if (object.className.empty()) {
        setError(error, {BackendError::Code::InvalidArgument, "an object needs a class name"});
        return false;
    }
    // findObjects() skips rows whose fields are not an object, so such a value is replaced by an
    // empty object, in the caller's copy as well.
    if (!object.fields.isObject()) object.fields = Value::object();
    std::lock_guard storeLock(storeMutex_);
    Database db = openStore(storePath(), error);
    if (!db) return false;
    const TimeInterval stamp = now();
    // An empty id is the sole sign of a new object. One with an id is only ever updated, never
    // inserted under that id.
    const bool inserting = object.objectId.empty();
    std::string id = inserting ? newObjectId() : object.objectId;
    if (id.empty()) {
        setError(error, {BackendError::Code::StoreFailed, "no random source for an object id"});
        return false;
    }
    // Both statements number their parameters alike, so one run of binds serves either. ?5 fills
    // both dates on an insert, but only updated_at on an update, which keeps the creation date.
    Statement st = prepare(db.get(),
                           inserting ? "INSERT INTO objects (app_id, class_name, object_id, fields, created_at, updated_at)"
                                       " VALUES (?1, ?2, ?3, ?4, ?5, ?5)"
                                     : "UPDATE objects SET fields = ?4, updated_at = ?5"
                                       " WHERE app_id = ?1 AND class_name = ?2 AND object_id = ?3",
                           error);
    if (!st) return false;
    bindText(st.get(), 1, appId);
    bindText(st.get(), 2, object.className);
    bindText(st.get(), 3, id);
    bindText(st.get(), 4, object.fields.archive());
    sqlite3_bind_double(st.get(), 5, stamp);
    if (sqlite3_step(st.get()) != SQLITE_DONE) {
        setError(error, storeError("cannot save the object", db.get()));
        return false;
    }
    // An UPDATE that matches no row still finishes with SQLITE_DONE, so the change count has to
    // reveal a missing object. An id stored under another class or application is reported as not
    // found too.
    if (!inserting && sqlite3_changes(db.get()) == 0) {
        setError(error, {BackendError::Code::NotFound, "no " + object.className + " object " + id});
        return false;
    }
    // The id and dates are set only after the row is written, so a failed save leaves them as the
    // caller had them.
    object.objectId = id;
    if (inserting) object.createdAt = stamp;
    object.updatedAt = stamp;
    return true;
}

bool BackendService::remove(const BackendObject& object, BackendError* error) {
    if (!isConfigured()) {
        setError(error, {BackendError::Code::NotConfigured, "no application id and client key were given"});
        return false;
    }
    std::lock_guard storeLock(storeMutex_);
    Database db = openStore(storePath(), error);
    if (!db) return false;
    Statement st = prepare(db.get(), "DELETE FROM objects WHERE app_id = ?1 AND class_name = ?2 AND object_id = ?3", error);
    if (!st) return false;
    bindText(st.get(), 1, applicationId());
    bindText(st.get(), 2, object.className);
    bindText(st.get(), 3, object.objectId);
    if (sqlite3_step(st.get()) != SQLITE_DONE) {
        setError(error, storeError("cannot remove the object", db.get()));
        return false;
    }
    // Deleting nothing is no SQL error either, so removing the same object twice reports NotFound
    // the second time.
    if (sqlite3_changes(db.get()) == 0) {
        setError(error, {BackendError::Code::NotFound, "no " + object.className + " object " + object.objectId});
        return false;
    }
    return true;
}

std::shared_ptr<DispatchQueue> BackendService::worker() {
    std::lock_guard lock(mutex_);
    // Created on first use under mutex_, so callers racing here share one queue. Because that
    // queue is serial, a background find sees the result of a background save queued before it.
    if (!worker_) worker_ = DispatchQueue::serial("platform.backend");
    return worker_;
}

void BackendService::findObjectsInBackground(BackendQuery query, FindHandler handler) {
    worker()->async([this, query = std::move(query), handler = std::move(handler)] {
        BackendError error{};
        auto found = findObjects(query, &error);
        // Without a handler the query has still run, and a failure has been logged.
        if (!handler) return;
        // The handler runs on the loop thread, not the worker. The block is mutable so that the
        // results can be moved out to the handler instead of copied.
        RunLoop::main().post([handler, found = std::move(found), error]() mutable {
            if (found)
                handler(std::move(*found), std::nullopt);
            else
                handler({}, error);
        });
    });
}

void BackendService::saveInBackground(BackendObject object, SaveHandler handler) {
    worker()->async([this, object = std::move(object), handler = std::move(handler)]() mutable {
        BackendError error{};
        const bool saved = save(object, &error);
        if (!handler) return;
        // The object travels back with the id and dates that save() gave it, so the handler can
        // keep it for later updates.
        RunLoop::main().post([handler, saved, object = std::move(object), error]() mutable {
            handler(saved, std::move(object), saved ? std::nullopt : std::optional<BackendError>(error));
        });
    });
}

}  // namespace platform
