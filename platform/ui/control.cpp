/*
 * Turns the touches a view receives into control events and runs the actions registered for them.
 * One touch is followed at a time: its start stores a weak reference, and later touch calls act
 * only if they carry that same touch. Each step updates the tracking flags and the highlight
 * first, then sends events, with the overridable tracking hooks called around the sending. Actions
 * run arbitrary code, so the touch handlers hold a reference to the control and check the tracking
 * flag again after sending.
 */
#include "platform/ui/control.h"

#include <algorithm>

#include "platform/ui/event.h"
#include "platform/ui/gesture_recognizer.h"

namespace ui {

Control::Control(const Rect& frame) : View(frame) {}

void Control::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Disabling in the middle of a touch ends the tracking here. The flags are cleared before the
    // hook runs, and the highlight is written directly so that stateDidChange runs once, at the
    // end. The hook gets null because no event caused this, and no TouchCancel is sent to the
    // actions.
    if (!enabled && tracking_) {
        tracking_ = false;
        touchInside_ = false;
        highlighted_ = false;
        cancelTracking(nullptr);
    }
    stateDidChange();
}

void Control::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    stateDidChange();
}

// The flags combine: a highlighted and selected control gives 1 | 4 = 5, and with no flag set the
// result is Normal.
ControlState Control::state() const {
    ControlState s = ControlState::Normal;
    if (highlighted_) s |= ControlState::Highlighted;
    if (!enabled_) s |= ControlState::Disabled;
    if (selected_) s |= ControlState::Selected;
    return s;
}

void Control::setContentHorizontalAlignment(ContentHorizontalAlignment alignment) {
    horizontalAlignment_ = alignment;
    setNeedsLayout();
    setNeedsDisplay();
}

void Control::setContentVerticalAlignment(ContentVerticalAlignment alignment) {
    verticalAlignment_ = alignment;
    setNeedsLayout();
    setNeedsDisplay();
}

// --- Target-action ---

Control::Action Control::wrap(PlainAction action) {
    // An empty action must stay empty. Wrapped in a lambda it would look valid to addEntry and
    // throw once it was called.
    if (!action) return {};
    return [action = std::move(action)](Control&) { action(); };
}

Control::ActionId Control::addEntry(std::weak_ptr<const void> owner, const void* key, bool hasOwner, Action action,
                                    ControlEvents events) {
    // Ids start at 1, so 0 tells the caller that nothing was registered.
    if (!action || events == ControlEvents::None) return 0;
    Entry entry;
    entry.id = nextId_++;
    entry.owner = std::move(owner);
    entry.ownerKey = key;
    // addTarget passes true even for a null owner. Without the key check such an entry would count
    // as expired from the start and never run; with it, the entry is treated as ownerless.
    entry.hasOwner = hasOwner && key != nullptr;
    entry.action = std::move(action);
    entry.events = events;
    entries_.push_back(std::move(entry));
    return entries_.back().id;
}

Control::ActionId Control::addAction(Action action, ControlEvents events) {
    return addEntry({}, nullptr, false, std::move(action), events);
}

Control::ActionId Control::addAction(PlainAction action, ControlEvents events) {
    return addAction(wrap(std::move(action)), events);
}

void Control::removeTarget(const void* owner, ControlEvents events) {
    for (auto& entry : entries_) {
        if (owner && entry.ownerKey != owner) continue;
        // Only the given bits are cleared. An entry for TouchDown and TouchUpInside (1 | 64 = 65)
        // that loses TouchUpInside keeps 1 and stays; one left with 0 is erased below.
        entry.events &= ~events;
    }
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const Entry& e) { return e.events == ControlEvents::None; }),
                   entries_.end());
}

void Control::removeAction(ActionId id) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; }),
                   entries_.end());
}

// Entries whose owner is gone are skipped here but stay in the list, since this method is const; a
// later send can erase them.
ControlEvents Control::allControlEvents() const {
    ControlEvents all = ControlEvents::None;
    for (const auto& entry : entries_)
        if (!entry.hasOwner || !entry.owner.expired()) all |= entry.events;
    return all;
}

bool Control::hasActions(ControlEvents events) const { return hasAny(allControlEvents(), events); }

void Control::sendActionsForControlEvents(ControlEvents events) {
    // Keep the control alive and work on a copy: an action may remove
    // actions, add new ones or drop the last reference to the control.
    std::shared_ptr<View> keep = self();
    // Because of the copy, an action removed during this send still runs if its turn has not come,
    // and one added now waits for the next send.
    const std::vector<Entry> entries = entries_;
    bool dead = false;
    for (const auto& entry : entries) {
        if (!hasAny(entry.events, events)) continue;
        if (entry.hasOwner) {
            // The locked pointer is held during the call, so the owner cannot be destroyed while
            // its action runs.
            auto owner = entry.owner.lock();
            if (!owner) {
                dead = true;
                continue;
            }
            entry.action(*this);
        } else {
            entry.action(*this);
        }
    }
    // Erasing is left until after the loop and works on the live list, so changes made by the
    // actions are kept.
    if (dead)
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                      [](const Entry& e) { return e.hasOwner && e.owner.expired(); }),
                       entries_.end());
}

