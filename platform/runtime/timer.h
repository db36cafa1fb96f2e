#pragma once

#include <functional>
#include <memory>

#include "platform/runtime/clock.h"
#include "platform/runtime/run_loop.h"

namespace platform {

// A one-shot or repeating timer on the main run loop. The loop holds the timer
// while it is valid; invalidate() releases it. Callers that keep a timer hold
// a shared_ptr and capture it weakly in the block to avoid a cycle.
//
// A repeating timer that falls behind skips the firings it missed: it fires
// once and goes on at the next date of its interval that lies in the future.
// The methods may be called from any thread; the handler runs on the loop.
class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Handler = std::function<void(Timer&)>;

    // Schedules a timer that fires after `interval` seconds (and every
    // `interval` seconds after that when `repeats`).
    static std::shared_ptr<Timer> scheduled(TimeInterval interval, bool repeats, Handler handler);

    // Runs the handler now; a one-shot timer becomes invalid after it, unless
    // the handler gave it a new fire date.
    void fire();
    void invalidate();
    bool isValid() const;

    TimeInterval interval() const;
    TimeInterval fireDate() const;
    // Moves the next firing; kDistantFuture pauses the timer. A timer made
    // with the constructor (held by a shared_ptr) is scheduled by this call.
    void setFireDate(TimeInterval date);

    // An unscheduled timer; see setFireDate().
    Timer(TimeInterval interval, bool repeats, Handler handler);

private:
    friend class RunLoop;
    friend struct RunLoop::Impl;
    // Runs the handler for the firing scheduled as `generation`.
    void runHandler(unsigned long long generation);

    TimeInterval interval_;
    bool repeats_;
    Handler handler_;  // never replaced, so it runs without the loop's lock
    // Guarded by the loop's lock:
    bool valid_ = true;
    TimeInterval fireDate_ = 0;
    unsigned long long generation_ = 0;  // key of the current schedule entry
};

}  // namespace platform
