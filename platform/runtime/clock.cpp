/*
 * Reads time from the system's wall clock or from an atomic value moved by hand; the free now()
 * asks whichever clock the main run loop has installed at that moment.
 */
#include "platform/runtime/clock.h"

#include <chrono>
#include <cmath>

#include "platform/runtime/run_loop.h"

namespace platform {

TimeInterval SystemClock::now() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// A NaN or infinite start becomes 0; as set() drops such values too, now_ stays finite.
VirtualClock::VirtualClock(TimeInterval start) : now_(std::isfinite(start) ? start : 0.0) {}

TimeInterval VirtualClock::now() const { return now_.load(std::memory_order_acquire); }

void VirtualClock::set(TimeInterval t) {
    if (std::isfinite(t)) now_.store(t, std::memory_order_release);
}

TimeInterval now() { return RunLoop::main().clock().now(); }

}  // namespace platform
