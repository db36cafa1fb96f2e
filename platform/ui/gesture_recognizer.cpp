/*
 * Decides which gesture a set of touches makes and tells the registered actions. The subclasses
 * turn touch callbacks and run loop timers into requested states, and setState arbitrates each
 * request with the other recognisers on the same touches before it stores the state and sends
 * actions. A request may be stored as it is, turned into Failed, or held in deferred_ until
 * another recogniser has failed or succeeded. A finished recogniser returns to Possible in
 * resetIfFinished, once it holds no touches.
 */
#include "platform/ui/gesture_recognizer.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/run_loop.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/view.h"

namespace ui {

namespace {

using State = GestureRecognizerState;

Float distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The gesture is recognised and still running, so breaking it off means Cancelled, not Failed.
bool isActive(State s) { return s == State::Began || s == State::Changed; }

template <class T>
std::shared_ptr<T> lockAs(const std::weak_ptr<GestureRecognizer>& weak) {
    // The cast is unchecked: T must be the class whose own method made the weak pointer, as in the
    // tap and long-press timers.
    return std::static_pointer_cast<T>(weak.lock());
}

}  // namespace

// --- GestureRecognizer ---

GestureRecognizer::GestureRecognizer(Action action) { addAction(std::move(action)); }

GestureRecognizer::~GestureRecognizer() = default;

GestureRecognizer::ActionId GestureRecognizer::addEntry(std::weak_ptr<const void> owner, const void* key,
                                                        bool hasOwner, Action action) {
    // An empty action is not stored and gives id 0, so sendActions can call each entry without
    // testing it.
    if (!action) return 0;
    Entry entry;
    entry.id = nextId_++;
    entry.owner = std::move(owner);
    entry.ownerKey = key;
    // A null key makes the entry ownerless. Its empty weak pointer would otherwise look expired to
    // sendActions, which would drop the entry.
    entry.hasOwner = hasOwner && key != nullptr;
    entry.action = std::move(action);
    entries_.push_back(std::move(entry));
    return entries_.back().id;
}

GestureRecognizer::ActionId GestureRecognizer::addAction(Action action) {
    return addEntry({}, nullptr, false, std::move(action));
}

void GestureRecognizer::removeTarget(const void* owner) {
    // A null owner removes every entry. A non-null one never matches entries from addAction, whose
    // key is null.
    std::erase_if(entries_, [owner](const Entry& e) { return owner == nullptr || e.ownerKey == owner; });
}

void GestureRecognizer::removeAction(ActionId id) {
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
}

std::shared_ptr<View> GestureRecognizer::view() const { return view_ ? view_->self() : nullptr; }

void GestureRecognizer::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Disabling in mid-gesture settles the state first. An active gesture is cancelled, which
    // sends the actions; an undecided one that has had touches fails, which lets its waiters go
    // on.
    if (!enabled) {
        if (isActive(state_))
            setState(State::Cancelled);
        else if (state_ == State::Possible && involved_)
            setState(State::Failed);
    }
    enabled_ = enabled;
}

void GestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other) {
    // Waiting for itself could never end: setState would find itself Possible and involved, and
    // defer for good.
    if (!other || other.get() == this) return;
    mustFail_.push_back(other);
}

Point GestureRecognizer::centroid() const {
    // With no touches left the last noted centroid stands in, so the gesture still has a location
    // and the division below never meets a zero count.
    if (touches_.empty()) return lastLocation_;
    Point sum;
    for (const auto& t : touches_) {
        sum.x += t->location_.x;
        sum.y += t->location_.y;
    }
    const auto n = static_cast<Float>(touches_.size());
    return {sum.x / n, sum.y / n};
}

Point GestureRecognizer::locationInView(const View* view) const {
    const Point p = centroid();
    if (!view) return p;
    // Touch locations are relative to the root taken from the last added touch, so the conversion
    // starts there. Without a view the point stays in root coordinates.
    auto root = root_.lock();
    return view->convertPointFromView(p, root.get());
}

