#pragma once

// The main loop's state, shared by run_loop.cpp and timer.cpp only.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/runtime/ring_queue.h"
#include "platform/runtime/run_loop.h"
#include "platform/runtime/timer.h"

namespace platform {

struct RunLoop::Impl {
    // A timer's firing: valid while the timer's generation matches.
    struct Firing {
        std::shared_ptr<Timer> timer;
        unsigned long long generation = 0;
    };
    // A scheduled block, or (block empty) a timer's firing.
    struct Item {
        Block block;
        std::unique_ptr<Firing> firing;

        Timer* timer() const { return firing ? firing->timer.get() : nullptr; }
    };
    // Fire date, then scheduling order.
    struct Key {
        TimeInterval date;
        unsigned long long seq;
        bool operator<(const Key& other) const {
            return date < other.date || (date == other.date && seq < other.seq);
        }
    };
    using Schedule = std::map<Key, Item>;
    using Steady = std::chrono::steady_clock;

    Impl();
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    mutable std::mutex mutex;
    std::condition_variable wake;
    // Guarded by `mutex`:
    // Due, in the order they run: posted blocks as they are (by far the
    // most items), a timer's firing as a FiringCall block.
    RingQueue<Block> ready;
    Schedule scheduled;           // not yet due
    unsigned long long nextSeq = 1;
    unsigned long long changes = 0;  // bumped by anything a waiting loop must see
    int waiters = 0;                 // loops asleep in waitLocked(); posts notify only these
    bool stopRequested = false;

    std::atomic<std::thread::id> loopThread;
    SystemClock systemClock;
    VirtualClock virtualClock{0};
    std::atomic<const Clock*> clock;
    int signalFd = -1;  // eventfd written by requestStopFromSignal()

    void claimThread();
    bool onVirtualClock() const;

    void scheduleLocked(TimeInterval date, Item item);
    // Puts the timer's next firing at `date` and returns the entry it had, to
    // be destroyed once the lock is released. A null `self` only records the
    // date (a timer no shared_ptr owns cannot be held by the loop).
    Schedule::node_type armLocked(Timer& timer, std::shared_ptr<Timer> self, TimeInterval date);
    Schedule::node_type disarmLocked(Timer& timer);

    // Moves what is due to the end of `ready`; answers how many items
    // `ready` then holds.
    size_t promoteDueLocked();
    bool hasDueLocked() const;
    // Sleeps until something is posted or scheduled, the next timer is due
    // (system clock), `deadline`, or `slice` passed.
    void waitLocked(std::unique_lock<std::mutex>& lock, Steady::time_point deadline, Steady::duration slice);

    size_t runUntilIdle();
    // Runs a due firing; false when it was stale (nothing ran).
    bool fire(const Firing& firing);
    // Set by a stale FiringCall, so runUntilIdle() does not count it.
    bool staleFiringRan = false;
};

}  // namespace platform
