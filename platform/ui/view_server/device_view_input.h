#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/driver/driver.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/view_server/view_event.h"

namespace ui {

class Window;

// How an event from the device view went: applied, or refused with the
// reason (nothing changed).
struct ViewInputResult {
    bool applied = false;
    std::string detail;
};

// Applies the device view's events to the screen, one after another in the
// order submitted, the way a finger and the keyboard would: a touch goes
// through the window's touch dispatcher at its point (so hidden, disabled
// and closed views refuse it and gestures see a real drag), the wheel
// scrolls the scroll view under the pointer, keys go to the first
// responder. A touch-down, a wheel step or a key first waits, as the
// console does, until the screen has settled (Console::isSettled, at most
// Console::kSettleLimit); the moves and the lift of a touch already down
// follow it at once. Main thread only.
class DeviceViewInput {
public:
    using Completion = std::function<void(const ViewInputResult&)>;

    DeviceViewInput() = default;
    // Lifts a touch still down.
    ~DeviceViewInput();
    DeviceViewInput(const DeviceViewInput&) = delete;
    DeviceViewInput& operator=(const DeviceViewInput&) = delete;

    // Queues the event; `done` runs on the main loop once it was applied or
    // refused.
    void submit(ViewEvent event, Completion done);
    bool isIdle() const { return queue_.empty() && !waiting_; }

private:
    void pump();
    ViewInputResult apply(const ViewEvent& event);
    ViewInputResult apply(const TouchEvent& event);
    ViewInputResult apply(const WheelEvent& event);
    ViewInputResult apply(const KeyEvent& event);
    ViewInputResult applyToPage(const KeyEvent& event);
    // Whether the event waits for the screen to settle before it applies.
    bool waitsForSettle(const ViewEvent& event) const;

    struct Pending {
        ViewEvent event;
        Completion done;
    };
    std::deque<Pending> queue_;
    bool waiting_ = false;
    std::optional<double> settleStart_;
    Driver driver_;
    // The pointer's touch while the button is down.
    std::optional<TouchId> touch_;
    std::weak_ptr<Window> touchWindow_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ui
