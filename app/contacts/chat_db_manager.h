#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/common/session_model.h"
#include "app/contacts/address_book_model.h"
#include "app/contacts/chat_model.h"
#include "app/contacts/kept_sql_file.h"
#include "app/contacts/noti_db_model.h"
#include "platform/messaging/buddy.h"

namespace platform::im {
class Client;
}

// The application's own chat store: three SQLite files in the chat-store
// folder (Library/chatstore).
//   "<userid>.db"       table remarkData: profiles of contacts (group_id null
//                       or 0) and of group members (group_id the group);
//                       replaced whole by the login's download; until
//                       then an empty file with the table, made here.
//   "notification.db"   table notification_Table: handled friend requests.
//   "addressBook.db"    table addressBook_Table: the phone address-book cache.
// Every operation runs its statements with bound parameters on its file.
// The handled-request and address-book files are opened and closed again by
// each operation; the remark file's connection is kept from one call to the
// next (written ahead, each call committed when it returns) for the file
// that lies at the signed-in user's path at the moment of the call: another
// user, or a file replaced or removed since, gets a fresh connection. Nothing
// read is cached. A user id that is not a plain file name (letters, digits, "_", "-")
// names no file: then nothing is read or written, as when the file cannot
// be opened. Failures are logged, never reported to callers. Main thread.
//
// Stored values are normalised (absent, "NULL" and "null" become ""); the
// values that select rows are used as given (an absent one matches nothing).
class ChatDBManager {
public:
    using Text = std::optional<std::string>;

    // The one instance; the first call runs initDB.
    static ChatDBManager& getChatDBManager();

    // --- remark file ------------------------------------------------------
    // One row per record, in order; no existence check.
    void insertWithChatModelData(const std::vector<ChatModel>& models);
    // The last personal row of the account; an empty record when there is
    // none; nothing when the file cannot be opened.
    std::optional<ChatModel> getChatModelByUserAccount(const Text& account);
    // The last row of the account in that group (group id compared as text).
    std::optional<ChatModel> getChatModelByUserAccount(const Text& account, const Text& groupId);
    // Personal rows whose user_name or user_remark contains the key (a LIKE
    // pattern: "%" and "_" stay wildcards), as buddies of their accounts.
    std::optional<std::vector<platform::im::Buddy>> getModelsByKey(const Text& key);
    std::optional<std::vector<SessionModel>> getGroupMembersByGroupId(const Text& groupId);
    // Upsert of a personal row: when the account has one, the avatar, remark
    // and nickname of every row of the account (its group rows too) change;
    // else the record is inserted.
    void updateChatModelByInfo(const ChatModel& model);
    // Upsert of the row of the record's account in the record's group.
    void updateGroupChatModelByInfo(const ChatModel& model);
    // Upsert of each member under `groupId` (the records' own groupid is not
    // used); members missing from the array keep their rows.
    void updateGroupMeb(const Text& groupId, const std::vector<ChatModel>& models);
    // Nickname and avatar on every row of the account; inserts nothing.
    void updateNickName(const Text& nickName, const Text& userAccount, const Text& photo);
    // The member's nickname within one group; a missing member row is made
    // from the account's personal row (empty name and avatar without one).
    void updateNickNameByInfo(const Text& groupId, const Text& nickName, const Text& userAccount);
    void deleteWithGroupId(const Text& groupId);
    void deleteWithGroupId(const Text& groupId, const Text& userAccount);
    // Deletes the personal rows of the account.
    void deleteWithuser_account(const Text& account);

    // --- handled-request file ---------------------------------------------
    // Upsert by useraccount, whoever owns the existing row; stamps the time.
    void insertNotification(const NotiDBModel& model);
    void deleteNotiByUserAccount(const Text& account);
    // The rows the user owns, newest first.
    std::optional<std::vector<NotiDBModel>> getNotiAllList(const Text& userid);
    // The last row of the account (any owner); an empty record when none.
    std::optional<NotiDBModel> getNotification(const Text& account);

    // --- address-book cache file ------------------------------------------
    // Upsert by recordID (an existing row counts when its phone or name is
    // not empty).
    void updateAddressBookModel(const AddressBookModel& model);
    // updateAddressBookModel for each record in order, in one transaction.
    void updateAddressBookModels(const std::vector<AddressBookModel>& models);
    std::optional<std::vector<AddressBookModel>> getAllContectsInAddressBook();
    // The last row with that phone / record id; an empty record when none or
    // when the file cannot be opened.
    AddressBookModel getModelForPhone(const Text& phone);
    AddressBookModel getModelForRecordID(const Text& recordID);
    // As getModelForRecordID, but nothing when the file cannot be opened.
    std::optional<AddressBookModel> getAddressBookModelByRecordID(const Text& recordID);

    // --- set-up and paths ---------------------------------------------------
    void initDB();
    void createAddressBookTabel();
    void createNotificationDatabase();
    // Full paths, recomputed at every call; "" when no file can be named
    // (no home, or a user id that is not a plain file name).
    std::string getChatModelUrl() const;
    std::string getNotificationUrl() const;
    std::string getAddressBookUrl() const;

    // The messaging store of an account: "<account>.db" in the chat-store
    // folder ("" for an account that is not a plain file name); logged.
    static std::string getDatabasePath(const std::string& username);
    // Removes the stored message with that id from the account's
    // conversations; only while `client` is signed in as that account. True
    // when a message went.
    static bool deleteMessageByMessageId(const std::string& messageId, const std::string& username,
                                         platform::im::Client& client);

    // Letters, digits, "_" and "-", not empty.
    static bool isPlainFileName(const std::string& name);

    // Closes the remark file's kept connection, its log written back into
    // the file first, before the file is replaced whole (the login's
    // download); the next call opens what lies there then. Does nothing
    // before the store is first used.
    static void closeRemarkFile();

private:
    ChatDBManager();
    static void setUpRemarkFile(SqlFile& db);
    // The connection to the signed-in user's remark file, or null.
    SqlFile* openRemarkFile();

    static ChatDBManager* made_;
    KeptSqlFile remark_;
};
