/*
 * Opens its own connection for each call, binds the parameters, collects each row as text and
 * closes the connection before returning. Open and prepare failures are reported to the running
 * test and return no rows.
 */
#include "tests/support/sqlite_rows.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

std::vector<std::vector<std::string>> sqliteRows(const std::string& path, const std::string& sql,
                                                 const std::vector<std::optional<std::string>>& params) {
    std::vector<std::vector<std::string>> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << path;
        // SQLite usually hands back a handle even when opening fails, and it must still be closed;
        // closing null does nothing.
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db) << " in " << sql;
        sqlite3_close(db);
        return rows;
    }
    for (size_t i = 0; i < params.size(); ++i) {
        // SQLite numbers parameters from 1, so params[0] binds to index 1.
        if (params[i]) sqlite3_bind_text(stmt, int(i) + 1, params[i]->c_str(), -1, SQLITE_TRANSIENT);
        else sqlite3_bind_null(stmt, int(i) + 1);
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            auto text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
            // SQLite returns a null pointer for NULL, which a std::string cannot be built from.
            row.push_back(text ? text : "<NULL>");
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}
