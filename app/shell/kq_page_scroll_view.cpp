/*
 * Shows a row of pages in an inner scroll view, with a dot indicator above it and a clear tap area
 * inside the scrolled content. Finger scrolling reaches the indicator and then the delegate
 * through the scroll view's end-of-movement calls, while a change made on the indicator travels
 * the other way and scrolls the content. Both paths end in notifyPageChange, which works out the
 * page from the content offset. A tap on the clear area switches to the login page and drops the
 * inner scroll view, so later code must test scrollView_ for null.
 */
#include "app/shell/kq_page_scroll_view.h"

#include <cmath>
#include <limits>
#include <utility>

#include "app/shell/ui_manager.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"

namespace {

// The indicator sits higher above the bottom on the taller screens.
constexpr ui::Float kTallScreenHeight = 568;
constexpr ui::Float kIndicatorLiftShort = 30;
constexpr ui::Float kIndicatorLiftTall = 45;
constexpr ui::Float kControlRegionLift = 50;
constexpr ui::Float kControlRegionHeight = 60;
// The tap area's start in the content, counted on a 320-point page.
constexpr int kTapAreaPageWidth = 320;
// With three pages the area starts at 320 × 3 − 240 = 720, while the third page of a 320-point
// view starts at 640.
constexpr int kTapAreaInset = 240;

}  // namespace

// Two steps are needed: sharedAs has no owner to find while the constructor runs, so the delegate
// and the indicator's target are connected once make_shared has returned.
std::shared_ptr<KQ_PageScrollView> KQ_PageScrollView::initWithFrame(const ui::Rect& frame) {
    auto view = std::make_shared<KQ_PageScrollView>(frame, Token{});
    view->wire();
    return view;
}

// The control region starts 50 points above the bottom and is 60 high, so in a frame 568 high it
// runs from 518 to 578. It gives the indicator its size; setCenter below then decides where the
// indicator sits, and controlRegion_ keeps the first position.
KQ_PageScrollView::KQ_PageScrollView(const ui::Rect& frame, Token)
    : ui::View(frame),
      pageRegion_(frame),
      controlRegion_(frame.minX(), frame.height() - kControlRegionLift, frame.width(), kControlRegionHeight) {
    scrollView_ = std::make_shared<ui::ScrollView>(pageRegion_);
    scrollView_->setPagingEnabled(true);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    addSubview(scrollView_);

    pageControl_ = std::make_shared<MyPageControl>(controlRegion_);
    // The height of the whole screen decides the lift, not the height of this view's frame.
    const ui::Float lift =
        ui::Screen::main().bounds().height() < kTallScreenHeight ? kIndicatorLiftShort : kIndicatorLiftTall;
    pageControl_->setCenter({bounds().midX(), bounds().maxY() - lift});
    pageControl_->setBackgroundColor(ui::Color::clear());
    pageControl_->setImagePageStateNormal(ui::Image::named(kNormalDotImage));
    pageControl_->setImagePageStateHighlighted(ui::Image::named(kCurrentDotImage));
    pageControl_->setPageIndicatorTintColor(kDotColor);
    pageControl_->setCurrentPageIndicatorTintColor(kCurrentDotColor);
    // Above the inner scroll view, so it lies over the pictures.
    addSubview(pageControl_);
}

KQ_PageScrollView::~KQ_PageScrollView() = default;

void KQ_PageScrollView::wire() {
    auto me = sharedAs<KQ_PageScrollView>();
    scrollView_->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(me));
    // The handler holds the view weakly because the view owns the indicator, which stores the
    // handler; a strong capture would make a cycle that keeps both alive.
    std::weak_ptr<KQ_PageScrollView> weak = me;
    pageControl_->addTarget(
        me,
        [weak](ui::Control& sender) {
            if (auto view = weak.lock()) view->pageControlDidChange(sender);
        },
        ui::ControlEvents::ValueChanged);
}

