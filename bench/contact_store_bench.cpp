// The contact store's batch calls against the same work done directly with
// SQLite (one connection, one transaction, statements prepared once):
// storing 5,000 downloaded contacts, refreshing 5,000 group members (half of
// them new), 500 and 5,000 single-profile refreshes, and lookups in a
// one-row file.
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/contacts/chat_db_manager.h"
#include "bench/side_by_side.h"
#include "platform/log/log.h"
#include "platform/store/sandbox.h"
#include "platform/store/user_defaults.h"

namespace {

// The titles in main spell this count out as "5,000", so they have to change along with it.
constexpr int kRows = 5000;
// Names the database file, and main saves the same text as the userid setting; the two have to
// agree for the store and the direct SQLite code to work on one file.
constexpr const char* kUser = "1024";

// Depends on the sandbox's home, so it is valid only after main has set that.
std::string remarkPath() { return platform::Sandbox::libraryPath() + "/chatstore/" + kUser + ".db"; }

// Stops the program on failure, so that a broken run is not timed as a fast one. The caller closes
// the connection.
sqlite3* openFile() {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(remarkPath().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        std::abort();
    return db;
}

void exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
}

// A fresh remark file as downloaded; with `members`, it holds kRows personal
// rows and the first half of them as members of group "g".
void freshFile(bool members) {
    std::filesystem::create_directories(std::filesystem::path(remarkPath()).parent_path());
    // Every call starts from nothing: with the old file left in place, CREATE TABLE would fail and
    // exec would abort. It also drops the index that anchorUpsert adds.
    std::filesystem::remove(remarkPath());
    sqlite3* db = openFile();
    exec(db, "CREATE TABLE remarkData(user_account varchar, user_name varchar, user_remark varchar, group_id varchar, "
             "image varchar)");
    if (members) {
        // One transaction for all 7,500 rows; otherwise each INSERT would commit on its own and
        // the preparation would take far longer.
        exec(db, "BEGIN");
        for (int i = 0; i < kRows; ++i) {
            std::string a = "user" + std::to_string(i);
            std::string sql = "INSERT INTO remarkData VALUES ('" + a + "', 'Name', '', '0', '/a.png')";
            exec(db, sql.c_str());
            // user0 to user2499 get a second row in group "g", while user2500 to user4999 have
            // only the personal one. Refreshing all 5,000 as members therefore updates 2,500 rows
            // and inserts 2,500.
            if (i < kRows / 2) {
                sql = "INSERT INTO remarkData VALUES ('" + a + "', 'Name', '', 'g', '/a.png')";
                exec(db, sql.c_str());
            }
        }
        exec(db, "COMMIT");
    }
    sqlite3_close(db);
}

// Uses the accounts that freshFile writes but other values, so an update really changes the row:
// for user7, "Name" becomes "Name 7" and "/a.png" becomes "/avatar/7.png".
std::vector<ChatModel> models(const char* group) {
    std::vector<ChatModel> list;
    for (int i = 0; i < kRows; ++i) {
        ChatModel m;
        m.user_account = "user" + std::to_string(i);
        m.username = "Name " + std::to_string(i);
        m.remark = "remark";
        m.groupid = group;
        m.image = "/avatar/" + std::to_string(i) + ".png";
        list.push_back(std::move(m));
    }
    return list;
}

// The value must be present, as it is read unchecked. SQLITE_STATIC makes SQLite keep the pointer
// without copying, so the text has to outlive the statement's use of it; a temporary made for the
// call would dangle. Parameters count from 1.
void bindText(sqlite3_stmt* s, int i, const std::optional<std::string>& v) {
    sqlite3_bind_text(s, i, v->data(), static_cast<int>(v->size()), SQLITE_STATIC);
}

void anchorInsert(const std::vector<ChatModel>& list) {
    sqlite3* db = openFile();
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO remarkData (user_account, user_name, user_remark, group_id, image) VALUES "
                           "(?, ?, ?, ?, ?)", -1, &insert, nullptr);
    exec(db, "BEGIN");
    for (const auto& m : list) {
        bindText(insert, 1, m.user_account);
        bindText(insert, 2, m.username);
        bindText(insert, 3, m.remark);
        bindText(insert, 4, m.groupid);
        bindText(insert, 5, m.image);
        if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
        // A stepped statement refuses new bindings until it is reset. The reset keeps the old
        // bindings, which the next round overwrites in full.
        sqlite3_reset(insert);
    }
    exec(db, "COMMIT");
    // Statements go before the connection, since sqlite3_close refuses to close while one is still
    // open.
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

// Per member: look the row up, then update it or insert one; the lookup
// goes through the same index as the store's.
void anchorUpsert(const std::vector<ChatModel>& list, const char* lookupSql, const char* updateSql, bool byGroup) {
    // The SQL passed in must number its parameters as bound below: account, then group, for the
    // lookup; image, remark, name, account, then group for the update. byGroup says whether both
    // statements have the group parameter.
    sqlite3* db = openFile();
    // freshFile removes the index with the file, so building it is part of this function's work
    // after each fresh start.
    exec(db, "CREATE INDEX IF NOT EXISTS remarkData_by_account ON remarkData(user_account)");
    sqlite3_stmt *find = nullptr, *update = nullptr, *insert = nullptr;
    sqlite3_prepare_v2(db, lookupSql, -1, &find, nullptr);
    sqlite3_prepare_v2(db, updateSql, -1, &update, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO remarkData (user_account, user_name, user_remark, group_id, image) VALUES "
                           "(?, ?, ?, ?, ?)", -1, &insert, nullptr);
    exec(db, "BEGIN");
    for (const auto& m : list) {
        bindText(find, 1, m.user_account);
        if (byGroup) bindText(find, 2, m.groupid);
        bool found = false;
        while (sqlite3_step(find) == SQLITE_ROW) found = true;
        // Ends the read before the write to the same table and frees the statement for the next
        // account.
        sqlite3_reset(find);
        // Among the members, user7 has a row in "g" and is updated, while user3000 has none and is
        // inserted.
        sqlite3_stmt* write = found ? update : insert;
        if (found) {
            // The account comes last here because it belongs to the WHERE clause; the insert below
            // takes it first.
            bindText(update, 1, m.image);
            bindText(update, 2, m.remark);
            bindText(update, 3, m.username);
            bindText(update, 4, m.user_account);
            if (byGroup) bindText(update, 5, m.groupid);
        } else {
            bindText(insert, 1, m.user_account);
            bindText(insert, 2, m.username);
            bindText(insert, 3, m.remark);
            bindText(insert, 4, m.groupid);
            bindText(insert, 5, m.image);
        }
        if (sqlite3_step(write) != SQLITE_DONE) std::abort();
        sqlite3_reset(write);
    }
    exec(db, "COMMIT");
    sqlite3_finalize(find);
    sqlite3_finalize(update);
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

}  // namespace

int main() {
    // A writable array, because mkdtemp replaces the X's in place with the name it made.
    char folder[] = "/tmp/contact-store-bench-XXXXXX";
    if (!::mkdtemp(folder) || !platform::Sandbox::setHome(folder)) return 1;
    // Set before the first store call, so that the store finds the user whose file freshFile
    // writes.
    platform::UserDefaults::standard().setString("userid", kUser);
    auto& store = ChatDBManager::getChatDBManager();
    // Each upsert logs a line; the sink's cost is not what is measured here.
    auto quiet = platform::silenceLog();
    benchtool::note();

    // Group "0" marks a personal row. The list is built once, outside the compared calls, so
    // making it costs neither side anything.
    auto contacts = models("0");
    benchtool::compare({.what = "insertWithChatModelData, 5,000 contacts",
                        .rounds = 5,
                        .prepare = [] { freshFile(false); },
                        .ours = [&] { store.insertWithChatModelData(contacts); },
                        .anchor = [&] { anchorInsert(contacts); },
                        .anchorName = "sqlite",
                        .goal = 3});

    auto members = models("g");
    benchtool::compare({.what = "updateGroupMeb, 5,000 members (half new)",
                        .rounds = 3,
                        .prepare = [] { freshFile(true); },
                        .ours = [&] { store.updateGroupMeb("g", members); },
                        .anchor =
                            [&] {
                                // The group in the WHERE clause keeps the update to the member's
                                // row; the personal row of the same account stays as it was.
                                anchorUpsert(members,
                                             "SELECT user_account FROM remarkData WHERE user_account = ? AND group_id = ?",
                                             "UPDATE remarkData SET image = ?, user_remark = ?, user_name = ? WHERE "
                                             "user_account = ? AND group_id = ?",
                                             true);
                            },
                        .anchorName = "sqlite",
                        .goal = 10});

    // One call at a time, each durable on return, against the same lookups
    // and writes in one transaction.
    auto profiles = models("0");
    // The first size is spelled as std::size_t because a braced list needs one common type, and
    // profiles.size() already has it.
    for (const std::size_t calls : {std::size_t{500}, profiles.size()}) {
        const std::vector<ChatModel> some(profiles.begin(), profiles.begin() + static_cast<std::ptrdiff_t>(calls));
        // Only the character pointer goes into the comparison, so this string has to live until
        // compare returns.
        const std::string what = "updateChatModelByInfo, " + std::to_string(calls) + " calls";
        benchtool::compare(
            {.what = what.c_str(),
             .rounds = 3,
             .prepare = [] { freshFile(true); },
             .ours =
                 [&] {
                     for (const auto& m : some) store.updateChatModelByInfo(m);
                 },
             .anchor =
                 [&] {
                     // The lookup asks for a personal row, and freshFile(true) gives every account
                     // one, so this always updates. The update names no group: for user7 it
                     // changes the personal and the "g" row together. The literal 0 matches the
                     // stored '0' because comparing with a varchar column turns it into text.
                     anchorUpsert(some,
                                  "SELECT user_account FROM remarkData WHERE user_account = ? AND (group_id IS NULL OR "
                                  "group_id = 0)",
                                  "UPDATE remarkData SET image = ?, user_remark = ?, user_name = ? WHERE user_account = ?",
                                  false);
                 },
             .anchorName = "sqlite",
             .goal = 10});
    }

    // Lookups of the one account of a one-row file, against the same
    // prepared lookup on a connection opened once.
    constexpr int kLookups = 2000;
    // Both sides add their hits here, which gives the lookups a result that is used and lets the
    // exit status show whether any succeeded.
    std::size_t found = 0;
    benchtool::compare(
        {.what = "getChatModelByUserAccount, one-row file, 2,000 lookups",
         .rounds = 5,
         .prepare =
             [] {
                 freshFile(false);
                 sqlite3* db = openFile();
                 exec(db, "INSERT INTO remarkData VALUES ('user1', 'Name', '', '0', '/a.png')");
                 sqlite3_close(db);
             },
         .ours =
             [&] {
                 for (int i = 0; i < kLookups; ++i) found += store.getChatModelByUserAccount("user1")->user_account ? 1 : 0;
             },
         .anchor =
             [&] {
                 sqlite3* db = openFile();
                 sqlite3_stmt* find = nullptr;
                 sqlite3_prepare_v2(db,
                                    "SELECT user_account, user_name, user_remark, group_id, image FROM remarkData WHERE "
                                    "user_account = ? AND (group_id IS NULL OR group_id = 0)",
                                    -1, &find, nullptr);
                 // A named optional outside the loop, because bindText keeps a pointer into it;
                 // passing the literal would bind a temporary.
                 const std::optional<std::string> account = "user1";
                 for (int i = 0; i < kLookups; ++i) {
                     bindText(find, 1, account);
                     ChatModel m;
                     while (sqlite3_step(find) == SQLITE_ROW) {
                         // In the order of the SELECT's columns, so that column c fills fields[c].
                         std::optional<std::string>* fields[] = {&m.user_account, &m.username, &m.remark, &m.groupid,
                                                                 &m.image};
                         for (int c = 0; c < 5; ++c) {
                             const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(find, c));
                             // A NULL column leaves its field without a value. The text is copied
                             // because SQLite's pointer is good only until the next step or reset.
                             if (text) *fields[c] = std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(find, c)));
                         }
                     }
                     found += m.user_account ? 1 : 0;
                     sqlite3_reset(find);
                 }
                 sqlite3_finalize(find);
                 sqlite3_close(db);
             },
         .anchorName = "sqlite",
         .goal = 2});

    std::filesystem::remove_all(folder);
    // Exits with 0 when at least one lookup found the account, and with 1 when none did.
    return found == 0;
}
