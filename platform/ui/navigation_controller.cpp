/*
 * Keeps a stack of child controllers and shows the top one's view in a container, with a
 * navigation bar and a toolbar laid over it. Push, pop and replace calls first finish a pending
 * transition, then build a new stack and hand it to changeStack. That method updates children, bar
 * items and views at once and packs the closing appearance, parent and delegate calls into a
 * closure. The closure runs immediately, or waits in pendingTransition_ for a delayed callback or
 * the next stack change, whichever comes first. Bar flags and the tab bar's overlap feed
 * layoutContent, which computes the frames.
 */
#include "platform/ui/navigation_controller.h"

#include <algorithm>

#include "platform/log/log.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/application.h"
#include "platform/ui/motion.h"
#include "platform/ui/navigation_back_query.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "platform/ui/tab_bar.h"
#include "platform/ui/tab_bar_controller.h"

namespace ui {

namespace {

// The navigation controller's root view: its layout passes place the bars
// and the top view. The controller clears the callback when it goes.
class NavigationControllerView : public View {
public:
    using View::View;
    std::function<void()> onLayout;
    void layoutSubviews() override {
        if (onLayout) onLayout();
    }
};

bool contains(const std::vector<std::shared_ptr<ViewController>>& list, const std::shared_ptr<ViewController>& c) {
    return std::find(list.begin(), list.end(), c) != list.end();
}

bool onScreenState(AppearanceState state) {
    return state == AppearanceState::Appeared || state == AppearanceState::Appearing;
}

}  // namespace

// No shared_ptr owns the object during construction, so weak references to it cannot be made yet.
// The bar's delegate and the gesture's action are therefore left to wire().
NavigationController::NavigationController() {
    navigationBar_ = std::make_shared<NavigationBar>(Rect(0, Screen::main().statusBarHeight(),
                                                          Screen::main().bounds().width(), NavigationBar::kHeight));
    toolbar_ = std::make_shared<Toolbar>();
    toolbar_->setHidden(true);
    popRecognizer_ = std::make_shared<PanGestureRecognizer>();
}

// Sets up the one-entry stack directly instead of through changeStack, since no view is loaded and
// there is no appearance to change. A null root or a navigation controller leaves the stack empty.
NavigationController::NavigationController(std::shared_ptr<ViewController> root) : NavigationController() {
    if (!root) return;
    if (dynamic_cast<NavigationController*>(root.get())) {
        platform::logWarning("NavigationController: a navigation controller cannot be the root of another");
        return;
    }
    if (root->parentViewController()) root->removeFromParentViewController();
    root->willMoveToParentViewController(this);
    setChildren({root});
    setParent(*root, this);
    syncBarItems(false);
    syncToolbarItems(false);
    root->didMoveToParentViewController(this);
}

// Someone else may still hold the view after this object is gone, and its callback captures a raw
// this.
NavigationController::~NavigationController() {
    if (auto v = std::dynamic_pointer_cast<NavigationControllerView>(viewIfLoaded())) v->onLayout = nullptr;
}

// --- The stack ---

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    const auto& stack = viewControllers();
    return stack.empty() ? nullptr : stack.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    if (auto presented = presentedViewController()) return presented;
    return topViewController();
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated) {
    if (!controller) return;
    // Finishing runs parent and delegate callbacks, which may themselves change the stack, so the
    // stack is read only afterwards.
    finishPendingTransition();
    if (dynamic_cast<NavigationController*>(controller.get())) {
        platform::logWarning("pushViewController: a navigation controller cannot be pushed");
        return;
    }
    if (contains(viewControllers(), controller)) {
        platform::logWarning("pushViewController: " + controller->className() + " is already in the stack");
        return;
    }
    auto stack = viewControllers();
    stack.push_back(std::move(controller));
    changeStack(std::move(stack), animated, Direction::Push);
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
    finishPendingTransition();
    auto stack = viewControllers();
    // The root stays: with fewer than two controllers nothing changes and the result is null.
    if (stack.size() < 2) return nullptr;
    auto popped = stack.back();
    stack.pop_back();
    changeStack(std::move(stack), animated, Direction::Pop);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& controller, bool animated) {
    finishPendingTransition();
    auto stack = viewControllers();
    auto it = std::find(stack.begin(), stack.end(), controller);
    // The end test must come before it + 1, which is invalid on an end iterator. With the stack A,
    // B, C, D, popping to B returns C, D and leaves A, B; popping to D returns nothing.
    if (!controller || it == stack.end() || it + 1 == stack.end()) return {};
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack.end());
    stack.erase(it + 1, stack.end());
    changeStack(std::move(stack), animated, Direction::Pop);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(bool animated) {
    // front() on an empty vector is undefined, hence the early return. With only the root present,
    // popToViewController finds it on top and returns nothing.
    if (viewControllers().empty()) return {};
    return popToViewController(viewControllers().front(), animated);
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated) {
    finishPendingTransition();
    std::vector<std::shared_ptr<ViewController>> stack;
    // Keeps the first occurrence of each controller, so A, null, B, A becomes A, B. The last entry
    // that survives is the new top.
    for (auto& c : controllers) {
        if (!c || contains(stack, c) || dynamic_cast<NavigationController*>(c.get())) continue;
        stack.push_back(std::move(c));
    }
    if (stack.empty()) return;
    // Has to be worked out before the call, because the new stack is moved away and the current
    // one replaced there.
    const bool pushLike = !contains(viewControllers(), stack.back());
    changeStack(std::move(stack), animated, pushLike ? Direction::Push : Direction::Pop);
}

