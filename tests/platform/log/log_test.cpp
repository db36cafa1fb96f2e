/*
 * Checks the path of a log line from the logging functions through level filter and redaction to
 * the sink installed last. The sink, the minimum level and the registered secrets are shared by
 * the whole process, so each test undoes what it sets, the sink by way of the guard that
 * installLogSink() returns. The guard must be kept in a variable, since the sink is taken out when
 * it is destroyed. MemoryLogSink keeps the records for comparison.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "platform/log/redactor.h"
#include "platform/log/stderr_log_sink.h"

namespace platform {
namespace {

TEST(Log, SinkReceivesLevelAndMessage) {
    auto sink = std::make_shared<MemoryLogSink>();
    auto guard = installLogSink(sink);
    logInfo("hello");
    log(LogLevel::Error, "broken");
    auto records = sink->records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].level, LogLevel::Info);
    EXPECT_EQ(records[0].message, "hello");
    EXPECT_EQ(records[1].level, LogLevel::Error);
    EXPECT_EQ(records[1].message, "broken");
}

// Covers a form field, a JSON field, a password field, a long number with no field name, and a
// registered value in free text. That last one has nothing beside it to give it away, so it is
// masked only because it was registered.
TEST(Log, SecretsNeverReachTheSink) {
    auto sink = std::make_shared<MemoryLogSink>();
    auto guard = installLogSink(sink);
    registerSecret("Lq7-signedInToken");
    logDebug("POST /login body=userToken=abc123&pos=1");
    logInfo(R"(reply {"model.token":"t0k3n","ok":true})");
    logWarning("model.user_pwd=secret");
    logError("card 110105194912310021 and later Lq7-signedInToken again");
    unregisterSecret("Lq7-signedInToken");
    // Read after the secret was unregistered, so a pass shows that masking happened when the line
    // was written, not when it is read.
    std::string text = sink->text();
    for (const char* secret : {"abc123", "t0k3n", "secret", "110105194912310021", "Lq7-signedInToken"}) {
        SCOPED_TRACE(secret);
        EXPECT_EQ(text.find(secret), std::string::npos) << text;
    }
    // Masking has to stop at the end of the value and keep the text around it readable.
    EXPECT_TRUE(sink->contains("&pos=1"));
    EXPECT_TRUE(sink->contains("\"ok\":true"));
    EXPECT_TRUE(sink->contains("and later *** again"));
}

TEST(Log, GuardsRestoreThePreviousSinkInAnyOrder) {
    auto outer = std::make_shared<MemoryLogSink>();
    auto first = std::make_shared<MemoryLogSink>();
    auto second = std::make_shared<MemoryLogSink>();
    auto outerGuard = installLogSink(outer);
    {
        auto firstGuard = installLogSink(first);
        auto secondGuard = installLogSink(second);
        logInfo("to second");
        firstGuard.reset();  // out of order: second stays current
        logInfo("still second");
        // With first already gone, this has to fall back to outer and not to the sink that was
        // current when second was installed.
        secondGuard.reset();
        logInfo("back to outer");
        {
            auto silent = silenceLog();
            logInfo("nowhere");
        }
        logInfo("outer again");
    }
    EXPECT_EQ(first->size(), 0u);
    EXPECT_EQ(second->messages(), (std::vector<std::string>{"to second", "still second"}));
    EXPECT_EQ(outer->messages(), (std::vector<std::string>{"back to outer", "outer again"}));

    LogSinkGuard moved = installLogSink(first);
    // The moved-from guard no longer owns the sink, so first is removed once, when target is
    // overwritten by an empty guard.
    LogSinkGuard target = std::move(moved);
    logInfo("via moved guard");
    target = LogSinkGuard();
    logInfo("after move-assign");
    EXPECT_EQ(first->messages(), (std::vector<std::string>{"via moved guard"}));
    EXPECT_TRUE(outer->contains("after move-assign"));
}

TEST(Log, MinimumLevelFilters) {
    auto sink = std::make_shared<MemoryLogSink>();
    auto guard = installLogSink(sink);
    LogLevel before = minimumLogLevel();
    setMinimumLogLevel(LogLevel::Warning);
    logDebug("d");
    logInfo("i");
    logWarning("w");
    logError("e");
    // Put back before the check, so the tests that follow log at the former level.
    setMinimumLogLevel(before);
    EXPECT_EQ(sink->messages(), (std::vector<std::string>{"w", "e"}));
}

// Logging must not turn a sink's failure into one of the calling code; the exception ends inside
// logError().
TEST(Log, ThrowingSinkDoesNotReachTheCaller) {
    struct Throwing : LogSink {
        void write(const LogRecord&) override { throw std::runtime_error("disk full"); }
    };
    auto guard = installLogSink(std::make_shared<Throwing>());
    EXPECT_NO_THROW(logError("anything"));
}

TEST(Log, ConcurrentLoggingAndInstallingKeepsEveryRecord) {
    auto sink = std::make_shared<MemoryLogSink>();
    auto guard = installLogSink(sink);
    std::atomic<bool> stop{false};
    // Installs and removes silent sinks on top while others log: records
    // logged meanwhile may go to the silent sink, but nothing may break.
    std::thread churn([&] {
        while (!stop) {
            auto g = installLogSink(std::make_shared<MemoryLogSink>());
        }
    });
    std::vector<std::thread> writers;
    // The number is captured by value, since the loop goes on changing t while the threads run.
    for (int t = 0; t < 6; ++t)
        writers.emplace_back([t] {
            for (int i = 0; i < 200; ++i) logInfo("thread " + std::to_string(t) + " token=tk" + std::to_string(i));
        });
    for (auto& w : writers) w.join();
    // The flag must be set before the join, as the churning thread loops until it sees it. Writers
    // are joined first, so sinks come and go during all their logging.
    stop = true;
    churn.join();
    // How many of the 1200 lines landed here depends on timing, so they are dropped. With the
    // churning over, 4 * 250 = 1000 lines must all arrive.
    sink->clear();
    std::vector<std::thread> quiet;
    for (int t = 0; t < 4; ++t)
        quiet.emplace_back([] {
            for (int i = 0; i < 250; ++i) logInfo("x");
        });
    for (auto& q : quiet) q.join();
    EXPECT_EQ(sink->size(), 1000u);
}

TEST(StderrLogSink, FormatsTimeLevelAndMessage) {
    LogRecord record;
    record.level = LogLevel::Warning;
    record.time = std::chrono::system_clock::now();
    record.message = "disk almost full";
    std::string line = StderrLogSink::format(record);
    EXPECT_NE(line.find(" [warning] disk almost full"), std::string::npos) << line;
    // Guards the indexing below. Only separators are checked, the dash after a four-digit year and
    // the dot before the fraction of a second, so the test does not depend on the clock or the
    // time zone.
    ASSERT_GE(line.size(), 23u);
    EXPECT_EQ(line[4], '-');
    EXPECT_EQ(line[19], '.');
}

}  // namespace
}  // namespace platform