Point GestureRecognizer::locationOfTouch(std::size_t index, const View* view) const {
    // An index past the last touch gives the centroid instead of failing.
    if (index >= touches_.size()) return locationInView(view);
    return touches_[index]->locationInView(view);
}

void GestureRecognizer::touchesBegan(const TouchSet&, const Event&) {}
void GestureRecognizer::touchesMoved(const TouchSet&, const Event&) {}
void GestureRecognizer::touchesEnded(const TouchSet&, const Event&) {}
void GestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {}

bool GestureRecognizer::simultaneousWith(GestureRecognizer& other) {
    // One yes from either delegate is enough. Each is asked with its own recogniser as the first
    // argument.
    if (auto d = delegate())
        if (d->gestureRecognizerShouldRecognizeSimultaneously(*this, other)) return true;
    if (auto d = other.delegate())
        if (d->gestureRecognizerShouldRecognizeSimultaneously(other, *this)) return true;
    return false;
}

bool GestureRecognizer::mayBegin() {
    // The delegate, the recogniser's own view and the views under the touches can each veto, in
    // that order. setState turns a veto into Failed.
    if (auto d = delegate())
        if (!d->gestureRecognizerShouldBegin(*this)) return false;
    if (view_ && !view_->gestureRecognizerShouldBegin(*this)) return false;
    for (const auto& t : touches_)
        if (auto v = t->view())
            if (v->preventsGestureRecognizer(*this)) return false;
    return true;
}

bool GestureRecognizer::otherBlocks() {
    for (const auto& t : touches_) {
        for (const auto& weak : t->recognizers_) {
            auto other = weak.lock();
            if (!other || other.get() == this) continue;
            // Ended blocks as well as the active states, because a recogniser that has succeeded
            // keeps that state until it is reset.
            if (!isActive(other->state_) && other->state_ != State::Ended) continue;
            if (simultaneousWith(*other)) continue;
            // Both sides must agree: the other has to be able to prevent, and this one has to be
            // preventable.
            if (other->canPreventGestureRecognizer(*this) && canBePreventedByGestureRecognizer(*other)) return true;
        }
    }
    return false;
}

void GestureRecognizer::excludeOthers() {
    // The losers are gathered before the first one is failed, since setState can run other
    // recognisers' code. One that shares several touches is listed once.
    std::vector<std::shared_ptr<GestureRecognizer>> losers;
    for (const auto& t : touches_) {
        for (const auto& weak : t->recognizers_) {
            auto other = weak.lock();
            if (!other || other.get() == this || other->state_ != State::Possible) continue;
            if (std::find(losers.begin(), losers.end(), other) != losers.end()) continue;
            if (simultaneousWith(*other)) continue;
            if (canPreventGestureRecognizer(*other) && other->canBePreventedByGestureRecognizer(*this))
                losers.push_back(other);
        }
    }
    for (auto& loser : losers) {
        loser->deferred_.reset();
        // Tested again because failing an earlier loser may already have changed this one's state.
        if (loser->state_ == State::Possible) loser->setState(State::Failed);
    }
}

void GestureRecognizer::cancelTouchesInView() {
    TouchSet taken;
    for (const auto& t : touches_)
        if (!t->cancelledForView_) {
            // The mark ensures that a touch is taken from its view once, even if a second
            // recogniser begins on it later.
            t->cancelledForView_ = true;
            taken.push_back(t);
        }
    if (taken.empty()) return;
    const Event event(taken, platform::now());
    std::vector<std::shared_ptr<View>> views;
    for (const auto& t : taken)
        if (auto v = t->view())
            if (std::find(views.begin(), views.end(), v) == views.end()) views.push_back(v);
    // Each view gets a single call with all of its taken touches: two fingers on one view make one
    // cancellation, not two.
    for (const auto& v : views) v->touchesCancelled(event.touchesForView(v.get()), event);
}

