/*
 * Offset changes here pass through setBounds, which runs the subclass hook, then tells the
 * observers, then the delegate. Drags, animated scrolls and decelerations share the motion flags
 * and motionGeneration_: a timer posted to the main loop carries the generation it was started
 * with and does nothing once that number has moved on. Starting a motion therefore first finishes
 * the one before it, so that its end callback is sent early and not twice. Touches arrive through
 * handlePan, which feeds the same begin, move and end methods that code can call directly.
 */
#include "platform/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/run_loop.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/keyboard.h"

namespace ui {

namespace {

bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Offsets within this distance count as the same rest position.
constexpr Float kEpsilon = 0.01;

// Both axes must be strictly closer than kEpsilon. endDragging uses this to skip a deceleration
// that would not visibly move anything.
bool near(Point a, Point b) { return std::fabs(a.x - b.x) < kEpsilon && std::fabs(a.y - b.y) < kEpsilon; }

}  // namespace

ScrollView::ScrollView(const Rect& frame) : View(frame) {
    setClipsToBounds(true);
    pan_ = std::make_shared<PanGestureRecognizer>();
    pan_->addAction([this](GestureRecognizer&) { handlePan(); });
    addGestureRecognizer(pan_);
}

ScrollView::~ScrollView() = default;

void ScrollView::setContentSize(Size size) {
    if (!std::isfinite(size.width) || size.width < 0) size.width = 0;
    if (!std::isfinite(size.height) || size.height < 0) size.height = 0;
    // An equal size sends no notification. A changed one leaves the offset where it is, even if it
    // now lies past the new limit.
    if (size == contentSize_) return;
    contentSize_ = size;
    notifyObservers([this](ScrollViewObserver& o) { o.scrollViewDidChangeContentSize(*this); });
}

void ScrollView::setContentInset(const EdgeInsets& insets) {
    // One non-finite edge rejects the whole set, and the previous insets stay.
    if (!std::isfinite(insets.top) || !std::isfinite(insets.left) || !std::isfinite(insets.bottom) ||
        !std::isfinite(insets.right))
        return;
    contentInset_ = insets;
}

Point ScrollView::minimumContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }

// Content 1000 high with insets top 20 and bottom 50 in bounds 400 high gives 1000 + 50 - 400 =
// 650. Content 100 high would give -250, which is raised to the minimum, -20. Keeping the maximum
// at or above the minimum is also what std::clamp in clampedContentOffset requires.
Point ScrollView::maximumContentOffset() const {
    const Point min = minimumContentOffset();
    const Size b = bounds().size;
    return {std::max(min.x, contentSize_.width + contentInset_.right - b.width),
            std::max(min.y, contentSize_.height + contentInset_.bottom - b.height)};
}

