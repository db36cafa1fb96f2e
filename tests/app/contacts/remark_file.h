#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/sqlite_rows.h"

// A contact-remark file as the server's download holds it: one table of
// account, name, remark, group id and avatar path (nullopt stores NULL).
using RemarkRow = std::vector<std::optional<std::string>>;

inline void writeRemarkFile(const std::string& path, const std::vector<RemarkRow>& rows = {}) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::remove(path.c_str());
    sqliteRows(path, "CREATE TABLE remarkData(user_account varchar, user_name varchar, user_remark varchar, "
                     "group_id varchar, image varchar)");
    for (const auto& row : rows) sqliteRows(path, "INSERT INTO remarkData VALUES (?, ?, ?, ?, ?)", row);
}

// Its rows in the order written.
inline std::vector<std::vector<std::string>> readRemarkFile(const std::string& path) {
    return sqliteRows(path, "SELECT user_account, user_name, user_remark, group_id, image FROM remarkData ORDER BY rowid");
}
