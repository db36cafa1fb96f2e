#pragma once

#include <cstddef>
#include <initializer_list>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

namespace platform::im {

// A value bound to or read from an SQL statement (bytes are a blob).
using SqlBlob = std::vector<std::uint8_t>;
using SqlValue = std::variant<std::nullptr_t, long long, double, std::string, SqlBlob>;
using SqlRow = std::vector<SqlValue>;

// A small RAII wrapper over one SQLite connection. Values only ever reach
// SQL as bound parameters; the statement texts are constants of the caller.
// Not thread-safe: the owner serialises access.
class Database {
public:
    // Opens (creating when missing) the file; null with a reason on failure.
    static std::unique_ptr<Database> open(const std::string& path, std::string* error = nullptr);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs a constant statement list without parameters (schema set-up).
    bool execute(const char* sql);
    // Runs one statement with bound parameters; false on any failure.
    bool run(const char* sql, const std::vector<SqlValue>& params = {});
    // Rows of one query with bound parameters; false on failure (rows then empty).
    bool query(const char* sql, const std::vector<SqlValue>& params, std::vector<SqlRow>& rows);
    // Rows changed by the last run().
    int changes() const;
    const std::string& lastError() const { return lastError_; }

private:
    explicit Database(sqlite3* db) : db_(db) {}
    sqlite3* db_;
    std::string lastError_;
};

// Column readers that tolerate the other types.
std::string sqlText(const SqlValue& v);
long long sqlInteger(const SqlValue& v);
// A blob's bytes, or a text's; empty otherwise.
SqlBlob sqlBlob(const SqlValue& v);

}  // namespace platform::im
