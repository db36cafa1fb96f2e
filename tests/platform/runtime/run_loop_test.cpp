/*
 * Specifies the run loop and its timers, first on a virtual clock and then on the system clock. In
 * the virtual tests nothing runs until the test drives the loop: runUntilIdle runs what is due,
 * advance moves the clock from one due date to the next, and runUntil waits in real time for a
 * condition without moving the clock. Blocks and timers share one order by date, and equal dates
 * keep the order of scheduling. The last tests let run() really sleep and check what wakes or ends
 * it, with a delayed stop as a fallback.
 */
#include "platform/runtime/run_loop.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/timer.h"
#include "tests/support/main_loop_fixture.h"

using platform::kDistantFuture;
using platform::RunLoop;
using platform::TimeInterval;
using platform::Timer;
using ::testing::ElementsAre;
using ::testing::Pair;

namespace {

// Labels and the clock's time at which each block ran.
class Recorder {
public:
    // The time is read when the block runs, not when it is made, and that is what lets a test see
    // the date the loop gave it. The block refers to this recorder, which must outlive it.
    platform::Block operator()(std::string label) {
        return [this, label = std::move(label)] { events.emplace_back(label, platform::now()); };
    }
    std::vector<std::pair<std::string, TimeInterval>> events;
};

class RunLoopTest : public MainLoopTest {};

TEST_F(RunLoopTest, PostedBlocksRunInOrderOnlyWhenTheLoopIsDriven) {
    std::vector<int> order;
    loop().post([&] {
        order.push_back(1);
        loop().post([&] { order.push_back(3); });
    });
    loop().post([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty());
    // The count of 3 includes the block posted by the first block during this call: the loop goes
    // on until nothing is due. That block still runs after 2, which was queued before it.
    EXPECT_EQ(runUntilIdle(), 3u);
    EXPECT_THAT(order, ElementsAre(1, 2, 3));
    EXPECT_EQ(runUntilIdle(), 0u);
}

TEST_F(RunLoopTest, ZeroDelayRunsAfterBlocksAlreadyQueued) {
    std::vector<int> order;
    loop().post([&] { order.push_back(1); });
    loop().postAfter(0, [&] { order.push_back(2); });
    loop().postAfter(-5, [&] { order.push_back(3); });  // a negative delay is no delay
    runUntilIdle();
    EXPECT_THAT(order, ElementsAre(1, 2, 3));
}

TEST_F(RunLoopTest, DelayedBlocksAndTimersFireInTimeOrderEachAtItsOwnDate) {
    Recorder rec;
    loop().postAfter(3, rec("block@3"));
    auto t1 = Timer::scheduled(1, false, [&](Timer&) {
        rec("timer@1")();
        // Set from within the handler at 1, so it is due at 1 + 1.5 = 2.5. If the handler saw the
        // end of the advance (1.5) as the current time, it would be due at 3 instead.
        loop().postAfter(1.5, rec("chained@2.5"));
    });
    loop().postAfter(2, rec("block@2a"));
    auto t2 = Timer::scheduled(2, false, [&](Timer&) { rec("timer@2")(); });
    loop().postAfter(2, rec("block@2b"));

    advance(0.5);
    EXPECT_TRUE(rec.events.empty());
    EXPECT_DOUBLE_EQ(now(), kStart + 0.5);

    // The step ends at 1.5, but the timer sees its own date, 1: the clock stops at each due date
    // on the way.
    advance(1.0);  // to 1.5
    EXPECT_THAT(rec.events, ElementsAre(Pair("timer@1", kStart + 1)));
    EXPECT_DOUBLE_EQ(now(), kStart + 1.5);

    advance(10);
    // The three entries at 2 come in the order they were scheduled, with timer and blocks mixed.
    // The block for 3 was scheduled first and still runs last.
    EXPECT_THAT(rec.events, ElementsAre(Pair("timer@1", kStart + 1), Pair("block@2a", kStart + 2),
                                        Pair("timer@2", kStart + 2), Pair("block@2b", kStart + 2),
                                        Pair("chained@2.5", kStart + 2.5), Pair("block@3", kStart + 3)));
    EXPECT_DOUBLE_EQ(now(), kStart + 11.5);
    EXPECT_FALSE(t1->isValid());
    EXPECT_FALSE(t2->isValid());
}

TEST_F(RunLoopTest, RepeatingTimerFiresEachIntervalPausesResumesAndStops) {
    std::vector<TimeInterval> fired;
    auto timer = Timer::scheduled(1, true, [&](Timer&) { fired.push_back(platform::now()); });

    advance(3.5);
    EXPECT_THAT(fired, ElementsAre(kStart + 1, kStart + 2, kStart + 3));
    // After firing at 1, 2 and 3 the next date is already set to 4, although the clock stands at
    // 3.5.
    EXPECT_DOUBLE_EQ(timer->fireDate(), kStart + 4);

    // A date in the distant future pauses the timer without ending it, so it stays valid and can
    // be resumed.
    timer->setFireDate(kDistantFuture);
    advance(5);
    EXPECT_EQ(fired.size(), 3u);
    EXPECT_TRUE(timer->isValid());

    fired.clear();
    // The clock is at 8.5 by now (3.5 + 5), so the timer fires at 8.75 and from there one interval
    // later at 9.75. The next date, 10.75, lies beyond the end at 10.5.
    timer->setFireDate(now() + 0.25);  // resumes from the new date
    advance(2);
    EXPECT_THAT(fired, ElementsAre(kStart + 8.75, kStart + 9.75));

    timer->invalidate();
    advance(5);
    EXPECT_EQ(fired.size(), 2u);
    EXPECT_FALSE(timer->isValid());
}

TEST_F(RunLoopTest, LateRepeatingTimerFiresOnceAndSkipsMissedFirings) {
    int fired = 0;
    auto timer = Timer::scheduled(1, true, [&](Timer&) { ++fired; });
    // Setting the clock jumps over the dates 1 to 10 without stopping at them, unlike advance.
    clock().set(kStart + 10.5);  // the loop was busy for ten intervals
    runUntilIdle();
    EXPECT_EQ(fired, 1);
    // The missed dates lead to a single firing, and the next date stays on the original grid: 11,
    // not 10.5 + 1 = 11.5.
    EXPECT_DOUBLE_EQ(timer->fireDate(), kStart + 11);
    advance(1);
    EXPECT_EQ(fired, 2);
}

TEST_F(RunLoopTest, MovedFireDateFiresAtTheNewDateOnly) {
    struct Case {
        TimeInterval scheduledAfter;
        TimeInterval movedTo;
    };
    // One date is moved forward from 5 to 2, the other back from 1 to 4. The old date must be
    // forgotten both ways: no firing at 5 in the first case, none at 1 in the second.
    for (Case c : {Case{5, 2}, Case{1, 4}}) {
        SCOPED_TRACE(c.movedTo);
        std::vector<TimeInterval> fired;
        TimeInterval start = now();
        auto timer = Timer::scheduled(c.scheduledAfter, false, [&](Timer&) { fired.push_back(platform::now()); });
        timer->setFireDate(start + c.movedTo);
        advance(10);
        EXPECT_THAT(fired, ElementsAre(start + c.movedTo));
        EXPECT_FALSE(timer->isValid());
    }
}

TEST_F(RunLoopTest, InvalidatedTimerNeverFiresAndIsReleasedByTheLoop) {
    // The handler holds the last reference to this value once the local one is dropped, so watch
    // tells when the handler itself has been destroyed.
    auto sentinel = std::make_shared<int>(0);
    std::weak_ptr<int> watch = sentinel;
    int fired = 0;
    auto timer = Timer::scheduled(1, true, [&fired, sentinel](Timer&) { ++fired; });
    sentinel.reset();
    std::weak_ptr<Timer> weakTimer = timer;
    // Dropping the caller's pointer does not cancel a scheduled timer. To stop it, it must be
    // invalidated.
    timer.reset();
    EXPECT_FALSE(weakTimer.expired()) << "a valid timer is held by the loop";

    advance(1);
    EXPECT_EQ(fired, 1);
    weakTimer.lock()->invalidate();
    advance(5);
    EXPECT_EQ(fired, 1);
    // After invalidation the loop lets go of the timer, and with it of the handler and what it
    // captured.
    EXPECT_TRUE(weakTimer.expired());
    EXPECT_TRUE(watch.expired());
}

TEST_F(RunLoopTest, HandlerMayInvalidateOrRearmItsOwnTimer) {
    int repeats = 0;
    auto repeating = Timer::scheduled(1, true, [&](Timer& t) {
        if (++repeats == 2) t.invalidate();
    });
    int rearmed = 0;
    auto oneShot = Timer::scheduled(1, false, [&](Timer& t) {
        // A one-shot timer normally ends with its firing, but a new date set in its handler keeps
        // it going. The third firing sets none, so the timer is invalid afterwards.
        if (++rearmed < 3) t.setFireDate(platform::now() + 2);
    });
    advance(10);
    EXPECT_EQ(repeats, 2);
    EXPECT_EQ(rearmed, 3);  // at 1, 3 and 5
    EXPECT_FALSE(repeating->isValid());
    EXPECT_FALSE(oneShot->isValid());
}

TEST_F(RunLoopTest, FireRunsTheHandlerAtOnceAndEndsAOneShotTimer) {
    int fired = 0;
    auto oneShot = Timer::scheduled(5, false, [&](Timer&) { ++fired; });
    oneShot->fire();
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(oneShot->isValid());
    advance(10);
    // The timer ended with the first fire(), so neither its date at 5 nor this second call runs
    // the handler.
    oneShot->fire();
    EXPECT_EQ(fired, 1);

    int ticks = 0;
    auto repeating = Timer::scheduled(1, true, [&](Timer&) { ++ticks; });
    repeating->fire();
    advance(1);
    EXPECT_EQ(ticks, 2);  // fire() leaves the schedule alone
    EXPECT_TRUE(repeating->isValid());
    // The loop would otherwise still hold a valid timer whose handler refers to the local counter.
    repeating->invalidate();
}

TEST_F(RunLoopTest, ResetDropsQueuedBlocksAndTimers) {
    int ran = 0;
    loop().post([&] { ++ran; });
    loop().postAfter(1, [&] { ++ran; });
    auto timer = Timer::scheduled(1, true, [&](Timer&) { ++ran; });
    loop().reset();
    advance(5);
    EXPECT_EQ(ran, 0);
    // A reset also invalidates the timer, so its owner can tell that it will not fire any more.
    EXPECT_FALSE(timer->isValid());
}

TEST_F(RunLoopTest, AFiringAlreadyQueuedHonoursInvalidateAndReset) {
    // Both timers are due at once, so their firings queue behind the block.
    int ran = 0;
    // The handler's firing may already stand in the queue when the block invalidates the timer, so
    // validity has to be checked again just before the handler runs.
    auto stale = Timer::scheduled(0, false, [&](Timer&) { ++ran; });
    loop().post([&] { stale->invalidate(); });
    EXPECT_EQ(runUntilIdle(), 1u) << "the stale firing is not counted";
    EXPECT_EQ(ran, 0);

    auto dropped = Timer::scheduled(0, false, [&](Timer&) { ++ran; });
    // Here the reset comes from a block the loop is running at that moment. The firing queued
    // behind it must be dropped too, which leaves a count of 1 for the block itself.
    loop().post([&] { loop().reset(); });
    EXPECT_EQ(runUntilIdle(), 1u);
    EXPECT_EQ(ran, 0);
    EXPECT_FALSE(dropped->isValid());
}

TEST_F(RunLoopTest, PostFromAnotherThreadWakesRunUntilAndRunsOnTheLoopThread) {
    runUntilIdle();  // the test's thread drives the loop
    // Plain variables suffice: the first two are written by the posted block on the thread that
    // reads them, the third by the worker and read after the join.
    bool done = false;
    bool onLoopThread = false;
    bool workerIsLoopThread = true;
    std::thread worker([&] {
        workerIsLoopThread = loop().isLoopThread();
        // Gives runUntil time to fall asleep first, so that the post has to wake it.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        loop().post([&] {
            onLoopThread = loop().isLoopThread();
            done = true;
        });
    });
    EXPECT_TRUE(runUntil([&] { return done; }, 2.0));
    worker.join();
    EXPECT_TRUE(onLoopThread);
    EXPECT_FALSE(workerIsLoopThread);
    EXPECT_TRUE(loop().isLoopThread());
}