Point ScrollView::clampedContentOffset(Point offset) const {
    const Point min = minimumContentOffset();
    const Point max = maximumContentOffset();
    return {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
}

bool ScrollView::canScrollHorizontally() const {
    // Content that exactly fills the bounds does not scroll, as the comparison is strict.
    return alwaysBounceHorizontal_ || contentSize_.width + contentInset_.horizontal() > bounds().size.width;
}

bool ScrollView::canScrollVertically() const {
    return alwaysBounceVertical_ || contentSize_.height + contentInset_.vertical() > bounds().size.height;
}

void ScrollView::setDecelerationRate(Float rate) {
    // A rate of 1 would make projectedTarget divide by zero. Values out of range leave the old
    // rate in place.
    if (std::isfinite(rate) && rate > 0 && rate < 1) decelerationRate_ = rate;
}

// --- Offsets ---

void ScrollView::setBounds(const Rect& bounds) {
    const Point old = this->bounds().origin;
    View::setBounds(bounds);
    // Compares the origin the base class actually stored, so a change of size alone sends no
    // scroll event.
    if (!(this->bounds().origin == old)) {
        contentOffsetDidChange(old);
        didScroll();
    }
}

void ScrollView::boundsSizeDidChange(Size oldSize) {
    View::boundsSizeDidChange(oldSize);
    notifyObservers([this](ScrollViewObserver& o) { o.scrollViewDidChangeBoundsSize(*this); });
}

void ScrollView::didScroll() {
    notifyObservers([this](ScrollViewObserver& o) { o.scrollViewDidScroll(*this); });
    if (auto d = delegate()) d->scrollViewDidScroll(*this);
}

void ScrollView::setContentOffset(Point offset) {
    if (!finite(offset)) return;
    // Settling a deceleration can itself move the offset and call the delegate, so it comes before
    // the new offset is applied. In the other order the old rest position would overwrite the new
    // one.
    stopDecelerating();
    stopScrollAnimation();
    setBounds(Rect(offset, bounds().size));
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    if (!animated) {
        setContentOffset(offset);
        return;
    }
    if (!finite(offset)) return;
    stopDecelerating();
    stopScrollAnimation();
    // Already there: nothing is animated and no end callback follows, so callers must not wait for
    // one.
    if (offset == contentOffset()) return;
    setBounds(Rect(offset, bounds().size));
    scrollAnimating_ = true;
    // Marks this animation's timer. A later motion, or stopScrollAnimation, raises the number and
    // makes the timer stale.
    const std::uint64_t generation = ++motionGeneration_;
    std::weak_ptr<ScrollView> weak = sharedAs<ScrollView>();
    // Without a shared owner the timer could not reach the view later, so the animation ends at
    // once.
    if (weak.expired()) {
        scrollAnimating_ = false;
        if (auto d = delegate()) d->scrollViewDidEndScrollingAnimation(*this);
        return;
    }
    platform::RunLoop::main().postAfter(kScrollAnimationDuration, [weak, generation] {
        auto self = weak.lock();
        if (!self || self->motionGeneration_ != generation || !self->scrollAnimating_) return;
        self->scrollAnimating_ = false;
        if (auto d = self->delegate()) d->scrollViewDidEndScrollingAnimation(*self);
    });
}

void ScrollView::stopScrollAnimation() {
    if (!scrollAnimating_) return;
    // The offset is already where the animation was going; only the end
    // callback is left, and it comes now.
    scrollAnimating_ = false;
    ++motionGeneration_;
    if (auto d = delegate()) d->scrollViewDidEndScrollingAnimation(*this);
}

void ScrollView::stopDecelerating() {
    if (!decelerating_) return;
    // Passing the current generation makes settle's check succeed now. The timer still pending
    // then finds a newer number and does nothing.
    settle(motionGeneration_);
}

void ScrollView::finishScrolling() {
    stopDecelerating();
    stopScrollAnimation();
}

void ScrollView::settle(std::uint64_t generation) {
    if (!decelerating_ || generation != motionGeneration_) return;
    // The state is cleared before setBounds, whose callbacks may set the offset again. With the
    // flag still on, that would settle a second time.
    decelerating_ = false;
    ++motionGeneration_;
    const Point rest = clampedContentOffset(decelerationTarget_);
    setBounds(Rect(rest, bounds().size));
    if (auto d = delegate()) d->scrollViewDidEndDecelerating(*this);
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
    const Rect r = rect.standardized();
    const Rect b = bounds();
    Point offset = b.origin;
    const Float visibleTop = b.minY() + contentInset_.top;
    const Float visibleBottom = b.maxY() - contentInset_.bottom;
    const Float visibleLeft = b.minX() + contentInset_.left;
    const Float visibleRight = b.maxX() - contentInset_.right;
    // A rect starting above the visible part is aligned to its top. One ending below it moves the
    // offset by the smaller of two distances: with 0 to 400 visible, a rect from 500 to 600 needs
    // min(200, 500) = 200, while one from 100 to 700 gets min(300, 100) = 100, so that a rect too
    // tall to fit shows its top.
    if (r.minY() < visibleTop)
        offset.y = r.minY() - contentInset_.top;
    else if (r.maxY() > visibleBottom)
        offset.y += std::min(r.maxY() - visibleBottom, r.minY() - visibleTop);
    if (r.minX() < visibleLeft)
        offset.x = r.minX() - contentInset_.left;
    else if (r.maxX() > visibleRight)
        offset.x += std::min(r.maxX() - visibleRight, r.minX() - visibleLeft);
    setContentOffset(clampedContentOffset(offset), animated);
}

bool ScrollView::scrollToTop() {
    if (!scrollsToTop_) return false;
    // With no delegate the scroll goes ahead.
    if (auto d = delegate(); d && !d->scrollViewShouldScrollToTop(*this)) return false;
    // The horizontal offset is kept. A view already at the top sends no animation end, but the
    // delegate is still told and the result is true.
    setContentOffset(Point{contentOffset().x, minimumContentOffset().y}, true);
    if (auto d = delegate()) d->scrollViewDidScrollToTop(*this);
    return true;
}

// --- Observers ---

void ScrollView::addScrollObserver(const std::shared_ptr<ScrollViewObserver>& observer) {
    if (!observer) return;
    // Adding an observer twice has no effect, so it hears each event once.
    for (const auto& w : observers_)
        if (w.lock() == observer) return;
    observers_.push_back(observer);
}

void ScrollView::removeScrollObserver(const ScrollViewObserver* observer) {
    std::erase_if(observers_, [observer](const std::weak_ptr<ScrollViewObserver>& w) {
        auto o = w.lock();
        return !o || o.get() == observer;
    });
}

// The strong references in the copied list keep observers alive through the round. One removed
// during it still hears the current event, and one added during it waits for the next.
template <class F>
void ScrollView::notifyObservers(F&& f) {
    if (observers_.empty()) return;
    // Observers may remove themselves while being told.
    std::vector<std::shared_ptr<ScrollViewObserver>> live;
    live.reserve(observers_.size());
    for (const auto& w : observers_)
        if (auto o = w.lock()) live.push_back(std::move(o));
    if (live.size() != observers_.size())
        std::erase_if(observers_, [](const std::weak_ptr<ScrollViewObserver>& w) { return w.expired(); });
    for (const auto& o : live) f(*o);
}

// --- Drags ---

void ScrollView::beginDragging() {
    if (!scrollEnabled_ || dragging_) return;
    // Runs before the drag flags are set, so end callbacks of the old motion see no drag, and
    // dragStartOffset_ below is read after any settling.
    finishScrolling();
    tracking_ = true;
    dragging_ = true;
    dragStartOffset_ = contentOffset();
    if (keyboardDismissMode_ != ScrollViewKeyboardDismissMode::None) Keyboard::shared().endEditing(true);
    willBeginDraggingHook();
    notifyObservers([this](ScrollViewObserver& o) { o.scrollViewWillBeginDragging(*this); });
    if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
}

void ScrollView::dragBy(Point translation) {
    if (!scrollEnabled_ || !finite(translation)) return;
    if (!dragging_) beginDragging();
    // beginDragging calls out to observers and the delegate, which may already have ended the
    // drag.
    if (!dragging_) return;
    Point offset = contentOffset();
    if (canScrollHorizontally()) offset.x -= translation.x;
    if (canScrollVertically()) offset.y -= translation.y;
    if (!bounces_) offset = clampedContentOffset(offset);
    setBounds(Rect(offset, bounds().size));
}

Point ScrollView::projectedTarget(Point velocity) const {
    const Point offset = contentOffset();
    if (pagingEnabled_) {
        // Picks a page on one axis. With pages of 320, a drag begun at 320 and released at 400 is
        // at page 1.25: a positive velocity gives page 2 (640), zero or negative gives page 1
        // (320).
        auto page = [](Float offsetOnAxis, Float startOnAxis, Float v, Float pageSize, Float contentExtent) {
            if (pageSize <= 0) return offsetOnAxis;
            const Float current = offsetOnAxis / pageSize;
            const Float start = std::round(startOnAxis / pageSize);
            Float p;
            // The 1e-6 keeps rounding noise on an exact page boundary from turning into a whole
            // extra page.
            if (v > 0)
                p = std::ceil(current - 1e-6);
            else if (v < 0)
                p = std::floor(current + 1e-6);
            else
                p = std::round(current);
            p = std::clamp(p, start - 1, start + 1);
            // Index of the last page, counting a partial one: an extent of 1000 with pages of 320
            // gives 4 - 1 = 3. Empty content gives 0.
            const Float last = std::max<Float>(0, std::ceil(contentExtent / pageSize - 1e-6) - 1);
            p = std::clamp<Float>(p, 0, last);
            return p * pageSize;
        };
        Point target = offset;
        if (canScrollHorizontally())
            target.x = page(offset.x, dragStartOffset_.x, velocity.x, bounds().size.width, contentSize_.width);
        if (canScrollVertically())
            target.y = page(offset.y, dragStartOffset_.y, velocity.y, bounds().size.height, contentSize_.height);
        // A partial last page cannot be shown from its own start: page 3 at 960 is held to 1000 -
        // 320 = 680 when there are no insets.
        return clampedContentOffset(target);
    }
    // At the normal rate this is 0.998 / 0.002 / 1000 = 0.499, so 1000 points per second carries
    // the content about 499 points. The fast rate gives about 99.
    const Float factor = decelerationRate_ / (1 - decelerationRate_) / 1000;
    Point target = offset;
    if (canScrollHorizontally()) target.x += velocity.x * factor;
    if (canScrollVertically()) target.y += velocity.y * factor;
    return clampedContentOffset(target);
}

void ScrollView::endDragging(Point velocity) {
    if (!dragging_) return;
    if (!finite(velocity)) velocity = Point::zero();
    tracking_ = false;
    dragging_ = false;
    Point target = projectedTarget(velocity);
    // The target is passed by reference, first to the observers and then to the delegate, so the
    // last one to write it wins. It is not clamped here afterwards; settle does that when the
    // motion ends.
    notifyObservers([&](ScrollViewObserver& o) { o.scrollViewWillEndDragging(*this, velocity, target); });
    if (auto d = delegate()) d->scrollViewWillEndDragging(*this, velocity, target);
    if (!finite(target)) target = clampedContentOffset(contentOffset());
    const bool decelerate = !near(target, contentOffset());
    notifyObservers([&](ScrollViewObserver& o) { o.scrollViewDidEndDragging(*this, decelerate); });
    if (auto d = delegate()) d->scrollViewDidEndDragging(*this, decelerate);
    // The delegate may have started a new drag or moved the offset.
    if (!decelerate || dragging_) return;
    decelerating_ = true;
    decelerationTarget_ = target;
    const std::uint64_t generation = ++motionGeneration_;
    if (auto d = delegate()) d->scrollViewWillBeginDecelerating(*this);
    // The delegate may have set an offset or begun a drag in the call above, which has already
    // settled this deceleration.
    if (!decelerating_ || generation != motionGeneration_) return;
    std::weak_ptr<ScrollView> weak = sharedAs<ScrollView>();
    if (weak.expired()) {
        settle(generation);
        return;
    }
    platform::RunLoop::main().postAfter(kDecelerationDuration, [weak, generation] {
        if (auto self = weak.lock()) self->settle(generation);
    });
}

void ScrollView::drag(Point translation, Point velocity) {
    beginDragging();
    dragBy(translation);
    endDragging(velocity);
}

bool ScrollView::gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
    if (&recognizer == pan_.get()) return scrollEnabled_ && (canScrollHorizontally() || canScrollVertically());
    return View::gestureRecognizerShouldBegin(recognizer);
}

