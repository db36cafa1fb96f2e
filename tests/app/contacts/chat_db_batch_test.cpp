// The batch calls of the contact store against the plain road they replace:
// every row its own statement on its own connection, committed alone. Both
// run on copies of the same remark file, failing rows included, and must
// leave the same rows and log the same lines.
#include <sqlite3.h>

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "tests/app/contacts/contacts_fixture.h"

namespace {

// SQLite's own error text is appended to these prefixes, so a different error also shows as a
// differing log line.
constexpr const char* kBatchInsertFailed = "exec 'insert data into remarkData' failed,errMsg:";
constexpr const char* kBatchUpdateFailed = "exec 'update chatlogo_Table' failed,errMsg:";

// ("a", "Ann") gives remark "r-Ann", photo "/a.png" and group "0". The five fields are all set
// because the row-by-row helpers dereference them without a check.
ChatModel batchModel(const std::string& account, const std::string& name, const std::string& group = "0") {
    ChatModel m;
    m.user_account = account;
    m.username = name;
    m.remark = "r-" + name;
    m.groupid = group;
    m.image = "/" + account + ".png";
    return m;
}

struct BatchDbCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using BatchDb = std::unique_ptr<sqlite3, BatchDbCloser>;

BatchDb batchOpen(const std::string& path) {
    sqlite3* db = nullptr;
    // A failed open usually still gives a handle that has to be closed, so the pointer goes into
    // the owner whatever the result; an error surfaces at the prepare.
    sqlite3_open(path.c_str(), &db);
    return BatchDb(db);
}

// One statement on its own connection; true when it ran, else its error is
// added to `log` after `prefix`. Gives whether a row was read.
bool batchStatement(const std::string& path, const char* sql, const std::vector<std::string>& params,
                    std::vector<std::string>& log, const char* prefix, bool* found = nullptr) {
    BatchDb db = batchOpen(path);
    sqlite3_stmt* stmt = nullptr;
    bool ok = sqlite3_prepare_v2(db.get(), sql, -1, &stmt, nullptr) == SQLITE_OK;
    for (size_t i = 0; ok && i < params.size(); ++i)
        sqlite3_bind_text(stmt, int(i) + 1, params[i].c_str(), -1, SQLITE_TRANSIENT);
    int rc = SQLITE_DONE;
    if (found) *found = false;
    // Steps to the end instead of stopping at a row, so rc tells completion from a constraint or
    // lock error. After a failed prepare ok is false and the null statement is not stepped.
    while (ok && (rc = sqlite3_step(stmt)) == SQLITE_ROW)
        if (found) *found = true;
    ok = ok && rc == SQLITE_DONE;
    if (!ok && prefix) log.push_back(prefix + std::string(sqlite3_errmsg(db.get())));
    // Must come before db is closed at the return: sqlite3_close refuses a connection that still
    // has an open statement.
    sqlite3_finalize(stmt);
    return ok;
}

constexpr const char* kBatchInsert =
    "INSERT INTO remarkData (user_account, user_name, user_remark, group_id, image) VALUES (?, ?, ?, ?, ?)";

void rowByRowInsert(const std::string& path, const std::vector<ChatModel>& models, std::vector<std::string>& log) {
    // A refused row is logged and the loop goes on, so rows after it are still tried.
    for (const auto& m : models)
        batchStatement(path, kBatchInsert, {*m.user_account, *m.username, *m.remark, *m.groupid, *m.image}, log,
                       kBatchInsertFailed);
}

void rowByRowMembers(const std::string& path, const std::string& group, const std::vector<ChatModel>& models,
                     std::vector<std::string>& log) {
    for (const auto& m : models) {
        // If the lookup itself fails, exists stays false and an insert is tried; the lookup's
        // error is not logged, since its prefix is null.
        bool exists = false;
        std::vector<std::string> ignored;
        batchStatement(path, "SELECT user_account FROM remarkData WHERE user_account = ? AND group_id = ?",
                       {*m.user_account, group}, ignored, nullptr, &exists);
        bool ok = exists ? batchStatement(path,
                                          "UPDATE remarkData SET image = ?, user_remark = ?, user_name = ? "
                                          "WHERE user_account = ? AND group_id = ?",
                                          {*m.image, *m.remark, *m.username, *m.user_account, group}, log,
                                          kBatchUpdateFailed)
                         : batchStatement(path, kBatchInsert, {*m.user_account, *m.username, *m.remark, group, *m.image},
                                          log, kBatchUpdateFailed);
        if (ok) log.push_back(exists ? "修改数据成功" : "新增数据成功");
    }
}

struct BatchCase {
    const char* name;
    // Statements that shape the downloaded file (empty: no table at all).
    std::vector<std::string> schema;
    // Another connection holds the file's write lock during the call.
    bool locked = false;
};

// Left without its closing bracket so that each case can append constraints before it.
const std::string kBatchTable =
    "CREATE TABLE remarkData(user_account varchar, user_name varchar, user_remark varchar, group_id varchar, image "
    "varchar";

// The cases differ in how much a refused row undoes. A CHECK or plain UNIQUE failure undoes its
// own statement, while ROLLBACK, as a conflict clause or in RAISE, ends the whole transaction and
// with it the earlier rows of a batch that share it. Row by row those earlier rows are already
// committed, so the batch has to end with them too.
std::vector<BatchCase> batchCases() {
    return {
        {"plain", {kBatchTable + ")"}},
        {"unique pairs", {kBatchTable + ", UNIQUE(user_account, group_id))"}},
        {"unique pairs rolling back", {kBatchTable + ", UNIQUE(user_account, group_id) ON CONFLICT ROLLBACK)"}},
        {"refused names", {kBatchTable + ", CHECK(user_name <> 'refused'))"}},
        {"trigger failing",
         {kBatchTable + ")", "CREATE TRIGGER t BEFORE INSERT ON remarkData WHEN NEW.user_name = 'refused' "
                             "BEGIN SELECT RAISE(FAIL, 'refused row'); END"}},
        {"trigger rolling back",
         {kBatchTable + ")",
          "CREATE TRIGGER t BEFORE INSERT ON remarkData WHEN NEW.user_name = 'refused' "
          "BEGIN SELECT RAISE(ROLLBACK, 'refused row'); END",
          "CREATE TRIGGER u BEFORE UPDATE ON remarkData WHEN NEW.user_name = 'refused' "
          "BEGIN SELECT RAISE(ROLLBACK, 'refused update'); END"}},
        {"no table, made by the store", {}},
        {"locked by another writer", {kBatchTable + ")"}, true},
    };
}

class ChatDBBatchTest : public ContactsTest {
protected:
    // The signed-in user's file and a reference copy, both shaped by `c` and
    // holding `rows`.
    void makeFiles(const BatchCase& c, const std::vector<RowValues>& rows) {
        for (const std::string& path : {chatStore("1024.db"), reference()}) {
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            std::filesystem::remove(path);
            std::vector<std::string> ignored;
            // Writing the version also creates the file, so the store meets an existing database
            // even in the case without a table.
            batchStatement(path, "PRAGMA user_version = 1", {}, ignored, nullptr);
            for (const auto& sql : c.schema) sqliteRows(path, sql);
            if (c.schema.empty()) {
                // The store makes the missing table at its first open.
                if (path == reference()) sqliteRows(path, kBatchTable + ")");
                // No starting rows here: the store's file has no table yet, and the two files must
                // begin alike.
                continue;
            }
            for (const auto& row : rows) sqliteRows(path, "INSERT INTO remarkData VALUES (?, ?, ?, ?, ?)", row);
        }
    }

