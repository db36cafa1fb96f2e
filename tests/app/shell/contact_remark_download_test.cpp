/*
 * Runs the download of a user's remark database against a local city server: a post asks for the
 * file's path, a get fetches the file, and its bytes take the place of the stored file only if
 * they pass as a SQLite database. The fixture stores known old bytes as 42.db and prepares new
 * ones to serve. A test routes the replies, calls run(), then compares the outcome, the stored
 * file and the requests that were made. In every failing case the old bytes must still be there
 * unchanged.
 */
#include "app/shell/contact_remark_download.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/common/user_info.h"
#include "app/contacts/chat_db_manager.h"
#include "app/common/user_utils.h"
#include "platform/store/atomic_file.h"
#include "tests/app/shell/shell_fixture.h"

namespace fs = std::filesystem;

namespace {

// The bytes of a small SQLite file with one remark row for `account`.
std::string remarkDatabase(const std::string& folder, const std::string& account) {
    // The account is part of the file name, so the old and the new database don't meet on disk.
    const std::string path = folder + "/make-" + account + ".sqlite";
    // A file left from before would make CREATE TABLE fail.
    fs::remove(path);
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The trigger is created after the row is inserted; the other way round it would empty the
    // table at once.
    const std::string sql =
        "CREATE TABLE remarkData (user_account TEXT, user_name TEXT, user_remark TEXT, group_id TEXT, image TEXT);"
        "INSERT INTO remarkData VALUES ('" + account + "', 'name', 'remark', '0', '');"
        "CREATE VIEW v AS SELECT * FROM remarkData;"
        "CREATE TRIGGER t AFTER INSERT ON remarkData BEGIN DELETE FROM remarkData; END;";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    // Closed before the file is read and removed, so that SQLite is finished with it.
    sqlite3_close(db);
    auto bytes = platform::readFile(path);
    fs::remove(path);
    return bytes.value_or("");
}

// What a download may have left beside the remark file: temporary copies
// and journals.
std::vector<std::string> leftovers(const std::string& folder) {
    std::vector<std::string> names;
    // With an error code a missing folder gives an empty list instead of an exception.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::string name = entry.path().filename().string();
        if (name[0] == '.' || name.find("-journal") != std::string::npos || name.find("-wal") != std::string::npos)
            names.push_back(name);
    }
    return names;
}

class ContactRemarkDownloadTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        chatStore = home.file("Library/chatstore");
        fs::create_directories(chatStore);
        // Has to come before the store is first used, because the user id decides which file the
        // store sets up.
        signIn("42");
        // The store sets up the signed-in user's file when it is first used
        // (its table and index): done before the old file is put in place,
        // so that file stays as written until the download replaces it.
        ChatDBManager::getChatDBManager();
        oldBytes = remarkDatabase(home.path(), "old");
        newBytes = remarkDatabase(home.path(), "new");
        // A fatal failure in SetUp keeps the test body from running, so no test starts without the
        // old file.
        ASSERT_TRUE(platform::writeFileAtomically(remarkFile(), oldBytes));
    }

    // The id names the remark file and goes out in the request. The account stays the same for
    // every id.
    void signIn(const std::string& userid) {
        UserInfo info;
        info.userid = userid;
        info.useraccount = "u1";
        UserUtils::setUserInfo(info);
    }
    // Fixed to user 42, even after a test has signed in under another id; that is how such a test
    // can see that this file was left alone.
    std::string remarkFile() const { return chatStore + "/42.db"; }

    void routeRemark(const std::string& body) { city.route("POST", "/city/city/kqmuserlink.cw", FakeHttpReply::json(body)); }
    // The path in the reply is joined to the server base, which ends in "/city" here:
    // "/files/42.db" is fetched as "/city/files/42.db".
    void routeFile(FakeHttpReply reply) { city.route("GET", "/city/files/42.db", std::move(reply)); }

    // The callback writes into a local variable, so it has to arrive before this returns. If it
    // doesn't come, the result is empty, which equals no outcome and fails the caller's
    // comparison.
    std::optional<ContactRemarkDownload::Outcome> run() {
        std::optional<ContactRemarkDownload::Outcome> outcome;
        ContactRemarkDownload::requestBuddyInfo([&](ContactRemarkDownload::Outcome o) { outcome = o; });
        runUntil([&] { return outcome.has_value(); });
        return outcome;
    }

    std::string chatStore;
    std::string oldBytes;
    std::string newBytes;
};

