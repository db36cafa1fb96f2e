/*
 * Lays out a strip of tab buttons above sideways paged screens and keeps the two in step. buildUI
 * asks the delegate for the screens, then creates the buttons, whose tags carry the tab index plus
 * 100. Taps and finished swipes both end in select, which moves the selected state and the slider
 * and tells the delegate once the animation ends; a tap also scrolls the pages, which a swipe has
 * already done. The selected tab is held in userSelectedChannelID_ as a button tag, and
 * layoutSubviews puts the pages back on it.
 */
#include "app/notices/notifications/sun_slide_switch_view.h"

#include <cmath>
#include <cstdlib>

#include "app/common/kq_base_view_controller.h"
#include "app/common/ui_image_ex.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/view_controller.h"

namespace {

constexpr ui::Color kSeparatorColour = ui::Color::rgb(156, 156, 156);

// The title a tab shows: the base screen's title label, else the screen's
// platform title.
std::string tabTitle(const std::shared_ptr<ui::ViewController>& screen) {
    if (!screen) return {};
    if (auto base = std::dynamic_pointer_cast<KQ_BaseViewController>(screen))
        if (auto title = base->getTitle()) return *title;
    return screen->title().value_or("");
}

}  // namespace

// Builds the views only; the scroll delegates wait for buildUI, which needs a shared pointer to
// this view.
SUNSlideSwitchView::SUNSlideSwitchView(const ui::Rect& frame) : ui::View(frame) {
    const ui::Float w = frame.width(), h = frame.height();
    topScrollView_ = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, w, kStripHeight));
    topScrollView_->setBackgroundColor(ui::Color::clear());
    topScrollView_->setPagingEnabled(false);
    topScrollView_->setShowsHorizontalScrollIndicator(false);
    topScrollView_->setShowsVerticalScrollIndicator(false);
    topScrollView_->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth);
    addSubview(topScrollView_);

    auto line = std::make_shared<ui::ImageView>(ui::Rect(0, kStripHeight, w, 1));
    line->setImage(UIImageEx::getGradiImage(ui::Color::rgb(218, 217, 218), ui::Color::rgb(203, 203, 203),
                                            ui::Size(std::max<ui::Float>(w, 1), 1)));
    addSubview(line);

    rootScrollView_ = std::make_shared<ui::ScrollView>(ui::Rect(0, kStripHeight + 1, w, h - kStripHeight));
    rootScrollView_->setPagingEnabled(true);
    rootScrollView_->setBounces(false);
    rootScrollView_->setShowsHorizontalScrollIndicator(false);
    rootScrollView_->setShowsVerticalScrollIndicator(false);
    rootScrollView_->setUserInteractionEnabled(true);
    rootScrollView_->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight |
                                         ui::AutoresizingMask::FlexibleBottomMargin);
    addSubview(rootScrollView_);
}

SUNSlideSwitchView::~SUNSlideSwitchView() = default;

void SUNSlideSwitchView::buildUI() {
    auto self = sharedAs<SUNSlideSwitchView>();
    rootScrollView_->setDelegate(self);
    topScrollView_->setDelegate(self);
    auto delegate = delegate_.lock();
    const int count = delegate ? std::max(0, delegate->numberOfTab(*this)) : 0;
    for (int i = 0; i < count; ++i) {
        auto screen = delegate->slideSwitchViewOfTab(*this, i);
        // An empty screen is stored too, so that positions in viewArray_ stay equal to tab
        // numbers.
        viewArray_.push_back(screen);
        if (screen) rootScrollView_->addSubview(screen->view());
    }
    createTabButtons();
    // No select call happens here: tab 0 is the starting value and its button is created selected,
    // so the delegate has to be told of it directly. It hears 0 even when there are no tabs.
    if (delegate) delegate->slideSwitchViewDidselectTab(*this, selectedTab());
    isBuildUI_ = true;
    setNeedsLayout();
}

std::shared_ptr<ui::Button> SUNSlideSwitchView::makeTabButton(int index, const ui::Rect& frame) {
    auto button = std::make_shared<ui::Button>(frame);
    // The tag is how select gets back to the tab: index 2 becomes 102, and 102 - 100 gives 2
    // again.
    button->setTag(kFirstTag + index);
    const auto& screen = index < static_cast<int>(viewArray_.size()) ? viewArray_[index] : nullptr;
    button->setTitle(tabTitle(screen), ui::ControlState::Normal);
    button->titleLabel()->setFont(ui::Font::systemFont(kTitleFontSize));
    button->setTitleColor(tabItemNormalColor_, ui::ControlState::Normal);
    button->setTitleColor(tabItemSelectedColor_, ui::ControlState::Selected);
    button->setBackgroundImage(tabItemNormalBackgroundImage_, ui::ControlState::Normal);
    button->setBackgroundImage(tabItemSelectedBackgroundImage_, ui::ControlState::Selected);
    std::weak_ptr<SUNSlideSwitchView> weak = sharedAs<SUNSlideSwitchView>();
    std::weak_ptr<ui::Button> weakButton = button;
    button->addTarget(sharedAs<SUNSlideSwitchView>(), [weak, weakButton](ui::Control&) {
        auto view = weak.lock();
        auto tapped = weakButton.lock();
        if (view && tapped) view->selectNameButton(tapped);
    }, ui::ControlEvents::TouchUpInside);
    return button;
}

