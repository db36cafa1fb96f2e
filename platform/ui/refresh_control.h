#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/activity_indicator_view.h"
#include "platform/ui/control.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"

namespace ui {

// Top: pull the content down past its top to refresh. Bottom: pull it up
// past its end to load more.
enum class RefreshControlPosition { Top, Bottom };
// Idle; Pulling: a drag has pulled it past the trigger distance (letting
// go refreshes); Refreshing: until endRefreshing.
enum class RefreshControlState { Idle, Pulling, Refreshing };

// Pull-to-refresh and load-more for a scroll view (tables, collections).
// Add it as a subview of the scroll view: it places itself above the
// content (Top: at y = −height) or right below it (Bottom: at y = content
// height), as wide as the scroll view, and follows its drags by itself.
//
// A drag that pulls the content past the edge by triggerDistance() (the
// control's height, 60 by default) makes it Pulling; lifting the finger
// then starts refreshing and sends ValueChanged (with
// triggersWhileDragging, it starts as soon as the distance is reached).
// While refreshing, the content inset grows by the control's height on its
// side so the control stays in view, and the drag's deceleration comes to
// rest with the control showing. endRefreshing gives the inset back and
// scrolls (animated) back into the limits when the control was showing.
// A hidden or disabled control does not trigger.
class RefreshControl : public Control, public ScrollViewObserver {
public:
    static constexpr Float kDefaultHeight = 60;

    explicit RefreshControl(RefreshControlPosition position = RefreshControlPosition::Top);
    ~RefreshControl() override;

    RefreshControlPosition position() const { return position_; }
    RefreshControlState refreshState() const { return state_; }
    bool isRefreshing() const { return state_ == RefreshControlState::Refreshing; }

    // From code: shows the control refreshing without sending ValueChanged
    // (a Top control at rest at the top is scrolled into view).
    void beginRefreshing();
    // What a completed pull does: begins refreshing and sends ValueChanged.
    // Nothing while already refreshing.
    void triggerRefresh();
    void endRefreshing();

    Float triggerDistance() const;
    // Not positive: the control's height.
    void setTriggerDistance(Float distance) { triggerDistance_ = distance; }
    bool triggersWhileDragging() const { return triggersWhileDragging_; }
    void setTriggersWhileDragging(bool triggers) { triggersWhileDragging_ = triggers; }
    // How far the content is pulled past its resting edge on this control's
    // side (0 when not pulled).
    Float pullDistance() const;

    // The text shown in each state; defaults in Chinese for Chinese locales,
    // else English ("Pull to refresh", "Release to refresh", "Refreshing…";
    // "Pull up to load more", "Release to load more", "Loading…").
    std::optional<std::string> titleForState(RefreshControlState state) const;
    void setTitle(std::optional<std::string> title, RefreshControlState state);
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ActivityIndicatorView>& activityIndicator() const { return spinner_; }

    // The scroll view it is in (empty when its superview is none).
    std::shared_ptr<ScrollView> scrollView() const;

    void willMoveToSuperview(View* newSuperview) override;
    void didMoveToSuperview() override;
    void layoutSubviews() override;

    void scrollViewDidScroll(ScrollView& scrollView) override;
    void scrollViewWillEndDragging(ScrollView& scrollView, Point velocity, Point& targetContentOffset) override;
    void scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidChangeContentSize(ScrollView& scrollView) override;
    void scrollViewDidChangeBoundsSize(ScrollView& scrollView) override;

private:
    bool usable() const;
    void start(bool sendActions);
    void setRefreshState(RefreshControlState state);
    void place();
    // The scroll view's inset without what this control added.
    EdgeInsets baseInset(const ScrollView& scrollView) const;
    Float pullDistanceIn(const ScrollView& scrollView) const;
    // Where the content rests with this control showing.
    Point showingOffset(const ScrollView& scrollView) const;

    RefreshControlPosition position_;
    RefreshControlState state_ = RefreshControlState::Idle;
    Float triggerDistance_ = 0;
    bool triggersWhileDragging_ = false;
    Float addedInset_ = 0;
    std::array<std::optional<std::string>, 3> titles_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ActivityIndicatorView> spinner_;
};

}  // namespace ui
