/*
 * Checks that files are written through a temporary that is renamed onto the target, and that they
 * read back whole. The tests look at the folder as well as the content, because neither a finished
 * nor a failed write may leave an extra name there. Permission bits, targets that cannot be
 * replaced and readers racing with writers are covered too.
 */
#include "platform/store/atomic_file.h"

#include <atomic>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/store/file_mode.h"
#include "tests/support/sandbox_home.h"

namespace fs = std::filesystem;
using platform::readFile;
using platform::writeFileAtomically;

namespace {

// Names in a folder, to see that no temporary file was left behind.
std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    // A directory is iterated in no fixed order, so the names are sorted before they are compared
    // with a list.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(AtomicFile, WritesReplacesAndReadsBackBinaryContent) {
    SandboxHome home;
    std::string path = home.file("tmp/data.bin");
    // The length is given because the literal has a zero byte inside; built from the pointer
    // alone, the string would be just "a".
    std::string binary("a\0b\xff\n", 5);
    ASSERT_TRUE(writeFileAtomically(path, binary));
    EXPECT_EQ(readFile(path), binary);

    std::vector<std::uint8_t> bytes{1, 2, 3};
    ASSERT_TRUE(writeFileAtomically(path, bytes));
    EXPECT_EQ(readFile(path), std::string("\x01\x02\x03"));

    ASSERT_TRUE(writeFileAtomically(path, ""));
    // An empty file gives an empty string, which differs from the nullopt of a file that cannot be
    // read.
    EXPECT_EQ(readFile(path), std::string());
    EXPECT_EQ(entries(home.file("tmp")), std::vector<std::string>{"data.bin"});
}

TEST(AtomicFile, AppliesTheExactModeWhateverTheUmask) {
    SandboxHome home;
    // Under this umask an ordinary create would turn 0644 into 0600. The umask belongs to the
    // whole process, so the writes use EXPECT: a failing ASSERT would leave before the old value
    // is restored.
    mode_t old = ::umask(0077);
    EXPECT_TRUE(writeFileAtomically(home.file("tmp/public"), "x", 0644));
    ::umask(0);
    EXPECT_TRUE(writeFileAtomically(home.file("tmp/private"), "x", 0600));
    ::umask(old);
    EXPECT_EQ(modeOf(home.file("tmp/public")), 0644u);
    EXPECT_EQ(modeOf(home.file("tmp/private")), 0600u);
}

TEST(AtomicFile, AFailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
    SandboxHome home;
    std::string folder = home.file("tmp");
    std::string kept = folder + "/kept";
    ASSERT_TRUE(writeFileAtomically(kept, "old"));

    // The target is a non-empty folder, so the final rename fails.
    fs::create_directories(folder + "/busy/inner");
    EXPECT_FALSE(writeFileAtomically(folder + "/busy", "new"));
    // The parent folder is missing.
    EXPECT_FALSE(writeFileAtomically(folder + "/missing/file", "new"));
    EXPECT_FALSE(writeFileAtomically("", "new"));
    EXPECT_FALSE(writeFileAtomically(folder + "/", "new"));

    EXPECT_EQ(readFile(kept), "old");
    EXPECT_EQ(entries(folder), (std::vector<std::string>{"busy", "kept"}));
}

TEST(AtomicFile, ReadFileRefusesWhatIsNotARegularFile) {
    SandboxHome home;
    EXPECT_EQ(readFile(home.file("tmp/none")), std::nullopt);
    EXPECT_EQ(readFile(home.file("tmp")), std::nullopt);
    std::string fifo = home.file("tmp/fifo");
    // Opening a FIFO for reading normally blocks until something opens it for writing, and nothing
    // does here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(readFile(fifo), std::nullopt);  // and does not hang
}

// Readers racing with writers see one whole version or another, never a
// truncated or mixed file.
TEST(AtomicFile, ConcurrentReadersNeverSeeAPartialFile) {
    SandboxHome home;
    std::string path = home.file("tmp/shared");
    // The two contents differ in length and in letter, so a truncated or mixed file equals
    // neither.
    const std::string a(256 * 1024, 'a');
    const std::string b(128 * 1024, 'b');
    ASSERT_TRUE(writeFileAtomically(path, a));

    std::atomic<bool> done{false};
    std::atomic<int> bad{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < 2; ++w) {
        writers.emplace_back([&, w] {
            for (int i = 0; i < 15; ++i) {
                // The sum makes each writer alternate and the two start differently: at i = 0,
                // writer 0 writes b and writer 1 writes a.
                if (!writeFileAtomically(path, (i + w) % 2 ? a : b)) ++bad;
            }
        });
    }
    std::thread reader([&] {
        while (!done) {
            auto content = readFile(path);
            if (!content || (*content != a && *content != b)) ++bad;
        }
    });
    for (auto& t : writers) t.join();
    // Set only after the writers have joined, so the reader is not told to stop while a write is
    // going on.
    done = true;
    reader.join();
    EXPECT_EQ(bad, 0);
    EXPECT_EQ(entries(home.file("tmp")), std::vector<std::string>{"shared"});
}
