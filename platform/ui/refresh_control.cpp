/*
 * Turns scroll view callbacks into an idle, pulling and refreshing cycle. Joining a scroll view
 * registers the control as an observer; each scroll then re-places it and measures the pull, and
 * the end of the drag decides whether to start. Starting widens the scroll view's inset by the
 * control's height and remembers the amount in addedInset_, which ending or leaving the view takes
 * off again. Distances are measured from the inset without that amount, so they mean the same
 * before and during a refresh.
 */
#include "platform/ui/refresh_control.h"

#include <algorithm>
#include <cmath>

#include "platform/date/date_settings.h"

namespace ui {

namespace {

// The enum value indexes titles_, which has three entries, so another state needs a larger array.
std::size_t slot(RefreshControlState state) { return static_cast<std::size_t>(state); }

std::string defaultTitle(RefreshControlPosition position, RefreshControlState state) {
    // rfind from position 0 can only match at the start, so this is a prefix test: "zh_CN" passes,
    // "en_US" doesn't.
    const bool zh = platform::defaultLocale().rfind("zh", 0) == 0;
    const bool top = position == RefreshControlPosition::Top;
    switch (state) {
        case RefreshControlState::Idle:
            return top ? (zh ? "下拉刷新" : "Pull to refresh") : (zh ? "上拉加载更多" : "Pull up to load more");
        case RefreshControlState::Pulling:
            return top ? (zh ? "松开刷新" : "Release to refresh") : (zh ? "松开加载更多" : "Release to load more");
        case RefreshControlState::Refreshing:
            return top ? (zh ? "正在刷新…" : "Refreshing…") : (zh ? "正在加载…" : "Loading…");
    }
    return {};
}

}  // namespace

RefreshControl::RefreshControl(RefreshControlPosition position)
    : Control(Rect(0, 0, 0, kDefaultHeight)), position_(position) {
    setBackgroundColor(Color::clear());
    setOpaque(false);
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(Font::systemFont(13));
    titleLabel_->setTextColor(Color::gray());
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setBackgroundColor(Color::clear());
    addSubview(titleLabel_);
    spinner_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::Gray);
    addSubview(spinner_);
    // Comes last because it uses both the label and the spinner.
    setRefreshState(RefreshControlState::Idle);
}

RefreshControl::~RefreshControl() = default;

std::shared_ptr<ScrollView> RefreshControl::scrollView() const {
    return std::dynamic_pointer_cast<ScrollView>(superview());
}

Float RefreshControl::triggerDistance() const {
    // Zero, negative, NaN and infinite settings fall back to the height.
    return triggerDistance_ > 0 && std::isfinite(triggerDistance_) ? triggerDistance_ : bounds().height();
}

std::optional<std::string> RefreshControl::titleForState(RefreshControlState state) const {
    if (titles_[slot(state)]) return titles_[slot(state)];
    return defaultTitle(position_, state);
}

void RefreshControl::setTitle(std::optional<std::string> title, RefreshControlState state) {
    titles_[slot(state)] = std::move(title);
    if (state == state_) titleLabel_->setText(titleForState(state).value_or(""));
}

void RefreshControl::setRefreshState(RefreshControlState state) {
    state_ = state;
    titleLabel_->setText(titleForState(state).value_or(""));
    if (state == RefreshControlState::Refreshing)
        spinner_->startAnimating();
    else
        spinner_->stopAnimating();
    setNeedsLayout();
}

bool RefreshControl::usable() const { return isEnabled() && !isHidden() && scrollView() != nullptr; }

// Relies on addedInset_ matching what is really in the scroll view's inset: with 70 at the top and
// 60 added, the base is 10.
EdgeInsets RefreshControl::baseInset(const ScrollView& sv) const {
    EdgeInsets in = sv.contentInset();
    if (position_ == RefreshControlPosition::Top)
        in.top -= addedInset_;
    else
        in.bottom -= addedInset_;
    return in;
}

Float RefreshControl::pullDistanceIn(const ScrollView& sv) const {
    const EdgeInsets base = baseInset(sv);
    const Point offset = sv.contentOffset();
    if (position_ == RefreshControlPosition::Top) return std::max<Float>(0, -base.top - offset.y);
    // The end of content shorter than the view is its top rest position, hence the max. Content
    // 1000 high in a 600 view without insets rests at 400 at the end, so an offset of 470 is a
    // pull of 70.
    const Float maxY = std::max(-base.top, sv.contentSize().height + base.bottom - sv.bounds().height());
    return std::max<Float>(0, offset.y - maxY);
}

Float RefreshControl::pullDistance() const {
    auto sv = scrollView();
    return sv ? pullDistanceIn(*sv) : 0;
}

Point RefreshControl::showingOffset(const ScrollView& sv) const {
    const EdgeInsets base = baseInset(sv);
    const Float h = bounds().height();
    if (position_ == RefreshControlPosition::Top) return Point{sv.contentOffset().x, -base.top - h};
    const Float maxY = std::max(-base.top, sv.contentSize().height + base.bottom - sv.bounds().height());
    return Point{sv.contentOffset().x, maxY + h};
}

