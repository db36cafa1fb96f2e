#include "app/contacts/chat_db_manager.h"

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <variant>

#include "app/common/plain_file_name.h"
#include "app/common/user_utils.h"
#include "platform/log/log.h"
#include "platform/messaging/chat_manager.h"
#include "platform/messaging/client.h"
#include "platform/messaging/conversation.h"
#include "platform/runtime/clock.h"
#include "platform/store/sandbox.h"
#include "platform/store/user_defaults.h"

namespace {

using Text = ChatDBManager::Text;
using Param = SqlFile::Param;
using Row = SqlFile::Row;

constexpr const char* kRemarkColumns = "SELECT user_account, user_name, user_remark, group_id, image FROM remarkData";
constexpr const char* kInsertRemark =
    "INSERT INTO remarkData (user_account, user_name, user_remark, group_id, image) VALUES (?, ?, ?, ?, ?)";
constexpr const char* kPersonal = "(group_id IS NULL OR group_id = 0)";
// The columns of the downloaded file, so a file made here before the first
// download reads and writes alike.
constexpr const char* kCreateRemark =
    "CREATE TABLE IF NOT EXISTS remarkData (user_account varchar, user_name varchar, user_remark varchar, "
    "group_id varchar, image varchar)";

constexpr const char* kIndexRemark = "CREATE INDEX IF NOT EXISTS remarkData_by_account ON remarkData(user_account)";

constexpr const char* kCreateNotification =
    "CREATE TABLE notification_Table(useraccount varchar ,image varchar,username varchar,content varchar,type "
    "varchar,userid varchar,time numeric)";
constexpr const char* kCreateAddressBook =
    "CREATE TABLE addressBook_Table(recordID varchar, phone varchar, name varchar, state varchar, needUpdate "
    "varchar)";
constexpr const char* kNotificationFlag = "isCreatedChatLogoTable";
constexpr const char* kAddressBookFlag = "isCreatedAddressBookTable";

// Log texts.
constexpr const char* kOpenFailedWrite = "open DataBase failed when try to insert with announcements'data.\n";
constexpr const char* kOpenFailedRead = "insert Action open db error\n";
constexpr const char* kInsertFailed = "exec 'insert data into remarkData' failed,errMsg:";
constexpr const char* kDeleteFailed = "exec 'delete data into remarkData' failed,errMsg:";
constexpr const char* kUpdateFailed = "exec 'update chatlogo_Table' failed,errMsg:";
constexpr const char* kAddressUpdateFailed = "exec 'update addressBook_Table' failed,errMsg:";
constexpr const char* kUpdated = "修改数据成功";
constexpr const char* kInserted = "新增数据成功";

// Absent, "NULL" and "null" are the empty text.
std::string norm(const Text& value) {
    if (!value || *value == "NULL" || *value == "null") return {};
    return *value;
}

// A selector as given: absent binds NULL, which equals nothing.
Param sel(const Text& value) {
    if (!value) return std::monostate{};
    return *value;
}

bool nonEmpty(const Text& value) { return value && !value->empty(); }

// The writes of one batch call, in one transaction on the call's connection,
// so a batch is written whole or, should the process die halfway, not at all.
// Each row still is its own statement: a row that fails undoes only itself
// and the others are committed at the end, as when each row commits alone.
// Should SQLite end the whole transaction on a row's failure (a ROLLBACK
// conflict clause or trigger in a downloaded file), a new one starts and the
// rows written so far are written again, so the outcome stays that of
// writing row by row.
class BatchWrites {
public:
    explicit BatchWrites(SqlFile& db) : db_(db), inTransaction_(db.begin()) {}
    BatchWrites(const BatchWrites&) = delete;
    BatchWrites& operator=(const BatchWrites&) = delete;

    // False when the row failed; its error is the file's error().
    bool write(const std::string& sql, std::vector<Param> params) {
        if (db_.run(sql, params)) {
            if (inTransaction_) written_.emplace_back(sql, std::move(params));
            return true;
        }
        if (inTransaction_ && !db_.inTransaction()) {
            std::string failure = db_.error();
            inTransaction_ = db_.begin();
            for (const auto& [writtenSql, writtenParams] : written_) db_.run(writtenSql, writtenParams);
            if (!inTransaction_) written_.clear();
            db_.setError(std::move(failure));
        }
        return false;
    }