// Runs when this recogniser has succeeded, so those that required it to fail must fail themselves.
// A waiter whose deferred_ is empty was settled in the meantime and is skipped.
void GestureRecognizer::failWaiters() {
    auto waiters = waiters_;
    waiters_.clear();
    for (const auto& weak : waiters)
        if (auto w = weak.lock())
            if (w->deferred_) {
                w->deferred_.reset();
                if (w->state_ == State::Possible) w->setState(State::Failed);
            }
}

// Runs when this recogniser has failed. Each waiter asks again for the state it wanted, and that
// request passes all checks anew, so it may be refused or wait for yet another recogniser.
void GestureRecognizer::retryWaiters() {
    auto waiters = waiters_;
    // Emptied before the loop, which walks a copy, because setState on a waiter can lead to
    // changes in these lists.
    waiters_.clear();
    for (const auto& weak : waiters)
        if (auto w = weak.lock())
            if (w->deferred_ && w->state_ == State::Possible) {
                const State wanted = *w->deferred_;
                // Must be cleared before the call, or setState would take the recogniser as still
                // waiting and merely store the request again.
                w->deferred_.reset();
                w->setState(wanted);
            }
}

void GestureRecognizer::setState(GestureRecognizerState requested) {
    // An action may drop the last outside reference, so this one keeps the object alive until the
    // call is over.
    auto keep = weak_from_this().lock();
    State next = requested;
    if (deferred_) {
        // Waiting for another recogniser; only giving up counts now.
        if (next != State::Failed && next != State::Cancelled) {
            // The newest request replaces the held one. No action is sent until retryWaiters
            // brings it back.
            deferred_ = next;
            return;
        }
        deferred_.reset();
    }
    // Arbitration happens once, on leaving Possible. Later changes of a gesture that has begun
    // pass straight through.
    if (state_ == State::Possible && (next == State::Began || next == State::Ended)) {
        if (!mayBegin() || otherBlocks()) {
            next = State::Failed;
        } else {
            for (const auto& weak : mustFail_) {
                auto other = weak.lock();
                if (!other) continue;
                // Only a recogniser that has had touches is waited for, since an untouched one
                // would never fail. Take a single tap that requires a double tap to fail: after
                // the first tap its Ended is held here. If no second tap comes, the double tap's
                // timer fails it and retryWaiters releases the single tap; if one does, the double
                // tap ends and failWaiters fails the single tap.
                if (other->state_ == State::Possible && other->involved_) {
                    deferred_ = next;
                    other->waiters_.push_back(weak_from_this());
                    return;
                }
                // The other has already succeeded, so the requirement can no longer be met.
                if (isActive(other->state_) || other->state_ == State::Ended) {
                    next = State::Failed;
                    break;
                }
            }
        }
        if (next != State::Failed) {
            // Rivals fail and views lose their touches before the actions run. state_ is still
            // Possible during these two calls.
            excludeOthers();
            if (cancelsTouchesInView_) cancelTouchesInView();
        }
    }
    if (state_ == State::Possible && (next == State::Changed || next == State::Cancelled)) {
        // Changed or cancelled before beginning means nothing was recognised.
        next = State::Failed;
    }
    state_ = next;
    switch (next) {
        case State::Began:
        case State::Changed:
        case State::Ended:
        case State::Cancelled:
            // Actions see the new state, as it was stored above. Failed sends none, so they never
            // hear of a gesture that was not recognised.
            sendActions();
            break;
        case State::Possible:
        case State::Failed:
            break;
    }
    // Goes by next, the state set in this call, because an action may have changed state_
    // meanwhile.
    if (next == State::Failed) retryWaiters();
    if (next == State::Began || next == State::Ended) failWaiters();
}