TEST_F(ContactRemarkDownloadTest, AGoodDatabaseReplacesTheOldFileByRename) {
    routeRemark(R"({"result":"0","model.url":"/files/42.db"})");
    FakeHttpReply file;
    file.headers = {{"Content-Type", "application/octet-stream"}};
    file.body = newBytes;
    routeFile(file);
    // A rollback journal belongs to the database it was written for. Left beside the new file, it
    // could be taken by SQLite for that file's own, so replacing the file has to remove it too.
    ASSERT_TRUE(home.write("Library/chatstore/42.db-journal", "stale journal of the old file"));
    // A reader that has the old file open keeps reading the old file.
    int oldFd = ::open(remarkFile().c_str(), O_RDONLY);
    ASSERT_GE(oldFd, 0);

    EXPECT_EQ(run(), ContactRemarkDownload::Outcome::Replaced);

    EXPECT_EQ(platform::readFile(remarkFile()), newBytes);
    // A rename leaves the old file intact for those who have it open, whereas writing over it in
    // place would show new bytes through this descriptor. The contents must be compared, as both
    // databases are built alike with accounts of equal length.
    std::string seen(oldBytes.size(), '\0');
    EXPECT_EQ(::pread(oldFd, seen.data(), seen.size(), 0), static_cast<ssize_t>(oldBytes.size()));
    EXPECT_EQ(seen, oldBytes);
    ::close(oldFd);
    EXPECT_EQ(leftovers(chatStore), std::vector<std::string>{});

    auto requests = city.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/city/city/kqmuserlink.cw");
    EXPECT_EQ(requests[0].query, "operate=getremark");
    EXPECT_EQ(requests[0].formFields, (std::vector<platform::FormField>{{"model.user1_id", "42"}}));
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[1].path, "/city/files/42.db");
}

TEST_F(ContactRemarkDownloadTest, AnUnusableDownloadKeepsTheOldFile) {
    // Each byte from 4096 on becomes its index times 7, cut to eight bits. Byte 4096 gives 28672,
    // which is 0 after the cut and no valid type for a b-tree page.
    std::string corrupt = newBytes;
    // Damage every page after the first: the header stays, the b-trees break.
    for (size_t i = 4096; i < corrupt.size(); ++i) corrupt[i] = static_cast<char>(i * 7);
    // Exactly the 100 bytes of the SQLite file header: it starts as a database should but holds no
    // complete page, so the outcome is Corrupt and not NotDatabase.
    std::string truncated = newBytes.substr(0, 100);
    struct Case {
        const char* name;
        FakeHttpReply reply;
        ContactRemarkDownload::Outcome expected;
    };
    // The error statuses carry a good database, so only the status can be the reason for refusing
    // them. The redirect is not followed. A body without the SQLite header text is NotDatabase;
    // one that starts with it and fails the deeper check is Corrupt.
    std::vector<Case> cases = {
        {"status 404", FakeHttpReply::text(404, newBytes), ContactRemarkDownload::Outcome::BadStatus},
        {"status 500", FakeHttpReply::text(500, newBytes), ContactRemarkDownload::Outcome::BadStatus},
        {"redirect", FakeHttpReply::redirect(302, city.url("/elsewhere")), ContactRemarkDownload::Outcome::BadStatus},
        {"HTML page", FakeHttpReply::text(200, "<html>not found</html>"), ContactRemarkDownload::Outcome::NotDatabase},
        {"empty", FakeHttpReply::text(200, ""), ContactRemarkDownload::Outcome::Empty},
        {"corrupt pages", FakeHttpReply::text(200, corrupt), ContactRemarkDownload::Outcome::Corrupt},
        {"truncated", FakeHttpReply::text(200, truncated), ContactRemarkDownload::Outcome::Corrupt},
        {"header only", FakeHttpReply::text(200, std::string(ContactRemarkDownload::kSQLiteHeader) + "garbage"),
         ContactRemarkDownload::Outcome::Corrupt},
        {"dropped", FakeHttpReply::drop(), ContactRemarkDownload::Outcome::TransferFailed},
    };
    routeRemark(R"({"result":"0","model.url":"/files/42.db"})");
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        routeFile(c.reply);
        EXPECT_EQ(run(), c.expected);
        EXPECT_EQ(platform::readFile(remarkFile()), oldBytes);
        EXPECT_EQ(leftovers(chatStore), std::vector<std::string>{});
    }
}