// The step is moved out and the member cleared before it runs, so callbacks inside it see
// isTransitioning() as false and cannot run it twice. Raising the token makes the delayed callback
// of this transition do nothing. The local strong reference keeps the controller alive while the
// step uses its raw this.
void NavigationController::finishPendingTransition() {
    if (!pendingTransition_) return;
    auto keep = selfNav();
    auto step = std::move(pendingTransition_);
    pendingTransition_ = nullptr;
    ++transitionToken_;
    step();
}

// The new stack must not be empty, since its last entry is read without a check; the callers make
// sure of that. The strong reference taken first keeps this controller alive through the callbacks
// below, if a shared_ptr owns it.
void NavigationController::changeStack(std::vector<std::shared_ptr<ViewController>> stack, bool animated,
                                       Direction) {
    auto me = selfNav();
    wire();
    const auto old = viewControllers();
    const auto oldTop = old.empty() ? nullptr : old.back();
    const auto newTop = stack.back();
    // Controllers in both stacks get no parent calls. Going from A, B, C to A, D gives removed B,
    // C and added D.
    std::vector<std::shared_ptr<ViewController>> removed, added;
    for (auto& c : old)
        if (!contains(stack, c)) removed.push_back(c);
    for (auto& c : stack)
        if (!contains(old, c)) added.push_back(c);

    // A controller still held by another parent is detached there first, so it never sits in two
    // containers. The moving flag stays set until the closing step, so appearance callbacks in
    // between can tell that the controller is entering.
    for (auto& a : added) {
        if (a->parentViewController()) a->removeFromParentViewController();
        a->willMoveToParentViewController(this);
        setMovingToParent(*a, true);
    }
    for (auto& r : removed) {
        r->willMoveToParentViewController(nullptr);
        setMovingFromParent(*r, true);
    }
    // From here viewControllers() returns the new stack, which the bar, toolbar and tab bar
    // updates below depend on.
    setChildren(stack);
    for (auto& a : added) setParent(*a, this);
    // Popped controllers keep their parent link until the transition ends,
    // so that they still reach this controller while they disappear.

    syncBarItems(animated);
    syncToolbarItems(animated);
    notifyTabBarController();

    // The states are read before any appearance call and kept for the closing step, so its end
    // calls match the begin calls made here even if the controller's own state changes meanwhile.
    const bool topChanged = newTop != oldTop;
    const bool loaded = isViewLoaded();
    const bool onScreen = appearanceState() == AppearanceState::Appeared;
    const bool appearing = appearanceState() == AppearanceState::Appearing;
    bool endOldTop = false;
    if (topChanged && loaded) {
        newTop->loadViewIfNeeded();
        if (onScreen)
            if (auto d = delegate()) d->navigationControllerWillShowViewController(*this, *newTop, animated);
        // Lives to the end of this block and so spans the removal and insertion of views as well
        // as the explicit appearance calls. The old top may be null here, when the stack was
        // empty.
        ManualAppearanceScope scope({oldTop, newTop});
        if (onScreen) {
            if (oldTop) oldTop->beginAppearanceTransition(false, animated);
            newTop->beginAppearanceTransition(true, animated);
        } else {
            // This controller is not fully on screen, yet the old top may already have been told
            // to appear. It then gets an unanimated disappearance, and endOldTop makes the closing
            // step complete it.
            if (oldTop && onScreenState(oldTop->appearanceState())) {
                oldTop->beginAppearanceTransition(false, false);
                endOldTop = true;
            }
            // Appearing with this controller: its end comes with ours.
            if (appearing) newTop->beginAppearanceTransition(true, false);
        }
        // Removes the old view only if it still sits in this container, so a view that was moved
        // elsewhere is left alone.
        if (oldTop)
            if (auto v = oldTop->viewIfLoaded(); v && v->superview() == containerView_) v->removeFromSuperview();
        // Also lays out the content, which is why only the branch for an unchanged top calls
        // layoutContent itself.
        installTopView();
    } else if (loaded) {
        layoutContent();
    }

    // The controllers are captured by value, so popped ones stay alive until their last callbacks
    // have run, even if nobody else holds them.
    auto finish = [this, oldTop, newTop, removed, added, onScreen, topChanged, loaded, endOldTop, animated]() {
        // A popped controller may have been given another parent during the transition; its link
        // is cleared only if it still points here.
        for (auto& r : removed)
            if (r->parentViewController().get() == this) setParent(*r, nullptr);
        if (topChanged && loaded) {
            if (onScreen) {
                if (oldTop) oldTop->endAppearanceTransition();
                newTop->endAppearanceTransition();
            } else if (endOldTop) {
                oldTop->endAppearanceTransition();
            }
        }
        for (auto& r : removed) {
            setMovingFromParent(*r, false);
            r->didMoveToParentViewController(nullptr);
        }
        for (auto& a : added) {
            setMovingToParent(*a, false);
            a->didMoveToParentViewController(this);
        }
        if (onScreen && topChanged && loaded)
            if (auto d = delegate()) d->navigationControllerDidShowViewController(*this, *newTop, animated);
    };
    // The step is owned by this controller, so it holds no reference to it.
    if (animated && onScreen && topChanged && loaded && me) {
        pendingTransition_ = std::move(finish);
        // The token ties the callback to this transition. If a push gets token 5 and another push
        // follows early, finishing raises it to 6 and the second push takes 7, so the first
        // callback sees 5 and returns.
        const std::uint64_t token = ++transitionToken_;
        std::weak_ptr<NavigationController> weak = me;
        Motion::postAfter(kTransitionDuration, [weak, token]() {
            // The locked pointer must last until step() returns, as the step works through a raw
            // this.
            auto nav = weak.lock();
            if (!nav || nav->transitionToken_ != token || !nav->pendingTransition_) return;
            auto step = std::move(nav->pendingTransition_);
            nav->pendingTransition_ = nullptr;
            step();
        });
    } else {
        finish();
    }
}

