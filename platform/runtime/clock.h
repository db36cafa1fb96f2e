#pragma once

#include <atomic>
#include <memory>

namespace platform {

// Seconds, as the platform counts time intervals.
using TimeInterval = double;

// Where "now" comes from. The application runs on SystemClock; tests install
// a VirtualClock through RunLoop::main().useVirtualClock() and move it by hand.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since 1 January 1970 UTC.
    virtual TimeInterval now() const = 0;
};

class SystemClock final : public Clock {
public:
    TimeInterval now() const override;
};

// A clock that moves only when told to. Workers may read it while the loop
// thread moves it.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(TimeInterval start);
    TimeInterval now() const override;
    // A time that is not finite is ignored.
    void set(TimeInterval t);

private:
    std::atomic<TimeInterval> now_;
};

// The current time of the process: the main run loop's clock.
TimeInterval now();

// A fire date that never comes ("distant future").
inline constexpr TimeInterval kDistantFuture = 63113904000.0;

}  // namespace platform
