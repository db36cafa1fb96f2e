/*
 * Runs SQL on one SQLite connection and converts between SQLite's column types and SqlValue.
 * Statements with parameters go through query(), which prepares, binds, steps to the end and
 * copies each row out; run() is the same path with the rows thrown away. A failure returns false
 * and leaves its text in lastError_, which a later success does not clear. The connection is
 * opened without SQLite's own locking, so calls must not overlap.
 */
#include "platform/messaging/database.h"

#include <sqlite3.h>

namespace platform::im {

namespace {

// Finalizes the statement on every way out of query(); sqlite3_close() refuses to close a
// connection that still has unfinalized statements.
struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// SQLite numbers parameters from 1, so params[0] goes to the first placeholder. A value too many
// fails with a range error, while placeholders left over stay NULL. SQLITE_TRANSIENT makes SQLite
// copy text and blobs, so they need not outlive the bind.
bool bindAll(sqlite3_stmt* stmt, const std::vector<SqlValue>& params) {
    int index = 1;
    for (const auto& p : params) {
        int rc = SQLITE_OK;
        if (std::holds_alternative<std::nullptr_t>(p)) rc = sqlite3_bind_null(stmt, index);
        else if (auto i = std::get_if<long long>(&p)) rc = sqlite3_bind_int64(stmt, index, *i);
        else if (auto d = std::get_if<double>(&p)) rc = sqlite3_bind_double(stmt, index, *d);
        else if (auto b = std::get_if<SqlBlob>(&p)) rc = sqlite3_bind_blob64(stmt, index, b->data(), b->size(), SQLITE_TRANSIENT);
        else {
            const auto& s = std::get<std::string>(p);
            rc = sqlite3_bind_text(stmt, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK) return false;
        ++index;
    }
    return true;
}

}  // namespace

std::unique_ptr<Database> Database::open(const std::string& path, std::string* error) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle that holds the reason, so the message is
        // copied before the close. Closing a null handle does nothing.
        if (error) *error = db ? sqlite3_errmsg(db) : "cannot open database";
        sqlite3_close(db);
        return nullptr;
    }
    // Lets a statement wait up to 2000 ms for another connection's lock before it fails as busy.
    sqlite3_busy_timeout(db, 2000);
    return std::unique_ptr<Database>(new Database(db));
}

Database::~Database() { sqlite3_close(db_); }

bool Database::execute(const char* sql) {
    char* message = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        // SQLite allocated this text, so it is copied first and then released with sqlite3_free().
        lastError_ = message ? message : "exec failed";
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool Database::run(const char* sql, const std::vector<SqlValue>& params) {
    std::vector<SqlRow> ignored;
    return query(sql, params, ignored);
}

bool Database::query(const char* sql, const std::vector<SqlValue>& params, std::vector<SqlRow>& rows) {
    rows.clear();
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &raw, nullptr) != SQLITE_OK) {
        lastError_ = sqlite3_errmsg(db_);
        return false;
    }
    StatementPtr stmt(raw);
    if (!bindAll(raw, params)) {
        lastError_ = sqlite3_errmsg(db_);
        return false;
    }
    for (;;) {
        int rc = sqlite3_step(raw);
        if (rc == SQLITE_DONE) return true;
        if (rc != SQLITE_ROW) {
            lastError_ = sqlite3_errmsg(db_);
            // An error can come after some rows were read; they are dropped so that a caller never
            // sees a partial result.
            rows.clear();
            return false;
        }
        SqlRow row;
        int n = sqlite3_column_count(raw);
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(raw, i)) {
            case SQLITE_INTEGER: row.emplace_back(static_cast<long long>(sqlite3_column_int64(raw, i))); break;
            case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(raw, i)); break;
            case SQLITE_NULL: row.emplace_back(nullptr); break;
            case SQLITE_BLOB: {
                // The pointer holds only until the next step, hence the copy. SQLite returns null
                // for a zero-length blob, which becomes an empty SqlBlob.
                auto bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(raw, i));
                int len = sqlite3_column_bytes(raw, i);
                row.emplace_back(bytes ? SqlBlob(bytes, bytes + len) : SqlBlob());
                break;
            }
            default: {
                auto text = reinterpret_cast<const char*>(sqlite3_column_text(raw, i));
                // Using the byte length keeps text with embedded zero bytes whole.
                int len = sqlite3_column_bytes(raw, i);
                row.emplace_back(text ? std::string(text, static_cast<size_t>(len)) : std::string());
            }
            }
        }
        rows.push_back(std::move(row));
    }
}

// SELECT statements leave this count as it was, so read it straight after the write it concerns.
int Database::changes() const { return sqlite3_changes(db_); }

// Doubles get six decimals, so 1.5 reads as "1.500000". NULL and blobs give an empty string.
std::string sqlText(const SqlValue& v) {
    if (auto s = std::get_if<std::string>(&v)) return *s;
    if (auto i = std::get_if<long long>(&v)) return std::to_string(*i);
    if (auto d = std::get_if<double>(&v)) return std::to_string(*d);
    return {};
}

// Doubles lose their fraction: 2.9 gives 2 and -2.9 gives -2. Text is read up to its first
// non-digit, so "12ab" gives 12; text without a leading number, or out of range, gives 0.
long long sqlInteger(const SqlValue& v) {
    if (auto i = std::get_if<long long>(&v)) return *i;
    if (auto d = std::get_if<double>(&v)) return static_cast<long long>(*d);
    if (auto s = std::get_if<std::string>(&v)) {
        try { return std::stoll(*s); } catch (...) { return 0; }
    }
    return 0;
}

SqlBlob sqlBlob(const SqlValue& v) {
    if (auto b = std::get_if<SqlBlob>(&v)) return *b;
    if (auto s = std::get_if<std::string>(&v)) return SqlBlob(s->begin(), s->end());
    return {};
}

}  // namespace platform::im
