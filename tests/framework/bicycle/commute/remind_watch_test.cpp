// The commute's availability watch on the virtual clock: thresholds and
// switches, the first answer of the code, stop, the background.
#include <atomic>
#include <mutex>

#include "framework/bicycle/commute/zk_bike_dowork_remind_watch.h"
#include "framework/bicycle/zk_bike_dowork_local_object.h"
#include "platform/log/memory_log_sink.h"
#include "platform/ui/application.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"

namespace {

// The code is what tells stations apart in these tests, as the position is the same for all. The
// free places go into returnCount.
std::shared_ptr<ZKBikeDoworkAttrObject> watched(const char* code, std::int64_t borrow, std::int64_t free) {
    auto s = std::make_shared<ZKBikeDoworkAttrObject>();
    s->code = code;
    s->lat = 30.27f;
    s->lon = 120.15f;
    s->borrowCount = borrow;
    s->returnCount = free;
    s->updateTime = "stored";
    return s;
}

class RecordingWatcher : public ZKBikeDoworkRemindWatchDelegate {
public:
    void remindWatchDidCheck(const std::shared_ptr<ZKBikeDoworkAttrObject>& borrow,
                             const std::shared_ptr<ZKBikeDoworkAttrObject>& returned, bool below) override {
        ++checks;
        lastBorrow = borrow;
        lastReturn = returned;
        lastBelow = below;
    }
    // A plain int, unlike the atomic counters of the fixture: the callbacks have to arrive on the
    // test's own thread, where the main loop runs.
    int checks = 0;
    std::shared_ptr<ZKBikeDoworkAttrObject> lastBorrow, lastReturn;
    bool lastBelow = false;
};

class BikeCommuteRemindWatch : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        guard = platform::installLogSink(log);
        // Both sides start switched on with a minimum of 3, and the tests choose their figures
        // around that.
        ZKBikeDoworkLocalObject::setBorrowCountRemind(true);
        ZKBikeDoworkLocalObject::setReturnCountRemind(true);
        ZKBikeDoworkLocalObject::setBikeBorrowCountMin(3);
        ZKBikeDoworkLocalObject::setBikeReturnCountMin(3);
    }
    void TearDown() override {
        // The watch goes first so that no new query starts. Queries already running use the
        // fixture's mutex and answer, so they have to end before those members are destroyed.
        watch.reset();
        runUntil([this] { return inFlight == 0; }, 5.0);
        guard.reset();
        ui::Application::shared().reset();
        MainLoopTest::TearDown();
    }
    // The answer every query gives: the stations around with these figures.
    void answer(std::optional<ZKBikeDoworkStations> stations) {
        // Queries may read the answer on another thread while a test replaces it. A nullopt stands
        // for a query that brought nothing back.
        std::lock_guard lock(mutex);
        answer_ = std::move(stations);
    }
    ZKBikeDoworkRemindWatch::Query query() {
        return [this](float, float) -> std::optional<ZKBikeDoworkStations> {
            // Raised before the query counter, so a test that waits for "queries above 0 and none
            // in flight" cannot slip through while the first query is still at work.
            ++inFlight;
            ++queries;
            std::lock_guard lock(mutex);
            auto copy = answer_;
            --inFlight;
            return copy;
        };
    }
    // Advances a tick and waits for its check to land.
    bool tickAndWait(double seconds = 60) {
        // Taken before the clock moves, so that a check landing during the advance counts as well.
        // The result is false if none lands in time.
        const int before = watcher->checks;
        advance(seconds);
        return runUntil([&] { return watcher->checks > before; }, 5.0);
    }

    SandboxHome home;
    std::shared_ptr<platform::MemoryLogSink> log = std::make_shared<platform::MemoryLogSink>();
    platform::LogSinkGuard guard;
    std::shared_ptr<RecordingWatcher> watcher = std::make_shared<RecordingWatcher>();
    // Needs the watcher, so it is declared after it. The query captures just the fixture's
    // address, so the mutex, the answer and the counters may follow below: they are used only once
    // a query runs.
    std::shared_ptr<ZKBikeDoworkRemindWatch> watch = ZKBikeDoworkRemindWatch::create(watcher, query());
    std::mutex mutex;
    std::optional<ZKBikeDoworkStations> answer_;
    std::atomic<int> inFlight = 0;
    std::atomic<int> queries = 0;
};