void GestureRecognizer::sendActions() {
    // Works on a copy, so actions may add or remove entries while it runs. One removed during the
    // loop is still called this time.
    const auto entries = entries_;
    bool dead = false;
    for (const auto& entry : entries) {
        if (entry.hasOwner) {
            // The locked pointer also keeps the owner alive while its action runs.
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
    if (dead) std::erase_if(entries_, [](const Entry& e) { return e.hasOwner && e.owner.expired(); });
}

bool GestureRecognizer::isFinished() const {
    return state_ == State::Ended || state_ == State::Cancelled || state_ == State::Failed;
}

void GestureRecognizer::resetIfFinished() {
    // While a finger is still down the finished state stays, so a failed gesture cannot start
    // again halfway through.
    if (!isFinished() || !touches_.empty()) return;
    state_ = State::Possible;
    deferred_.reset();
    involved_ = false;
    // Pending timers compare the generation they were posted in with this one and do nothing once
    // it has moved on.
    ++generation_;
    reset();
}

bool GestureRecognizer::acceptsTouches() const {
    // A recogniser that is waiting for another takes no more touches; its own part is already
    // decided.
    return enabled_ && !deferred_ && (state_ == State::Possible || isActive(state_));
}

void GestureRecognizer::addTouch(const std::shared_ptr<Touch>& touch) {
    // Comes before the touch is added, because the reset needs an empty touch list.
    resetIfFinished();
    touches_.push_back(touch);
    involved_ = true;
    root_ = touch->root_;
    lastLocation_ = centroid();
}

void GestureRecognizer::forgetTouch(const Touch* touch) {
    // Taken before the removal, so the departing finger still counts and the last position
    // survives when no touch remains.
    lastLocation_ = centroid();
    std::erase_if(touches_, [touch](const auto& t) { return t.get() == touch; });
}

void GestureRecognizer::noteLocation() {
    if (!touches_.empty()) lastLocation_ = centroid();
}

// --- TapGestureRecognizer ---

void TapGestureRecognizer::touchesBegan(const TouchSet& touches, const Event&) {
    ++waitId_;  // a new finger came: the wait for the next tap is over
    for (const auto& t : touches) {
        const Point p = t->locationInView(nullptr);
        starts_.emplace_back(t.get(), p);
        // Later taps are measured from the first finger of the first tap, not from the previous
        // tap, so small shifts cannot add up.
        if (tapsDone_ > 0 && distance(p, firstTap_) > TouchDispatcher::kMultiTapDistance) {
            setState(State::Failed);
            return;
        }
        if (tapsDone_ == 0 && starts_.size() == 1) firstTap_ = p;
    }
    // The fingers of one tap may lift one after another, so the highest number down together is
    // kept for touchesEnded to check.
    peakTouches_ = std::max(peakTouches_, trackedTouches().size());
    if (trackedTouches().size() > static_cast<std::size_t>(touchesRequired_)) setState(State::Failed);
}

void TapGestureRecognizer::touchesMoved(const TouchSet& touches, const Event&) {
    for (const auto& t : touches) {
        auto it = std::find_if(starts_.begin(), starts_.end(), [&](const auto& s) { return s.first == t.get(); });
        // Movement counts from where each finger went down. Going out and coming back does not
        // help, as the tap fails at the first excess.
        if (it != starts_.end() && distance(t->locationInView(nullptr), it->second) > kAllowableMovement) {
            setState(State::Failed);
            return;
        }
    }
}

void TapGestureRecognizer::touchesEnded(const TouchSet& touches, const Event&) {
    // Counts the lifting fingers that are tracked. With two down and one lifting, 2 > 1, so the
    // tap is not judged yet.
    std::size_t ending = 0;
    for (const auto& t : touches)
        if (std::find(trackedTouches().begin(), trackedTouches().end(), t) != trackedTouches().end()) ++ending;
    if (trackedTouches().size() > ending) return;  // fingers still down
    if (peakTouches_ != static_cast<std::size_t>(touchesRequired_)) {
        setState(State::Failed);
        return;
    }
    ++tapsDone_;
    peakTouches_ = 0;
    starts_.clear();
    // With two taps required, the first leaves tapsDone_ at 1 and the state Possible, and the code
    // below starts the wait for the second.
    if (tapsDone_ >= tapsRequired_) {
        setState(State::Ended);
        return;
    }
    // The timer fails the gesture only if neither number has changed: a new finger or a reset
    // raises waitId_, and a reset raises the generation too.
    const auto id = ++waitId_;
    const auto generation = this->generation();
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    platform::RunLoop::main().postAfter(kMaximumTapInterval, [weak, id, generation] {
        auto self = lockAs<TapGestureRecognizer>(weak);
        if (!self || self->waitId_ != id || self->generation() != generation) return;
        if (self->state() == State::Possible) self->setState(State::Failed);
    });
}

void TapGestureRecognizer::touchesCancelled(const TouchSet&, const Event&) { setState(State::Failed); }

void TapGestureRecognizer::reset() {
    tapsDone_ = 0;
    peakTouches_ = 0;
    starts_.clear();
    ++waitId_;
}

// --- LongPressGestureRecognizer ---

void LongPressGestureRecognizer::touchesBegan(const TouchSet&, const Event&) {
    const auto count = trackedTouches().size();
    if (state() != State::Possible) return;
    if (count > static_cast<std::size_t>(touchesRequired_)) {
        waiting_ = false;
        setState(State::Failed);
        return;
    }
    // Too few fingers so far: the press waits for the rest, and its time runs from the moment the
    // last one lands.
    if (count != static_cast<std::size_t>(touchesRequired_)) return;
    start_ = centroid();
    waiting_ = true;
    if (minimumDuration_ <= 0) {
        waiting_ = false;
        setState(State::Began);
        return;
    }
    const auto generation = this->generation();
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    platform::RunLoop::main().postAfter(minimumDuration_, [weak, generation] {
        auto self = lockAs<LongPressGestureRecognizer>(weak);
        // A lift, a cancellation or too much movement clears waiting_, and a reset changes the
        // generation, so an outdated timer has no effect.
        if (!self || self->generation() != generation || !self->waiting_) return;
        self->waiting_ = false;
        if (self->state() == State::Possible &&
            self->trackedTouches().size() == static_cast<std::size_t>(self->touchesRequired_))
            self->setState(State::Began);
    });
}

void LongPressGestureRecognizer::touchesMoved(const TouchSet&, const Event&) {
    if (state() == State::Possible) {
        // Movement matters only before the press begins; afterwards each move is reported as
        // Changed, however far it goes.
        if (distance(centroid(), start_) > allowableMovement_) {
            waiting_ = false;
            setState(State::Failed);
        }
    } else if (isActive(state())) {
        setState(State::Changed);
    }
}

void LongPressGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
    waiting_ = false;
    if (isActive(state()))
        setState(State::Ended);
    else if (state() == State::Possible)
        setState(State::Failed);
}

void LongPressGestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
    waiting_ = false;
    setState(isActive(state()) ? State::Cancelled : State::Failed);
}

