#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/geometry.h"
#include "platform/ui/view.h"

namespace ui {

class PanGestureRecognizer;
class ScrollView;

// What a scroll view tells its delegate. Every method is optional.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    // After every change of the content offset (drags, settling, code).
    virtual void scrollViewDidScroll(ScrollView& /*scrollView*/) {}
    virtual void scrollViewWillBeginDragging(ScrollView& /*scrollView*/) {}
    // At lift-off: `velocity` in points per second in content-offset
    // direction (positive y: the content moves up); `targetContentOffset` is
    // where the scroll view will come to rest and may be changed.
    virtual void scrollViewWillEndDragging(ScrollView& /*scrollView*/, Point /*velocity*/,
                                           Point& /*targetContentOffset*/) {}
    // `willDecelerate`: the content keeps moving (a fling, a bounce back or a
    // page snap) and scrollViewDidEndDecelerating follows.
    virtual void scrollViewDidEndDragging(ScrollView& /*scrollView*/, bool /*willDecelerate*/) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView& /*scrollView*/) {}
    virtual void scrollViewDidEndDecelerating(ScrollView& /*scrollView*/) {}
    // After an animated setContentOffset / scrollRectToVisible / scrollToRow.
    virtual void scrollViewDidEndScrollingAnimation(ScrollView& /*scrollView*/) {}
    virtual bool scrollViewShouldScrollToTop(ScrollView& /*scrollView*/) { return true; }
    virtual void scrollViewDidScrollToTop(ScrollView& /*scrollView*/) {}
    // Zooming: the view that the zoom scale applies to (none: no zooming).
    virtual std::shared_ptr<View> viewForZoomingInScrollView(ScrollView& /*scrollView*/) { return nullptr; }
    virtual void scrollViewWillBeginZooming(ScrollView& /*scrollView*/, View* /*view*/) {}
    virtual void scrollViewDidZoom(ScrollView& /*scrollView*/) {}
    virtual void scrollViewDidEndZooming(ScrollView& /*scrollView*/, View* /*view*/, Float /*scale*/) {}
};

// Parts that follow a scroll view's movement besides its delegate (pull-to-
// refresh controls). They hear each event before the delegate does, so a
// target offset they set in scrollViewWillEndDragging can still be changed
// by the delegate.
class ScrollViewObserver {
public:
    virtual ~ScrollViewObserver() = default;
    virtual void scrollViewDidScroll(ScrollView& /*scrollView*/) {}
    virtual void scrollViewWillBeginDragging(ScrollView& /*scrollView*/) {}
    virtual void scrollViewWillEndDragging(ScrollView& /*scrollView*/, Point /*velocity*/,
                                           Point& /*targetContentOffset*/) {}
    virtual void scrollViewDidEndDragging(ScrollView& /*scrollView*/, bool /*willDecelerate*/) {}
    virtual void scrollViewDidChangeContentSize(ScrollView& /*scrollView*/) {}
    virtual void scrollViewDidChangeBoundsSize(ScrollView& /*scrollView*/) {}
};

enum class ScrollViewIndicatorStyle { Default, Black, White };
enum class ScrollViewKeyboardDismissMode { None, OnDrag, Interactive };

// A view whose bounds' origin is the content offset: subviews are laid out
// in content coordinates and the part from contentOffset, bounds().size
// large, shows. The offset moves between minimumContentOffset() (−inset.left,
// −inset.top) and maximumContentOffset() (content size + the bottom/right
// insets − bounds size, never below the minimum); drags may go past them
// while `bounces`.
//
// Motion runs on the main loop's clock, so tests on a virtual clock decide
// when it ends:
// - A drag (the pan recogniser, or the driver calls beginDragging / dragBy /
//   endDragging) moves the offset with the finger exactly (no rubber-band
//   damping). At lift-off the rest position is the offset projected by the
//   velocity (offset + velocity × rate / (1 − rate) / 1000, the deceleration
//   rate being per millisecond), snapped to a page when pagingEnabled (one
//   page at most from where the drag began: the next page in the direction
//   of the velocity, else the nearest), and held within the limits. When it
//   differs from the offset the view decelerates: the offset stays until
//   kDecelerationDuration later, then jumps to the rest position (clamped to
//   the limits as they are then), with scrollViewDidScroll and
//   scrollViewDidEndDecelerating.
// - setContentOffset(offset, true) applies the offset at once and sends
//   scrollViewDidEndScrollingAnimation kScrollAnimationDuration later.
// - Setting the offset in code, or a new drag, first ends a deceleration (it
//   settles at once, with scrollViewDidEndDecelerating) or a scroll
//   animation (scrollViewDidEndScrollingAnimation comes at once).
class ScrollView : public View {
public:
    static constexpr double kDecelerationDuration = 0.3;
    static constexpr double kScrollAnimationDuration = 0.3;
    static constexpr Float kDecelerationRateNormal = 0.998;
    static constexpr Float kDecelerationRateFast = 0.99;