// The old pages must leave the scroll view before pages_ is overwritten, since afterwards nothing
// here could find them to remove them. Null entries are allowed: they still count towards the
// content width and the dots, and leave a gap. Three entries at width 320 give a content width of
// 960.
void KQ_PageScrollView::setPages(std::vector<std::shared_ptr<ui::View>> pages) {
    for (auto& page : pages_)
        if (page) page->removeFromSuperview();
    pages_ = std::move(pages);

    const ui::Float width = pageRegion_.width();
    const ui::Float height = pageRegion_.height();
    const int count = static_cast<int>(pages_.size());
    if (scrollView_) {
        scrollView_->setContentOffset({0, 0});
        scrollView_->setContentSize({width * count, height});
    }
    // The indicator only shows the position.
    pageControl_->setUserInteractionEnabled(false);
    pageControl_->setNumberOfPages(count);
    pageControl_->updateDots();
    layoutViews();

    // One tap area for the current pages: an earlier one would end the first
    // run from a page that is no longer the last.
    if (tapArea_) tapArea_->removeFromSuperview();
    const int x = kTapAreaPageWidth * count - kTapAreaInset;
    tapArea_ = std::make_shared<ui::Control>(ui::Rect(x, 0, frame().width(), frame().height()));
    tapArea_->setBackgroundColor(ui::Color::clear());
    auto me = sharedAs<KQ_PageScrollView>();
    std::weak_ptr<KQ_PageScrollView> weak = me;
    auto action = [weak](ui::Control& sender) {
        if (auto view = weak.lock()) view->startExperience(sender);
    };
    if (me)
        tapArea_->addTarget(me, std::move(action), ui::ControlEvents::TouchUpInside);
    else
        tapArea_->addAction(std::move(action), ui::ControlEvents::TouchUpInside);
    // Added after layoutViews has placed the pages, so it lies on top of them and gets the touch.
    if (scrollView_) scrollView_->addSubview(tapArea_);
}

void KQ_PageScrollView::layoutViews() {
    if (!scrollView_) return;
    const ui::Float width = pageRegion_.width();
    const ui::Float height = pageRegion_.height();
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        const auto& page = pages_[i];
        if (!page) continue;
        // Saved before setFrame and put back after it, so that resizing to the page region does
        // not replace the page's own bounds.
        const ui::Rect kept = page->bounds();
        page->setFrame(ui::Rect(static_cast<ui::Float>(i) * width, 0, width, height));
        page->setBounds(kept);
        scrollView_->addSubview(page);
    }
    // The tap area stays above the pages.
    if (tapArea_ && tapArea_->superview() == scrollView_) scrollView_->bringSubviewToFront(tapArea_);
}

// Truncation means a page counts as current until the next one has fully arrived: at width 320,
// offset 500 gives 1 and offset 640 gives 2. A small negative offset from overscroll gives 0. The
// width test also rejects NaN, and the limits are checked before the cast because converting an
// out-of-range double to int is undefined behaviour.
int KQ_PageScrollView::getCurrentPage() const {
    const ui::Float width = pageRegion_.width();
    if (!scrollView_ || !(width > 0)) return 0;
    const double page = std::trunc(scrollView_->contentOffset().x / width);
    if (!std::isfinite(page)) return 0;
    if (page >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (page <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(page);
}

// Pages count from 0, so page 2 at width 320 scrolls to x = 640. The vertical offset is kept. This
// does not call notifyPageChange itself.
void KQ_PageScrollView::setCurrentPage(int page) {
    if (scrollView_) {
        const ui::Point offset = scrollView_->contentOffset();
        scrollView_->setContentOffset({page * pageRegion_.width(), offset.y}, true);
    }
    pageControl_->setCurrentPage(page);
}

void KQ_PageScrollView::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    // After the tap area was used the inner scroll view is no longer ours.
    if (&scrollView != scrollView_.get()) return;
    // The indicator is brought up to date before the delegate is told, so a delegate that reads it
    // sees the new page.
    pageControl_->setCurrentPage(getCurrentPage());
    pageControl_->updateDots();
    notifyPageChange();
}

void KQ_PageScrollView::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) {
    // Without deceleration no later end-of-movement call is due, so the same work is done here.
    if (!willDecelerate) scrollViewDidEndDecelerating(scrollView);
}

void KQ_PageScrollView::pageControlDidChange(ui::Control& sender) {
    if (&sender == pageControl_.get() && scrollView_) {
        const ui::Point offset = scrollView_->contentOffset();
        scrollView_->setContentOffset({pageControl_->currentPage() * pageRegion_.width(), offset.y}, true);
    }
    notifyPageChange();
}

void KQ_PageScrollView::notifyPageChange() {
    // The locked pointer keeps the delegate alive for the whole call; with no delegate nothing
    // happens.
    if (auto delegate = delegate_.lock()) delegate->KQ_PageScrollViewDidChangeCurrentPage(*this, getCurrentPage());
}

void KQ_PageScrollView::startExperience(ui::Control& /*sender*/) {
    // The switch takes the first-run pages off the window while the tap area
    // is still delivering its touch: keep this view and the content until the
    // current event is done.
    auto keep = sharedAs<KQ_PageScrollView>();
    auto content = scrollView_;
    UIManager::sharedInstance()->showLoginPage(true);
    scrollView_.reset();
    // The posted function has an empty body on purpose: its captures are what hold the view and
    // the content until the run loop has finished with it.
    if (keep || content) platform::RunLoop::main().post([keep, content] {});
}