void LongPressGestureRecognizer::reset() { waiting_ = false; }

// --- PanGestureRecognizer ---

Point PanGestureRecognizer::vectorInView(Point v, const View* view) const {
    if (!view) return v;
    auto root = windowRoot();
    // A vector has no position, so its two ends are converted and subtracted. The view's offset
    // cancels out, while scale and rotation remain.
    const Point a = view->convertPointFromView({0, 0}, root.get());
    const Point b = view->convertPointFromView(v, root.get());
    return {b.x - a.x, b.y - a.y};
}

Point PanGestureRecognizer::translationInView(const View* view) const {
    return vectorInView({last_.x - start_.x, last_.y - start_.y}, view);
}

void PanGestureRecognizer::setTranslation(Point translation, const View* view) {
    Point windowVector = translation;
    if (view) {
        auto root = windowRoot();
        const Point a = view->convertPointToView({0, 0}, root.get());
        const Point b = view->convertPointToView(translation, root.get());
        windowVector = {b.x - a.x, b.y - a.y};
    }
    // Moves the start rather than the current point. With last_ at x 100 and a translation of 30,
    // start_ becomes 70, and later moves add to the 30.
    start_ = {last_.x - windowVector.x, last_.y - windowVector.y};
}

Point PanGestureRecognizer::velocityInView(const View* view) const { return vectorInView(velocity_, view); }

