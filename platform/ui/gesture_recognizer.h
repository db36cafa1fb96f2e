#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/runtime/clock.h"
#include "platform/ui/bitmask.h"
#include "platform/ui/event.h"
#include "platform/ui/geometry.h"

namespace ui {

class GestureRecognizer;
class View;

enum class GestureRecognizerState { Possible, Began, Changed, Ended, Cancelled, Failed, Recognized = Ended };

class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    // false keeps the recogniser from leaving Possible (it fails).
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& /*recognizer*/) { return true; }
    // false: the recogniser does not see the touch at all.
    virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer& /*recognizer*/, const Touch& /*touch*/) {
        return true;
    }
    // true lets both recognise on the same touches (asked of both delegates).
    virtual bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer& /*recognizer*/,
                                                                GestureRecognizer& /*other*/) {
        return false;
    }
};

// Recognises a gesture in the touches of the view it is attached to (and
// of that view's subviews), and sends its actions on every state change
// from Began on (Began, Changed, Ended/Recognized, Cancelled). Touches reach
// recognisers before the view they hit.
//
// When one recogniser begins (or recognises), the others that share its
// touches fail unless a delegate lets them recognise simultaneously, and —
// with cancelsTouchesInView — the hit view gets touchesCancelled and no
// more of those touches. A recogniser that must wait for another to fail
// (requireGestureRecognizerToFail) holds its recognition until the other
// fails, and fails when the other recognises. Recognisers that ended,
// failed or were cancelled return to Possible when they next receive a
// touch.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    using Action = std::function<void(GestureRecognizer& recognizer)>;
    using ActionId = std::uint64_t;

    GestureRecognizer() = default;
    // With one action that has no owner.
    explicit GestureRecognizer(Action action);
    virtual ~GestureRecognizer();
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    // Actions with an owner run only while the owner lives.
    template <class T>
    ActionId addTarget(const std::shared_ptr<T>& owner, Action action) {
        return addEntry(std::weak_ptr<const void>(owner), static_cast<const void*>(owner.get()), true,
                        std::move(action));
    }
    ActionId addAction(Action action);
    void removeTarget(const void* owner);
    void removeAction(ActionId id);

    GestureRecognizerState state() const { return state_; }
    // The view it is attached to.
    std::shared_ptr<View> view() const;

    bool isEnabled() const { return enabled_; }
    // Disabling a recogniser that is tracking cancels (or fails) it.
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }

    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }

    // This recogniser waits for `other` to fail before it recognises.
    void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);

    // The centroid of its touches (the last one known once they lifted), in
    // `view`'s coordinates (nullptr: the window's).
    Point locationInView(const View* view) const;
    std::size_t numberOfTouches() const { return touches_.size(); }
    Point locationOfTouch(std::size_t index, const View* view) const;

    // --- For subclasses ---
    virtual void touchesBegan(const TouchSet& touches, const Event& event);
    virtual void touchesMoved(const TouchSet& touches, const Event& event);
    virtual void touchesEnded(const TouchSet& touches, const Event& event);
    virtual void touchesCancelled(const TouchSet& touches, const Event& event);
    // Back to Possible: clear the gesture's own state.
    virtual void reset() {}
    virtual bool canPreventGestureRecognizer(const GestureRecognizer& /*other*/) const { return true; }
    virtual bool canBePreventedByGestureRecognizer(const GestureRecognizer& /*other*/) const { return true; }
    // Single-finger single taps: what controls keep superviews' recognisers
    // from taking.
    virtual bool isSingleTap() const { return false; }
    // Pans and swipes.
    virtual bool isDrag() const { return false; }

protected:
    // Moves to a new state, applying the rules above, and sends the actions.
    void setState(GestureRecognizerState state);
    // The touches it tracks now (those down, in the order they came).
    const TouchSet& trackedTouches() const { return touches_; }
    // The centroid of the tracked touches in window coordinates.
    Point centroid() const;
    // The root view (window) of the touches it saw.
    std::shared_ptr<View> windowRoot() const { return root_.lock(); }
    // Identifies one gesture attempt; timers capture it and do nothing once
    // it changed.
    std::uint64_t generation() const { return generation_; }

private:
    friend class TouchDispatcher;
    friend class View;

    struct Entry {
        ActionId id = 0;
        std::weak_ptr<const void> owner;
        const void* ownerKey = nullptr;
        bool hasOwner = false;
        Action action;
    };
    ActionId addEntry(std::weak_ptr<const void> owner, const void* key, bool hasOwner, Action action);
    void sendActions();
    bool simultaneousWith(GestureRecognizer& other);
    bool mayBegin();
    void failWaiters();
    void retryWaiters();
    void cancelTouchesInView();
    void excludeOthers();
    bool otherBlocks();

    // Dispatcher side.
    bool isFinished() const;
    void resetIfFinished();
    void addTouch(const std::shared_ptr<Touch>& touch);
    void forgetTouch(const Touch* touch);
    bool acceptsTouches() const;
    void noteLocation();

    View* view_ = nullptr;
    std::vector<Entry> entries_;
    ActionId nextId_ = 1;
    GestureRecognizerState state_ = GestureRecognizerState::Possible;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    std::vector<std::weak_ptr<GestureRecognizer>> mustFail_;
    std::vector<std::weak_ptr<GestureRecognizer>> waiters_;
    std::optional<GestureRecognizerState> deferred_;
    TouchSet touches_;
    Point lastLocation_;
    std::weak_ptr<View> root_;
    bool involved_ = false;
    std::uint64_t generation_ = 0;
};