TEST_F(RunLoopTest, RunUntilGivesUpAfterItsLimitAndRunsDueWorkMeanwhile) {
    int ran = 0;
    loop().postAfter(0, [&] { ++ran; });
    loop().postAfter(1, [&] { ++ran; });  // virtual time does not pass on its own
    // The limit counts real time while the virtual clock stands still, so the block due at 1 does
    // not run however long the wait lasts.
    EXPECT_FALSE(runUntil([] { return false; }, 0.05));
    EXPECT_EQ(ran, 1);
}

TEST_F(RunLoopTest, RunSyncFromAWorkerWaitsForTheBlockOnTheLoopThread) {
    runUntilIdle();
    std::atomic<bool> returned{false};
    bool ranOnLoop = false;
    bool sawReturned = true;
    std::thread worker([&] {
        loop().runSync([&] {
            ranOnLoop = loop().isLoopThread();
            // Must read false: the worker sets the flag after runSync returns, and runSync may not
            // return before the block has finished.
            sawReturned = returned.load();
        });
        returned = true;
    });
    EXPECT_TRUE(runUntil([&] { return returned.load(); }, 2.0));
    worker.join();
    EXPECT_TRUE(ranOnLoop);
    EXPECT_FALSE(sawReturned);

    bool inline_ = false;
    // Called on the loop's own thread, runSync has to run the block directly. Waiting for the loop
    // would mean waiting for itself.
    loop().runSync([&] { inline_ = true; });
    EXPECT_TRUE(inline_);
}