    // Commits what was written; a failed commit writes nothing and is logged.
    void finish(const char* failurePrefix) {
        if (!inTransaction_) return;
        inTransaction_ = false;
        written_.clear();
        if (!db_.commit()) platform::logError(std::string(failurePrefix) + db_.error());
    }

private:
    SqlFile& db_;
    bool inTransaction_;
    std::vector<std::pair<std::string, std::vector<Param>>> written_;
};

void logFailure(const char* prefix, const SqlFile& file) { platform::logError(std::string(prefix) + file.error()); }

std::string chatStoreFile(const std::string& name) {
    std::string library = platform::Sandbox::libraryPath();
    if (library.empty()) return {};
    return library + "/chatstore/" + name;
}

// A remarkData row read in kRemarkColumns order.
ChatModel chatModelFromRow(const Row& row) {
    ChatModel model;
    model.user_account = row[0];
    model.username = norm(row[1]);
    model.remark = row[2];
    model.groupid = row[3];
    model.image = row[4];
    return model;
}

// The last row the lookup finds; an empty record when none (or the lookup
// fails).
ChatModel lastChatModel(SqlFile& db, const std::string& sql, const std::vector<Param>& params) {
    std::vector<Row> rows;
    db.query(sql, params, rows);
    if (rows.empty()) return ChatModel{};
    return chatModelFromRow(rows.back());
}

std::optional<ChatModel> lastChatModel(SqlFile* db, const std::string& sql, const std::vector<Param>& params) {
    if (!db) return std::nullopt;
    return lastChatModel(*db, sql, params);
}

}  // namespace

// The remark file with its table: until the login's download replaces it,
// the file is an empty one of the downloaded shape, so the first lookups
// find nothing rather than fail. Its connection is kept for the store's
// life (see KeptSqlFile) and writes ahead to a log: a call commits with
// one write of its pages and no wait for the disk, so its effect is there
// for every reader when it returns and outlives the program; only the
// system going down may lose the last calls (the file stays whole).
void ChatDBManager::setUpRemarkFile(SqlFile& db) {
    std::vector<Row> mode;
    // A file another connection holds locked stays in its journal mode.
    if (db.query("PRAGMA journal_mode = WAL", {}, mode) && !mode.empty() && mode[0][0] == "wal") {
        db.exec("PRAGMA synchronous = NORMAL");
        // Each write back into the file waits for the disk twice: a run of
        // single calls (a list's profiles) does it every 4,000 pages rather
        // than every 1,000, and the log shrinks back to 4 MB after each.
        db.exec("PRAGMA wal_autocheckpoint = 4000");
        db.exec("PRAGMA journal_size_limit = 4194304");
    }
    if (!db.exec(kCreateRemark)) platform::logError("remark file: the table cannot be made: " + db.error());
    // Every lookup is by account: indexed, a call does not read the whole
    // file. One that cannot be made (a read-only or foreign file) only makes
    // lookups slower, so its failure is not reported.
    db.exec(kIndexRemark);
}

SqlFile* ChatDBManager::openRemarkFile() { return remark_.at(getChatModelUrl()); }

