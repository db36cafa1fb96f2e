/*
 * Runs the contact store against real SQLite files and checks what its calls leave in them. Remark
 * rows live in a file named after the signed-in user, while handled requests and address book rows
 * lie in two files whose names carry no user id. A case mostly seeds rows, calls the store through
 * db(), and reads the result back through a getter or straight from the table, so that a getter
 * cannot hide a wrong write. The log caught by sink is the witness for calls that return nothing.
 * A missing optional, an empty model and an empty list are different answers here and are compared
 * as such.
 */
#include "app/contacts/chat_db_manager.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "app/shell/contact_remark_download.h"
#include "platform/store/atomic_file.h"
#include "tests/app/contacts/contacts_fixture.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Takes optionals so that a case can pass a missing value, an empty string or the text "NULL" in
// any column. The upsert cases below show all three ending as an empty string in the file.
ChatModel model(std::optional<std::string> account, std::optional<std::string> name, std::optional<std::string> remark,
                std::optional<std::string> group, std::optional<std::string> image) {
    ChatModel m;
    m.user_account = account;
    m.username = name;
    m.remark = remark;
    m.groupid = group;
    m.image = image;
    return m;
}

// Keeps the order of the result, so a comparison checks row order as well as membership. A search
// hit carries the account in its username, which is why the search case compares with accounts.
std::vector<std::string> names(const std::vector<platform::im::Buddy>& buddies) {
    std::vector<std::string> out;
    for (const auto& b : buddies) out.push_back(b.username);
    return out;
}

class ChatDBManagerTest : public ContactsTest {};

// The remark file follows the user id without any reopen step: the same account "a" gives Ann
// while 1024 is signed in and Bob right after the switch to 2048.
TEST_F(ChatDBManagerTest, FilesLieInTheChatStoreAndFollowTheSignedInUser) {
    EXPECT_EQ(db().getChatModelUrl(), chatStore("1024.db"));
    EXPECT_EQ(db().getNotificationUrl(), chatStore("notification.db"));
    EXPECT_EQ(db().getAddressBookUrl(), chatStore("addressBook.db"));
    downloadRemarkFile("1024", {{"a", "Ann", "", "0", ""}});
    downloadRemarkFile("2048", {{"a", "Bob", "", "0", ""}});
    EXPECT_EQ(db().getChatModelByUserAccount("a")->username, "Ann");
    signIn("2048");
    EXPECT_EQ(db().getChatModelByUserAccount("a")->username, "Bob");
}

// The user id becomes part of a path. An id that is refused gives an empty path; readers then
// answer std::nullopt, not an empty model, and writers return without making a file.
TEST_F(ChatDBManagerTest, AUserIdThatIsNotAPlainFileNameReadsAndWritesNothing) {
    downloadRemarkFile("1024", {{"a", "Ann", "", "0", ""}});
    // The ids include a parent step, both slash directions, a space and non-ASCII letters. "x.db"
    // holds no separator, so its dot alone is enough for the refusal.
    for (std::string userid : {"", "../1024", "a/b", "x.db", "1 2", "张三", "..", "a\\b"}) {
        SCOPED_TRACE(userid);
        signIn(userid);
        // std::distance walks a directory iterator to its end, so a new one is made after the
        // calls. Equal counts show that no file was added to the folder.
        auto before = std::filesystem::directory_iterator(home.file("Library/chatstore"));
        size_t filesBefore = std::distance(before, std::filesystem::directory_iterator{});
        EXPECT_EQ(db().getChatModelUrl(), "");
        EXPECT_EQ(db().getChatModelByUserAccount("a"), std::nullopt);
        EXPECT_EQ(db().getChatModelByUserAccount("a", "0"), std::nullopt);
        EXPECT_EQ(db().getModelsByKey("A"), std::nullopt);
        EXPECT_EQ(db().getGroupMembersByGroupId("0"), std::nullopt);
        db().insertWithChatModelData({model("b", "B", "", "0", "")});
        db().updateChatModelByInfo(model("a", "Changed", "", "0", ""));
        db().updateNickName("Changed", "a", "/x");
        db().deleteWithuser_account("a");
        db().deleteWithGroupId("0");
        auto after = std::filesystem::directory_iterator(home.file("Library/chatstore"));
        EXPECT_EQ(size_t(std::distance(after, std::filesystem::directory_iterator{})), filesBefore);
    }
    // Back to the valid user, whose row must be as downloaded: none of the writes in the loop fell
    // through to the file that was in use before.
    signIn("1024");
    EXPECT_EQ(remarkRows(), (Rows{{"a", "Ann", "", "0", ""}}));
    // With "../1024" the path would have resolved to Library/1024.db, one level above the chat
    // store, where the count in the loop does not look.
    EXPECT_FALSE(std::filesystem::exists(home.file("Library/1024.db")));
    EXPECT_FALSE(std::filesystem::exists(chatStore(".db")));
}

