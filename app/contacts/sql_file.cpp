/*
 * Wraps an SQLite connection so that callers pass SQL text and values and get back success flags
 * and text rows. Both run and query go through step, which fetches the cached statement, binds,
 * steps to the end and rewinds it for the next use. Failures return false and leave their message
 * in error_, which a later success does not clear. One cached statement serves every call with the
 * same text, so a call must finish before that text is used again.
 */
#include "app/contacts/sql_file.h"

#include <filesystem>
#include <system_error>

std::unique_ptr<SqlFile> SqlFile::open(const std::string& path) {
    if (path.empty()) return nullptr;
    std::error_code ec;
    // The error_code form does not throw; if the folder cannot be made, the open below fails and
    // reports it through the null result.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite usually hands out a handle even when opening fails, so it is owned before rc is
    // checked; otherwise the early return would leak it.
    std::unique_ptr<sqlite3, DbCloser> db(raw);
    if (rc != SQLITE_OK) return nullptr;
    return std::unique_ptr<SqlFile>(new SqlFile(std::move(db)));
}

bool SqlFile::exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error_ = message ? message : sqlite3_errmsg(db_.get());
    // The message is allocated by SQLite and must be released with its own function, after the
    // text has been copied into error_.
    sqlite3_free(message);
    return false;
}

bool SqlFile::commit() {
    if (exec("COMMIT")) return true;
    // The rollback may fail as well and overwrite error_, so the reason for the failed commit is
    // saved and put back.
    std::string failure = error_;
    exec("ROLLBACK");
    error_ = std::move(failure);
    return false;
}

bool SqlFile::fail() {
    error_ = sqlite3_errmsg(db_.get());
    return false;
}

// A statement that does not prepare (a missing table) is not kept, so each
// use fails alike.
sqlite3_stmt* SqlFile::statement(const std::string& sql) {
    auto found = statements_.find(sql);
    if (found != statements_.end()) return found->second.get();
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_.get(), sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return nullptr;
    }
    // The key is the exact SQL text. The map keeps ownership, so the returned pointer stays valid
    // until this object is destroyed.
    statements_.emplace(sql, Statement(raw));
    return raw;
}

bool SqlFile::step(const std::string& sql, const std::vector<Param>& params, std::vector<Row>* rows) {
    if (rows) rows->clear();
    sqlite3_stmt* stmt = statement(sql);
    if (!stmt) return fail();
    // The parameters are bound without copies: they outlive the steps,
    // and the bindings are cleared before returning.
    struct Rewind {
        sqlite3_stmt* s;
        // Runs on every return below, including failed binds. fail() has already copied the error
        // text by then, and without the reset the cached statement could stay active and hold its
        // lock.
        ~Rewind() {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
    } rewind{stmt};
    // SQLite numbers parameters from 1: {"a", monostate, 2.0} binds text to the first, NULL to the
    // second and a double to the third.
    int index = 1;
    for (const auto& p : params) {
        int rc = SQLITE_OK;
        if (auto s = std::get_if<std::string>(&p))
            rc = sqlite3_bind_text(stmt, index, s->data(), static_cast<int>(s->size()), SQLITE_STATIC);
        else if (auto d = std::get_if<double>(&p))
            rc = sqlite3_bind_double(stmt, index, *d);
        else
            rc = sqlite3_bind_null(stmt, index);
        if (rc != SQLITE_OK) return fail();
        ++index;
    }
    for (;;) {
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) return true;
        if (rc != SQLITE_ROW) {
            // Rows gathered before the error are dropped, so a failed query never leaves a partial
            // result.
            if (rows) rows->clear();
            return fail();
        }
        if (!rows) continue;
        Row row;
        int n = sqlite3_column_count(stmt);
        row.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            if (sqlite3_column_type(stmt, i) == SQLITE_NULL) {
                row.emplace_back(std::nullopt);
                continue;
            }
            auto text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            // The length is asked after the text, because reading as text may convert the value
            // and change its byte count. Using it also keeps embedded zero bytes.
            int len = sqlite3_column_bytes(stmt, i);
            row.emplace_back(text ? std::string(text, static_cast<size_t>(len)) : std::string());
        }
        rows->push_back(std::move(row));
    }
}
