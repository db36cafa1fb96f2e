#pragma once

#include <functional>
#include <memory>

#include "platform/runtime/clock.h"

namespace platform {

using Block = std::function<void()>;

// The main thread's event loop ("main queue"). Blocks may be posted from any
// thread; they run one at a time on the thread that drives the loop, in the
// order they were posted (delayed blocks and timers in fire-date order).
//
// The program drives it with run(); tests drive it with runUntilIdle(),
// advance() and runUntil(), usually on a virtual clock. The loop thread is the
// thread that drives it (the one that created it until then).
//
// A delayed block or timer that comes due joins the queue behind the blocks
// already there; those due at the same date run in the order scheduled.
class RunLoop {
public:
    static RunLoop& main();

    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // Any thread.
    void post(Block block);
    void postAfter(TimeInterval delay, Block block);

    // Runs `block` on the loop and waits for it; runs it at once when called
    // on the loop's own thread. A block dropped by reset() releases the wait.
    // Waiting needs someone to drive the loop.
    void runSync(const Block& block);

    bool isLoopThread() const;
    // Whether a block or timer is due now, besides the one running.
    bool hasDueWork() const;

    // Driving the loop. run() blocks until stop(); stop() may come from any
    // thread (a signal handler uses requestStopFromSignal()). A stop that
    // comes before run() makes the next run() return once due work ran.
    void run();
    void stop();
    static void requestStopFromSignal();

    // Runs every block that is due now, including those they post, until
    // none is due. Returns the number of blocks run.
    size_t runUntilIdle();
    // Virtual clock: moves time forward in steps to each due timer or
    // delayed block, running it at its own fire date, up to now + seconds.
    // On the system clock it runs the loop for that much real time.
    void advance(TimeInterval seconds);
    // Runs due work, waiting in real time for blocks posted from other
    // threads, until `condition` holds (true) or `realLimit` seconds passed
    // (false). Delayed blocks due on the loop's clock run as they come. A post
    // wakes it at once; a condition changed by another thread without a post
    // is seen within about 10 ms.
    bool runUntil(const std::function<bool()>& condition, TimeInterval realLimit);

    const Clock& clock() const;
    // Switches to a fresh virtual clock starting at `start` (tests), or back
    // to the system clock. Clears nothing that was queued.
    VirtualClock& useVirtualClock(TimeInterval start = 1'700'000'000.0);
    void useSystemClock();

    // Drops every queued block and timer (between tests); the timers become
    // invalid.
    void reset();

    // Timer support (see Timer).
    struct Impl;
    Impl& impl();

private:
    RunLoop();
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