void PanGestureRecognizer::rebase() {
    const Point c = centroid();
    // A new finger makes the centroid jump, and the start is shifted by the same jump to keep the
    // translation. From start 10 and last 30, a jump to 50 gives start 30, and the translation
    // stays 20.
    start_ = {start_.x + c.x - last_.x, start_.y + c.y - last_.y};
    last_ = c;
}

void PanGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
    // All tracked touches are new, so this is the start of the gesture.
    if (state() == State::Possible && trackedTouches().size() == touches.size()) {
        start_ = last_ = centroid();
        lastTime_ = event.timestamp();
        velocity_ = {};
        return;
    }
    if (trackedTouches().size() > maxTouches_) {
        if (state() == State::Possible) setState(State::Failed);
        return;
    }
    rebase();
}

void PanGestureRecognizer::touchesMoved(const TouchSet&, const Event& event) {
    const Point c = centroid();
    const platform::TimeInterval dt = event.timestamp() - lastTime_;
    // Two events with the same timestamp keep the old velocity, which avoids dividing by zero.
    if (dt > 0) velocity_ = {(c.x - last_.x) / dt, (c.y - last_.y) / dt};
    last_ = c;
    lastTime_ = event.timestamp();
    if (state() == State::Possible) {
        if (trackedTouches().size() >= minTouches_ && trackedTouches().size() <= maxTouches_ &&
            distance(c, start_) >= kHysteresis)
            setState(State::Began);
    } else if (isActive(state())) {
        setState(State::Changed);
    }
}

void PanGestureRecognizer::touchesEnded(const TouchSet& touches, const Event&) {
    Point sum;
    std::size_t remaining = 0;
    for (const auto& t : trackedTouches()) {
        // The lifting fingers are left out by hand, because centroid() would count those still
        // tracked.
        if (std::find(touches.begin(), touches.end(), t) != touches.end()) continue;
        const Point p = t->locationInView(nullptr);
        sum.x += p.x;
        sum.y += p.y;
        ++remaining;
    }
    if (isActive(state())) {
        if (remaining < minTouches_) {
            setState(State::Ended);
            return;
        }
        const Point c{sum.x / static_cast<Float>(remaining), sum.y / static_cast<Float>(remaining)};
        // The same shift as in rebase, using the centroid of the fingers that stay, so lifting one
        // does not make the translation jump.
        start_ = {start_.x + c.x - last_.x, start_.y + c.y - last_.y};
        last_ = c;
    } else if (state() == State::Possible && remaining == 0) {
        setState(State::Failed);
    }
}

void PanGestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
    setState(isActive(state()) ? State::Cancelled : State::Failed);
}

void PanGestureRecognizer::reset() {
    velocity_ = {};
    start_ = last_ = {};
}

// --- PinchGestureRecognizer ---

Float PinchGestureRecognizer::distance() const {
    const auto& t = trackedTouches();
    if (t.size() < 2) return 0;
    // The qualified name is needed because this member hides the free function. Only the first two
    // tracked touches count.
    return ui::distance(t[0]->locationInView(nullptr), t[1]->locationInView(nullptr));
}

void PinchGestureRecognizer::setScale(Float scale) {
    scale_ = scale;
    baseScale_ = scale;
    const Float d = distance();
    // The present spread becomes the new base. After setScale(1) at a distance of 200, spreading
    // to 300 gives 1 * 300 / 200 = 1.5.
    if (d > 0) startDistance_ = d;
}

void PinchGestureRecognizer::touchesBegan(const TouchSet&, const Event& event) {
    if (state() == State::Possible && trackedTouches().size() == 2) {
        startDistance_ = distance();
        baseScale_ = scale_ = 1;
        lastTime_ = event.timestamp();
    }
}

