/*
 * Turns finger positions into Touch objects and carries their phases to gesture recognisers and
 * views. Touch-down fixes where a touch goes: one hit test picks the view, and recognisers up the
 * superview chain are listed on the touch, so later moves and lifts need only an id. Touches are
 * updated first, then passed to deliver as a batch; a lift or cancel ends with finish, which drops
 * them from touches_. Ending touches are therefore still in the map while handlers run. lastTap_
 * links a lift to the next touch-down for tap counts.
 */
#include "platform/ui/touch_dispatcher.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/run_loop.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/view.h"

namespace ui {

TouchDispatcher::~TouchDispatcher() { cancelAll(); }

std::shared_ptr<View> TouchDispatcher::hitTest(const std::shared_ptr<View>& root, Point location) {
    if (!root) return nullptr;
    root->layoutIfNeeded();
    return root->hitTest(location, nullptr);
}

Event TouchDispatcher::makeEvent() const {
    TouchSet all;
    for (const auto& [id, touch] : touches_) all.push_back(touch);
    return Event(std::move(all), platform::now());
}

std::shared_ptr<Touch> TouchDispatcher::touch(TouchId id) const {
    auto it = touches_.find(id);
    return it == touches_.end() ? nullptr : it->second;
}

// Ids start at 1, so 0 can stand for no touch (a null root). Later calls with 0 find nothing in
// touches_ and do nothing.
TouchId TouchDispatcher::touchDown(const std::shared_ptr<View>& root, Point location) {
    auto ids = touchesDown(root, {location});
    return ids.empty() ? 0 : ids.front();
}

std::vector<TouchId> TouchDispatcher::touchesDown(const std::shared_ptr<View>& root,
                                                  const std::vector<Point>& locations) {
    std::vector<TouchId> ids;
    if (!root || locations.empty()) return ids;
    // Frames still waiting for layout would send the finger to the wrong view.
    root->layoutIfNeeded();
    const platform::TimeInterval now = platform::now();

    // A view with exclusive touch that is being touched keeps every other
    // view from getting touches, and the other way round.
    std::shared_ptr<View> exclusive;
    bool othersDown = false;
    for (const auto& [id, t] : touches_) {
        auto v = t->view();
        if (v && v->isExclusiveTouch()) exclusive = v;
        othersDown = true;
    }

    std::vector<std::shared_ptr<Touch>> fresh;
    for (const Point& p : locations) {
        auto touch = std::make_shared<Touch>();
        touch->phase_ = TouchPhase::Began;
        touch->timestamp_ = now;
        touch->location_ = touch->previousLocation_ = p;
        touch->root_ = root;
        std::shared_ptr<View> hit = root->hitTest(p, nullptr);

        // A finger is shut out when an exclusive view is already held and it hit something else or
        // nothing, or when it hit an exclusive view while earlier fingers are down elsewhere.
        // Another finger on the same exclusive view passes both tests.
        bool shut = false;
        if (exclusive && hit != exclusive) shut = true;
        if (hit && hit->isExclusiveTouch() && othersDown && exclusive != hit) shut = true;
        if (!shut) {
            touch->view_ = hit;
            // A view without multiple touch hears only its first finger.
            if (hit && !hit->isMultipleTouchEnabled()) {
                // Only a touch the view really hears takes the place. Once that finger lifts, a
                // new one is heard even if a silent one stays down.
                bool taken = false;
                for (const auto& [id, t] : touches_)
                    if (t->view() == hit && !t->cancelledForView_) taken = true;
                for (const auto& t : fresh)
                    if (t->view() == hit && !t->cancelledForView_) taken = true;
                if (taken) touch->cancelledForView_ = true;
            }
        } else {
            // A shut-out touch has no view and no recognisers, yet it still gets an id, so the
            // caller can move and lift it as usual.
            touch->cancelledForView_ = true;
        }

        // Time and distance run from the previous lift to this press. After a lift with count 1, a
        // press 0.2 s later and 10 points away gets count 2; one 0.5 s later keeps the Touch's
        // initial count. A root that has died locks to null and so cannot match.
        const auto last = lastTap_.root.lock();
        if (last == root && now - lastTap_.time <= kMultiTapInterval &&
            std::hypot(p.x - lastTap_.location.x, p.y - lastTap_.location.y) <= kMultiTapDistance)
            touch->tapCount_ = lastTap_.count + 1;

        // Recognisers of the hit view and its ancestors, deepest first.
        if (!shut) {
            for (std::shared_ptr<View> v = hit; v; v = v->superview()) {
                const auto recognizers = v->gestureRecognizers();
                for (const auto& r : recognizers) {
                    if (!r->isEnabled()) continue;
                    r->resetIfFinished();
                    if (auto d = r->delegate())
                        if (!d->gestureRecognizerShouldReceiveTouch(*r, *touch)) continue;
                    // This list, made once at touch-down, decides who hears the later phases: a
                    // recogniser added to the view afterwards does not get this touch.
                    touch->recognizers_.push_back(r);
                    r->addTouch(touch);
                }
            }
        }
        const TouchId id = nextId_++;
        touches_[id] = touch;
        ids.push_back(id);
        fresh.push_back(touch);
    }
    // Sent once for the whole batch, so fingers landing together reach a handler in one set.
    deliver(fresh, TouchPhase::Began);
    return ids;
}

void TouchDispatcher::touchMove(TouchId id, Point location) { touchesMove({id}, {location}); }

void TouchDispatcher::touchesMove(const std::vector<TouchId>& ids, const std::vector<Point>& locations) {
    const platform::TimeInterval now = platform::now();
    std::vector<std::shared_ptr<Touch>> moved;
    // Pairs ids with locations by position and stops at the shorter list. Both fingers of a pinch
    // are updated before the single delivery, so handlers never see one moved and the other not.
    for (std::size_t i = 0; i < ids.size() && i < locations.size(); ++i) {
        auto t = touch(ids[i]);
        if (!t) continue;
        t->previousLocation_ = t->location_;
        t->location_ = locations[i];
        t->phase_ = TouchPhase::Moved;
        t->timestamp_ = now;
        moved.push_back(t);
    }
    deliver(moved, TouchPhase::Moved);
}

void TouchDispatcher::touchUp(TouchId id) { touchesUp({id}); }

void TouchDispatcher::touchesUp(const std::vector<TouchId>& ids) {
    const platform::TimeInterval now = platform::now();
    std::vector<std::shared_ptr<Touch>> lifted;
    std::vector<TouchId> known;
    for (TouchId id : ids) {
        auto t = touch(id);
        if (!t) continue;
        t->phase_ = TouchPhase::Ended;
        t->timestamp_ = now;
        lifted.push_back(t);
        known.push_back(id);
    }
    deliver(lifted, TouchPhase::Ended);
    // A lift has no location of its own, so the touch's last one is kept. With several lifts the
    // last in the list wins.
    for (const auto& t : lifted) {
        lastTap_.time = now;
        lastTap_.location = t->location_;
        lastTap_.root = t->root_;
        lastTap_.count = t->tapCount_;
    }
    finish(known);
}

// Leaves lastTap_ alone, so a cancelled touch does not count towards a multi-tap.
void TouchDispatcher::touchCancel(TouchId id) {
    auto t = touch(id);
    if (!t) return;
    t->phase_ = TouchPhase::Cancelled;
    t->timestamp_ = platform::now();
    deliver({t}, TouchPhase::Cancelled);
    finish({id});
}

void TouchDispatcher::cancelAll() {
    std::vector<TouchId> ids;
    std::vector<std::shared_ptr<Touch>> all;
    for (const auto& [id, t] : touches_) {
        t->phase_ = TouchPhase::Cancelled;
        ids.push_back(id);
        all.push_back(t);
    }
    if (all.empty()) return;
    deliver(all, TouchPhase::Cancelled);
    finish(ids);
}

void TouchDispatcher::finish(const std::vector<TouchId>& ids) {
    for (TouchId id : ids) {
        auto it = touches_.find(id);
        if (it == touches_.end()) continue;
        auto t = it->second;
        // Erased before the recognisers are told, so the touch can no longer be found by id; `t`
        // keeps the object alive for forgetTouch.
        touches_.erase(it);
        for (const auto& weak : t->recognizers_)
            if (auto r = weak.lock()) r->forgetTouch(t.get());
    }
}

void TouchDispatcher::deliver(const std::vector<std::shared_ptr<Touch>>& changed, TouchPhase phase) {
    if (changed.empty()) return;
    const Event event = makeEvent();

    // Recognisers first, in the order their touches list them.
    std::vector<std::pair<std::shared_ptr<GestureRecognizer>, TouchSet>> groups;
    // Two changed fingers that list the same recogniser make one call with a set of two, not two
    // calls. The groups hold shared pointers, so a recogniser dropped by a handler lives until the
    // loops are done.
    for (const auto& t : changed)
        for (const auto& weak : t->recognizers_) {
            auto r = weak.lock();
            if (!r) continue;
            auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == r; });
            if (it == groups.end())
                groups.emplace_back(r, TouchSet{t});
            else
                it->second.push_back(t);
        }
    for (auto& [r, set] : groups) {
        if (!r->acceptsTouches()) continue;
        switch (phase) {
            case TouchPhase::Began: r->touchesBegan(set, event); break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary: r->touchesMoved(set, event); break;
            case TouchPhase::Ended: r->touchesEnded(set, event); break;
            case TouchPhase::Cancelled: r->touchesCancelled(set, event); break;
        }
        r->noteLocation();
    }

    // Then the hit views, for the touches no recogniser took.
    std::vector<std::pair<std::shared_ptr<View>, TouchSet>> views;
    for (const auto& t : changed) {
        // Read after the recognisers ran, so a touch marked during their calls is withheld from
        // its view in this same phase.
        if (t->cancelledForView_) continue;
        auto v = t->view();
        if (!v) continue;
        auto it = std::find_if(views.begin(), views.end(), [&](const auto& g) { return g.first == v; });
        if (it == views.end())
            views.emplace_back(v, TouchSet{t});
        else
            it->second.push_back(t);
    }
    for (auto& [v, set] : views) {
        switch (phase) {
            case TouchPhase::Began: v->touchesBegan(set, event); break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary: v->touchesMoved(set, event); break;
            case TouchPhase::Ended: v->touchesEnded(set, event); break;
            case TouchPhase::Cancelled: v->touchesCancelled(set, event); break;
        }
    }
}

std::shared_ptr<View> TouchDispatcher::tap(const std::shared_ptr<View>& root, Point location, int taps) {
    std::shared_ptr<View> first;
    for (int i = 0; i < std::max(1, taps); ++i) {
        const TouchId id = touchDown(root, location);
        // Looked up between down and up, as touchUp drops the touch from the map.
        if (i == 0)
            if (auto t = touch(id)) first = t->view();
        touchUp(id);
    }
    return first;
}

void TouchDispatcher::drag(const std::shared_ptr<View>& root, Point from, Point to, int steps,
                           platform::TimeInterval stepInterval) {
    const TouchId id = touchDown(root, from);
    if (!id) return;
    const int n = std::max(1, steps);
    for (int i = 1; i <= n; ++i) {
        // The clock moves before the touch does, so each move is stamped after its wait. With 4
        // steps from x 0 to 100 the moves land on 25, 50, 75 and 100, and the lift follows with no
        // further wait.
        if (stepInterval > 0) platform::RunLoop::main().advance(stepInterval);
        const Float f = static_cast<Float>(i) / n;
        touchMove(id, {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
    }
    touchUp(id);
}

}  // namespace ui