namespace {

const std::string& personalLookup() {
    static const std::string sql = std::string(kRemarkColumns) + " WHERE user_account = ? AND " + kPersonal;
    return sql;
}

const std::string& memberLookup() {
    static const std::string sql = std::string(kRemarkColumns) + " WHERE user_account = ? AND group_id = ?";
    return sql;
}

NotiDBModel notiFromRow(const Row& row) {
    return NotiDBModel{row[0], row[1], row[2], row[3], row[4], row[5]};
}

constexpr const char* kNotiColumns =
    "SELECT useraccount, image, username, content, type, userid FROM notification_Table";
NotiDBModel lastNotification(SqlFile& db, const Text& account) {
    std::vector<Row> rows;
    db.query(std::string(kNotiColumns) + " WHERE useraccount = ?", {sel(account)}, rows);
    if (rows.empty()) return NotiDBModel{};
    return notiFromRow(rows.back());
}

constexpr const char* kAddressColumns = "SELECT recordID, phone, name, state, needUpdate FROM addressBook_Table";

AddressBookModel lastAddressModel(SqlFile& db, const char* column, const Text& value) {
    std::vector<Row> rows;
    db.query(std::string(kAddressColumns) + " WHERE " + column + " = ?", {sel(value)}, rows);
    if (rows.empty()) return AddressBookModel{};
    const Row& r = rows.back();
    return AddressBookModel{r[0], r[1], norm(r[2]), norm(r[3]), norm(r[4])};
}

std::optional<AddressBookModel> lastAddressModel(const std::string& path, const char* column, const Text& value) {
    auto db = SqlFile::open(path);
    if (!db) return std::nullopt;
    return lastAddressModel(*db, column, value);
}

// Logs the outcome of one write of an upsert as the upserts do.
void logUpsert(bool written, const SqlFile& db, bool update, const char* failurePrefix) {
    if (!written) logFailure(failurePrefix, db);
    else platform::logInfo(update ? kUpdated : kInserted);
}

// Runs one write of an upsert and logs its outcome.
void runUpsertStatement(SqlFile& db, const std::string& sql, const std::vector<Param>& params, bool update,
                        const char* failurePrefix) {
    logUpsert(db.run(sql, params), db, update, failurePrefix);
}

// A delete or insert that logs the open failure and its own failure text.
void runWrite(SqlFile* db, const std::string& sql, const std::vector<Param>& params,
              const char* failurePrefix) {
    if (!db) {
        platform::logError(kOpenFailedWrite);
        return;
    }
    if (!db->run(sql, params)) logFailure(failurePrefix, *db);
}

void createTable(const std::string& path, const char* flag, const char* sql) {
    auto& defaults = platform::UserDefaults::standard();
    if (!defaults.object(flag).isAbsent()) return;
    auto db = SqlFile::open(path);
    if (!db) return;
    if (!db->exec(sql)) {
        platform::logError(std::string("Exec database failed,Msg:") + db->error());
        return;
    }
    defaults.setString(flag, "YES");
}

}  // namespace

ChatDBManager* ChatDBManager::made_ = nullptr;

ChatDBManager::ChatDBManager() : remark_(setUpRemarkFile) {}

ChatDBManager& ChatDBManager::getChatDBManager() {
    static ChatDBManager* instance = [] {
        auto* made = new ChatDBManager();
        made_ = made;
        made->initDB();
        return made;
    }();
    return *instance;
}

void ChatDBManager::closeRemarkFile() {
    if (made_) made_->remark_.close();
}

bool ChatDBManager::isPlainFileName(const std::string& name) { return ::isPlainFileName(name); }

std::string ChatDBManager::getChatModelUrl() const {
    std::string userid = UserUtils::userid();
    if (!isPlainFileName(userid)) return {};
    return chatStoreFile(userid + ".db");
}

std::string ChatDBManager::getNotificationUrl() const { return chatStoreFile("notification.db"); }

std::string ChatDBManager::getAddressBookUrl() const { return chatStoreFile("addressBook.db"); }

// --- set-up -----------------------------------------------------------------

void ChatDBManager::initDB() {
    std::string remark = getChatModelUrl();
    // Without a signed-in user there is no remark file to check; the shared
    // tables are set up all the same.
    bool remarkOpened = remark.empty() || openRemarkFile() != nullptr;
    // Setting up leaves no connection (nor its log beside the file) open:
    // the first call that reads or writes keeps one.
    remark_.close();
    if (!remarkOpened) platform::logError("数据库打开失败");
    else createAddressBookTabel();
    createNotificationDatabase();
}

void ChatDBManager::createAddressBookTabel() { createTable(getAddressBookUrl(), kAddressBookFlag, kCreateAddressBook); }

void ChatDBManager::createNotificationDatabase() {
    createTable(getNotificationUrl(), kNotificationFlag, kCreateNotification);
}

// --- remark file ------------------------------------------------------------

void ChatDBManager::insertWithChatModelData(const std::vector<ChatModel>& models) {
    auto db = openRemarkFile();
    if (!db) {
        platform::logError(kOpenFailedWrite);
        return;
    }
    BatchWrites batch(*db);
    const std::string insert = kInsertRemark;
    for (const auto& m : models) {
        if (!batch.write(insert,
                         {norm(m.user_account), norm(m.username), norm(m.remark), norm(m.groupid), norm(m.image)}))
            logFailure(kInsertFailed, *db);
    }
    batch.finish(kInsertFailed);
}

std::optional<ChatModel> ChatDBManager::getChatModelByUserAccount(const Text& account) {
    return lastChatModel(openRemarkFile(), personalLookup(), {sel(account)});
}

std::optional<ChatModel> ChatDBManager::getChatModelByUserAccount(const Text& account, const Text& groupId) {
    return lastChatModel(openRemarkFile(), memberLookup(), {sel(account), sel(groupId)});
}