    explicit ScrollView(const Rect& frame = Rect::zero());
    ~ScrollView() override;

    // --- Content ---
    Size contentSize() const { return contentSize_; }
    // Negative or non-finite components are taken as 0.
    virtual void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin; }
    // Non-finite components are ignored.
    void setContentOffset(Point offset);
    void setContentOffset(Point offset, bool animated);
    const EdgeInsets& contentInset() const { return contentInset_; }
    virtual void setContentInset(const EdgeInsets& insets);
    const EdgeInsets& scrollIndicatorInsets() const { return indicatorInsets_; }
    void setScrollIndicatorInsets(const EdgeInsets& insets) { indicatorInsets_ = insets; }

    Point minimumContentOffset() const;
    Point maximumContentOffset() const;
    // `offset` held within the limits.
    Point clampedContentOffset(Point offset) const;
    // Whether a drag moves the content along the axis: the content (with the
    // insets) is larger than the bounds, or the axis always bounces.
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;

    // --- Behaviour ---
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool enabled) { pagingEnabled_ = enabled; }
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool bounce) { alwaysBounceVertical_ = bounce; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool bounce) { alwaysBounceHorizontal_ = bounce; }
    bool isDirectionalLockEnabled() const { return directionalLock_; }
    void setDirectionalLockEnabled(bool enabled) { directionalLock_ = enabled; }
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool scrolls) { scrollsToTop_ = scrolls; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontalIndicator_; }
    void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontalIndicator_ = shows; }
    bool showsVerticalScrollIndicator() const { return showsVerticalIndicator_; }
    void setShowsVerticalScrollIndicator(bool shows) { showsVerticalIndicator_ = shows; }
    ScrollViewIndicatorStyle indicatorStyle() const { return indicatorStyle_; }
    void setIndicatorStyle(ScrollViewIndicatorStyle style) { indicatorStyle_ = style; }
    // Per millisecond; between 0 and 1 (exclusive).
    Float decelerationRate() const { return decelerationRate_; }
    void setDecelerationRate(Float rate);
    bool delaysContentTouches() const { return delaysContentTouches_; }
    void setDelaysContentTouches(bool delays) { delaysContentTouches_ = delays; }
    bool canCancelContentTouches() const { return canCancelContentTouches_; }
    void setCanCancelContentTouches(bool cancels) { canCancelContentTouches_ = cancels; }
    // OnDrag (and Interactive) end editing when a drag begins.
    ScrollViewKeyboardDismissMode keyboardDismissMode() const { return keyboardDismissMode_; }
    void setKeyboardDismissMode(ScrollViewKeyboardDismissMode mode) { keyboardDismissMode_ = mode; }

    // --- State ---
    // A finger is down on the content (from beginDragging to endDragging).
    bool isTracking() const { return tracking_; }
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }
    bool isScrollAnimating() const { return scrollAnimating_; }
    bool isZooming() const { return false; }
    // The number of flashScrollIndicators calls (the indicators are not drawn).
    int scrollIndicatorFlashCount() const { return flashCount_; }
    void flashScrollIndicators() { ++flashCount_; }

    // --- Zooming ---
    // The delegate's viewForZoomingInScrollView is scaled about its top-left
    // corner, which is kept at the content's origin; the content size
    // becomes the scaled view's size.
    Float zoomScale() const { return zoomScale_; }
    void setZoomScale(Float scale, bool animated = false);
    Float minimumZoomScale() const { return minimumZoomScale_; }
    void setMinimumZoomScale(Float scale);
    Float maximumZoomScale() const { return maximumZoomScale_; }
    void setMaximumZoomScale(Float scale);
    bool bouncesZoom() const { return bouncesZoom_; }
    void setBouncesZoom(bool bounces) { bouncesZoom_ = bounces; }
    // Zooms so that `rect` (in the zooming view's coordinates) fills the
    // bounds, and scrolls to it.
    void zoomToRect(const Rect& rect, bool animated);

    // --- Delegate and observers ---
    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }
    // Held weakly; an observer that is gone is dropped.
    void addScrollObserver(const std::shared_ptr<ScrollViewObserver>& observer);
    void removeScrollObserver(const ScrollViewObserver* observer);

    // --- Scrolling in code ---
    // Scrolls the least that makes `rect` (content coordinates) visible.
    void scrollRectToVisible(const Rect& rect, bool animated);
    // What a tap on the status bar does: when scrollsToTop and the delegate
    // agrees, scrolls (animated) to the top and tells the delegate. False
    // when it did not.
    bool scrollToTop();

    // The recogniser that turns touches into drags; it drives the methods
    // below.
    const std::shared_ptr<PanGestureRecognizer>& panGestureRecognizer() const { return pan_; }

    // --- Drags, for the pan recogniser and test drivers ---
    // Touch-down on the content: ends a deceleration or scroll animation,
    // then tracking and dragging begin (scrollViewWillBeginDragging). Does
    // nothing while scrolling is disabled or a drag is on.
    void beginDragging();
    // The finger moved by `translation` (screen directions: moving it up,
    // a negative y, scrolls the content down, raising contentOffset.y).
    // Begins a drag when none is on. Axes that cannot scroll stay; without
    // `bounces` the offset stays within the limits.
    void dragBy(Point translation);
    void dragBy(Float dx, Float dy) { dragBy(Point{dx, dy}); }
    // Lift-off with the content's velocity (points per second, content-
    // offset direction; see the class comment).
    void endDragging(Point velocity = Point::zero());
    // One whole drag: begin, move, lift off.
    void drag(Point translation, Point velocity = Point::zero());
    // Ends a deceleration or scroll animation now, as if its time had come.
    void finishScrolling();

    void setBounds(const Rect& bounds) override;
    bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;