void SUNSlideSwitchView::createTabButtons() {
    for (auto& button : buttons_) button->removeFromSuperview();
    buttons_.clear();
    const int count = static_cast<int>(viewArray_.size());
    const ui::Float sliderHeight = shadowImage_ ? shadowImage_->size().height : 0;
    shadowImageView_ = std::make_shared<ui::ImageView>(ui::Rect::zero());
    shadowImageView_->setImage(shadowImage_);
    topScrollView_->addSubview(shadowImageView_);
    if (count == 0) return;
    // Equal widths from the screen's application frame, rounded down to whole points: 320 wide
    // with 3 tabs gives 106 each and a content width of 318.
    const ui::Float width = std::floor(ui::Screen::main().applicationFrame().width() / count);
    for (int i = 0; i < count; ++i) {
        auto button = makeTabButton(i, ui::Rect(i * width, 0, width, kStripHeight));
        if (i == 0) {
            button->setSelected(true);
            shadowImageView_->setFrame(ui::Rect(0, 0, width, sliderHeight));
        }
        topScrollView_->addSubview(button);
        buttons_.push_back(button);
        auto separator = std::make_shared<ui::View>(ui::Rect(button->frame().maxX() + 1, 10, 0.5, 20));
        separator->setBackgroundColor(kSeparatorColour);
        topScrollView_->addSubview(separator);
    }
    topScrollView_->setContentSize(ui::Size(count * width, kStripHeight));
}

// Walks from left to right with x as the next free place: titles 30 and 45 wide start at 16 and
// 62, and the content ends at 123, which leaves the same space after the last button as before the
// first.
void SUNSlideSwitchView::createNameButtons() {
    for (auto& button : buttons_) button->removeFromSuperview();
    buttons_.clear();
    const ui::Float sliderHeight = shadowImage_ ? shadowImage_->size().height : 0;
    shadowImageView_ = std::make_shared<ui::ImageView>(ui::Rect::zero());
    shadowImageView_->setImage(shadowImage_);
    topScrollView_->addSubview(shadowImageView_);
    ui::Float x = kTitleSpacing;
    for (int i = 0; i < static_cast<int>(viewArray_.size()); ++i) {
        const ui::Float width = std::ceil(
            ui::TextMeasurer::shared().sizeOfLine(tabTitle(viewArray_[i]), ui::Font::systemFont(kTitleFontSize)).width);
        auto button = makeTabButton(i, ui::Rect(x, 0, width, kStripHeight));
        if (i == 0) {
            button->setSelected(true);
            shadowImageView_->setFrame(ui::Rect(x, 0, width, sliderHeight));
        }
        topScrollView_->addSubview(button);
        buttons_.push_back(button);
        x += width + kTitleSpacing;
    }
    topScrollView_->setContentSize(ui::Size(x, kStripHeight));
}

std::shared_ptr<ui::Button> SUNSlideSwitchView::buttonOfTab(int index) const {
    if (index < 0 || index >= static_cast<int>(buttons_.size())) return nullptr;
    return buttons_[index];
}

void SUNSlideSwitchView::setRigthSideButton(std::shared_ptr<ui::Button> button) {
    if (auto old = topScrollView_->viewWithTag(kRightSideButtonTag)) old->removeFromSuperview();
    if (auto old = viewWithTag(kRightSideButtonTag)) old->removeFromSuperview();
    rigthSideButton_ = std::move(button);
    if (!rigthSideButton_) return;
    rigthSideButton_->setTag(kRightSideButtonTag);
    addSubview(rigthSideButton_);
}

void SUNSlideSwitchView::layoutSubviews() {
    ui::View::layoutSubviews();
    if (!isBuildUI_) return;
    const ui::Float w = bounds().width();
    const ui::Rect pages = rootScrollView_->bounds();
    const int count = static_cast<int>(viewArray_.size());
    rootScrollView_->setContentSize(ui::Size(w * count, pages.height()));
    for (int i = 0; i < count; ++i)
        if (viewArray_[i]) viewArray_[i]->view()->setFrame(ui::Rect(i * pages.width(), 0, pages.width(), pages.height()));
    // The page width may have changed, so the old offset could fall between pages: tab 2 moves
    // from 640 to 750 when the width goes from 320 to 375. Not animated, since no new tab was
    // chosen.
    rootScrollView_->setContentOffset(ui::Point(selectedTab() * w, 0), false);
    if (auto button = buttonOfTab(selectedTab())) adjustScrollViewContentX(*button);
}