std::optional<std::vector<platform::im::Buddy>> ChatDBManager::getModelsByKey(const Text& key) {
    auto db = openRemarkFile();
    if (!db) {
        platform::logError(kOpenFailedRead);
        return std::nullopt;
    }
    std::string pattern = "%" + key.value_or("") + "%";
    std::vector<Row> rows;
    db->query(std::string("SELECT user_account FROM remarkData WHERE (user_name LIKE ? OR user_remark LIKE ?) AND ") +
                  kPersonal,
              {pattern, pattern}, rows);
    std::vector<platform::im::Buddy> buddies;
    for (const auto& row : rows)
        if (nonEmpty(row[0])) buddies.push_back(platform::im::Buddy::withUsername(*row[0]));
    return buddies;
}

std::optional<std::vector<SessionModel>> ChatDBManager::getGroupMembersByGroupId(const Text& groupId) {
    auto db = openRemarkFile();
    if (!db) {
        platform::logError(kOpenFailedRead);
        return std::nullopt;
    }
    std::vector<Row> rows;
    db->query("SELECT image, user_name, user_account FROM remarkData WHERE group_id = ?", {sel(groupId)}, rows);
    std::vector<SessionModel> members;
    for (const auto& row : rows) {
        SessionModel member;
        member.imageURL = row[0];
        member.name = row[1];
        member.user_account = row[2];
        members.push_back(std::move(member));
    }
    return members;
}

namespace {

constexpr const char* kUpdateMember =
    "UPDATE remarkData SET image = ?, user_remark = ?, user_name = ? WHERE user_account = ? AND group_id = ?";

std::vector<Param> remarkRow(const ChatModel& m, const Text& groupId) {
    return {norm(m.user_account), norm(m.username), norm(m.remark), norm(groupId), norm(m.image)};
}

std::vector<Param> memberUpdate(const ChatModel& m, const Text& groupId) {
    return {norm(m.image), norm(m.remark), norm(m.username), sel(m.user_account), sel(groupId)};
}

// Updates the account's row in the group, or inserts one when it has none.
void upsertMemberRow(SqlFile& db, const ChatModel& m, const Text& groupId) {
    BatchWrites upsert(db);
    ChatModel found = lastChatModel(db, memberLookup(), {sel(m.user_account), sel(groupId)});
    const bool exists = nonEmpty(found.user_account);
    logUpsert(exists ? upsert.write(kUpdateMember, memberUpdate(m, groupId))
                     : upsert.write(kInsertRemark, remarkRow(m, groupId)),
              db, exists, kUpdateFailed);
    upsert.finish(kUpdateFailed);
}

}  // namespace

void ChatDBManager::updateChatModelByInfo(const ChatModel& model) {
    auto db = openRemarkFile();
    if (!db) return;
    // The lookup and its write in one transaction: one commit, and no other
    // writer between them.
    BatchWrites upsert(*db);
    ChatModel found = lastChatModel(*db, personalLookup(), {sel(model.user_account)});
    const bool exists = nonEmpty(found.user_account);
    logUpsert(exists ? upsert.write("UPDATE remarkData SET image = ?, user_remark = ?, user_name = ? WHERE user_account = ?",
                                    {norm(model.image), norm(model.remark), norm(model.username), sel(model.user_account)})
                     : upsert.write(kInsertRemark, remarkRow(model, model.groupid)),
              *db, exists, kUpdateFailed);
    upsert.finish(kUpdateFailed);
}

void ChatDBManager::updateGroupChatModelByInfo(const ChatModel& model) {
    auto db = openRemarkFile();
    if (!db) return;
    upsertMemberRow(*db, model, model.groupid);
}

void ChatDBManager::updateGroupMeb(const Text& groupId, const std::vector<ChatModel>& models) {
    auto db = openRemarkFile();
    if (!db) return;
    // Each member is looked up on the batch's own connection, so it sees the
    // rows written before it in the same call.
    BatchWrites batch(*db);
    const std::string update = kUpdateMember;
    const std::string insert = kInsertRemark;
    for (const auto& model : models) {
        ChatModel found = lastChatModel(*db, memberLookup(), {sel(model.user_account), sel(groupId)});
        bool exists = nonEmpty(found.user_account);
        bool written = exists ? batch.write(update, memberUpdate(model, groupId))
                              : batch.write(insert, remarkRow(model, groupId));
        logUpsert(written, *db, exists, kUpdateFailed);
    }
    batch.finish(kUpdateFailed);
}