// --- Tracking ---

bool Control::beginTracking(const Touch&, const Event&) { return true; }
bool Control::continueTracking(const Touch&, const Event&) { return true; }
void Control::endTracking(const Touch*, const Event*) {}
void Control::cancelTracking(const Event*) {}

// The edges count as inside: for bounds from 0 to 100 across, x may run from -70 to 170.
bool Control::isInsideForTracking(const Touch& touch) const {
    const Point p = touch.locationInView(this);
    const Rect b = bounds();
    return p.x >= b.minX() - kTrackingMargin && p.x <= b.maxX() + kTrackingMargin &&
           p.y >= b.minY() - kTrackingMargin && p.y <= b.maxY() + kTrackingMargin;
}

void Control::touchesBegan(const TouchSet& touches, const Event& event) {
    // While one touch is tracked, further ones are dropped without being passed on; only a
    // disabled control forwards them.
    if (!enabled_ || touches.empty() || tracking_) {
        if (!enabled_) View::touchesBegan(touches, event);
        return;
    }
    std::shared_ptr<View> keep = self();
    const auto& touch = touches.front();
    trackedTouch_ = touch;
    tracking_ = true;
    touchInside_ = true;
    setHighlighted(true);
    sendActionsForControlEvents(touch->tapCount() > 1 ? (ControlEvents::TouchDown | ControlEvents::TouchDownRepeat)
                                                      : ControlEvents::TouchDown);
    // An action just sent may have disabled the control and so ended the tracking; the flag is
    // tested again so that the hook is not called then.
    if (tracking_ && !beginTracking(*touch, event)) {
        tracking_ = false;
        setHighlighted(false);
    }
}

void Control::touchesMoved(const TouchSet& touches, const Event& event) {
    if (!enabled_) {
        View::touchesMoved(touches, event);
        return;
    }
    auto tracked = trackedTouch_.lock();
    // The call may be about other fingers only, or the tracked touch may be gone; both are
    // ignored.
    if (!tracked || std::find(touches.begin(), touches.end(), tracked) == touches.end()) return;
    std::shared_ptr<View> keep = self();
    const bool wasInside = touchInside_;
    touchInside_ = isInsideForTracking(*tracked);
    if (tracking_) setHighlighted(touchInside_);
    ControlEvents events = touchInside_ ? ControlEvents::TouchDragInside : ControlEvents::TouchDragOutside;
    // Crossing the margin adds a second event to the same send: leaving gives TouchDragOutside |
    // TouchDragExit, 8 | 32 = 40.
    if (wasInside != touchInside_) events |= touchInside_ ? ControlEvents::TouchDragEnter : ControlEvents::TouchDragExit;
    sendActionsForControlEvents(events);
    if (tracking_ && !continueTracking(*tracked, event)) {
        tracking_ = false;
        setHighlighted(false);
    }
}

void Control::touchesEnded(const TouchSet& touches, const Event& event) {
    if (!enabled_) {
        View::touchesEnded(touches, event);
        return;
    }
    auto tracked = trackedTouch_.lock();
    if (!tracked || std::find(touches.begin(), touches.end(), tracked) == touches.end()) return;
    std::shared_ptr<View> keep = self();
    touchInside_ = isInsideForTracking(*tracked);
    const bool wasTracking = tracking_;
    // Cleared before the hook and the actions, so they already see tracking as over and a new
    // touch can be accepted. touchInside_ keeps its value until the actions have run.
    tracking_ = false;
    trackedTouch_.reset();
    setHighlighted(false);
    // The hook runs before the touch-up event, so actions see whatever an override settles in it.
    if (wasTracking) endTracking(tracked.get(), &event);
    sendActionsForControlEvents(touchInside_ ? ControlEvents::TouchUpInside : ControlEvents::TouchUpOutside);
    touchInside_ = false;
}

void Control::touchesCancelled(const TouchSet& touches, const Event& event) {
    if (!enabled_) {
        View::touchesCancelled(touches, event);
        return;
    }
    auto tracked = trackedTouch_.lock();
    if (!tracked || std::find(touches.begin(), touches.end(), tracked) == touches.end()) return;
    std::shared_ptr<View> keep = self();
    const bool wasTracking = tracking_;
    tracking_ = false;
    // Unlike on lift-off, this is cleared before the hook and the actions run.
    touchInside_ = false;
    trackedTouch_.reset();
    setHighlighted(false);
    if (wasTracking) cancelTracking(&event);
    sendActionsForControlEvents(ControlEvents::TouchCancel);
}

bool Control::preventsGestureRecognizer(const GestureRecognizer& recognizer) const {
    if (!enabled_ || !recognizer.isSingleTap()) return false;
    auto view = recognizer.view();
    // A recogniser attached to this control itself is let through; one on another view, or on
    // none, is held back.
    return view.get() != this;
}

}  // namespace ui
