/*
 * Keeps timers as entries in the main loop's schedule, under the loop's own lock. Handlers run
 * with that lock released, and the generation noted beforehand tells runHandler() whether the
 * timer was moved meanwhile.
 */
#include "platform/runtime/timer.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

#include "platform/runtime/run_loop_impl.h"

namespace platform {

namespace {

// A repeating timer needs some interval, or it would fire without end.
constexpr TimeInterval kShortestRepeat = 0.0001;

TimeInterval sanitizedInterval(TimeInterval interval, bool repeats) {
    // NaN and negative intervals become 0. A one-shot timer keeps that 0 and is due at once, while
    // a repeating one is raised to 0.0001 s.
    if (std::isnan(interval) || interval < 0) interval = 0;
    interval = std::min(interval, kDistantFuture);
    return repeats ? std::max(interval, kShortestRepeat) : interval;
}

}  // namespace

Timer::Timer(TimeInterval interval, bool repeats, Handler handler)
    : interval_(sanitizedInterval(interval, repeats)), repeats_(repeats), handler_(std::move(handler)) {}

std::shared_ptr<Timer> Timer::scheduled(TimeInterval interval, bool repeats, Handler handler) {
    auto timer = std::make_shared<Timer>(interval, repeats, std::move(handler));
    auto& impl = RunLoop::main().impl();
    TimeInterval date = std::min(impl.clock.load()->now() + timer->interval_, kDistantFuture);
    {
        std::lock_guard lock(impl.mutex);
        impl.armLocked(*timer, timer, date);
    }
    // A loop already asleep chose its wake-up time without this timer, so it must look at the
    // schedule again.
    impl.wake.notify_all();
    return timer;
}

void Timer::fire() {
    auto& impl = RunLoop::main().impl();
    unsigned long long generation;
    {
        std::lock_guard lock(impl.mutex);
        if (!valid_) return;
        generation = generation_;
    }
    runHandler(generation);
}

void Timer::runHandler(unsigned long long generation) {
    if (handler_) handler_(*this);
    // Firing a repeating timer by hand leaves its schedule entry and its validity as they were.
    if (repeats_) return;
    auto& impl = RunLoop::main().impl();
    RunLoop::Impl::Schedule::node_type entry;  // destroyed after the lock is released
    std::lock_guard lock(impl.mutex);
    // A handler that gave the timer a new date keeps it alive.
    if (valid_ && generation_ == generation) {
        valid_ = false;
        entry = impl.disarmLocked(*this);
    }
}

void Timer::invalidate() {
    auto& impl = RunLoop::main().impl();
    RunLoop::Impl::Schedule::node_type entry;  // may hold the last reference to *this
    std::lock_guard lock(impl.mutex);
    if (!valid_) return;
    valid_ = false;
    entry = impl.disarmLocked(*this);
}

bool Timer::isValid() const {
    std::lock_guard lock(RunLoop::main().impl().mutex);
    return valid_;
}

TimeInterval Timer::interval() const { return interval_; }

TimeInterval Timer::fireDate() const {
    std::lock_guard lock(RunLoop::main().impl().mutex);
    return fireDate_;
}

void Timer::setFireDate(TimeInterval date) {
    // NaN counts as a pause. A date in the past is kept and is due at once.
    if (std::isnan(date)) date = kDistantFuture;
    date = std::min(date, kDistantFuture);
    auto& impl = RunLoop::main().impl();
    {
        // Locals are destroyed in reverse order, so declaring the entry before the lock delays its
        // destruction until after unlocking.
        RunLoop::Impl::Schedule::node_type entry;
        std::lock_guard lock(impl.mutex);
        if (!valid_) return;
        entry = impl.armLocked(*this, weak_from_this().lock(), date);
    }
    impl.wake.notify_all();
}

}  // namespace platform