void ChatDBManager::updateNickName(const Text& nickName, const Text& userAccount, const Text& photo) {
    auto db = openRemarkFile();
    if (!db) return;
    if (!db->run("UPDATE remarkData SET user_name = ?, image = ? WHERE user_account = ?",
                 {norm(nickName), norm(photo), sel(userAccount)})) {
        logFailure(kUpdateFailed, *db);
        return;
    }
    platform::logInfo(kUpdated);
}

void ChatDBManager::updateNickNameByInfo(const Text& groupId, const Text& nickName, const Text& userAccount) {
    auto db = openRemarkFile();
    if (!db) return;
    ChatModel member = lastChatModel(*db, memberLookup(), {sel(userAccount), sel(groupId)});
    if (nonEmpty(member.user_account)) {
        runUpsertStatement(*db, "UPDATE remarkData SET user_remark = ? WHERE user_account = ? AND group_id = ?",
                           {norm(nickName), sel(userAccount), sel(groupId)}, true, kUpdateFailed);
        return;
    }
    ChatModel personal = lastChatModel(*db, personalLookup(), {sel(userAccount)});
    ChatModel row;
    row.user_account = userAccount;
    row.remark = nickName;
    row.username = personal.username;
    row.image = personal.image;
    runUpsertStatement(*db, kInsertRemark, remarkRow(row, groupId), false, kUpdateFailed);
}

void ChatDBManager::deleteWithGroupId(const Text& groupId) {
    runWrite(openRemarkFile(), "DELETE FROM remarkData WHERE group_id = ?", {sel(groupId)}, kInsertFailed);
}

void ChatDBManager::deleteWithGroupId(const Text& groupId, const Text& userAccount) {
    runWrite(openRemarkFile(), "DELETE FROM remarkData WHERE group_id = ? AND user_account = ?",
             {sel(groupId), sel(userAccount)}, kDeleteFailed);
}

void ChatDBManager::deleteWithuser_account(const Text& account) {
    runWrite(openRemarkFile(), std::string("DELETE FROM remarkData WHERE user_account = ? AND ") + kPersonal,
             {sel(account)}, kDeleteFailed);
}

// --- handled-request file ---------------------------------------------------

void ChatDBManager::insertNotification(const NotiDBModel& m) {
    auto db = SqlFile::open(getNotificationUrl());
    if (!db) {
        platform::logError(kOpenFailedWrite);
        return;
    }
    auto found = lastNotification(*db, m.useraccount);
    std::vector<Param> values{norm(m.useraccount), norm(m.image), norm(m.username), norm(m.content),
                              norm(m.type),        norm(m.userid), platform::now()};
    if (nonEmpty(found.useraccount)) {
        values.push_back(sel(m.useraccount));
        if (!db->run("UPDATE notification_Table SET useraccount = ?, image = ?, username = ?, content = ?, type = ?, "
                     "userid = ?, time = ? WHERE useraccount = ?",
                     values)) {
            logFailure(kUpdateFailed, *db);
            return;
        }
        platform::logInfo(kUpdated);
        return;
    }
    if (!db->run("INSERT INTO notification_Table (useraccount, image, username, content, type, userid, time) VALUES "
                 "(?, ?, ?, ?, ?, ?, ?)",
                 values))
        logFailure(kInsertFailed, *db);
}

void ChatDBManager::deleteNotiByUserAccount(const Text& account) {
    runWrite(SqlFile::open(getNotificationUrl()).get(), "DELETE FROM notification_Table WHERE useraccount = ?", {sel(account)},
             kInsertFailed);
}

std::optional<std::vector<NotiDBModel>> ChatDBManager::getNotiAllList(const Text& userid) {
    auto db = SqlFile::open(getNotificationUrl());
    if (!db) {
        platform::logError(kOpenFailedRead);
        return std::nullopt;
    }
    std::vector<Row> rows;
    db->query(std::string(kNotiColumns) + " WHERE userid = ? ORDER BY time DESC", {sel(userid)}, rows);
    std::vector<NotiDBModel> list;
    for (const auto& row : rows) list.push_back(notiFromRow(row));
    return list;
}

std::optional<NotiDBModel> ChatDBManager::getNotification(const Text& account) {
    auto db = SqlFile::open(getNotificationUrl());
    if (!db) return std::nullopt;
    return lastNotification(*db, account);
}

// --- address-book cache file ------------------------------------------------

