/*
 * Builds a looping picture row and keeps its offset, page dots and timer in step. Pictures count
 * from 0 and positions from 1, since position 0 holds a copy, so picture p sits at position p + 1.
 * The dots hold the current picture: scroll callbacks derive it from the offset, and the timer,
 * the dots' own action and the tap report read it back. configScrollViewWithFrame has to run
 * before paging can do anything; until then the moving methods return early.
 */
#include "app/hall/pager/image_pager_controller.h"

#include <cmath>

#include "platform/runtime/clock.h"
#include "platform/runtime/timer.h"
#include "platform/ui/control.h"
#include "platform/ui/image_view.h"
#include "platform/ui/page_control.h"

ImagePagerController::ImagePagerController() = default;

ImagePagerController::~ImagePagerController() {
    // The run loop holds a valid timer; it must not outlive the pager.
    if (myTimer_) myTimer_->invalidate();
}

std::shared_ptr<ui::View> ImagePagerController::configScrollViewWithFrame(const ui::Rect& frame,
                                                                          std::vector<std::string> data) {
    imageArray_ = std::move(data);
    const int n = count();
    auto me = sharedAs<ImagePagerController>();
    // The tap handlers stored in the views below use this weak pointer, so they do not keep the
    // pager alive.
    std::weak_ptr<ImagePagerController> weak = me;

    scrollView_ = std::make_shared<ui::ScrollView>(frame);
    scrollView_->setPagingEnabled(true);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(me));
    view()->addSubview(scrollView_);
    const ui::Float W = frame.width();
    const ui::Float H = frame.height();

    // Nothing to page through: no positions at all.
    const int positions = n == 0 ? 0 : n + 2;
    pageButtons_.clear();
    for (int position = 0; position < positions; ++position) {
        // Maps a position to its picture. For n = 3 the positions 0 to 4 show the pictures 2, 0,
        // 1, 2, 0.
        const int picture = position == 0 ? n - 1 : position == n + 1 ? 0 : position - 1;
        const ui::Rect page(W * position, 0, W, H);
        auto image = std::make_shared<ui::ImageView>(page);
        image->setImageWithURL(imageArray_[static_cast<size_t>(picture)]);
        scrollView_->addSubview(image);
        auto button = std::make_shared<ui::Control>(page);
        button->setBackgroundColor(ui::Color::clear());
        button->addTarget(
            me, [weak] { if (auto pager = weak.lock()) pager->pagerDidClick(); }, ui::ControlEvents::TouchUpInside);
        scrollView_->addSubview(button);
        pageButtons_.push_back(button);
    }
    scrollView_->setContentSize(ui::Size(W * positions, H));
    // Starts on the first original; offset 0 would show the copy of the last picture.
    if (n > 0) scrollView_->setContentOffset(ui::Point(W, 0));

    const ui::Float quarter = frame.height() / 4;
    // This first frame only serves to find the centre. The control is then narrowed to its dots,
    // 32 points for three pictures, and put back on that centre; the max keeps the width from
    // going negative when there are no pictures.
    pageControl_ = std::make_shared<ui::PageControl>(ui::Rect(0, frame.height() - quarter, W - 40, quarter));
    const ui::Point centre = pageControl_->center();
    pageControl_->setFrame(ui::Rect(0, 0, std::max<ui::Float>(0, kDotPitch * n - kDotPitch), kDotPitch));
    pageControl_->setCenter(centre);
    pageControl_->layer().setCornerRadius(kDotPitch / 2);
    pageControl_->setNumberOfPages(n);
    pageControl_->setCurrentPage(0);
    pageControl_->setEnabled(true);
    pageControl_->setHidden(n <= 1);
    pageControl_->addTarget(
        me, [weak] { if (auto pager = weak.lock()) pager->pageTurn(); }, ui::ControlEvents::ValueChanged);
    view()->addSubview(pageControl_);
    return view();
}

void ImagePagerController::start() { replaceTimer(); }