// Taps: `numberOfTapsRequired` taps of `numberOfTouchesRequired` fingers,
// each finger moving less than 10 points, the taps at most 0.35 s apart.
// Recognised when the last finger of the last tap lifts.
class TapGestureRecognizer : public GestureRecognizer {
public:
    static constexpr Float kAllowableMovement = 10;
    static constexpr platform::TimeInterval kMaximumTapInterval = 0.35;

    using GestureRecognizer::GestureRecognizer;

    int numberOfTapsRequired() const { return tapsRequired_; }
    void setNumberOfTapsRequired(int taps) { tapsRequired_ = taps < 1 ? 1 : taps; }
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int touches) { touchesRequired_ = touches < 1 ? 1 : touches; }

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void reset() override;
    bool isSingleTap() const override { return tapsRequired_ == 1 && touchesRequired_ == 1; }

private:
    int tapsRequired_ = 1;
    int touchesRequired_ = 1;
    int tapsDone_ = 0;
    std::size_t peakTouches_ = 0;
    std::vector<std::pair<const Touch*, Point>> starts_;
    Point firstTap_;
    std::uint64_t waitId_ = 0;
};

// A press held still for `minimumPressDuration` (on the main loop's clock):
// Began then, Changed as the fingers move, Ended when they lift. Moving
// more than `allowableMovement` before it begins fails it.
class LongPressGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;

    platform::TimeInterval minimumPressDuration() const { return minimumDuration_; }
    void setMinimumPressDuration(platform::TimeInterval duration) { minimumDuration_ = duration < 0 ? 0 : duration; }
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int touches) { touchesRequired_ = touches < 1 ? 1 : touches; }
    Float allowableMovement() const { return allowableMovement_; }
    void setAllowableMovement(Float movement) { allowableMovement_ = movement; }

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void reset() override;

private:
    platform::TimeInterval minimumDuration_ = 0.5;
    int touchesRequired_ = 1;
    Float allowableMovement_ = 10;
    Point start_;
    bool waiting_ = false;
};

// A drag: begins once the fingers' centroid moved 10 points, then Changed
// on every move, Ended when the fingers lift.
class PanGestureRecognizer : public GestureRecognizer {
public:
    static constexpr Float kHysteresis = 10;

    using GestureRecognizer::GestureRecognizer;

    std::size_t minimumNumberOfTouches() const { return minTouches_; }
    void setMinimumNumberOfTouches(std::size_t n) { minTouches_ = n < 1 ? 1 : n; }
    std::size_t maximumNumberOfTouches() const { return maxTouches_; }
    void setMaximumNumberOfTouches(std::size_t n) { maxTouches_ = n < 1 ? 1 : n; }

    // The movement since the gesture started, in `view`'s coordinate
    // directions (nullptr: the window's).
    Point translationInView(const View* view) const;
    void setTranslation(Point translation, const View* view);
    // Points per second, from the latest moves.
    Point velocityInView(const View* view) const;

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void reset() override;
    bool isDrag() const override { return true; }

private:
    // A vector in window coordinates expressed in view's directions.
    Point vectorInView(Point windowVector, const View* view) const;
    void rebase();

    std::size_t minTouches_ = 1;
    std::size_t maxTouches_ = static_cast<std::size_t>(-1);
    Point start_;       // window coordinates, moved so that translation stays continuous
    Point last_;
    platform::TimeInterval lastTime_ = 0;
    Point velocity_;    // window coordinates
};

// Two fingers moving apart or together: scale is the distance between them
// over the distance when the gesture began.
class PinchGestureRecognizer : public GestureRecognizer {
public:
    static constexpr Float kHysteresis = 3;

    using GestureRecognizer::GestureRecognizer;

    Float scale() const { return scale_; }
    // Restarts the measure from the current distance at `scale`.
    void setScale(Float scale);
    // Scale per second.
    Float velocity() const { return velocity_; }

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void reset() override;

private:
    Float distance() const;

    Float startDistance_ = 0;
    Float baseScale_ = 1;
    Float scale_ = 1;
    Float velocity_ = 0;
    platform::TimeInterval lastTime_ = 0;
};

enum class SwipeDirection : unsigned { Right = 1 << 0, Left = 1 << 1, Up = 1 << 2, Down = 1 << 3 };
UI_BITMASK_OPERATORS(SwipeDirection)

// A quick straight stroke: recognised once the fingers went 50 points in
// one of the allowed directions, at most half as far across it, within
// 0.5 s of touching down; fails otherwise.
class SwipeGestureRecognizer : public GestureRecognizer {
public:
    static constexpr Float kMinimumDistance = 50;
    static constexpr platform::TimeInterval kMaximumDuration = 0.5;

    using GestureRecognizer::GestureRecognizer;

    SwipeDirection direction() const { return direction_; }
    void setDirection(SwipeDirection direction) { direction_ = direction; }
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int touches) { touchesRequired_ = touches < 1 ? 1 : touches; }

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void reset() override;
    bool isDrag() const override { return true; }

private:
    void evaluate(bool ending, platform::TimeInterval now);

    SwipeDirection direction_ = SwipeDirection::Right;
    int touchesRequired_ = 1;
    Point start_;
    platform::TimeInterval startTime_ = 0;
};

}  // namespace ui
