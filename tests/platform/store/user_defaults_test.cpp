/*
 * Checks the key-value store behind UserDefaults::standard() against real files in a temporary
 * home. Each test opens a SandboxHome first and then sets and reads values through the shared
 * store. Calling restart() drops what is held in memory, so the next read has to come from the
 * file; what a test expects afterwards depends on whether synchronize() ran before it. The cases
 * cover value types, pending changes, conversions between types, registered fallbacks, a change of
 * home, a damaged file and concurrent writers.
 */
#include "platform/store/user_defaults.h"

#include <filesystem>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/store/atomic_file.h"
#include "platform/store/sandbox.h"
#include "tests/support/sandbox_home.h"

namespace fs = std::filesystem;
using platform::UserDefaults;
using platform::Value;

namespace {

// Fetched anew on each call, so that no test carries a reference to the store across restart().
UserDefaults& defaults() { return UserDefaults::standard(); }

// As after a restart of the program: only what reached the file survives.
void restart() { UserDefaults::resetStandard(); }

}  // namespace

TEST(UserDefaults, EveryTypeSurvivesAReloadFromDisk) {
    SandboxHome home;
    const Value::Bytes bytes{0, 1, 254, 255};
    // Mixes element types, puts a null inside an array and an empty object inside an object: the
    // places where an archive could drop or merge something.
    const Value nested = Value::object(
        {{"list", Value::array({1, "two", 3.5, nullptr})}, {"flag", true}, {"empty", Value::object()}});
    defaults().setString("text", "确定 \"quoted\"\n");
    // The magnitude is 2^53 + 1. A detour through double would round it to -9007199254740992, and
    // the comparison after the reload would fail.
    defaults().setInteger("integer", -9007199254740993LL);  // beyond a double's precision
    defaults().setDouble("double", 0.1);
    defaults().setBool("bool", true);
    defaults().setObject("bytes", Value::bytes(bytes));
    defaults().setObject("date", Value::date(1735628709.25));
    defaults().setObject("null", Value::null());
    defaults().setObject("nested", nested);
    ASSERT_TRUE(defaults().synchronize());

    restart();
    EXPECT_EQ(defaults().stringForKey("text"), "确定 \"quoted\"\n");
    EXPECT_EQ(defaults().integerForKey("integer"), -9007199254740993LL);
    // 0.1 has no exact binary form, so exact equality holds only if the file keeps enough digits
    // to restore the same double.
    EXPECT_EQ(defaults().doubleForKey("double"), 0.1);
    EXPECT_TRUE(defaults().boolForKey("bool"));
    EXPECT_EQ(defaults().object("bytes"), Value::bytes(bytes));
    EXPECT_EQ(defaults().object("date"), Value::date(1735628709.25));
    // A stored null is a value of its own: it reads as null, while a key that was not set reads as
    // absent.
    EXPECT_TRUE(defaults().object("null").isNull());
    EXPECT_EQ(defaults().object("nested"), nested);
    EXPECT_TRUE(defaults().object("never set").isAbsent());
}

TEST(UserDefaults, OnlySynchronizedChangesReachTheFile) {
    SandboxHome home;
    defaults().setString("kept", "yes");
    ASSERT_TRUE(defaults().synchronize());
    // From here memory and file disagree: memory has "lost" but not "kept", the file has it the
    // other way round.
    defaults().setString("lost", "unsynchronized");
    defaults().removeObject("kept");
    EXPECT_TRUE(defaults().object("kept").isAbsent());  // visible at once
    EXPECT_EQ(defaults().stringForKey("lost"), "unsynchronized");

    restart();
    // The removal was pending in memory only, so the file's older value comes back.
    EXPECT_EQ(defaults().stringForKey("kept"), "yes");
    EXPECT_TRUE(defaults().object("lost").isAbsent());

    // The same removal again, this time synchronized, to show that removals are written too and
    // not just new values.
    defaults().removeObject("kept");
    ASSERT_TRUE(defaults().synchronize());
    restart();
    EXPECT_TRUE(defaults().object("kept").isAbsent());
}

TEST(UserDefaults, TheFileIsAValueArchiveInLibraryPreferences) {
    SandboxHome home;
    defaults().setInteger("count", 3);
    ASSERT_TRUE(defaults().synchronize());
    std::string path = defaults().filePath();
    EXPECT_EQ(path, home.file("Library/Preferences/com.morvane.vimbo.json"));
    // Reads the file without going through the store, so the name and the format on disk are fixed
    // here as well: one archived object with the keys at its top level.
    auto text = platform::readFile(path);
    ASSERT_TRUE(text);
    auto stored = Value::unarchive(*text);
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["count"], Value(3));
}