// Scrolls the strip just far enough to show the whole button. With strip and view 320 wide, offset
// 0 and an 80-wide button at 300, 300 > 240 holds and the offset becomes 300 - 240 = 60, which
// puts the button's right edge on the strip's. A button at 100 under offset 150 is cut on the
// left, so the offset becomes 100.
void SUNSlideSwitchView::adjustScrollViewContentX(const ui::Button& button) {
    const ui::Float left = button.frame().minX();
    const ui::Float offset = topScrollView_->contentOffset().x;
    const ui::Float stripWidth = topScrollView_->bounds().width();
    if (left - offset > bounds().width() - button.frame().width())
        topScrollView_->setContentOffset(ui::Point(left - (stripWidth - button.frame().width()), 0), true);
    else if (left - offset < 0)
        topScrollView_->setContentOffset(ui::Point(left, 0), true);
}

void SUNSlideSwitchView::selectNameButton(const std::shared_ptr<ui::Button>& button) { select(button, false); }

void SUNSlideSwitchView::select(const std::shared_ptr<ui::Button>& button, bool fromSwipe) {
    if (!button) return;
    adjustScrollViewContentX(*button);
    // The old button is looked up through the old id, so it has to lose its selected state before
    // the id is overwritten.
    if (button->tag() != userSelectedChannelID_) {
        if (auto old = buttonOfTab(selectedTab())) old->setSelected(false);
        userSelectedChannelID_ = button->tag();
    }
    // A tap on the current tab, or a swipe that falls back to the same page, ends here: no
    // animation and no second call to the delegate.
    if (button->isSelected()) return;
    button->setSelected(true);
    isRootScroll_ = fromSwipe;
    const int index = button->tag() - kFirstTag;
    const ui::Float sliderHeight = shadowImage_ ? shadowImage_->size().height : 0;
    const ui::Rect target(button->frame().minX(), 0, button->frame().width(), sliderHeight);
    std::weak_ptr<SUNSlideSwitchView> weak = sharedAs<SUNSlideSwitchView>();
    auto slider = shadowImageView_;
    ui::View::animate(
        kSliderDuration, [slider, target] { if (slider) slider->setFrame(target); },
        [weak, index, fromSwipe](bool) {
            auto self = weak.lock();
            if (!self) return;
            // A tap moves the pages only now, after the slider has arrived. scrollViewDidScroll
            // lets this movement pass, as it answers only to a drag.
            if (!fromSwipe) self->rootScrollView_->setContentOffset(ui::Point(index * self->bounds().width(), 0), true);
            self->isRootScroll_ = false;
            if (auto delegate = self->delegate_.lock()) delegate->slideSwitchViewDidselectTab(*self, index);
        });
}

void SUNSlideSwitchView::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // Both scroll views report to this object, so the strip's own scrolling has to be sorted out
    // here by address.
    if (&scrollView != rootScrollView_.get() || !scrollView.isDragging()) return;
    auto delegate = delegate_.lock();
    if (!delegate) return;
    const ui::Float x = scrollView.contentOffset().x;
    auto& pan = *scrollView.panGestureRecognizer();
    if (x <= 0) delegate->slideSwitchViewPanLeftEdge(*this, pan);
    // The last page's offset: three pages of 320 give 960 - 320 = 640. With a single page both
    // edges lie at 0 and both calls are made.
    if (x >= scrollView.contentSize().width - scrollView.bounds().width())
        delegate->slideSwitchViewPanRightEdge(*this, pan);
}

void SUNSlideSwitchView::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) {
    // If the pages still glide on, scrollViewDidEndDecelerating reports the stop instead, so one
    // swipe is handled once.
    if (&scrollView == rootScrollView_.get() && !willDecelerate) pagesCameToRest();
}

void SUNSlideSwitchView::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    if (&scrollView == rootScrollView_.get()) pagesCameToRest();
}

void SUNSlideSwitchView::pagesCameToRest() {
    const ui::Float w = bounds().width();
    if (w <= 0) return;
    const auto offset = static_cast<long long>(rootScrollView_->contentOffset().x);
    // At width 320 an offset of 640 gives tab 2. An index without a button yields null, which
    // select ignores.
    select(buttonOfTab(static_cast<int>(std::floor(offset / w))), true);
}

ui::Color SUNSlideSwitchView::colorFromHexRGB(const std::optional<std::string>& text) {
    if (!text) return ui::Color::black();
    // strtoul takes an optional 0x and stops at the first character that is no hex digit; with no
    // digits at all it gives 0, which is black. The mask keeps the low 24 bits, so FF1DADEA and
    // 1DADEA give the same colour.
    const unsigned long value = std::strtoul(text->c_str(), nullptr, 16);
    return ui::Color::hex(static_cast<std::uint32_t>(value & 0xFFFFFF));
}