// Before any download a lookup gives an empty model or an empty list, not std::nullopt: the file
// can be opened and has its table, only no row matches.
TEST_F(ChatDBManagerTest, BeforeTheFirstDownloadTheFileHasItsTableAndTheDownloadReplacesIt) {
    EXPECT_EQ(db().getChatModelByUserAccount("a"), ChatModel{});
    EXPECT_EQ(db().getGroupMembersByGroupId("g")->size(), 0u);
    EXPECT_EQ(db().getModelsByKey("a")->size(), 0u);
    db().insertWithChatModelData({model("a", "Early", "", "0", "")});
    db().updateChatModelByInfo(model("b", "Bee", "", "0", ""));
    EXPECT_EQ(remarkRows(), (Rows{{"a", "Early", "", "0", ""}, {"b", "Bee", "", "0", ""}}));
    EXPECT_FALSE(sink->contains("no such table")) << "a read or write before the download failed";
    // The login's download replaces the file made here.
    writeRemarkFile(home.file("downloaded.db"), {{"a", "Ann", "", "0", ""}});
    auto bytes = platform::readFile(home.file("downloaded.db"));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(ContactRemarkDownload::replaceRemarkFile(db().getChatModelUrl(), *bytes),
              ContactRemarkDownload::Outcome::Replaced);
    // The download replaces and does not merge: the early row of "b" is gone, and "a" has the
    // downloaded name.
    EXPECT_EQ(remarkRows(), (Rows{{"a", "Ann", "", "0", ""}}));
}

// A personal row is one whose group is NULL or "0". Account "a" has two of them, and the later one
// is returned although a group row is stored after both.
TEST_F(ChatDBManagerTest, PersonalLookupsReadTheLastPersonalRow) {
    downloadRemarkFile("1024", {
        {"a", "first", "r1", std::nullopt, "/1"},
        {"a", "NULL", "r2", "0", std::nullopt},  // the last personal row wins
        {"a", "member", "nick", "g1", "/g"},
        {"e", "empty-group", "", "", ""},      // neither personal nor a member
    });
    auto personal = db().getChatModelByUserAccount("a");
    ASSERT_TRUE(personal);
    EXPECT_EQ(personal->username, "");   // normalised
    EXPECT_EQ(personal->remark, "r2");
    EXPECT_EQ(personal->groupid, "0");
    EXPECT_EQ(personal->image, std::nullopt);  // NULL as stored
    EXPECT_EQ(db().getChatModelByUserAccount("a", "g1")->remark, "nick");
    EXPECT_EQ(db().getChatModelByUserAccount("e"), ChatModel{});
    // Naming the group finds the row that the one-argument lookup above passes over, since that
    // lookup accepts personal groups only.
    EXPECT_EQ(db().getChatModelByUserAccount("e", "")->username, "empty-group");
    // Without an account nothing can match, but the file is usable, so the answer is an empty
    // model and not std::nullopt.
    EXPECT_EQ(db().getChatModelByUserAccount(std::nullopt), ChatModel{});
}

