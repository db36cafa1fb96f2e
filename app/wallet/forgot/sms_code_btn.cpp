/*
 * Runs the countdown as a chain of one-shot timers, each tick showing the seconds left and
 * scheduling the next. The flag that permits a request is cleared at the start and set again when
 * the chain ends.
 */
#include "app/wallet/forgot/sms_code_btn.h"

#include "app/wallet/wallet_style.h"

SMSCodeBtn::SMSCodeBtn(const ui::Rect& frame) : ui::Button(frame) { changeToNormal(); }

SMSCodeBtn::~SMSCodeBtn() {
    if (timer_) timer_->invalidate();
}

void SMSCodeBtn::SMSChangeToTime() {
    time_ = kCountdown;
    canLoadData_ = false;
    changeTime();
}

void SMSCodeBtn::changeTime() {
    if (timer_) timer_->invalidate();
    timer_.reset();
    if (time_ <= 0) return changeToNormal();
    // Counting down before the title is set makes the first text "(59)"; "(0)" still stands for a
    // second.
    --time_;
    setTitle("重新发送验证码(" + std::to_string(time_) + ")", ui::ControlState::Normal);
    setBackgroundImage(nullptr, ui::ControlState::Normal);
    setBackgroundColor(kCountingColour);
    // A weak reference lets the button go while a tick is pending.
    std::weak_ptr<SMSCodeBtn> weak = sharedAs<SMSCodeBtn>();
    timer_ = platform::Timer::scheduled(1, false, [weak](platform::Timer&) {
        if (auto button = weak.lock()) button->changeTime();
    });
}

void SMSCodeBtn::changeToNormal() {
    canLoadData_ = true;
    setTitle("获取验证码", ui::ControlState::Normal);
    setBackgroundImage(WalletStyle::buttonImage(), ui::ControlState::Normal);
}
