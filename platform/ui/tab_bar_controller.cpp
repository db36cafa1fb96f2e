/*
 * Shows one child controller at a time above a tab bar and keeps the bar, the selection and the
 * child views in step. Taps reach it as the bar's delegate, while calls from code go to select()
 * directly; both end in the same switch. A switch begins the appearance transitions, swaps the
 * views in a container, lays out, and then ends the transitions. The bar exists from construction,
 * but the views come with loadView(), so the steps that touch views first check that they are
 * loaded.
 */
#include "platform/ui/tab_bar_controller.h"

#include <algorithm>

#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

namespace ui {

namespace {

// Hands its layout pass to the controller, so a size change places the bar and the child again.
class TabBarControllerView : public View {
public:
    using View::View;
    std::function<void()> onLayout;
    void layoutSubviews() override {
        if (onLayout) onLayout();
    }
};

// A child that is still appearing counts too, since it must also be told to disappear.
bool onScreenState(AppearanceState state) {
    return state == AppearanceState::Appeared || state == AppearanceState::Appearing;
}

}  // namespace

TabBarController::TabBarController() {
    const Rect screen = Screen::main().bounds();
    tabBar_ = std::make_shared<TabBar>(Rect{0, screen.height() - TabBar::kHeight, screen.width(), TabBar::kHeight});
}

TabBarController::~TabBarController() {
    // The view is shared and can outlive the controller, whose `this` the callback holds.
    if (auto v = std::dynamic_pointer_cast<TabBarControllerView>(viewIfLoaded())) v->onLayout = nullptr;
}

// Needs a shared pointer to this object, which the constructor cannot obtain yet. The callers
// therefore run it on first use, and it tries again for as long as none is available.
void TabBarController::wire() {
    if (wired_) return;
    auto me = sharedAs<TabBarController>();
    if (!me) return;
    tabBar_->setDelegate(std::weak_ptr<TabBarDelegate>(me));
    wired_ = true;
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
    const auto& children = viewControllers();
    // kNoSelection is the largest size_t value, so it fails this range test and gives null.
    return selected_ < children.size() ? children[selected_] : nullptr;
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool) {
    wire();
    auto keep = self();
    std::vector<std::shared_ptr<ViewController>> list;
    // Drops nulls, this controller itself and repeats, keeping the first of each: {A, null, B, A}
    // becomes {A, B}.
    for (auto& c : controllers)
        if (c && c.get() != this && std::find(list.begin(), list.end(), c) == list.end()) list.push_back(std::move(c));

    // A copy, because setChildren() below replaces the list that viewControllers() refers to.
    const auto old = viewControllers();
    const auto oldSelected = selectedViewController();
    std::vector<std::shared_ptr<ViewController>> removed, added;
    for (auto& c : old)
        if (std::find(list.begin(), list.end(), c) == list.end()) removed.push_back(c);
    for (auto& c : list)
        if (std::find(old.begin(), old.end(), c) == old.end()) added.push_back(c);

    // The selected controller keeps its selection at its new place: with B selected, {C, B} gives
    // index 1. If it is gone the first is taken, and an empty list gives kNoSelection.
    std::size_t newIndex = kNoSelection;
    if (auto it = std::find(list.begin(), list.end(), oldSelected); oldSelected && it != list.end())
        newIndex = static_cast<std::size_t>(it - list.begin());
    else if (!list.empty())
        newIndex = 0;
    const auto newSelected = newIndex == kNoSelection ? nullptr : list[newIndex];

    for (auto& r : removed) r->willMoveToParentViewController(nullptr);
    for (auto& a : added) {
        // A controller has one parent at a time, so it leaves its old one before joining this one.
        if (a->parentViewController()) a->removeFromParentViewController();
        a->willMoveToParentViewController(this);
    }

    const bool onScreen = appearanceState() == AppearanceState::Appeared;
    const bool selectionChanged = newSelected != oldSelected;
    {
        // The appearance calls for the old and the new child are made by hand, around the view
        // changes in this block.
        ManualAppearanceScope scope({oldSelected, newSelected});
        if (selectionChanged && oldSelected && onScreenState(oldSelected->appearanceState()))
            oldSelected->beginAppearanceTransition(false, false);
        if (oldSelected)
            if (auto v = oldSelected->viewIfLoaded(); v && selectionChanged && v->superview() == containerView_)
                v->removeFromSuperview();
        setChildren(list);
        for (auto& a : added) setParent(*a, this);
        for (auto& r : removed) setParent(*r, nullptr);
        // The children and the index must both be in place before syncItems() and
        // installSelectedView(), which read them.
        selected_ = newIndex;
        syncItems();
        if (selectionChanged && newSelected && onScreen) newSelected->beginAppearanceTransition(true, false);
        installSelectedView();
    }
    if (selectionChanged) {
        if (oldSelected) oldSelected->endAppearanceTransition();
        if (newSelected && onScreen) newSelected->endAppearanceTransition();
    }
    for (auto& r : removed) r->didMoveToParentViewController(nullptr);
    for (auto& a : added) a->didMoveToParentViewController(this);
}

void TabBarController::setSelectedIndex(std::size_t index) {
    if (index >= viewControllers().size()) return;
    select(index);
}

void TabBarController::setSelectedViewController(const std::shared_ptr<ViewController>& controller) {
    const auto& children = viewControllers();
    auto it = std::find(children.begin(), children.end(), controller);
    if (it == children.end()) return;
    select(static_cast<std::size_t>(it - children.begin()));
}

// Choosing the current index again returns early, so no appearance call is repeated.
void TabBarController::select(std::size_t index) {
    auto keep = self();
    const auto& children = viewControllers();
    if (index >= children.size() || index == selected_) return;
    auto oldSelected = selectedViewController();
    auto newSelected = children[index];
    const bool onScreen = appearanceState() == AppearanceState::Appeared;
    // Loading the new child's view comes before the old child hears that it will disappear.
    if (isViewLoaded()) newSelected->loadViewIfNeeded();
    {
        ManualAppearanceScope scope({oldSelected, newSelected});
        if (oldSelected && onScreenState(oldSelected->appearanceState()))
            oldSelected->beginAppearanceTransition(false, false);
        if (onScreen) newSelected->beginAppearanceTransition(true, false);
        if (oldSelected)
            if (auto v = oldSelected->viewIfLoaded(); v && v->superview() == containerView_) v->removeFromSuperview();
        selected_ = index;
        // After a tap the bar has selected this item already; setting it again calls no delegate,
        // so there is no loop.
        tabBar_->setSelectedItem(newSelected->tabBarItem());
        installSelectedView();
    }
    if (oldSelected) oldSelected->endAppearanceTransition();
    if (onScreen) newSelected->endAppearanceTransition();
}

// Matches by address, so an equal but separate item is not found.
std::size_t TabBarController::indexOfItem(const TabBarItem& item) const {
    const auto& children = viewControllers();
    for (std::size_t i = 0; i < children.size(); ++i)
        if (children[i]->tabBarItem().get() == &item) return i;
    return kNoSelection;
}

bool TabBarController::tabBarShouldSelectItem(TabBar&, TabBarItem& item) {
    const std::size_t index = indexOfItem(item);
    if (index == kNoSelection) return false;
    auto d = delegate();
    return !d || d->tabBarControllerShouldSelectViewController(*this, *viewControllers()[index]);
}

void TabBarController::tabBarDidSelectItem(TabBar&, TabBarItem& item) {
    const std::size_t index = indexOfItem(item);
    if (index == kNoSelection) return;
    // Held by a shared pointer, as the pop, the switch and the delegate call may change the
    // children.
    auto controller = viewControllers()[index];
    // The bar has moved its own selection by now, but selected_ still names the child shown before
    // the tap, so this detects a second tap on the same tab.
    if (index == selected_) {
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(controller)) nav->popToRootViewController(true);
    } else {
        select(index);
    }
    if (auto d = delegate()) d->tabBarControllerDidSelectViewController(*this, *controller);
}