void ScrollView::handlePan() {
    const GestureRecognizerState state = pan_->state();
    if (state == GestureRecognizerState::Began) {
        const Point t = pan_->translationInView(this);
        const Point at = pan_->locationInView(this);
        // Decided once per pan. Location minus translation is the point where the finger went
        // down: now at 150 after moving 30 means it started at 120. An exactly diagonal pan counts
        // as a normal drag.
        panTaken_ = std::fabs(t.x) > std::fabs(t.y) && !canScrollHorizontally() &&
                    takesSidewaysPan(Point{at.x - t.x, at.y - t.y});
    }
    // A taken pan is kept from the drag code until it finishes. A cancelled or failed one is
    // dropped without calling sidewaysPanEnded.
    if (panTaken_) {
        if (state == GestureRecognizerState::Ended || state == GestureRecognizerState::Cancelled ||
            state == GestureRecognizerState::Failed) {
            panTaken_ = false;
            if (state == GestureRecognizerState::Ended) sidewaysPanEnded(pan_->translationInView(this));
        }
        return;
    }
    switch (state) {
        case GestureRecognizerState::Began:
            // Resets the reference for the deltas, so the movement made before the pan was
            // recognised is applied in the first step.
            panLastTranslation_ = Point::zero();
            beginDragging();
            [[fallthrough]];
        case GestureRecognizerState::Changed: {
            const Point t = pan_->translationInView(this);
            // The recogniser's translation is a running total while dragBy wants a step: totals of
            // 10 and then 25 give steps of 10 and 15.
            const Point delta{t.x - panLastTranslation_.x, t.y - panLastTranslation_.y};
            panLastTranslation_ = t;
            dragBy(delta);
            break;
        }
        case GestureRecognizerState::Ended: {
            const Point v = pan_->velocityInView(this);
            // Finger velocity and offset velocity have opposite signs: a finger moving up makes
            // the offset grow.
            endDragging(Point{-v.x, -v.y});
            break;
        }
        case GestureRecognizerState::Cancelled:
        case GestureRecognizerState::Failed:
            // An interrupted pan still ends the drag, so content left past a limit or between
            // pages comes to rest properly.
            endDragging(Point::zero());
            break;
        case GestureRecognizerState::Possible:
            break;
    }
}

