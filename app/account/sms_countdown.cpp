/*
 * Drives two callbacks from a repeating one-second timer; start() may be called again at any time,
 * and count_ and timer_ carry the state between ticks.
 */
#include "app/account/sms_countdown.h"

#include "platform/runtime/timer.h"

SmsCountdown::SmsCountdown(Tick onTick, End onEnd) : onTick_(std::move(onTick)), onEnd_(std::move(onEnd)) {}

// The timer's handler holds a bare `this`, so it must not fire after destruction.
SmsCountdown::~SmsCountdown() { stop(); }

void SmsCountdown::start(int seconds) {
    count_ = seconds;
    // Otherwise the old timer would keep lowering count_ too.
    if (timer_) timer_->invalidate();
    timer_ = platform::Timer::scheduled(1, true, [this](platform::Timer&) {
        --count_;
        if (count_ >= 1) {
            if (onTick_) onTick_(count_);
            return;
        }
        // Invalidated, not released: the handler is still running.
        timer_->invalidate();
        if (onEnd_) onEnd_();
    });
}

void SmsCountdown::stop() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}

bool SmsCountdown::isRunning() const { return timer_ && timer_->isValid(); }