void PinchGestureRecognizer::touchesMoved(const TouchSet&, const Event& event) {
    // A pinch needs two fingers and a positive starting distance, which is the divisor below.
    if (trackedTouches().size() < 2 || startDistance_ <= 0) return;
    const Float d = distance();
    const Float next = baseScale_ * d / startDistance_;
    const platform::TimeInterval dt = event.timestamp() - lastTime_;
    // Worked out before scale_ is overwritten, because it needs the previous value.
    if (dt > 0) velocity_ = (next - scale_) / dt;
    lastTime_ = event.timestamp();
    if (state() == State::Possible) {
        if (std::fabs(d - startDistance_) > kHysteresis) {
            scale_ = next;
            setState(State::Began);
        }
    } else if (isActive(state())) {
        scale_ = next;
        setState(State::Changed);
    }
}

void PinchGestureRecognizer::touchesEnded(const TouchSet& touches, const Event&) {
    if (isActive(state())) {
        // One lifted finger is enough to end a running pinch. An undecided one fails only when no
        // other finger stays down.
        setState(State::Ended);
    } else if (state() == State::Possible && trackedTouches().size() <= touches.size()) {
        setState(State::Failed);
    }
}

void PinchGestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
    setState(isActive(state()) ? State::Cancelled : State::Failed);
}

void PinchGestureRecognizer::reset() {
    startDistance_ = 0;
    baseScale_ = scale_ = 1;
    velocity_ = 0;
}

// --- SwipeGestureRecognizer ---

void SwipeGestureRecognizer::touchesBegan(const TouchSet&, const Event& event) {
    if (state() != State::Possible) return;
    if (trackedTouches().size() > static_cast<std::size_t>(touchesRequired_)) {
        setState(State::Failed);
        return;
    }
    // While undecided, each further finger restarts both the distance and the time.
    start_ = centroid();
    startTime_ = event.timestamp();
}

void SwipeGestureRecognizer::evaluate(bool ending, platform::TimeInterval now) {
    if (state() != State::Possible) return;
    if (now - startTime_ > kMaximumDuration) {
        setState(State::Failed);
        return;
    }
    // Lifting fingers must still be tracked when touchesEnded runs, or this count would fall short
    // and the swipe would fail.
    if (trackedTouches().size() != static_cast<std::size_t>(touchesRequired_)) {
        if (ending) setState(State::Failed);
        return;
    }
    const Point c = centroid();
    const Float dx = c.x - start_.x, dy = c.y - start_.y;
    struct Way {
        SwipeDirection direction;
        Float along;
        Float across;
    };
    // Each direction gets its own progress as a positive number; y grows downwards, so up is -dy.
    const Way ways[] = {{SwipeDirection::Right, dx, std::fabs(dy)},
                        {SwipeDirection::Left, -dx, std::fabs(dy)},
                        {SwipeDirection::Up, -dy, std::fabs(dx)},
                        {SwipeDirection::Down, dy, std::fabs(dx)}};
    for (const Way& w : ways) {
        if (!hasAny(direction_, w.direction)) continue;
        // The sideways part may be at most half of the progress: 60 along allows 30 across, so a
        // dy of 20 passes and 40 does not. A match ends the gesture at once, without waiting for
        // the lift.
        if (w.along >= kMinimumDistance && w.across <= w.along / 2) {
            setState(State::Ended);
            return;
        }
    }
    // Gone far the wrong way: this is no swipe it looks for.
    if (std::max(std::fabs(dx), std::fabs(dy)) >= kMinimumDistance) setState(State::Failed);
    // The state is tested again because the line above may already have failed it.
    if (ending && state() == State::Possible) setState(State::Failed);
}

void SwipeGestureRecognizer::touchesMoved(const TouchSet&, const Event& event) { evaluate(false, event.timestamp()); }

void SwipeGestureRecognizer::touchesEnded(const TouchSet&, const Event& event) { evaluate(true, event.timestamp()); }

void SwipeGestureRecognizer::touchesCancelled(const TouchSet&, const Event&) { setState(State::Failed); }

// Nothing to clear: touchesBegan sets the start point and time afresh for each gesture.
void SwipeGestureRecognizer::reset() {}

}  // namespace ui