    std::string reference() const { return chatStore("reference.db"); }

    // Holds the write lock of `path` while alive, when asked.
    BatchDb lockIf(bool locked, const std::string& path) {
        if (!locked) return nullptr;
        BatchDb db = batchOpen(path);
        // Takes the write lock at once: others can still read, as the member lookup does, but not
        // write. Closing the connection rolls the open transaction back and frees the lock.
        sqlite3_exec(db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        return db;
    }

    // What the store logged about rows, in order.
    std::vector<std::string> rowLog() const {
        std::vector<std::string> lines;
        for (const auto& m : sink->messages())
            if (m.starts_with("exec '") || m == "修改数据成功" || m == "新增数据成功") lines.push_back(m);
        return lines;
    }

    std::vector<std::vector<std::string>> rows(const std::string& path) {
        // A missing table reads as no rows, since selecting from it would fail.
        if (sqliteRows(path, "SELECT count(*) FROM sqlite_master WHERE name = 'remarkData'")[0][0] == "0") return {};
        return readRemarkFile(path);
    }
};

TEST_F(ChatDBBatchTest, StoringContactsLeavesWhatRowByRowStatementsLeave) {
    // The second a clashes only where pairs are unique, both having group "0". Refused names sit
    // between good ones, so the fate of rows before and after a failure shows.
    std::vector<ChatModel> models{batchModel("a", "Ann"), batchModel("b", "refused"), batchModel("c", "Cy"),
                                  batchModel("a", "Ann again"), batchModel("d", "Di", "g"), batchModel("e", "refused"),
                                  batchModel("f", "Fay")};
    for (const auto& c : batchCases()) {
        SCOPED_TRACE(c.name);
        makeFiles(c, {{"z", "Zed", "", "0", ""}});
        // Cleared after the files are made, so only lines from the store call are compared.
        sink->clear();
        std::vector<std::string> expectedLog;
        {
            auto lock = lockIf(c.locked, reference());
            rowByRowInsert(reference(), models, expectedLog);
        }
        {
            auto lock = lockIf(c.locked, chatStore("1024.db"));
            db().insertWithChatModelData(models);
        }
        EXPECT_EQ(rows(chatStore("1024.db")), rows(reference()));
        EXPECT_EQ(rowLog(), expectedLog);
    }
}

TEST_F(ChatDBBatchTest, RefreshingGroupMembersLeavesWhatRowByRowStatementsLeave) {
    // Existing members, new ones, a member twice (the second sees the first's
    // row), and names the file refuses on insert and on update.
    std::vector<ChatModel> members{batchModel("a", "Ann new"),  batchModel("n", "Ned"),     batchModel("b", "refused"),
                                   batchModel("m", "refused"),  batchModel("n", "Ned two"), batchModel("c", "Cy"),
                                   batchModel("o", "Olga")};
    for (const auto& c : batchCases()) {
        SCOPED_TRACE(c.name);
        // Account a in group "0" and c in "h" are not members of g: the first must stay as it is,
        // and c must be inserted, not updated.
        makeFiles(c, {{"a", "Ann", "", "g", ""}, {"b", "Bo", "", "g", ""}, {"a", "Ann", "", "0", ""},
                      {"c", "Cy", "", "h", ""}});
        sink->clear();
        std::vector<std::string> expectedLog;
        {
            auto lock = lockIf(c.locked, reference());
            // In the plain case this logs seven successes: a, b and the second n as updates, the
            // first n, m, c and o as inserts. The group written is "g", although the models carry
            // "0".
            rowByRowMembers(reference(), "g", members, expectedLog);
        }
        {
            auto lock = lockIf(c.locked, chatStore("1024.db"));
            db().updateGroupMeb("g", members);
        }
        EXPECT_EQ(rows(chatStore("1024.db")), rows(reference()));
        EXPECT_EQ(rowLog(), expectedLog);
    }
}

}  // namespace
