#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/runtime/clock.h"
#include "platform/ui/event.h"
#include "platform/ui/geometry.h"

namespace ui {

class View;

using TouchId = std::uint64_t;

// Delivers touches into a view tree, as the window does on the phone: lays
// the tree out, hit-tests the root at touch-down, hands each phase to the
// gesture recognisers of the hit view and its ancestors first, then to the
// hit view (unless a recogniser took the touch). Points are in the root's
// coordinates. Timestamps come from the main loop's clock, so moving the
// virtual clock between calls makes long presses and velocities.
//
// The window owns one; tests and drivers may make their own. Main thread.
class TouchDispatcher {
public:
    // Taps closer than this in time and place count up tapCount.
    static constexpr platform::TimeInterval kMultiTapInterval = 0.35;
    static constexpr Float kMultiTapDistance = 40;

    TouchDispatcher() = default;
    // Cancels the touches still down.
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // One finger or several at once. Unknown ids are ignored.
    TouchId touchDown(const std::shared_ptr<View>& root, Point location);
    std::vector<TouchId> touchesDown(const std::shared_ptr<View>& root, const std::vector<Point>& locations);
    void touchMove(TouchId id, Point location);
    void touchesMove(const std::vector<TouchId>& ids, const std::vector<Point>& locations);
    void touchUp(TouchId id);
    void touchesUp(const std::vector<TouchId>& ids);
    void touchCancel(TouchId id);
    void cancelAll();

    std::shared_ptr<Touch> touch(TouchId id) const;
    std::size_t activeTouchCount() const { return touches_.size(); }

    // Down and up at the point, `taps` times; returns the view hit by the
    // first tap (empty when none).
    std::shared_ptr<View> tap(const std::shared_ptr<View>& root, Point location, int taps = 1);
    // Down at `from`, `steps` moves along the line to `to`, up. No time
    // passes unless `stepInterval` > 0 moves the main loop's clock (virtual
    // clock only; on the system clock the loop runs for that long).
    void drag(const std::shared_ptr<View>& root, Point from, Point to, int steps = 10,
              platform::TimeInterval stepInterval = 0);

    // Lays the tree out and hit-tests it.
    static std::shared_ptr<View> hitTest(const std::shared_ptr<View>& root, Point location);

private:
    void deliver(const std::vector<std::shared_ptr<Touch>>& changed, TouchPhase phase);
    Event makeEvent() const;
    void finish(const std::vector<TouchId>& ids);

    std::map<TouchId, std::shared_ptr<Touch>> touches_;
    TouchId nextId_ = 1;
    // The last lift-off, for tap counts.
    struct LastTap {
        platform::TimeInterval time = -1;
        Point location;
        std::weak_ptr<View> root;
        int count = 0;
    } lastTap_;
};

}  // namespace ui
