/*
 * Checks the store of secrets and the file behind it. Dropping the shared instance makes the next
 * read come from disk, which separates what was saved from what was merely held in memory. Other
 * checks look at the disk itself: permission bits, which files exist, and what becomes of a
 * damaged file. Each test creates a SandboxHome first, and the store's file lies below it.
 */
#include "platform/store/secure_store.h"

#include <filesystem>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/store/atomic_file.h"
#include "platform/store/user_defaults.h"
#include "tests/platform/store/file_mode.h"
#include "tests/support/sandbox_home.h"

namespace fs = std::filesystem;
using platform::SecureStore;

namespace {

// Asks for the instance on every call instead of keeping a reference, since resetShared comes
// between calls.
SecureStore& store() { return SecureStore::shared(); }

}  // namespace

TEST(SecureStore, EntriesPersistAndCanBeRemoved) {
    SandboxHome home;
    // The length is given because the value begins with a zero byte. The next two bytes are not
    // valid UTF-8, so the value survives only if it is kept as raw bytes.
    const std::string binary("\0\xff\x80pw", 5);
    ASSERT_TRUE(store().set("password", "s3cret-密码"));
    ASSERT_TRUE(store().set("raw", binary));
    ASSERT_TRUE(store().set("password", "changed"));
    EXPECT_EQ(store().get("password"), "changed");

    SecureStore::resetShared();
    EXPECT_EQ(store().get("password"), "changed");
    EXPECT_EQ(store().get("raw"), binary);
    EXPECT_EQ(store().get("missing"), std::nullopt);

    EXPECT_TRUE(store().remove("password"));
    // Removing a key that is not there counts as success.
    EXPECT_TRUE(store().remove("never there"));
    SecureStore::resetShared();
    EXPECT_EQ(store().get("password"), std::nullopt);
    EXPECT_EQ(store().get("raw"), binary);
}

TEST(SecureStore, SecretsStayOutOfTheDefaultsFileInAnOwnerOnlyFile) {
    SandboxHome home;
    const std::string secret = "token-7f3a9c1e5b";
    platform::UserDefaults::standard().setString("userName", "wang");
    ASSERT_TRUE(store().set("userToken", secret));
    ASSERT_TRUE(platform::UserDefaults::standard().synchronize());

    auto defaultsFile = platform::readFile(platform::UserDefaults::standard().filePath());
    ASSERT_TRUE(defaultsFile);
    EXPECT_NE(defaultsFile->find("wang"), std::string::npos);
    EXPECT_EQ(defaultsFile->find(secret), std::string::npos);
    // Not even the name of the key may appear in the defaults file.
    EXPECT_EQ(defaultsFile->find("userToken"), std::string::npos);

    std::string path = store().filePath();
    EXPECT_EQ(path, home.file("Library/Keychain/credentials"));
    EXPECT_NE(path, platform::UserDefaults::standard().filePath());
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(home.file("Library/Keychain")), 0700u);
    // Only the credential file and the defaults file were written.
    std::vector<std::string> files;
    // Folders are skipped and paths taken relative to the home, so the list does not depend on
    // where the home lies.
    for (const auto& e : fs::recursive_directory_iterator(home.path())) {
        if (e.is_regular_file()) files.push_back(fs::relative(e.path(), home.path()));
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"Library/Keychain/credentials",
                                                "Library/Preferences/com.morvane.vimbo.json"}));
}

TEST(SecureStore, WidePermissionsLeftOnDiskAreTightened) {
    SandboxHome home;
    ASSERT_TRUE(store().set("a", "1"));
    // The folder and then the file are opened up by hand. Reading still works, and after the next
    // successful set both are back at 0700 and 0600.
    ASSERT_EQ(::chmod(home.file("Library/Keychain").c_str(), 0755), 0);
    ASSERT_EQ(::chmod(store().filePath().c_str(), 0644), 0);
    SecureStore::resetShared();
    EXPECT_EQ(store().get("a"), "1");
    ASSERT_TRUE(store().set("b", "2"));
    EXPECT_EQ(modeOf(store().filePath()), 0600u);
    EXPECT_EQ(modeOf(home.file("Library/Keychain")), 0700u);
}

TEST(SecureStore, AFailedWriteChangesNothing) {
    SandboxHome home;
    ASSERT_TRUE(store().set("a", "1"));
    // Put a folder where the file goes, so the rename cannot succeed.
    fs::remove(store().filePath());
    fs::create_directories(store().filePath() + "/blocker");
    EXPECT_FALSE(store().set("b", "2"));
    // The failed entry must not linger in memory either, while a is still served although its file
    // was removed above.
    EXPECT_EQ(store().get("b"), std::nullopt);
    EXPECT_EQ(store().get("a"), "1");
}

TEST(SecureStore, ACorruptFileIsKeptAside) {
    SandboxHome home;
    ASSERT_TRUE(home.write("Library/Keychain/credentials", "not an archive"));
    // A file that cannot be parsed reads as a store without entries.
    EXPECT_EQ(store().get("a"), std::nullopt);
    ASSERT_TRUE(store().set("a", "1"));
    // The damaged content is still there under another name, so the new file did not destroy it.
    EXPECT_EQ(platform::readFile(home.file("Library/Keychain/credentials.corrupt")),
              "not an archive");
    SecureStore::resetShared();
    EXPECT_EQ(store().get("a"), "1");
}
