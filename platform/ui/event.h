#pragma once

#include <memory>
#include <vector>

#include "platform/runtime/clock.h"
#include "platform/ui/geometry.h"
#include "platform/ui/responder.h"

namespace ui {

class GestureRecognizer;
class TouchDispatcher;
class View;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger on the screen, from touch-down to lift-off. Locations are kept
// in the coordinates of the root view the touch was delivered in (the
// window); locationInView converts them.
class Touch {
public:
    TouchPhase phase() const { return phase_; }
    // 1 for a single tap; 2 when it came down soon after a tap near the same
    // place, and so on.
    int tapCount() const { return tapCount_; }
    platform::TimeInterval timestamp() const { return timestamp_; }

    // The view hit when the touch came down (empty if it is gone or nothing
    // was hit), and the root the touch belongs to.
    std::shared_ptr<View> view() const { return view_.lock(); }
    std::shared_ptr<View> window() const { return root_.lock(); }

    // In `view`'s coordinates; nullptr: the root's.
    Point locationInView(const View* view) const;
    Point previousLocationInView(const View* view) const;

    // The recognisers that receive this touch (collected when it came down).
    std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers() const;

    // A recogniser took the touch: the view got touchesCancelled and hears
    // nothing more of it.
    bool isCancelledForView() const { return cancelledForView_; }

private:
    friend class TouchDispatcher;
    friend class GestureRecognizer;

    Point convert(Point rootPoint, const View* view) const;

    TouchPhase phase_ = TouchPhase::Began;
    int tapCount_ = 1;
    platform::TimeInterval timestamp_ = 0;
    Point location_;
    Point previousLocation_;
    std::weak_ptr<View> view_;
    std::weak_ptr<View> root_;
    std::vector<std::weak_ptr<GestureRecognizer>> recognizers_;
    bool cancelledForView_ = false;
};

// The touches of one delivery: every touch that is down (or just lifted),
// and when it happened.
class Event {
public:
    Event() = default;
    Event(TouchSet touches, platform::TimeInterval timestamp)
        : touches_(std::move(touches)), timestamp_(timestamp) {}

    platform::TimeInterval timestamp() const { return timestamp_; }
    const TouchSet& allTouches() const { return touches_; }
    // The touches whose hit view is `view`.
    TouchSet touchesForView(const View* view) const;
    TouchSet touchesForGestureRecognizer(const GestureRecognizer* recognizer) const;

private:
    TouchSet touches_;
    platform::TimeInterval timestamp_ = 0;
};

}  // namespace ui