TEST_F(RunLoopTest, DelayedBlocksFromWorkersUseTheLoopsClock) {
    std::thread worker([&] { loop().postAfter(2, [] {}); });
    worker.join();
    // The count of 0 shows that the delay was taken from the loop's virtual clock, which has not
    // moved. It stays at 0 at 1.9, just short of the 2.0 asked for.
    EXPECT_EQ(runUntilIdle(), 0u);
    advance(1.9);
    EXPECT_EQ(runUntilIdle(), 0u);
    int ran = 0;
    loop().postAfter(0.2, [&] { ++ran; });
    advance(0.2);  // the worker's block at 2.0 and this one at 2.1
    EXPECT_EQ(ran, 1);
}

// MARK: - System clock

class RunLoopSystemClockTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        // From here on delays pass in real time, so run() can sleep until the next date instead of
        // being driven by advance.
        loop().useSystemClock();
    }
    // Stops run() should the stop under test never come.
    void armFallback(bool& fired) {
        // The flag tells the test which stop ended run(). It is captured by reference and so must
        // live until run() has returned.
        loop().postAfter(3.0, [&] {
            fired = true;
            loop().stop();
        });
    }
};

TEST_F(RunLoopSystemClockTest, RunHonoursDelaysAndTimersInRealTime) {
    using Steady = std::chrono::steady_clock;
    auto start = Steady::now();
    std::vector<std::string> order;
    double delayedAfter = 0;
    int ticks = 0;
    loop().postAfter(0.06, [&] {
        order.push_back("delayed");
        delayedAfter = std::chrono::duration<double>(Steady::now() - start).count();
    });
    auto timer = Timer::scheduled(0.01, true, [&](Timer& t) {
        if (++ticks == 3) {
            order.push_back("ticks");
            t.invalidate();
        }
    });
    // Scheduled after the 0.06 block and the three ticks from 0.01 on, so these are done before
    // the loop stops.
    loop().postAfter(0.08, [&] { loop().stop(); });
    loop().post([&] { order.push_back("posted"); });
    loop().run();
    // The posted block was added last but is due at once. The third tick is due at about 0.03,
    // ahead of the block at 0.06.
    EXPECT_THAT(order, ElementsAre("posted", "ticks", "delayed"));
    // Only the lower bound is checked. A busy machine may run the block later, but it must never
    // come early.
    EXPECT_GE(delayedAfter, 0.06);
}