// Items go in stack order, root first, so the last one belongs to the top controller.
void NavigationController::syncBarItems(bool animated) {
    std::vector<std::shared_ptr<NavigationItem>> items;
    for (auto& c : viewControllers()) items.push_back(c->navigationItem());
    navigationBar_->setItems(std::move(items), animated);
}

// With an empty stack the toolbar is cleared.
void NavigationController::syncToolbarItems(bool animated) {
    auto top = topViewController();
    toolbar_->setItems(top ? top->toolbarItems() : std::vector<std::shared_ptr<BarButtonItem>>{}, animated);
}

void NavigationController::childToolbarItemsDidChange(ViewController& child, bool animated) {
    // Changes below the top need no action: syncToolbarItems reads a controller's current items
    // when the stack changes.
    if (topViewController().get() == &child) syncToolbarItems(animated);
}

// A controller lower down counts too: with A, B, C where only B hides the bar, it stays hidden
// until B leaves the stack. An empty stack gives false.
bool NavigationController::hidesBottomBarForStack() const {
    const auto& stack = viewControllers();
    return std::any_of(stack.begin(), stack.end(), [](const auto& c) { return c->hidesBottomBarWhenPushed(); });
}

void NavigationController::notifyTabBarController() {
    if (auto tab = tabBarController()) tab->childStackDidChange();
}

// --- Bars ---