// The personal update matches on the account alone, so it reaches the member rows too and leaves
// just their groupid as it was. The group updates match on account and group together.
TEST_F(ChatDBManagerTest, PersonalUpsertChangesEveryRowOfTheAccountGroupUpsertsOnlyTheirGroup) {
    downloadRemarkFile("1024", {{"a", "Ann", "alias", "0", "/a"}, {"a", "Ann", "nick1", "g1", "/a"},
                                {"a", "Ann", "nick2", "g2", "/a"}, {"b", "Bob", "", "0", "/b"}});
    // The remark is overwritten in the member rows as well: nick1 and nick2 are lost along with
    // the alias.
    db().updateChatModelByInfo(model("a", "Anna", "NULL", "0", "/new"));
    EXPECT_EQ(remarkRows(), (Rows{{"a", "Anna", "", "0", "/new"}, {"a", "Anna", "", "g1", "/new"},
                                  {"a", "Anna", "", "g2", "/new"}, {"b", "Bob", "", "0", "/b"}}));
    EXPECT_TRUE(sink->contains("修改数据成功"));

    // This call writes name, remark and image of the g1 row. updateNickNameByInfo writes the
    // remark alone, so the g2 row keeps Anna and /new.
    db().updateGroupChatModelByInfo(model("a", "A1", "in-g1", "g1", "/g1"));
    db().updateNickNameByInfo("g2", "in-g2", "a");
    EXPECT_EQ(remarkRows(), (Rows{{"a", "Anna", "", "0", "/new"}, {"a", "A1", "in-g1", "g1", "/g1"},
                                  {"a", "Anna", "in-g2", "g2", "/new"}, {"b", "Bob", "", "0", "/b"}}));

    // The arguments are name, account and image. Remarks are left alone: in-g1 and in-g2 survive
    // while the name and image change in all three rows of "a".
    db().updateNickName("Bobby", "b", "/bb");
    db().updateNickName("All", "a", "/all");
    EXPECT_EQ(remarkRows(), (Rows{{"a", "All", "", "0", "/all"}, {"a", "All", "in-g1", "g1", "/all"},
                                  {"a", "All", "in-g2", "g2", "/all"}, {"b", "Bobby", "", "0", "/bb"}}));
}

// The expected rows are in insertion order, so the list also shows which calls updated a row in
// place and which added one at the end.
TEST_F(ChatDBManagerTest, UpsertsInsertWhatIsMissing) {
    downloadRemarkFile("1024", {{"p", "Pat", "", "0", "/p"}});
    db().insertWithChatModelData({model("i", "NULL", "null", "0", std::nullopt), model("i", "I", "", "0", "")});
    db().updateChatModelByInfo(model("n", "New", std::nullopt, "0", std::nullopt));
    // The personal row of "n" is no match for group g1, so a member row is added beside it.
    db().updateGroupChatModelByInfo(model("n", "New", "gn", "g1", "/n"));
    // The group argument counts, not the record's own group.
    db().updateGroupMeb("g9", {model("m1", "M1", "x", "other", "/m1"), model("n", "N", "y", "g1", "/n2")});
    // Now m1 is found in g9 and updated in place: its row keeps its position before the g9 row of
    // "n", with M1b, x2 and /m1b.
    db().updateGroupMeb("g9", {model("m1", "M1b", "x2", "other", "/m1b")});
    // A member row made from the personal row, or from nothing.
    db().updateNickNameByInfo("g5", "pg", "p");
    // "nobody" has no personal row to copy from, so name and image stay empty. The row of "p"
    // above took Pat and /p from its personal row and only the remark pg from the call.
    db().updateNickNameByInfo("g5", "zg", "nobody");
    EXPECT_EQ(remarkRows(), (Rows{{"p", "Pat", "", "0", "/p"},
                                  {"i", "", "", "0", ""},  // no check for an existing row
                                  {"i", "I", "", "0", ""},
                                  {"n", "New", "", "0", ""},
                                  {"n", "New", "gn", "g1", "/n"},
                                  {"m1", "M1b", "x2", "g9", "/m1b"},
                                  {"n", "N", "y", "g9", "/n2"},
                                  {"p", "Pat", "pg", "g5", "/p"},
                                  {"nobody", "", "zg", "g5", ""}}));
    EXPECT_TRUE(sink->contains("新增数据成功"));
}

// The check for an existing row wants a personal group, but the row is stored with the record's
// own group. The second call therefore does not find what the first one wrote, and two calls leave
// two rows that the personal lookup does not see.
TEST_F(ChatDBManagerTest, APersonalRecordWithAnEmptyGroupIsInsertedAgainAtEveryCall) {
    downloadRemarkFile("1024");
    db().updateChatModelByInfo(model("a", "A", "", "", ""));
    db().updateChatModelByInfo(model("a", "A", "", "", ""));
    EXPECT_EQ(remarkRows().size(), 2u);
    EXPECT_EQ(db().getChatModelByUserAccount("a"), ChatModel{});
}

