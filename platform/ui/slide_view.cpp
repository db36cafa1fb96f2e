/*
 * Keeps one selected page of a paging scroll view in step with a strip of tab buttons. Code, tab
 * taps and drags that come to rest all go through select(), which moves selected_, loads and
 * places the page's controller, scrolls to it and takes the other pages' views out. Controllers
 * stay in controllers_ once loaded, so only their views come and go. The Pager feeds drag events
 * in: the start of a drag places both neighbours, and its end turns the scroll offset into an
 * index.
 */
#include "platform/ui/slide_view.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/button.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view_controller.h"

namespace ui {

// Hears the container's drags; owned by the slide view, so it never outlives it.
class SlideView::Pager : public ScrollViewDelegate {
public:
    explicit Pager(SlideView& owner) : owner_(owner) {}
    void scrollViewWillBeginDragging(ScrollView&) override { owner_.dragBegan(); }
    // While deceleration is still to come the offset is not final, so settling waits for
    // scrollViewDidEndDecelerating().
    void scrollViewDidEndDragging(ScrollView&, bool willDecelerate) override {
        if (!willDecelerate) owner_.dragSettled();
    }
    void scrollViewDidEndDecelerating(ScrollView&) override { owner_.dragSettled(); }

private:
    SlideView& owner_;
};

SlideView::SlideView(const Rect& frame) : View(frame) {
    setClipsToBounds(true);
    strip_ = std::make_shared<View>();
    pages_ = std::make_shared<ScrollView>();
    pages_->setPagingEnabled(true);
    pages_->setBounces(false);
    pages_->setShowsHorizontalScrollIndicator(false);
    pages_->setShowsVerticalScrollIndicator(false);
    pages_->setScrollsToTop(false);
    pager_ = std::make_shared<Pager>(*this);
    pages_->setDelegate(pager_);
    addSubview(pages_);
    addSubview(strip_);
    layoutSubviews();
}

SlideView::~SlideView() {
    // pagesView() hands out shared ownership, so the scroll view can outlive this object. Clearing
    // the delegate keeps it from calling a Pager whose owner_ is gone.
    pages_->setDelegate({});
}

int SlideView::pageCount() {
    auto source = dataSource();
    // A negative count becomes 0, and then select() and showPage() turn down every index.
    return source ? std::max(0, source->numberOfPagesInSlideView(*this)) : 0;
}

std::shared_ptr<ViewController> SlideView::loadedControllerAt(int index) const {
    auto it = controllers_.find(index);
    return it == controllers_.end() ? nullptr : it->second;
}

void SlideView::setSelectedIndex(int index) { select(index); }

bool SlideView::isSlideEnabled() const { return pages_->isScrollEnabled(); }
void SlideView::setSlideEnabled(bool enabled) { pages_->setScrollEnabled(enabled); }

void SlideView::setTabbarHeight(Float height) {
    tabbarHeight_ = std::max<Float>(0, height);
    layoutSubviews();
}

void SlideView::setTabbarBottomSpacing(Float spacing) {
    tabbarBottomSpacing_ = std::max<Float>(0, spacing);
    layoutSubviews();
}

void SlideView::setTabTitles(std::vector<std::string> titles) {
    for (auto& tab : tabs_) tab->removeFromSuperview();
    tabs_.clear();
    // The tabs belong to this view, so a strong capture in their actions would form a cycle that
    // keeps it alive. With a weak one, a tap after the view is gone does nothing.
    std::weak_ptr<SlideView> weak = sharedAs<SlideView>();
    for (size_t i = 0; i < titles.size(); ++i) {
        auto tab = std::make_shared<Button>();
        tab->setTitle(titles[i], ControlState::Normal);
        const int index = static_cast<int>(i);
        tab->addAction(
            [weak, index] {
                if (auto self = weak.lock()) self->setSelectedIndex(index);
            },
            ControlEvents::TouchUpInside);
        strip_->addSubview(tab);
        tabs_.push_back(std::move(tab));
    }
    // The new buttons have not been told of selected_ yet; this marks the current page's tab.
    updateTabs();
    layoutSubviews();
}

// Pages lie edge to edge: at a width of 320, page 2 starts at x = 640. The same x is the scroll
// offset that shows the page.
Rect SlideView::pageFrame(int index) const {
    const Size size = pages_->bounds().size;
    return Rect(index * size.width, 0, size.width, size.height);
}

void SlideView::layoutSubviews() {
    const Size size = bounds().size;
    strip_->setHidden(tabbarHeight_ <= 0);
    strip_->setFrame(Rect(0, 0, size.width, tabbarHeight_));
    if (!tabs_.empty()) {
        const Float width = size.width / static_cast<Float>(tabs_.size());
        for (size_t i = 0; i < tabs_.size(); ++i)
            tabs_[i]->setFrame(Rect(width * static_cast<Float>(i), 0, width, tabbarHeight_));
    }
    // Limited to the height so that the pages never get a negative one: a 44-point strip in a view
    // 40 high gives top 40 and pages of height 0.
    const Float top = std::min(size.height, tabbarHeight_ + tabbarBottomSpacing_);
    // Must come before the steps below, since updateContentSize() and pageFrame() measure pages_.
    pages_->setFrame(Rect(0, top, size.width, size.height - top));
    updateContentSize();
    for (const auto& [index, controller] : controllers_)
        if (auto view = controller->viewIfLoaded(); view && view->superview() == pages_) view->setFrame(pageFrame(index));
    // A new width moves each page's origin: page 1 goes from 320 to 480 when the width does, and
    // the offset has to follow. During a drag or deceleration the offset is left to the scroll
    // view.
    if (selected_ >= 0 && !pages_->isDragging() && !pages_->isDecelerating())
        pages_->setContentOffset(Point(pageFrame(selected_).origin.x, 0));
}

// A null answer from the source is not stored, so the next showing asks again. The controller
// becomes a child only here, at loading, so the base has to be set before that.
std::shared_ptr<ViewController> SlideView::controllerAt(int index) {
    if (auto loaded = loadedControllerAt(index)) return loaded;
    auto source = dataSource();
    if (!source) return nullptr;
    auto controller = source->slideViewControllerAt(*this, index);
    if (!controller) return nullptr;
    // Stored ahead of the parent calls, so if they lead back here the controller is found and the
    // source is not asked twice.
    controllers_[index] = controller;
    if (auto base = baseViewController()) {
        // A child's view is in place before it is told it moved in.
        base->addChildViewController(controller);
        placePage(index, *controller);
        controller->didMoveToParentViewController(base.get());
    }
    return controller;
}

void SlideView::placePage(int index, ViewController& controller) {
    auto view = controller.view();
    view->setAutoresizingMask(AutoresizingMask::None);
    view->setFrame(pageFrame(index));
    // Runs twice for a page loaded with a base, from controllerAt() and then showPage(); the check
    // keeps the second run from adding the view again.
    if (view->superview() != pages_) pages_->addSubview(view);
}

void SlideView::showPage(int index) {
    // dragBegan() counts on this check: on page 0 it also asks for page -1.
    if (index < 0 || index >= pageCount()) return;
    if (auto controller = controllerAt(index)) placePage(index, *controller);
}

void SlideView::updateContentSize() {
    const Size size = pages_->bounds().size;
    pages_->setContentSize(Size(size.width * pageCount(), size.height));
}

void SlideView::dropHiddenPages() {
    for (const auto& [index, controller] : controllers_) {
        if (index == selected_) continue;
        // viewIfLoaded() is used so that clearing the tree does not load a view just to remove it.
        if (auto view = controller->viewIfLoaded(); view && view->superview() == pages_) view->removeFromSuperview();
    }
}

void SlideView::select(int index) {
    if (index < 0 || index >= pageCount()) return;
    // Ends a drag's motion first; its settling must not select on its own.
    if (pages_->isDecelerating() || pages_->isScrollAnimating()) {
        // If finishScrolling() reports the end of the motion through the Pager, dragSettled()
        // returns at once while this is set.
        settling_ = true;
        pages_->finishScrolling();
        settling_ = false;
    }
    const bool changed = index != selected_;
    selected_ = index;
    showPage(index);
    // The source's count may differ from the one at the last layout, so the content is resized
    // before the offset moves into it.
    updateContentSize();
    pages_->setContentOffset(Point(pageFrame(index).origin.x, 0));
    dropHiddenPages();
    updateTabs();
    // Told last, so the delegate sees the new page placed and the tabs updated. Selecting the
    // current page again repeats the placing but is not reported.
    if (changed)
        if (auto d = delegate()) d->slideViewDidSelectAt(*this, index);
}

void SlideView::dragBegan() {
    showPage(selected_ - 1);
    showPage(selected_ + 1);
}

void SlideView::dragSettled() {
    if (settling_) return;
    const Float width = pages_->bounds().size.width;
    const int count = pageCount();
    if (width <= 0 || count == 0) return;
    // Rounds to the nearest page: an offset of 500 at width 320 is 1.56, so page 2. The clamp
    // keeps the result within the pages if the count has shrunk.
    const int index = std::clamp(static_cast<int>(std::lround(pages_->contentOffset().x / width)), 0, count - 1);
    // Needed even when the drag fell back to the old page, because select() then removes the
    // neighbours dragBegan() placed.
    select(index);
}

void SlideView::updateTabs() {
    for (size_t i = 0; i < tabs_.size(); ++i) tabs_[i]->setSelected(static_cast<int>(i) == selected_);
}

}  // namespace ui