void NavigationController::setNavigationBarHidden(bool hidden, bool) {
    // The flag is the lasting state, which loadView and layoutContent apply again. The bar is also
    // set directly because layoutContent returns early while no view is loaded.
    navigationBarHidden_ = hidden;
    navigationBar_->setHidden(hidden);
    layoutContent();
}

void NavigationController::setToolbarHidden(bool hidden, bool) {
    toolbarHidden_ = hidden;
    toolbar_->setHidden(hidden);
    layoutContent();
}

// --- Views ---

void NavigationController::loadView() {
    const Rect frame = Screen::main().bounds();
    auto view = std::make_shared<NavigationControllerView>(frame);
    view->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    // A raw this avoids an ownership cycle between controller and view; the destructor empties the
    // callback.
    view->onLayout = [this] { layoutContent(); };
    containerView_ = std::make_shared<View>(Rect{0, 0, frame.width(), frame.height()});
    containerView_->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    // The container goes in before the bars, so that a top view reaching under a translucent bar
    // lies behind it.
    view->addSubview(containerView_);
    toolbar_->setHidden(toolbarHidden_);
    view->addSubview(toolbar_);
    navigationBar_->setHidden(navigationBarHidden_);
    view->addSubview(navigationBar_);
    view->addGestureRecognizer(popRecognizer_);
    setView(view);
    wire();
    layoutContent();
}

// May be called repeatedly; wired_ is set only once an owner exists, so an early call is simply
// retried later. Adding the action twice would let one drag pop two controllers. The references
// are weak because this object owns the bar and the recognizer, and strong ones would form a
// cycle.
void NavigationController::wire() {
    if (wired_) return;
    auto me = selfNav();
    if (!me) return;  // not owned yet: the next change wires it
    navigationBar_->setDelegate(std::weak_ptr<NavigationBarDelegate>(me));
    popRecognizer_->setDelegate(std::weak_ptr<GestureRecognizerDelegate>(me));
    std::weak_ptr<NavigationController> weak = me;
    popRecognizer_->addAction([weak](GestureRecognizer& recognizer) {
        if (auto nav = weak.lock()) nav->handlePopGesture(static_cast<PanGestureRecognizer&>(recognizer));
    });
    wired_ = true;
}

void NavigationController::installTopView() {
    if (!isViewLoaded() || !containerView_) return;
    wire();
    auto top = topViewController();
    if (top) {
        auto v = top->view();
        // The superview check makes repeated calls harmless: a view already in place is not added
        // again.
        if (v->superview() != containerView_) containerView_->addSubview(v);
    }
    layoutContent();
}

// Returns the top controller alone, so the covered ones are not told to appear or disappear along
// with this controller.
std::vector<std::shared_ptr<ViewController>> NavigationController::childrenForAppearanceForwarding() const {
    // The top view is put in place before it is told to appear.
    const_cast<NavigationController*>(this)->installTopView();
    auto top = topViewController();
    if (!top) return {};
    return {top};
}