TEST_F(ChatDBManagerTest, SearchMatchesPersonalNamesAndRemarksAsLikePatterns) {
    // The fourth row has no account and appears in no result below, not even for the wildcard.
    downloadRemarkFile("1024", {{"a", "Alice", "", "0", ""}, {"b", "bob", "ALIAS", std::nullopt, ""},
                                {"c", "alice", "", "g1", ""}, {std::nullopt, "alice", "", "0", ""},
                                {"d", "100%_x", "", "0", ""}, {"e", "o'neil \"q\"", "", "0", ""}});
    struct Case { std::string key; std::vector<std::string> accounts; };
    // A key may match anywhere in the name or the remark: "ali" finds Alice by name and ALIAS by
    // remark. "0_" finds "100%_x" because a 0 followed by any one character is in it. Quotes
    // belong to the pattern text and not to the statement, so the last key finds nothing.
    for (const Case& c : std::vector<Case>{{"ali", {"a", "b"}},      // case of ASCII ignored, group rows left out
                                           {"%", {"a", "b", "d", "e"}},  // a wildcard
                                           {"0_", {"d"}},
                                           {"'neil \"", {"e"}},
                                           {"') OR 1=1 --", {}}}) {
        SCOPED_TRACE(c.key);
        auto found = db().getModelsByKey(c.key);
        ASSERT_TRUE(found);
        EXPECT_EQ(names(*found), c.accounts);
    }
}

// One text with quotes, a comment mark and a DROP statement serves as value and as key in all
// three files. It must come back unchanged and match itself in lookups, upserts and deletes.
TEST_F(ChatDBManagerTest, ValuesWithQuotesAndSqlAreStoredAndMatchedVerbatim) {
    downloadRemarkFile("1024");
    const std::string evil = "x'); DROP TABLE remarkData; --\"";
    db().insertWithChatModelData({model(evil, evil, evil, "0", evil)});
    db().updateGroupMeb(evil, {model(evil, "n", "r", "", "i")});
    auto personal = db().getChatModelByUserAccount(evil);
    ASSERT_TRUE(personal);
    EXPECT_EQ(personal->username, evil);
    EXPECT_EQ(personal->image, evil);
    auto members = db().getGroupMembersByGroupId(evil);
    ASSERT_EQ(members->size(), 1u);
    EXPECT_EQ((*members)[0].user_account, evil);

    NotiDBModel noti{evil, evil, evil, evil, "0", "1024"};
    db().insertNotification(noti);
    EXPECT_EQ(db().getNotification(evil), noti);
    db().updateAddressBookModel(AddressBookModel{evil, evil, evil, evil, evil});
    EXPECT_EQ(db().getModelForPhone(evil).name, evil);

    // The member row goes by group and account, then the personal row by account. If either delete
    // matched nothing, a row would be left for the check below.
    db().deleteWithGroupId(evil, evil);
    db().deleteWithuser_account(evil);
    EXPECT_EQ(remarkRows().size(), 0u);  // the table is still there, just empty
}

// Account "a" starts with a personal row and one row in each of g1 and g2, so every delete shows
// which of the three it takes.
TEST_F(ChatDBManagerTest, GroupMembersAndDeletes) {
    downloadRemarkFile("1024", {{"a", "A", "", "0", "/a"}, {"a", "A", "na", "g1", "/a"},
                                {"b", std::nullopt, "nb", "g1", std::nullopt}, {"a", "A", "", "g2", "/a"}});
    auto members = db().getGroupMembersByGroupId("g1");
    ASSERT_EQ(members->size(), 2u);
    EXPECT_EQ((*members)[0].name, "A");
    EXPECT_EQ((*members)[0].imageURL, "/a");
    EXPECT_EQ((*members)[1].user_account, "b");
    // A NULL column comes out as std::nullopt, and the member is listed all the same.
    EXPECT_EQ((*members)[1].name, std::nullopt);

    db().deleteWithGroupId("g1", "a");
    // Without a group only the personal row is removed; the g2 row of "a" outlives it.
    db().deleteWithuser_account("a");
    EXPECT_EQ(remarkRows(), (Rows{{"b", "<NULL>", "nb", "g1", "<NULL>"}, {"a", "A", "", "g2", "/a"}}));
    // With the group alone the whole group is cleared, here the remaining row of "b".
    db().deleteWithGroupId("g1");
    EXPECT_EQ(remarkRows(), (Rows{{"a", "A", "", "g2", "/a"}}));
}

