// The remark file's connection is kept from call to call: what a call wrote
// is in the file for every reader when it returns, and a file replaced or
// removed under the kept connection is read anew, with nothing of the old
// file's log carried into the new one.
#include <filesystem>

#include <gtest/gtest.h>

#include "app/shell/contact_remark_download.h"
#include "platform/store/atomic_file.h"
#include "tests/app/contacts/contacts_fixture.h"

namespace {

using KeptRows = std::vector<std::vector<std::string>>;

ChatModel keptProfile(const std::string& account, const std::string& name) {
    ChatModel m;
    m.user_account = account;
    m.username = name;
    m.remark = "";
    m.groupid = "0";
    m.image = "";
    return m;
}

class ChatDBKeptFileTest : public ContactsTest {
protected:
    std::string remarkPath() { return chatStore("1024.db"); }

    // The side files SQLite keeps beside the remark file (its log and
    // shared index, or a rollback journal).
    std::vector<std::string> sideFiles() {
        std::vector<std::string> found;
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            if (std::filesystem::exists(remarkPath() + suffix)) found.push_back(suffix);
        return found;
    }

    // The bytes of a downloaded remark file holding `rows`.
    std::string downloadedBytes(const std::vector<RowValues>& rows) {
        const std::string path = home.file("downloaded.db");
        writeRemarkFile(path, rows);
        auto bytes = platform::readFile(path);
        EXPECT_TRUE(bytes);
        return bytes.value_or("");
    }
};

TEST_F(ChatDBKeptFileTest, ACallsWriteIsThereForOtherReadersAndInTheFileOnceClosed) {
    downloadRemarkFile("1024", {{"a", "Ann", "", "0", ""}});
    db().updateChatModelByInfo(keptProfile("a", "Ann Lee"));
    db().updateChatModelByInfo(keptProfile("b", "Bo"));
    // Another connection sees both calls at once.
    EXPECT_EQ(remarkRows(), (KeptRows{{"a", "Ann Lee", "", "0", ""}, {"b", "Bo", "", "0", ""}}));
    EXPECT_EQ(db().getChatModelByUserAccount("b")->username, "Bo");

    // Closed, the log is written back and removed: the file alone holds it.
    ChatDBManager::closeRemarkFile();
    EXPECT_EQ(sideFiles(), std::vector<std::string>{});
    EXPECT_EQ(remarkRows(), (KeptRows{{"a", "Ann Lee", "", "0", ""}, {"b", "Bo", "", "0", ""}}));
    // The next call opens the file again.
    db().updateChatModelByInfo(keptProfile("c", "Cy"));
    EXPECT_EQ(remarkRows().size(), 3u);
}

TEST_F(ChatDBKeptFileTest, TheDownloadReplacesTheFileUnderTheKeptConnection) {
    downloadRemarkFile("1024", {{"a", "Old", "", "0", ""}});
    // Writes of the kept connection, in its log when the download arrives.
    db().updateChatModelByInfo(keptProfile("a", "Early"));
    db().updateChatModelByInfo(keptProfile("x", "Only in the old file"));
    ASSERT_EQ(db().getChatModelByUserAccount("x")->username, "Only in the old file");

    const std::string bytes = downloadedBytes({{"a", "Ann", "", "0", ""}, {"n", "Ned", "", "0", ""}});
    ASSERT_EQ(ContactRemarkDownload::replaceRemarkFile(remarkPath(), bytes), ContactRemarkDownload::Outcome::Replaced);
    EXPECT_EQ(sideFiles(), std::vector<std::string>{});

    // The store reads the new file, none of the old one's rows or log.
    EXPECT_EQ(db().getChatModelByUserAccount("a")->username, "Ann");
    EXPECT_EQ(db().getChatModelByUserAccount("n")->username, "Ned");
    EXPECT_EQ(db().getChatModelByUserAccount("x"), ChatModel{});
    // And writes into it.
    db().updateChatModelByInfo(keptProfile("n", "Ned Kelly"));
    EXPECT_EQ(remarkRows(), (KeptRows{{"a", "Ann", "", "0", ""}, {"n", "Ned Kelly", "", "0", ""}}));
    ChatDBManager::closeRemarkFile();
    EXPECT_EQ(remarkRows(), (KeptRows{{"a", "Ann", "", "0", ""}, {"n", "Ned Kelly", "", "0", ""}}));
}

TEST_F(ChatDBKeptFileTest, AFileReplacedOrRemovedBehindTheStoreIsOpenedAnew) {
    downloadRemarkFile("1024", {{"a", "Old", "", "0", ""}});
    ASSERT_EQ(db().getChatModelByUserAccount("a")->username, "Old");

    // Renamed over by someone else: the next call reads the new file.
    writeRemarkFile(home.file("other.db"), {{"a", "New", "", "0", ""}});
    std::filesystem::rename(home.file("other.db"), remarkPath());
    EXPECT_EQ(db().getChatModelByUserAccount("a")->username, "New");

    // Removed: the store makes a fresh file with its table.
    std::filesystem::remove(remarkPath());
    EXPECT_EQ(db().getChatModelByUserAccount("a"), ChatModel{});
    db().updateChatModelByInfo(keptProfile("b", "Bo"));
    EXPECT_EQ(remarkRows(), (KeptRows{{"b", "Bo", "", "0", ""}}));
    EXPECT_FALSE(sink->contains("no such table"));

    // Another user: another file, the first one left as it was.
    signIn("2048");
    db().updateChatModelByInfo(keptProfile("c", "Cy"));
    EXPECT_EQ(remarkRows("2048"), (KeptRows{{"c", "Cy", "", "0", ""}}));
    EXPECT_EQ(remarkRows("1024"), (KeptRows{{"b", "Bo", "", "0", ""}}));
}

}  // namespace