void RefreshControl::start(bool sendActions) {
    if (isRefreshing()) return;
    auto sv = scrollView();
    setRefreshState(RefreshControlState::Refreshing);
    if (sv) {
        const Float h = bounds().height();
        // Read before the inset grows, to compare with the top limit as it was; half a point of
        // slack absorbs rounding.
        const bool atTop = sv->contentOffset().y <= sv->minimumContentOffset().y + 0.5;
        EdgeInsets in = sv->contentInset();
        if (position_ == RefreshControlPosition::Top)
            in.top += h;
        else
            in.bottom += h;
        addedInset_ = h;
        sv->setContentInset(in);
        // Only a start without actions scrolls here; after a drag, scrollViewWillEndDragging picks
        // the resting offset.
        if (!sendActions && position_ == RefreshControlPosition::Top && atTop && !sv->isDragging())
            sv->setContentOffset(showingOffset(*sv), true);
    }
    // Sent last so that a handler calling endRefreshing at once finds the state and inset already
    // in place to undo.
    if (sendActions) sendActionsForControlEvents(ControlEvents::ValueChanged);
}

void RefreshControl::beginRefreshing() { start(false); }

void RefreshControl::triggerRefresh() {
    if (isRefreshing()) return;
    start(true);
}

void RefreshControl::endRefreshing() {
    if (!isRefreshing()) return;
    setRefreshState(RefreshControlState::Idle);
    auto sv = scrollView();
    if (!sv) {
        addedInset_ = 0;
        return;
    }
    // Must be computed before addedInset_ is cleared, or the added height would stay in the inset.
    const EdgeInsets in = baseInset(*sv);
    addedInset_ = 0;
    sv->setContentInset(in);
    if (sv->isDragging()) return;
    const Point offset = sv->contentOffset();
    const Point rest = sv->clampedContentOffset(offset);
    // An offset already within the limits is left alone, as is a running deceleration.
    if (!(rest == offset) && !sv->isDecelerating()) sv->setContentOffset(rest, true);
}

void RefreshControl::place() {
    auto sv = scrollView();
    if (!sv) return;
    const Float h = bounds().height();
    const Float y = position_ == RefreshControlPosition::Top ? -h : sv->contentSize().height;
    const Rect frame(0, y, sv->bounds().width(), h);
    // Runs on every scroll, so an unchanged frame isn't set again.
    if (!(this->frame() == frame)) setFrame(frame);
}

void RefreshControl::willMoveToSuperview(View* newSuperview) {
    Control::willMoveToSuperview(newSuperview);
    // superview() is still the old parent at this point, so the inset goes back to the scroll view
    // being left.
    if (auto sv = scrollView()) {
        if (isRefreshing()) {
            EdgeInsets in = baseInset(*sv);
            addedInset_ = 0;
            sv->setContentInset(in);
            setRefreshState(RefreshControlState::Idle);
        }
        sv->removeScrollObserver(this);
    }
}

void RefreshControl::didMoveToSuperview() {
    Control::didMoveToSuperview();
    auto sv = scrollView();
    auto self = sharedAs<RefreshControl>();
    if (!sv || !self) return;
    sv->addScrollObserver(std::static_pointer_cast<ScrollViewObserver>(self));
    place();
}

void RefreshControl::layoutSubviews() {
    const Rect b = bounds();
    const Float spin = 20;
    const Float textWidth = std::min(b.width(), std::ceil(titleLabel_->sizeThatFits(Size{kFloatMax, kFloatMax}).width));
    titleLabel_->setFrame(Rect(std::round((b.width() - textWidth) / 2), 0, textWidth, b.height()));
    // The spinner sits 8 points left of the centred text: at width 320 with text 100 wide, the
    // label starts at 110 and the spinner at 82.
    spinner_->setFrame(Rect(std::max<Float>(0, titleLabel_->frame().minX() - spin - 8),
                            std::round((b.height() - spin) / 2), spin, spin));
}

void RefreshControl::scrollViewDidScroll(ScrollView& sv) {
    place();
    // Movement without a finger down, such as deceleration, never changes the state.
    if (isRefreshing() || !sv.isDragging()) return;
    const bool past = usable() && pullDistanceIn(sv) >= triggerDistance();
    if (past && triggersWhileDragging_) {
        start(true);
        return;
    }
    // Dragging back under the distance returns to Idle, so letting go there doesn't refresh.
    const RefreshControlState next = past ? RefreshControlState::Pulling : RefreshControlState::Idle;
    if (next != state_) setRefreshState(next);
}

void RefreshControl::scrollViewWillEndDragging(ScrollView& sv, Point, Point& target) {
    if (isRefreshing()) {
        // Keep the control in view while it refreshes and the content is
        // still pulled out to it.
        if (pullDistanceIn(sv) > 0) target = showingOffset(sv);
        return;
    }
    // Same test as in scrollViewDidEndDragging, so the content comes to rest at the control when a
    // refresh is about to start.
    if (usable() && pullDistanceIn(sv) >= triggerDistance()) target = showingOffset(sv);
}

void RefreshControl::scrollViewDidEndDragging(ScrollView& sv, bool) {
    if (isRefreshing()) return;
    if (usable() && pullDistanceIn(sv) >= triggerDistance())
        start(true);
    else if (state_ != RefreshControlState::Idle)
        setRefreshState(RefreshControlState::Idle);
}

// A bottom control sits at the content's height and has to move with it.
void RefreshControl::scrollViewDidChangeContentSize(ScrollView&) { place(); }

void RefreshControl::scrollViewDidChangeBoundsSize(ScrollView&) { place(); }

}  // namespace ui
