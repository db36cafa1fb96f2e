#pragma once

#include <memory>

#include "platform/runtime/timer.h"
#include "platform/ui/button.h"

// The code button of the SMS recovery: normal ("获取验证码", a tap may ask
// for a code) or counting down for 60 seconds after a code was sent
// ("重新发送验证码(59)" … "(0)", taps ignored). It ticks on the main loop's
// clock and stops with the button. Main thread only.
class SMSCodeBtn : public ui::Button {
public:
    static constexpr int kCountdown = 60;
    static constexpr ui::Color kCountingColour = ui::Color::rgb(215, 215, 215);

    explicit SMSCodeBtn(const ui::Rect& frame);
    ~SMSCodeBtn() override;

    bool SMSCanLoadData() const { return canLoadData_; }
    void setSMSCanLoadData(bool can) { canLoadData_ = can; }
    int time() const { return time_; }

    // Starts the countdown: 60 seconds, no request, then the first tick.
    void SMSChangeToTime();
    // One tick: normal at 0, else one second less and the next tick a
    // second later.
    void changeTime();
    void changeToNormal();

private:
    bool canLoadData_ = true;
    int time_ = 0;
    std::shared_ptr<platform::Timer> timer_;
};