// Items go first: setSelectedItem() turns an item that is not on the bar into no selection.
void TabBarController::syncItems() {
    std::vector<std::shared_ptr<TabBarItem>> items;
    for (auto& c : viewControllers()) items.push_back(c->tabBarItem());
    tabBar_->setItems(std::move(items));
    auto selected = selectedViewController();
    tabBar_->setSelectedItem(selected ? selected->tabBarItem() : nullptr);
}

void TabBarController::childTabBarItemDidChange() { syncItems(); }

// --- Views ---

void TabBarController::loadView() {
    wire();
    const Rect frame = Screen::main().bounds();
    auto view = std::make_shared<TabBarControllerView>(frame);
    view->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    view->onLayout = [this] { layoutContent(); };
    containerView_ = std::make_shared<View>(Rect{0, 0, frame.width(), frame.height()});
    containerView_->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    view->addSubview(containerView_);
    // Added after the container, so the bar lies over a child view that reaches under it.
    view->addSubview(tabBar_);
    setView(view);
    layoutContent();
}

void TabBarController::installSelectedView() {
    if (!isViewLoaded() || !containerView_) return;
    if (auto selected = selectedViewController()) {
        // view() loads the child's view if needed, which is why the check above waits for this
        // controller's own view.
        auto v = selected->view();
        if (v->superview() != containerView_) containerView_->addSubview(v);
    }
    layoutContent();
}

std::vector<std::shared_ptr<ViewController>> TabBarController::childrenForAppearanceForwarding() const {
    // The child's view must be in the container before its appearance calls are forwarded.
    const_cast<TabBarController*>(this)->installSelectedView();
    auto selected = selectedViewController();
    if (!selected) return {};
    return {selected};
}

bool TabBarController::hidesTabBarForSelection() const {
    auto nav = std::dynamic_pointer_cast<NavigationController>(selectedViewController());
    return nav && nav->hidesBottomBarForStack();
}

// In a view 568 high the bar sits at y 519. A child that extends gets all 568 points, and a bottom
// guide of 49 while the bar is visible; otherwise it gets 519 and a guide of 0.
void TabBarController::layoutContent() {
    auto view = viewIfLoaded();
    if (!view || !containerView_) return;
    const Rect b = view->bounds();
    containerView_->setFrame(b);
    const bool hidden = hidesTabBarForSelection();
    tabBar_->setHidden(hidden);
    tabBar_->setFrame({0, b.height() - TabBar::kHeight, b.width(), TabBar::kHeight});
    auto selected = selectedViewController();
    if (!selected) return;
    auto v = selected->viewIfLoaded();
    if (!v || v->superview() != containerView_) return;
    const bool extend = hidden || (hasAny(selected->edgesForExtendedLayout(), RectEdge::Bottom) &&
                                   (tabBar_->isTranslucent() || selected->extendedLayoutIncludesOpaqueBars()));
    v->setFrame({0, 0, b.width(), extend ? b.height() : b.height() - TabBar::kHeight});
    // A navigation controller arranges its own content and gets no guides from here.
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(selected))
        nav->layoutContent();
    else
        selected->setLayoutGuides(0, extend && !hidden ? TabBar::kHeight : 0);
}

}  // namespace ui