protected:
    // Hooks for list views, called after the offset or sizes changed and
    // before the delegate hears of it.
    virtual void contentOffsetDidChange(Point /*oldOffset*/) {}
    void boundsSizeDidChange(Size oldSize) override;
    // Called as a drag begins, before the delegate hears of it.
    virtual void willBeginDraggingHook() {}
    // A touch pan that starts mostly sideways, on a scroll view that cannot
    // scroll sideways, at `location` (content coordinates): a subclass that
    // answers true takes it as a gesture of its own (table rows use it for
    // swipes) and no drag happens; sidewaysPanEnded gets its translation
    // when the fingers lift.
    virtual bool takesSidewaysPan(Point /*location*/) { return false; }
    virtual void sidewaysPanEnded(Point /*translation*/) {}

private:
    template <class F>
    void notifyObservers(F&& f);
    void didScroll();
    void stopDecelerating();
    void stopScrollAnimation();
    void settle(std::uint64_t generation);
    Point projectedTarget(Point velocity) const;
    void handlePan();
    void applyZoom(Float scale);

    Size contentSize_;
    EdgeInsets contentInset_;
    EdgeInsets indicatorInsets_;
    bool scrollEnabled_ = true;
    bool pagingEnabled_ = false;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool directionalLock_ = false;
    bool scrollsToTop_ = true;
    bool showsHorizontalIndicator_ = true;
    bool showsVerticalIndicator_ = true;
    ScrollViewIndicatorStyle indicatorStyle_ = ScrollViewIndicatorStyle::Default;
    Float decelerationRate_ = kDecelerationRateNormal;
    bool delaysContentTouches_ = true;
    bool canCancelContentTouches_ = true;
    ScrollViewKeyboardDismissMode keyboardDismissMode_ = ScrollViewKeyboardDismissMode::None;

    bool tracking_ = false;
    bool dragging_ = false;
    bool decelerating_ = false;
    bool scrollAnimating_ = false;
    Point dragStartOffset_;
    Point decelerationTarget_;
    std::uint64_t motionGeneration_ = 0;
    int flashCount_ = 0;

    Float zoomScale_ = 1;
    Float minimumZoomScale_ = 1;
    Float maximumZoomScale_ = 1;
    bool bouncesZoom_ = true;

    std::weak_ptr<ScrollViewDelegate> delegate_;
    std::vector<std::weak_ptr<ScrollViewObserver>> observers_;

    std::shared_ptr<PanGestureRecognizer> pan_;
    Point panLastTranslation_;
    bool panTaken_ = false;
};

}  // namespace ui
