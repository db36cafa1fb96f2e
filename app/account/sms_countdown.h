#pragma once

#include <functional>
#include <memory>

namespace platform {
class Timer;
}

// The one-second countdown that follows a sent SMS code: `count` starts at
// the given seconds and drops by one every second; each tick with 1 or more
// left reports it, the tick that takes it below 1 stops the timer and reports
// the end. Stops with its owner.
class SmsCountdown {
public:
    static constexpr int kSeconds = 60;
    using Tick = std::function<void(int secondsLeft)>;
    using End = std::function<void()>;

    SmsCountdown(Tick onTick, End onEnd);
    ~SmsCountdown();
    SmsCountdown(const SmsCountdown&) = delete;
    SmsCountdown& operator=(const SmsCountdown&) = delete;

    void start(int seconds = kSeconds);
    void stop();
    bool isRunning() const;
    int count() const { return count_; }

private:
    Tick onTick_;
    End onEnd_;
    int count_ = kSeconds;
    std::shared_ptr<platform::Timer> timer_;
};
