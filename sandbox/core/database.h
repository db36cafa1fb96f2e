#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;

namespace sandbox {

// The sandbox's own SQLite file. Every statement with outside data binds it
// as parameters; SQL text is only ever the features' own constants.
// One connection, for one thread at a time: each HTTP worker has its own.
class Database {
public:
    using Param = std::variant<std::nullptr_t, long long, std::string>;
    using Row = std::vector<std::optional<std::string>>;

    // Opens (creating) the file with owner-only permissions; throws
    // std::runtime_error when it cannot.
    explicit Database(const std::string& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs one or more statements without parameters (table definitions).
    void exec(std::string_view sql);
    // Runs one statement; the number of rows it changed.
    int run(std::string_view sql, std::initializer_list<Param> params = {});
    std::vector<Row> query(std::string_view sql, std::initializer_list<Param> params = {});
    // The first column of the first row, if any.
    std::optional<std::string> scalar(std::string_view sql, std::initializer_list<Param> params = {});
    long long lastInsertId() const;
    // The file it was opened on (another thread opens its own connection).
    const std::string& path() const { return path_; }

    // BEGIN … COMMIT, rolled back unless commit() ran.
    class Transaction {
    public:
        explicit Transaction(Database& db);
        ~Transaction();
        void commit();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        Database& db_;
        bool done_ = false;
    };

private:
    std::vector<Row> execute(std::string_view sql, std::initializer_list<Param> params, int* changes);
    sqlite3* db_ = nullptr;
    std::string path_;
};

}  // namespace sandbox