void NavigationController::layoutContent() {
    auto view = viewIfLoaded();
    if (!view || !containerView_) return;
    const Rect b = view->bounds();
    const Float w = b.width(), h = b.height();

    // The bar goes below the status bar when this view starts under it.
    Float topInWindow = 0;
    // Without a window the offset stays 0, as if the view started at the top of the screen.
    if (view->window()) topInWindow = view->convertPointToView({0, 0}, nullptr).y;
    const Float statusBar = Application::shared().isStatusBarHidden() ? 0 : Screen::main().statusBarHeight();
    // With a status bar of 20, a view starting at window y 0 puts the bar at 20, one starting at
    // 15 puts it at 5, and one starting at 50 puts it at 0.
    const Float barY = std::max<Float>(0, statusBar - topInWindow);
    navigationBar_->setFrame({0, barY, w, NavigationBar::kHeight});
    navigationBar_->setBackgroundExtensionTop(barY);
    navigationBar_->setHidden(navigationBarHidden_);

    // A tab bar over the bottom of this view.
    Float tabCover = 0;
    bool bottomTranslucent = true;
    if (auto tab = tabBarController(); tab && tab->isViewLoaded() && !tab->tabBar()->isHidden()) {
        const Rect mine = view->convertRectToView(b, tab->viewIfLoaded().get());
        // The overlap is measured in the tab controller's coordinates: a bottom edge at 800 and a
        // tab bar top at 760 cover 40. The clamp gives 0 when the view ends above the tab bar.
        tabCover = std::clamp<Float>(mine.maxY() - tab->tabBar()->frame().minY(), 0, TabBar::kHeight);
        bottomTranslucent = tab->tabBar()->isTranslucent();
    }
    toolbar_->setFrame({0, h - tabCover - Toolbar::kHeight, w, Toolbar::kHeight});
    toolbar_->setHidden(toolbarHidden_);
    // A visible toolbar sits above the tab bar and borders the content, so its translucency
    // decides instead.
    if (!toolbarHidden_) bottomTranslucent = toolbar_->isTranslucent();
    containerView_->setFrame(b);

    auto top = topViewController();
    if (!top) return;
    auto topView = top->viewIfLoaded();
    // Layout never forces the top view to load, and leaves it alone until installTopView has put
    // it in the container.
    if (!topView || topView->superview() != containerView_) return;
    const RectEdge edges = top->edgesForExtendedLayout();
    const bool includeOpaque = top->extendedLayoutIncludesOpaqueBars();
    const Float topBarMaxY = navigationBarHidden_ ? 0 : barY + NavigationBar::kHeight;
    const bool extendTop = navigationBarHidden_ ||
                           (hasAny(edges, RectEdge::Top) && (navigationBar_->isTranslucent() || includeOpaque));
    const Float bottomBars = tabCover + (toolbarHidden_ ? 0 : Toolbar::kHeight);
    const bool extendBottom =
        bottomBars == 0 || (hasAny(edges, RectEdge::Bottom) && (bottomTranslucent || includeOpaque));
    // Suppose h is 800, barY 20, the bar's height 44 and no bottom bars show. An opaque bar,
    // without includeOpaque, gives y0 64 and height 736; a translucent one with the Top edge set
    // gives y0 0 and height 800.
    const Float y0 = extendTop ? 0 : topBarMaxY;
    const Float y1 = extendBottom ? h : h - bottomBars;
    topView->setFrame({0, y0, w, std::max<Float>(0, y1 - y0)});
    // A guide is non-zero only where the view runs beneath something; in the example above the top
    // guide is 0 for the opaque bar and 64 for the translucent one. With the navigation bar hidden
    // it is barY, which still clears the status bar.
    top->setLayoutGuides(extendTop ? (navigationBarHidden_ ? barY : topBarMaxY) : 0, extendBottom ? bottomBars : 0);
}

// --- Delegates ---

bool NavigationController::navigationBarShouldPopItem(NavigationBar&, NavigationItem&) {
    // The top controller can refuse by implementing the query. It is asked here, not in
    // popViewController or handlePopGesture.
    if (auto* query = dynamic_cast<NavigationBackQuery*>(topViewController().get());
        query && !query->navigationShouldPopOnBackItem())
        return false;
    // The stack drives the bar: popping the controller updates its items.
    popViewController(true);
    return false;
}

bool NavigationController::gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
    if (&recognizer != popRecognizer_.get()) return true;
    // A drag must not pop the root, nor cut short a transition that is still running.
    if (viewControllers().size() < 2 || isTransitioning()) return false;
    auto view = viewIfLoaded();
    const Point now = recognizer.locationInView(view.get());
    const Point moved = popRecognizer_->translationInView(view.get());
    // The start is the current position minus the distance moved: a finger at 60 after moving 45
    // began at 15, within the edge of 20, while one at 100 began at 55 and is refused. A leftward
    // drag fails the second test.
    const Float startX = now.x - moved.x;
    return startX <= kInteractivePopEdge && moved.x > 0;
}

void NavigationController::handlePopGesture(PanGestureRecognizer& recognizer) {
    // The views do not follow the finger; the decision falls once, at the end, and a cancelled
    // drag pops nothing.
    if (recognizer.state() != GestureRecognizerState::Ended) return;
    auto view = viewIfLoaded();
    if (!view) return;
    const Point moved = recognizer.translationInView(view.get());
    const Point velocity = recognizer.velocityInView(view.get());
    // Either test is enough. On a view 400 wide the distance must exceed 120, while a shorter drag
    // still pops when its speed is above 500.
    if (moved.x > view->bounds().width() * 0.3 || velocity.x > 500) popViewController(true);
}

}  // namespace ui
