#pragma once

#include <sqlite3.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

// One open SQLite file of the contact store. Each statement is prepared on
// first use and kept until the file closes; parameters are bound, never
// written into the statement.
class SqlFile {
public:
    using Param = std::variant<std::monostate, std::string, double>;
    using Row = std::vector<std::optional<std::string>>;

    // Null when the path is empty or the file cannot be opened (a missing
    // file is created, with its folder).
    static std::unique_ptr<SqlFile> open(const std::string& path);

    // A constant statement without parameters.
    bool exec(const char* sql);
    bool run(const std::string& sql, const std::vector<Param>& params) { return step(sql, params, nullptr); }
    // Every column is read as text; NULL gives an absent value.
    bool query(const std::string& sql, const std::vector<Param>& params, std::vector<Row>& rows) {
        return step(sql, params, &rows);
    }

    // A transaction on this connection; false when none could be started.
    bool begin() { return exec("BEGIN"); }
    bool commit();
    bool inTransaction() const { return sqlite3_get_autocommit(db_.get()) == 0; }

    const std::string& error() const { return error_; }
    void setError(std::string error) { error_ = std::move(error); }

private:
    struct DbCloser {
        void operator()(sqlite3* db) const { sqlite3_close(db); }
    };
    struct StmtFinalizer {
        void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

    explicit SqlFile(std::unique_ptr<sqlite3, DbCloser> db) : db_(std::move(db)) {}

    bool fail();
    sqlite3_stmt* statement(const std::string& sql);
    bool step(const std::string& sql, const std::vector<Param>& params, std::vector<Row>* rows);

    // Declared first, closed last: the statements are finalised before.
    std::unique_ptr<sqlite3, DbCloser> db_;
    std::unordered_map<std::string, Statement> statements_;
    std::string error_;
};