// --- Zooming ---

void ScrollView::setMinimumZoomScale(Float scale) {
    if (std::isfinite(scale) && scale > 0) minimumZoomScale_ = scale;
}

void ScrollView::setMaximumZoomScale(Float scale) {
    if (std::isfinite(scale) && scale > 0) maximumZoomScale_ = scale;
}

void ScrollView::applyZoom(Float scale) {
    auto d = delegate();
    std::shared_ptr<View> view = d ? d->viewForZoomingInScrollView(*this) : nullptr;
    if (!view) return;
    // The limits are set independently and may be in reverse order, which std::clamp does not
    // allow. With both at their default of 1, any requested scale becomes 1.
    const Float lo = std::min(minimumZoomScale_, maximumZoomScale_);
    const Float hi = std::max(minimumZoomScale_, maximumZoomScale_);
    scale = std::clamp(scale, lo, hi);
    d->scrollViewWillBeginZooming(*this, view.get());
    zoomScale_ = scale;
    view->setTransform(AffineTransform::makeScale(scale, scale));
    const Size s = view->bounds().size;
    // Placing the centre at half the scaled size keeps the top-left corner at the content's
    // origin: a 200 by 100 view at scale 2 is centred at (200, 100) in content of 400 by 200.
    view->setCenter(Point{s.width * scale / 2, s.height * scale / 2});
    setContentSize(Size{s.width * scale, s.height * scale});
    d->scrollViewDidZoom(*this);
    d->scrollViewDidEndZooming(*this, view.get(), scale);
}

void ScrollView::setZoomScale(Float scale, bool /*animated*/) {
    if (!std::isfinite(scale) || scale <= 0) return;
    applyZoom(scale);
}

void ScrollView::zoomToRect(const Rect& rect, bool animated) {
    const Rect r = rect.standardized();
    if (r.width() <= 0 || r.height() <= 0) return;
    const Size b = bounds().size;
    // The smaller ratio lets the whole rect fit: bounds of 300 by 400 and a rect of 100 by 200
    // give min(3, 2) = 2.
    applyZoom(std::min(b.width / r.width(), b.height / r.height()));
    // Uses zoomScale_, not the ratio asked for, because applyZoom may have limited it or found no
    // view to zoom. The scroll happens in either case.
    setContentOffset(clampedContentOffset(Point{r.minX() * zoomScale_, r.minY() * zoomScale_}), animated);
}

}  // namespace ui