void ImagePagerController::stop() {
    if (myTimer_) myTimer_->invalidate();
    myTimer_.reset();
}

// The old timer is invalidated before the new one is scheduled, so two never advance the pager
// together, and each call starts a full interval anew.
void ImagePagerController::replaceTimer() {
    if (myTimer_) myTimer_->invalidate();
    std::weak_ptr<ImagePagerController> weak = sharedAs<ImagePagerController>();
    myTimer_ = platform::Timer::scheduled(kInterval, true, [weak](platform::Timer&) {
        if (auto pager = weak.lock()) pager->scrollToNextPage();
    });
}

ui::Float ImagePagerController::pageWidth() const { return scrollView_ ? scrollView_->bounds().width() : 0; }

int ImagePagerController::nearestPosition() const {
    const ui::Float W = pageWidth();
    // Without a width there is nothing to divide by, so the first original is assumed.
    if (W <= 0) return 1;
    const ui::Float x = scrollView_->contentOffset().x;
    // Rounds to the nearest position, halves upward. With W = 320, x = 470 gives floor(0.97) + 1 =
    // 1 and x = 480 gives floor(1) + 1 = 2.
    return static_cast<int>(std::floor((x - W / 2) / W)) + 1;
}

void ImagePagerController::moveTo(int position) {
    scrollView_->setContentOffset(ui::Point(pageWidth() * position, 0));
}

// Picture p is at position p + 1, so the next one is at p + 2. From the last picture, p = 2 of 3,
// this goes to the copy at position 4 and straight on to position 1. The dots are not set here but
// by scrollViewDidScroll.
void ImagePagerController::scrollToNextPage() {
    const int n = count();
    if (n == 0 || !scrollView_ || !pageControl_) return;
    const int p = pageControl_->currentPage();
    moveTo(p + 2);
    if (p + 1 == n) moveTo(1);
}

void ImagePagerController::scrollViewDidScroll(ui::ScrollView& /*scrollView*/) {
    const int n = count();
    if (n == 0 || !pageControl_) return;
    const int k = nearestPosition();
    // Positions on a copy count as the picture they show, so the dots are right even before the
    // jump to the original.
    pageControl_->setCurrentPage(k <= 0 ? n - 1 : k >= n + 1 ? 0 : k - 1);
}

// Swaps a copy for its original once the movement has ended. For n = 3, resting at position 4
// jumps to 1 and resting at 0 jumps to 3; the picture is the same, so the jump does not show.
void ImagePagerController::scrollViewDidEndDecelerating(ui::ScrollView& /*scrollView*/) {
    const int n = count();
    if (n == 0 || !pageControl_) return;
    const int k = nearestPosition();
    if (k <= 0) {
        moveTo(n);
        pageControl_->setCurrentPage(n - 1);
    } else if (k >= n + 1) {
        moveTo(1);
        pageControl_->setCurrentPage(0);
    } else {
        pageControl_->setCurrentPage(k - 1);
    }
}

void ImagePagerController::scrollViewWillBeginDragging(ui::ScrollView& /*scrollView*/) {
    // Moving the fire date out of reach pauses the timer without invalidating it. The end of the
    // drag replaces it.
    if (myTimer_) myTimer_->setFireDate(platform::kDistantFuture);
}

void ImagePagerController::scrollViewDidEndDragging(ui::ScrollView& /*scrollView*/, bool /*willDecelerate*/) {
    // A timer is started here even if none was running before the drag, for instance after stop.
    replaceTimer();
}

void ImagePagerController::pageTurn() {
    if (!scrollView_ || !pageControl_ || count() == 0) return;
    // The control has already taken its new page when it reports the change, so only the offset
    // has to follow.
    moveTo(pageControl_->currentPage() + 1);
    stop();
}

void ImagePagerController::pagerDidClick() {
    if (auto listener = delegate()) listener->imagePagerDidClick(pageControl_ ? pageControl_->currentPage() : 0);
}