TEST(UserDefaults, TypedGettersFollowThePlatformConversions) {
    SandboxHome home;
    // One stored value and what the four typed getters must make of it.
    struct Case {
        Value stored;
        std::optional<std::string> text;
        long long integer;
        double real;
        bool flag;
    };
    // Numbers are read from the start of a text: "12abc" gives 12 and " -7" gives -7 despite the
    // space. Flags have rules of their own, since "YES" is true although its number is 0. Null,
    // arrays, objects, dates and an absent value give no text, zero and false.
    const std::vector<Case> cases = {
        {Value("12abc"), "12abc", 12, 12.0, true},
        {Value("YES"), "YES", 0, 0.0, true},
        {Value("no"), "no", 0, 0.0, false},
        {Value(" -7"), " -7", -7, -7.0, true},
        {Value(42), "42", 42, 42.0, true},
        {Value(2.5), "2.5", 2, 2.5, true},
        {Value(0), "0", 0, 0.0, false},
        {Value(true), "1", 1, 1.0, true},
        {Value::null(), std::nullopt, 0, 0.0, false},
        {Value::array({1}), std::nullopt, 0, 0.0, false},
        {Value::object({{"a", 1}}), std::nullopt, 0, 0.0, false},
        {Value::date(100), std::nullopt, 0, 0.0, false},
        {Value(), std::nullopt, 0, 0.0, false},
    };
    for (const auto& c : cases) {
        // The same key is overwritten on each pass, so a result left over from the case before
        // would show up as a failure.
        defaults().setObject("k", c.stored);
        SCOPED_TRACE(c.stored.description());
        EXPECT_EQ(defaults().stringForKey("k"), c.text);
        EXPECT_EQ(defaults().integerForKey("k"), c.integer);
        EXPECT_DOUBLE_EQ(defaults().doubleForKey("k"), c.real);
        EXPECT_EQ(defaults().boolForKey("k"), c.flag);
    }
}

TEST(UserDefaults, RegisteredDefaultsAreFallbacksThatAreNeverWritten) {
    SandboxHome home;
    defaults().registerDefaults(Value::object({{"volume", 5}, {"name", "guest"}}));
    defaults().setString("name", "wang");
    EXPECT_EQ(defaults().integerForKey("volume"), 5);
    EXPECT_EQ(defaults().stringForKey("name"), "wang");
    // Removing the store's own value uncovers the registered one: "wang" goes and "guest" shows
    // again.
    defaults().removeObject("name");
    EXPECT_EQ(defaults().stringForKey("name"), "guest");
    // An unrelated key gives synchronize() something to write. The registered "volume" and "name"
    // must stay out of the file although the getters answer for them.
    defaults().setInteger("other", 1);
    ASSERT_TRUE(defaults().synchronize());
    auto stored = Value::unarchive(platform::readFile(defaults().filePath()).value_or(""));
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->contains("volume"));
    EXPECT_FALSE(stored->contains("name"));
}

TEST(UserDefaults, ANewHomeMeansTheStoreOfThatHome) {
    SandboxHome home;
    std::string first = home.file("first"), second = home.file("second");
    ASSERT_TRUE(platform::Sandbox::setHome(first));
    defaults().setString("owner", "first");
    ASSERT_TRUE(defaults().synchronize());

    ASSERT_TRUE(platform::Sandbox::setHome(second));
    // The store follows the home without a restart(): the value saved under the first home must
    // not show under the second.
    EXPECT_TRUE(defaults().object("owner").isAbsent());
    defaults().setString("owner", "second");  // left unsynchronized

    // Leaving a home writes what was pending there.
    ASSERT_TRUE(platform::Sandbox::setHome(first));
    EXPECT_EQ(defaults().stringForKey("owner"), "first");
    ASSERT_TRUE(platform::Sandbox::setHome(second));
    // synchronize() was not called while this home was current, so the value can only have been
    // written by the switch away from it.
    EXPECT_EQ(defaults().stringForKey("owner"), "second");
}

TEST(UserDefaults, AnUnreadableFileIsKeptAsideAndTheStoreStartsEmpty) {
    SandboxHome home;
    // The JSON text breaks off after the colon, as if a write had been cut short.
    ASSERT_TRUE(home.write("Library/Preferences/com.morvane.vimbo.json", "{\"half\": "));
    EXPECT_TRUE(defaults().object("half").isAbsent());
    defaults().setBool("fresh", true);
    ASSERT_TRUE(defaults().synchronize());
    // The damaged text must be kept word for word under the added suffix, while the regular name
    // now holds the newly written store.
    EXPECT_EQ(platform::readFile(home.file("Library/Preferences/com.morvane.vimbo.json.corrupt")),
              "{\"half\": ");
    restart();
    EXPECT_TRUE(defaults().boolForKey("fresh"));
}

TEST(UserDefaults, ConcurrentSetsFromThreadsAllArrive) {
    SandboxHome home;
    // 8 threads with 100 keys make 800 distinct entries. The value t * 1000 + i tells them apart
    // because i stays below 1000: thread 3, key 42 stores 3042.
    constexpr int kThreads = 8, kKeys = 100;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kKeys; ++i) {
                std::string key = "t" + std::to_string(t) + "-" + std::to_string(i);
                defaults().setInteger(key, t * 1000 + i);
                defaults().setString("last", key);  // every thread writes this one too
                // Runs at i = 0, 25, 50 and 75 in every thread, so that file writes overlap with
                // sets made by other threads.
                if (i % 25 == 0) defaults().synchronize();
                (void)defaults().integerForKey(key);
            }
        });
    }
    for (auto& th : threads) th.join();
    // Needed after the joins: the sets from i = 76 on may have come after the last write inside
    // the threads.
    ASSERT_TRUE(defaults().synchronize());

    restart();
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kKeys; ++i) {
            std::string key = "t" + std::to_string(t) + "-" + std::to_string(i);
            ASSERT_EQ(defaults().integerForKey(key), t * 1000 + i) << key;
        }
    }
    // Which thread set "last" at the end is not determined, so only the letter that all the keys
    // begin with is checked.
    EXPECT_EQ(defaults().stringForKey("last").value_or("").front(), 't');
}