TEST_F(RunLoopSystemClockTest, StopFromAnotherThreadEndsRun) {
    bool fallback = false;
    armFallback(fallback);
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        loop().stop();
    });
    // The loop has no work before the fallback at 3.0, so the worker's stop after 20 ms has to
    // wake the sleeping thread.
    loop().run();
    worker.join();
    EXPECT_FALSE(fallback);
}

TEST_F(RunLoopSystemClockTest, SignalHandlerStopsASleepingRun) {
    struct sigaction action {};
    // A signal handler is a plain function pointer, so the lambda can capture nothing, and the
    // stop has to be requested through a static function.
    action.sa_handler = [](int) { RunLoop::requestStopFromSignal(); };
    sigemptyset(&action.sa_mask);
    struct sigaction previous {};
    ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);

    bool fallback = false;
    armFallback(fallback);
    // Taken on the thread that will sleep in run(), since pthread_kill sends the signal to one
    // given thread. Sent to the process as a whole, it could be handled on the worker instead.
    pthread_t loopThread = pthread_self();
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        pthread_kill(loopThread, SIGUSR1);
    });
    loop().run();
    worker.join();
    // The old action comes back only after the join, when the signal has been sent. SIGUSR1 by
    // default ends the process, so restoring it earlier could let a late signal kill the test
    // program.
    sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_FALSE(fallback);
}

}  // namespace