TEST_F(ContactRemarkDownloadTest, AFailedOrRefusedRequestFetchesNothing) {
    struct Case {
        const char* name;
        std::string reply;
        ContactRemarkDownload::Outcome expected;
    };
    std::vector<Case> cases = {
        {"result 1", R"({"result":"1","model.url":"/files/42.db"})", ContactRemarkDownload::Outcome::RequestFailed},
        {"no result", R"({"model.url":"/files/42.db"})", ContactRemarkDownload::Outcome::RequestFailed},
        {"not JSON", "<html>", ContactRemarkDownload::Outcome::RequestFailed},
        {"no path", R"({"result":"0"})", ContactRemarkDownload::Outcome::AddressRefused},
    };
    // A good file stands ready, so code that overlooked the bad reply would go on to fetch it and
    // give itself away by a second request.
    routeFile(FakeHttpReply::text(200, newBytes));
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes the count below apply to this case alone: one post and no get.
        city.clearRequests();
        routeRemark(c.reply);
        EXPECT_EQ(run(), c.expected);
        EXPECT_EQ(city.requestCount(), 1u);
        EXPECT_EQ(platform::readFile(remarkFile()), oldBytes);
    }

    // A path that would leave the server after a base without a path.
    platform::Settings::shared().setOverride("cityServerBase", city.baseUrl());
    city.clearRequests();
    // The new base has no "/city" of its own, so the route is one step shorter. Joined straight to
    // a host and port, the "@" would turn them into the user part of the address, and what follows
    // it into the host.
    city.route("POST", "/city/kqmuserlink.cw", FakeHttpReply::json(R"({"result":"0","model.url":"@127.0.0.2/42.db"})"));
    EXPECT_EQ(run(), ContactRemarkDownload::Outcome::AddressRefused);
    EXPECT_EQ(city.requestCount(), 1u);

    // No reply at all.
    city.route("POST", "/city/kqmuserlink.cw", FakeHttpReply::drop());
    EXPECT_EQ(run(), ContactRemarkDownload::Outcome::NoReply);
    EXPECT_EQ(platform::readFile(remarkFile()), oldBytes);
}

TEST_F(ContactRemarkDownloadTest, AUserIdThatIsNoPlainFileNameWritesNothing) {
    routeRemark(R"({"result":"0","model.url":"/files/42.db"})");
    routeFile(FakeHttpReply::text(200, newBytes));
    // The first two would leave the folder or reach into a subfolder, the empty one would give a
    // bare ".db", and a dot alone is also enough for a refusal.
    for (const char* userid : {"../x", "a/b", "", "x.db"}) {
        SCOPED_TRACE(userid);
        signIn(userid);
        city.clearRequests();
        std::optional<ContactRemarkDownload::Outcome> outcome;
        ContactRemarkDownload::requestBuddyInfo([&](ContactRemarkDownload::Outcome o) { outcome = o; });
        // Checked without running the event loop, unlike in run(): the refusal must arrive before
        // the call returns.
        EXPECT_EQ(outcome, ContactRemarkDownload::Outcome::NoFileName);
        runUntilIdle();
        // Counted only after everything pending has run, so a request sent late would show too.
        EXPECT_EQ(city.requestCount(), 0u);
    }
    EXPECT_FALSE(fs::exists(home.file("Library/x.db")));
    EXPECT_FALSE(fs::exists(home.file("Library/chatstore/a")));
    EXPECT_EQ(platform::readFile(remarkFile()), oldBytes);
}

TEST_F(ContactRemarkDownloadTest, TheCheckRunsNothingTheFileCarries) {
    // The file's trigger would empty the table on any insert; its view is
    // never queried. The check passes and leaves the rows as they are.
    const std::string path = chatStore + "/check.db";
    ASSERT_TRUE(platform::writeFileAtomically(path, newBytes));
    EXPECT_TRUE(ContactRemarkDownload::passesQuickCheck(path));
    // Equal bytes show that the check wrote nothing to the file.
    EXPECT_EQ(platform::readFile(path), newBytes);
    EXPECT_FALSE(ContactRemarkDownload::passesQuickCheck(chatStore + "/missing.db"));
    // By default SQLite creates a database that it can't find, so a check of a missing file must
    // not leave an empty one behind.
    EXPECT_FALSE(fs::exists(chatStore + "/missing.db"));

    // A first download creates the folder.
    fs::remove_all(chatStore);
    // Called directly, with no request before it, to show that the replacement itself makes the
    // missing folder.
    EXPECT_EQ(ContactRemarkDownload::replaceRemarkFile(remarkFile(), newBytes),
              ContactRemarkDownload::Outcome::Replaced);
    EXPECT_EQ(platform::readFile(remarkFile()), newBytes);
}

}  // namespace