void ChatDBManager::updateAddressBookModel(const AddressBookModel& m) {
    auto db = SqlFile::open(getAddressBookUrl());
    if (!db) return;
    AddressBookModel found = lastAddressModel(*db, "recordID", m.recordID);
    if (nonEmpty(found.phone) || nonEmpty(found.name)) {
        runUpsertStatement(*db,
                           "UPDATE addressBook_Table SET name = ?, phone = ?, state = ?, needUpdate = ? "
                           "WHERE recordID = ?",
                           {norm(m.name), norm(m.phone), norm(m.state), norm(m.needUpdate), sel(m.recordID)}, true,
                           kAddressUpdateFailed);
    } else {
        runUpsertStatement(*db,
                           "INSERT INTO addressBook_Table (recordID, phone, name, state, needUpdate) "
                           "VALUES (?, ?, ?, ?, ?)",
                           {norm(m.recordID), norm(m.phone), norm(m.name), norm(m.state), norm(m.needUpdate)}, false,
                           kAddressUpdateFailed);
    }
}

void ChatDBManager::updateAddressBookModels(const std::vector<AddressBookModel>& models) {
    auto db = SqlFile::open(getAddressBookUrl());
    if (!db) return;
    // Each record is looked up on the batch's own connection, so it sees the
    // rows written before it in the same call; an index on the record id
    // keeps a whole phone book's batch from scanning the table per row.
    db->exec("CREATE INDEX IF NOT EXISTS addressBook_recordID ON addressBook_Table (recordID)");
    BatchWrites batch(*db);
    for (const auto& m : models) {
        AddressBookModel found = lastAddressModel(*db, "recordID", m.recordID);
        const bool update = nonEmpty(found.phone) || nonEmpty(found.name);
        const bool written =
            update ? batch.write("UPDATE addressBook_Table SET name = ?, phone = ?, state = ?, needUpdate = ? "
                                 "WHERE recordID = ?",
                                 {norm(m.name), norm(m.phone), norm(m.state), norm(m.needUpdate), sel(m.recordID)})
                   : batch.write("INSERT INTO addressBook_Table (recordID, phone, name, state, needUpdate) "
                                 "VALUES (?, ?, ?, ?, ?)",
                                 {norm(m.recordID), norm(m.phone), norm(m.name), norm(m.state), norm(m.needUpdate)});
        logUpsert(written, *db, update, kAddressUpdateFailed);
    }
    batch.finish(kAddressUpdateFailed);
}

std::optional<std::vector<AddressBookModel>> ChatDBManager::getAllContectsInAddressBook() {
    auto db = SqlFile::open(getAddressBookUrl());
    if (!db) {
        platform::logError(kOpenFailedRead);
        return std::nullopt;
    }
    std::vector<Row> rows;
    db->query(kAddressColumns, {}, rows);
    std::vector<AddressBookModel> list;
    for (const auto& r : rows) list.push_back(AddressBookModel{r[0], r[1], r[2], r[3], r[4]});
    return list;
}

AddressBookModel ChatDBManager::getModelForPhone(const Text& phone) {
    return lastAddressModel(getAddressBookUrl(), "phone", phone).value_or(AddressBookModel{});
}

AddressBookModel ChatDBManager::getModelForRecordID(const Text& recordID) {
    return lastAddressModel(getAddressBookUrl(), "recordID", recordID).value_or(AddressBookModel{});
}

std::optional<AddressBookModel> ChatDBManager::getAddressBookModelByRecordID(const Text& recordID) {
    return lastAddressModel(getAddressBookUrl(), "recordID", recordID);
}

// --- the messaging store ----------------------------------------------------

std::string ChatDBManager::getDatabasePath(const std::string& username) {
    if (!isPlainFileName(username)) return {};
    std::string path = chatStoreFile(username + ".db");
    platform::logDebug("DBpath:" + path);
    return path;
}

bool ChatDBManager::deleteMessageByMessageId(const std::string& messageId, const std::string& username,
                                             platform::im::Client& client) {
    // The messaging layer keeps its own store per account; the message goes
    // through it, and only for the account that is signed in.
    if (username.empty() || client.account().currentUsername() != username) {
        platform::logError(kOpenFailedWrite);
        return false;
    }
    for (const auto& conversation : client.chat().conversations())
        if (conversation && conversation->removeMessageWithId(messageId)) return true;
    platform::logError("exec 'insert data into chatlogo_Table' failed,errMsg:no such message");
    return false;
}