TEST_F(BikeCommuteRemindWatch, BelowTheThresholdRaisesAtOrAboveItDoesNot) {
    // The station with other code and no bikes comes first, to show that stations are matched by
    // code and not by position.
    answer(ZKBikeDoworkStations{watched("other", 0, 0), watched("7", 3, 5)});
    watch->start(watched("7", 9, 9), nullptr);
    // One second short of the first check; the single second further down completes the minute.
    advance(59);
    runUntilIdle();
    EXPECT_EQ(queries, 0) << "the first check comes a minute after the start";
    ASSERT_TRUE(tickAndWait(1));
    EXPECT_FALSE(watcher->lastBelow) << "3 available is not below 3";
    EXPECT_EQ(watcher->lastBorrow->borrowCount, 3);
    EXPECT_FALSE(log->contains(ZKBikeDoworkRemindWatch::kBorrowFalls));
    // Two stations of one code: the first in the answer counts.
    answer(ZKBikeDoworkStations{watched("7", 2, 5), watched("7", 8, 5)});
    ASSERT_TRUE(tickAndWait());
    EXPECT_TRUE(watcher->lastBelow);
    EXPECT_EQ(watcher->lastBorrow->borrowCount, 2);
    EXPECT_TRUE(log->contains(ZKBikeDoworkRemindWatch::kBorrowFalls));
    EXPECT_TRUE(log->contains("可借数量：2"));
    // No answer keeps the last figures, still below: raised again.
    answer(std::nullopt);
    // The check still reports to the delegate although the query brought nothing, using the 2
    // bikes from the check before.
    ASSERT_TRUE(tickAndWait());
    EXPECT_TRUE(watcher->lastBelow);
    EXPECT_EQ(watcher->lastBorrow->borrowCount, 2);
}

TEST_F(BikeCommuteRemindWatch, ASwitchedOffSideIsNeitherAskedNorCompared) {
    ZKBikeDoworkLocalObject::setReturnCountRemind(false);
    // Were the switched-off side asked, this answer of 0 places would replace the stored 1 place.
    answer(ZKBikeDoworkStations{watched("9", 0, 0)});
    watch->start(nullptr, watched("9", 0, 1));
    ASSERT_TRUE(tickAndWait());
    EXPECT_EQ(queries, 0);
    EXPECT_FALSE(watcher->lastBelow) << "1 free place under 3, but the switch is off";
    EXPECT_EQ(watcher->lastReturn->updateTime, "stored") << "the line keeps the stored snapshot";
    // No restart follows, so the switch has to be read at each check. This time the query runs,
    // and its 0 places are below 3.
    ZKBikeDoworkLocalObject::setReturnCountRemind(true);
    ASSERT_TRUE(tickAndWait());
    EXPECT_TRUE(watcher->lastBelow);
    EXPECT_TRUE(log->contains(ZKBikeDoworkRemindWatch::kReturnFalls));
}

TEST_F(BikeCommuteRemindWatch, StopEndsTheTicksAndDropsACheckStillOut) {
    answer(ZKBikeDoworkStations{watched("7", 1, 1)});
    watch->start(watched("7", 9, 9), nullptr);
    // Makes the first tick due, and stop() comes before the main loop has handled the result of
    // its check.
    advance(60);
    watch->stop();
    // Lets the query finish first; the idle run after it then gives a late result the chance to
    // land, which it must not take.
    runUntil([this] { return queries > 0 && inFlight == 0; }, 5.0);
    runUntilIdle();
    EXPECT_EQ(watcher->checks, 0) << "a check that ends after stop lands nowhere";
    // Time for ten more ticks, yet the number of queries stays at one.
    advance(600);
    runUntilIdle();
    EXPECT_EQ(queries, 1);
    EXPECT_FALSE(watch->isRunning());
}

TEST_F(BikeCommuteRemindWatch, NothingTicksInTheBackgroundAndOneDueTickRunsBackInFront) {
    answer(ZKBikeDoworkStations{watched("7", 5, 5)});
    auto& app = ui::Application::shared();
    watch->start(watched("7", 9, 9), nullptr);
    advance(30);
    app.enterBackground();
    // With the 30 seconds before, 330 have passed since the start, so the ticks at 60, 120, 180,
    // 240 and 300 were missed. They are made up for by one check, not five.
    advance(300);
    runUntilIdle();
    EXPECT_EQ(queries, 0);
    app.enterForeground();
    ASSERT_TRUE(runUntil([this] { return watcher->checks == 1; }, 5.0)) << "the missed ticks run once, at once";
    EXPECT_EQ(queries, 1);
    // Then on at the minute's beat.
    ASSERT_TRUE(tickAndWait());
    EXPECT_EQ(queries, 2);
    // Back in front before a tick fell due: nothing at once.
    app.enterBackground();
    // Ten seconds are less than a minute's beat, so no tick was missed and coming back must not
    // start a check.
    advance(10);
    app.enterForeground();
    runUntilIdle();
    EXPECT_EQ(queries, 2);
}

TEST_F(BikeCommuteRemindWatch, TheWatchHoldsItsOwnerWeakly) {
    answer(ZKBikeDoworkStations{watched("7", 1, 1)});
    watch->start(watched("7", 9, 9), nullptr);
    std::weak_ptr<RecordingWatcher> weakOwner = watcher;
    // Gives up the test's only pointer to the watcher. Had the watch kept a strong one, the weak
    // pointer would not expire.
    watcher.reset();
    EXPECT_TRUE(weakOwner.expired());
    // A tick falls due with the owner already gone; it has to run through without a delegate to
    // call.
    advance(60);
    runUntil([this] { return queries > 0 && inFlight == 0; }, 5.0);
    runUntilIdle();
    watcher = std::make_shared<RecordingWatcher>();
}

}  // namespace
