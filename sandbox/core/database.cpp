/*
 * Wraps one SQLite connection and turns its errors into std::runtime_error. The run, query and
 * scalar calls all pass through execute, which prepares, binds, steps and collects the rows as
 * text. Transaction brackets several such calls on the same connection and rolls back unless
 * committed.
 */
#include "sandbox/core/database.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <stdexcept>

namespace sandbox {

namespace {

struct StatementFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};

}  // namespace

Database::Database(const std::string& path) : path_(path) {
    // Owner-only from the first byte: the file holds password hashes and tokens.
    const mode_t previous = ::umask(077);
    const int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    ::umask(previous);
    if (rc != SQLITE_OK) {
        // SQLite may hand back a handle even when opening fails; the message must be copied from
        // it before the close. The destructor does not run after a throwing constructor, so the
        // close happens here.
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("cannot open " + path + ": " + message);
    }
    // Workers write one at a time; a writer waits its turn rather than fail.
    sqlite3_busy_timeout(db_, 5000);
    // Defensive mode makes SQLite refuse SQL features that can deliberately corrupt the file.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // WAL: readers never wait for the writer; NORMAL: one forced write per checkpoint, not per commit.
    exec("PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;");
}

Database::~Database() { sqlite3_close(db_); }

void Database::exec(std::string_view sql) {
    char* message = nullptr;
    // sqlite3_exec needs a terminated string, which a string_view does not promise.
    const std::string text(sql);
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::string error = message ? message : "unknown error";
        sqlite3_free(message);
        throw std::runtime_error("SQL failed: " + error);
    }
}

std::vector<Database::Row> Database::execute(std::string_view sql, std::initializer_list<Param> params,
                                             int* changes) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("SQL does not prepare: ") + sqlite3_errmsg(db_));
    // Owns the statement from here on, so each later throw still finalizes it.
    std::unique_ptr<sqlite3_stmt, StatementFinalizer> stmt(raw);
    // SQLite counts parameters from 1 but result columns from 0.
    int index = 1;
    for (const Param& param : params) {
        int rc = SQLITE_OK;
        if (std::holds_alternative<std::nullptr_t>(param)) {
            rc = sqlite3_bind_null(raw, index);
        } else if (const auto* number = std::get_if<long long>(&param)) {
            rc = sqlite3_bind_int64(raw, index, *number);
        } else {
            const auto& text = std::get<std::string>(param);
            // SQLITE_TRANSIENT makes SQLite take its own copy of the text.
            rc = sqlite3_bind_text(raw, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK) throw std::runtime_error(std::string("SQL bind failed: ") + sqlite3_errmsg(db_));
        ++index;
    }
    std::vector<Row> rows;
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        Row row;
        const int columns = sqlite3_column_count(raw);
        for (int c = 0; c < columns; ++c) {
            // NULL becomes an empty optional, so callers can tell it from an empty string.
            if (sqlite3_column_type(raw, c) == SQLITE_NULL) {
                row.emplace_back();
            } else {
                // The text call comes first because it may convert the value; the byte count then
                // fits the converted text, and zero bytes inside it survive.
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, c));
                row.emplace_back(std::string(text, static_cast<size_t>(sqlite3_column_bytes(raw, c))));
            }
        }
        rows.push_back(std::move(row));
    }
    // The loop also ends on errors, such as a lock still held after the busy timeout.
    if (rc != SQLITE_DONE) throw std::runtime_error(std::string("SQL failed: ") + sqlite3_errmsg(db_));
    // SQLite updates this count for INSERT, UPDATE and DELETE only; after other statements it
    // still holds an earlier number.
    if (changes) *changes = sqlite3_changes(db_);
    return rows;
}

int Database::run(std::string_view sql, std::initializer_list<Param> params) {
    int changes = 0;
    execute(sql, params, &changes);
    return changes;
}

std::vector<Database::Row> Database::query(std::string_view sql, std::initializer_list<Param> params) {
    return execute(sql, params, nullptr);
}

std::optional<std::string> Database::scalar(std::string_view sql, std::initializer_list<Param> params) {
    auto rows = execute(sql, params, nullptr);
    // No row gives nullopt, and so does a NULL in the first column.
    if (rows.empty() || rows.front().empty()) return std::nullopt;
    return rows.front().front();
}

long long Database::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }

// IMMEDIATE takes the write lock at once, so no other connection can write between this
// transaction's reads and its writes.
Database::Transaction::Transaction(Database& db) : db_(db) { db_.exec("BEGIN IMMEDIATE"); }

Database::Transaction::~Transaction() {
    if (done_) return;
    try {
        db_.exec("ROLLBACK");
    } catch (...) {
        // Nothing more to undo.
    }
}

void Database::Transaction::commit() {
    db_.exec("COMMIT");
    // Set only after COMMIT succeeded; if it throws, the destructor still rolls back.
    done_ = true;
}

}  // namespace sandbox