// Rows are keyed by the first field, the account, and listed by the last one, the owner. The
// listing is ordered by the time of the last write.
TEST_F(ChatDBManagerTest, HandledRequestsAreUpsertedByAccountAndListedNewestFirstPerOwner) {
    db().insertNotification({"a", "/a", "A", "hi", "0", "1024"});
    // The clock moves between the writes so that no two rows share a time, which would leave their
    // order open.
    advance(1);
    db().insertNotification({"b", "NULL", "B", "null", "1", "1024"});
    advance(1);
    db().insertNotification({"c", "", "C", "", "2", "2048"});
    auto list = db().getNotiAllList("1024");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0], (NotiDBModel{"b", "", "B", "", "1", "1024"}));
    EXPECT_EQ((*list)[1].useraccount, "a");

    // The row of "a" is rewritten (and becomes the newest); the other
    // user's row of "c" moves to this user.
    advance(1);
    db().insertNotification({"a", "/a2", "A2", "again", "1", "1024"});
    advance(1);
    db().insertNotification({"c", "", "C", "", "0", "1024"});
    // The last writes were "c" at kStart + 4, "a" at + 3 and "b" at + 1, hence the order c, a, b.
    list = db().getNotiAllList("1024");
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ((*list)[0].useraccount, "c");
    EXPECT_EQ((*list)[1], (NotiDBModel{"a", "/a2", "A2", "again", "1", "1024"}));
    EXPECT_EQ(db().getNotiAllList("2048")->size(), 0u);
    Rows time = exec(db().getNotificationUrl(), "SELECT time FROM notification_Table WHERE useraccount = 'c'");
    ASSERT_EQ(time.size(), 1u);
    // The row of "c" was first written at kStart + 2. The stored + 4 shows that an upsert renews
    // the time.
    EXPECT_DOUBLE_EQ(std::stod(time[0][0]), kStart + 4);

    db().deleteNotiByUserAccount("a");
    EXPECT_EQ(db().getNotification("a"), NotiDBModel{});
    EXPECT_EQ(db().getNotiAllList("1024")->size(), 2u);
}

// An upsert looks for the record id first, so the second write of record 1 replaces its phone,
// name and both other fields.
TEST_F(ChatDBManagerTest, AddressBookRowsAreUpsertedByRecordId) {
    db().updateAddressBookModel({"1", "138", "Ann", "NULL", std::nullopt});
    db().updateAddressBookModel({"1", "139", "Ann Lee", "1", "0"});
    db().updateAddressBookModel({"2", "", "", "", ""});
    db().updateAddressBookModel({"2", "", "", "x", ""});  // no phone and no name: not found, inserted again
    auto all = db().getAllContectsInAddressBook();
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 3u);
    EXPECT_EQ((*all)[0], (AddressBookModel{"1", "139", "Ann Lee", "1", "0"}));
    // Record 2 has two rows, and the lookup returns the later one.
    EXPECT_EQ(db().getModelForRecordID("2").state, "x");
    EXPECT_EQ(db().getModelForPhone("139").recordID, "1");
    // These lookups return a plain model and not an optional, so "not found" is told by an empty
    // one.
    EXPECT_EQ(db().getModelForPhone("000"), AddressBookModel{});
    EXPECT_EQ(db().getAddressBookModelByRecordID("9"), AddressBookModel{});
}

// The batch call must match a loop of single upserts in its rows and in its log. The loop runs
// first and its results are kept; then the table is emptied and the batch starts from the same row
// of record 3.
TEST_F(ChatDBManagerTest, AnAddressBookBatchLeavesWhatOneUpsertPerRowLeaves) {
    // A record twice (the second sees the first), an update, an empty row
    // inserted twice, "NULL" and a missing value.
    const std::vector<AddressBookModel> batch{
        {"1", "138", "Ann", "NULL", std::nullopt}, {"2", "", "", "", ""},      {"1", "139", "Ann Lee", "1", "0"},
        {"2", "", "", "x", ""},                     {"3", "137", "Cy", "2", "2"}, {std::nullopt, "136", "Di", "1", "1"},
    };
    // Keeps only the messages of an update, an insert or a failed statement, in order, so that
    // other log lines cannot upset the comparison.
    auto outcomes = [this] {
        std::vector<std::string> lines;
        for (const auto& m : sink->messages())
            if (m == "修改数据成功" || m == "新增数据成功" || m.starts_with("exec '")) lines.push_back(m);
        return lines;
    };
    // Record 3 exists beforehand, so the batch updates an older row as well as one it has just
    // written itself.
    db().updateAddressBookModel({"3", "100", "Old", "1", "1"});
    sink->clear();
    for (const auto& row : batch) db().updateAddressBookModel(row);
    const auto oneByOne = db().getAllContectsInAddressBook();
    const auto oneByOneLog = outcomes();
    ASSERT_TRUE(oneByOne);
    // Six rows give six outcomes, which ties each log line to one row of the batch.
    ASSERT_EQ(oneByOneLog.size(), batch.size());
    // The rows are deleted and the file is kept: with the creation flag already set, a removed
    // file would not get its table back.
    sqliteRows(db().getAddressBookUrl(), "DELETE FROM addressBook_Table");
    db().updateAddressBookModel({"3", "100", "Old", "1", "1"});
    sink->clear();
    db().updateAddressBookModels(batch);
    EXPECT_EQ(db().getAllContectsInAddressBook(), oneByOne);
    EXPECT_EQ(outcomes(), oneByOneLog);
}

// Whether a shared table is created depends on a key in UserDefaults and not on a look into the
// file. The parts below bring flag and table out of step in turn.
TEST_F(ChatDBManagerTest, CreationFlagsGuardTheTables) {
    auto& defaults = platform::UserDefaults::standard();
    EXPECT_EQ(defaults.stringForKey("isCreatedChatLogoTable"), "YES");
    EXPECT_EQ(defaults.stringForKey("isCreatedAddressBookTable"), "YES");

    // Flag present, table gone: not made again, writes fail.
    std::filesystem::remove(db().getAddressBookUrl());
    db().initDB();
    db().updateAddressBookModel({"1", "138", "Ann", "", ""});
    EXPECT_TRUE(sink->contains("exec 'update addressBook_Table' failed,errMsg:no such table"));
    // A read from the missing table gives an empty list, so the failure shows in the log alone.
    EXPECT_EQ(db().getAllContectsInAddressBook()->size(), 0u);

    // Flag absent, table there: the creation fails, is logged, flag stays absent.
    defaults.removeObject("isCreatedChatLogoTable");
    db().createNotificationDatabase();
    EXPECT_TRUE(sink->contains("Exec database failed,Msg:table notification_Table already exists"));
    EXPECT_TRUE(defaults.object("isCreatedChatLogoTable").isAbsent());

    // Any value of a present flag skips the creation.
    defaults.setString("isCreatedAddressBookTable", "NO");
    db().createAddressBookTabel();
    EXPECT_EQ(db().getAllContectsInAddressBook()->size(), 0u);
    EXPECT_FALSE(sink->contains("Exec database failed,Msg:table addressBook_Table"));
}

TEST_F(ChatDBManagerTest, TheSharedTablesAreSetUpBeforeAnyoneSignsIn) {
    // Without flags and folder the store is as at a first start. The folder and both shared files
    // must then come about with no usable user id.
    platform::UserDefaults::resetStandard();
    std::filesystem::remove_all(home.file("Library/chatstore"));
    signIn("");
    db().initDB();
    // SQLite does not create missing folders, so the absence of an open failure shows that the
    // folder was there before the files were opened.
    EXPECT_FALSE(sink->contains("数据库打开失败"));
    db().updateAddressBookModel({"1", "138", "Ann", "", ""});
    db().insertNotification({"a", "", "A", "", "0", "1"});
    EXPECT_EQ(db().getAllContectsInAddressBook()->size(), 1u);
    EXPECT_EQ(db().getNotiAllList("1")->size(), 1u);
}

}  // namespace
