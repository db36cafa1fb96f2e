/*
 * Drives a controller through view loading, appearance, containment and modal presentation. Each
 * controller keeps one appearance state, which begin and end calls move forward and pass down to
 * children whose views are inside its own. Those calls come from a container, from a presentation,
 * or from the view's own move between windows; a manual counter and an automatic flag keep one
 * move from being reported twice. Presentation links live on the outermost ancestor. The change of
 * views happens at once, while the closing calls wait in a single pending step that a timer or the
 * next transition runs.
 */
#include "platform/ui/view_controller.h"

#include <algorithm>
#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

#include "platform/log/log.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/application.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/motion.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/tab_bar.h"
#include "platform/ui/tab_bar_controller.h"

namespace ui {

namespace {

// In these two states the will- call has been sent and the did- call is still owed.
bool isTransitional(AppearanceState state) {
    return state == AppearanceState::Appearing || state == AppearanceState::Disappearing;
}

// The sheet styles and CurrentContext count as covering too, so the presenter's view leaves the
// window for them just as for FullScreen.
bool coversPresenter(ModalPresentationStyle style) {
    return style != ModalPresentationStyle::OverFullScreen && style != ModalPresentationStyle::OverCurrentContext;
}

// Appearing counts as on screen and Disappearing does not. A repeated begin in the same direction
// is therefore ignored, while a reversal halfway goes through: Disappearing followed by
// begin(true) becomes Appearing.
bool isOnScreen(AppearanceState state) {
    return state == AppearanceState::Appeared || state == AppearanceState::Appearing;
}

}  // namespace

ViewController::ViewController() = default;

// Children, the presented controller and the view are shared and may outlive this object, so the
// raw back pointers and the view's link are cleared here. The parent test spares a listed child
// whose parent pointer already names another controller.
ViewController::~ViewController() {
    for (auto& child : children_)
        if (child->parent_ == this) child->parent_ = nullptr;
    if (presented_ && presented_->presenting_ == this) presented_->presenting_ = nullptr;
    if (view_) view_->setViewController({});
}

// The object is polymorphic, so typeid gives the most derived class, except while a base
// constructor or destructor runs. If demangling fails, the raw mangled name is returned.
std::string ViewController::className() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // The text is copied before the buffer is freed. __cxa_demangle allocates with malloc, hence
    // std::free, which also accepts the null of a failed call.
    std::string name = (status == 0 && demangled) ? demangled : mangled;
    std::free(demangled);
    return name;
}

// --- The view ---

std::shared_ptr<View> ViewController::view() {
    // The flag stops recursion: a loadView() override that calls view() gets whatever is set so
    // far, possibly nothing, instead of starting another load.
    if (!view_ && !loadingView_) {
        loadingView_ = true;
        loadView();
        if (!view_) {
            // An override that set no view still gets one.
            ViewController::loadView();
        }
        loadingView_ = false;
        // Linked before viewDidLoad(), so that code there can already get from the view to its
        // controller. view_ is set by now, so calling view() from viewDidLoad() does not load
        // again.
        installViewLink();
        viewDidLoad();
    }
    // Catches up for a view that was loaded in the constructor, when no shared_ptr owned the
    // controller and the link could not be made.
    installViewLink();
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
    // Setting the same view again must not drop its link.
    if (view_ == view) return;
    // The old view may live on elsewhere and must stop reporting its window moves to this
    // controller.
    if (view_ && viewLinkInstalled_) view_->setViewController({});
    view_ = std::move(view);
    viewLinkInstalled_ = false;
    installViewLink();
}

void ViewController::loadView() {
    auto view = std::make_shared<View>(Screen::main().bounds());
    view->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    setView(std::move(view));
}

// Does nothing once linked, so it can be called freely. When self() is empty the flag stays false
// and a later view() tries again.
void ViewController::installViewLink() {
    if (viewLinkInstalled_ || !view_) return;
    auto me = self();
    if (!me) return;  // still inside the constructor
    view_->setViewController(std::weak_ptr<ViewControllerLink>(me));
    viewLinkInstalled_ = true;
}

std::shared_ptr<ViewController> ViewController::forView(const View* view) {
    if (!view) return nullptr;
    // The view knows its controller only through the ViewControllerLink interface; the cast gives
    // an empty result for no link or for a link of another kind.
    return std::dynamic_pointer_cast<ViewController>(view->viewController());
}

// --- Appearance ---

void ViewController::beginAppearanceTransition(bool isAppearing, bool animated) {
    // The hooks are overridable and may release the last outside reference, so the controller
    // holds itself until the call ends.
    auto keep = self();
    if (isAppearing) {
        if (isOnScreen(appearance_)) return;
        // Loading comes before the state change, so viewDidLoad() runs before viewWillAppear() and
        // still sees the old state.
        loadViewIfNeeded();
        appearance_ = AppearanceState::Appearing;
        // Kept so that the matching end can hand the same flag to the did- hook.
        appearanceAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (!isOnScreen(appearance_)) return;
        appearance_ = AppearanceState::Disappearing;
        appearanceAnimated_ = animated;
        viewWillDisappear(animated);
    }
    if (!shouldAutomaticallyForwardAppearanceMethods()) return;
    // The list is gathered after this controller's own will- hook, so a child view added in that
    // hook is included. It is a separate vector, so hooks may change children_ during the loop.
    for (auto& child : childrenForAppearanceForwarding()) child->beginAppearanceTransition(isAppearing, animated);
}

void ViewController::endAppearanceTransition() {
    // The did- hook may drop the last outside reference while the children still have to be
    // visited.
    auto keep = self();
    if (appearance_ == AppearanceState::Appearing) {
        // The state is final before the hook runs, so a new transition begun inside
        // viewDidAppear() starts from Appeared.
        appearance_ = AppearanceState::Appeared;
        viewDidAppear(appearanceAnimated_);
    } else if (appearance_ == AppearanceState::Disappearing) {
        appearance_ = AppearanceState::Disappeared;
        viewDidDisappear(appearanceAnimated_);
    } else {
        // No begin is open here, so the children are not touched either.
        return;
    }
    if (!shouldAutomaticallyForwardAppearanceMethods()) return;
    // The children that began with this one (a container's own transition
    // of a child ends it itself).
    auto children = children_;
    // Runs over a copy because the hooks may add or remove children. Skipped are children that
    // have left, that have no open transition, that a manual scope holds, or that are in the
    // middle of their own window move, which viewDidMoveToWindow() ends.
    for (auto& child : children)
        if (child->parent_ == this && isTransitional(child->appearance_) && child->manualAppearance_ == 0 &&
            !child->automaticTransition_)
            child->endAppearanceTransition();
}

std::vector<std::shared_ptr<ViewController>> ViewController::childrenForAppearanceForwarding() const {
    std::vector<std::shared_ptr<ViewController>> result;
    if (!view_) return result;
    for (auto& child : children_) {
        // Uses viewIfLoaded() so that asking never forces a load. A child that is listed but whose
        // view is not in this view tree, such as a covered one in a stack, is left out.
        auto childView = child->viewIfLoaded();
        if (childView && childView->isDescendantOfView(view_.get())) result.push_back(child);
    }
    return result;
}

// Takes shared ownership, so the destructor can still reach each controller. Empty entries are
// dropped first because both loops dereference.
ViewController::ManualAppearanceScope::ManualAppearanceScope(std::vector<std::shared_ptr<ViewController>> controllers)
    : controllers_(std::move(controllers)) {
    std::erase(controllers_, nullptr);
    // A counter and not a flag, so scopes may nest: two scopes on one controller take it 0, 1, 2,
    // and the end of the inner one leaves 1, still manual.
    for (auto& controller : controllers_) ++controller->manualAppearance_;
}

ViewController::ManualAppearanceScope::~ManualAppearanceScope() {
    for (auto& controller : controllers_) --controller->manualAppearance_;
}

// True when someone else will make the appearance calls: a scope on this controller or an
// ancestor, or an ancestor in transition, which forwards its own begin and end. The view's move
// must then stay silent.
bool ViewController::appearanceDrivenFromAbove() const {
    if (manualAppearance_ > 0) return true;
    for (const ViewController* p = parent_; p; p = p->parent_)
        if (p->manualAppearance_ > 0 || isTransitional(p->appearance_)) return true;
    return false;
}

void ViewController::viewWillMoveToWindow(View* newWindow) {
    if (appearanceDrivenFromAbove() || automaticTransition_) return;
    // A hidden window counts as no window, so moving a view into one does not make its controller
    // appear.
    const bool onScreen = newWindow && !newWindow->isHidden();
    if (onScreen && !isOnScreen(appearance_)) {
        // Set before the begin, so that moves caused by the will- hook return early and a parent's
        // end leaves this transition to viewDidMoveToWindow().
        automaticTransition_ = true;
        beginAppearanceTransition(true, false);
    } else if (!onScreen && isOnScreen(appearance_)) {
        automaticTransition_ = true;
        beginAppearanceTransition(false, false);
    }
}

void ViewController::viewDidMoveToWindow() {
    // Ends only a transition that viewWillMoveToWindow() started; container-driven ones are ended
    // by their container.
    if (!automaticTransition_) return;
    automaticTransition_ = false;
    endAppearanceTransition();
}

// --- Title and items ---

void ViewController::setTitle(std::optional<std::string> title) {
    title_ = title;
    // This creates the navigation item if needed, while the tab bar item is updated only when it
    // exists; a later tabBarItem() picks up title_ itself.
    navigationItem()->setTitle(title);
    if (tabBarItem_) tabBarItem_->setTitle(std::move(title));
}

const std::shared_ptr<NavigationItem>& ViewController::navigationItem() {
    if (!navigationItem_) {
        navigationItem_ = std::make_shared<NavigationItem>();
        if (title_) navigationItem_->setPlainTitle(title_);
    }
    return navigationItem_;
}

const std::shared_ptr<TabBarItem>& ViewController::tabBarItem() {
    if (!tabBarItem_) {
        tabBarItem_ = std::make_shared<TabBarItem>();
        tabBarItem_->setTitle(title_);
    }
    return tabBarItem_;
}

// An empty item is accepted, and the next tabBarItem() then creates a new one. The nearest tab bar
// controller is told even when it is not the direct parent.
void ViewController::setTabBarItem(std::shared_ptr<TabBarItem> item) {
    tabBarItem_ = std::move(item);
    if (auto tab = tabBarController()) tab->childTabBarItemDidChange();
}

void ViewController::setToolbarItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated) {
    std::erase(items, nullptr);
    toolbarItems_ = std::move(items);
    // Only the direct parent is told, unlike a tab bar item change.
    if (parent_) parent_->childToolbarItemsDidChange(*this, animated);
}

void ViewController::setEditing(bool editing, bool) {
    editing_ = editing;
    // A button that does not exist yet needs no update, since editButtonItem() reads editing_ when
    // it creates one.
    if (editButtonItem_) {
        editButtonItem_->setTitle(std::string(editing ? "Done" : "Edit"));
        editButtonItem_->setStyle(editing ? BarButtonItemStyle::Done : BarButtonItemStyle::Plain);
    }
}

std::shared_ptr<BarButtonItem> ViewController::editButtonItem() {
    if (!editButtonItem_) {
        editButtonItem_ = BarButtonItem::withTitle(editing_ ? "Done" : "Edit",
                                                   editing_ ? BarButtonItemStyle::Done : BarButtonItemStyle::Plain);
        // The item must not keep its controller alive.
        std::weak_ptr<ViewController> weak = self();
        // The action goes through the virtual setEditing(), so a tap also reaches a subclass
        // override, which has to call the base for the button to change.
        editButtonItem_->setAction([weak]() {
            if (auto me = weak.lock()) me->setEditing(!me->isEditing(), true);
        });
    }
    return editButtonItem_;
}

void ViewController::setLayoutGuides(Float top, Float bottom) {
    // Stored ahead of the early returns, so the guide lengths can be read even when no scroll view
    // is adjusted.
    topLayoutGuide_ = top;
    bottomLayoutGuide_ = bottom;
    if (!automaticallyAdjustsScrollViewInsets_ || !view_) return;
    auto scroll = std::dynamic_pointer_cast<ScrollView>(view_);
    if (!scroll && !view_->subviews().empty()) scroll = std::dynamic_pointer_cast<ScrollView>(view_->subviews().front());
    if (!scroll) return;
    // The amounts added earlier count only for the same scroll view. A different one has received
    // nothing yet and starts from zero.
    Float oldTop = 0, oldBottom = 0;
    if (adjustedScrollView_.lock() == scroll) {
        oldTop = adjustedTop_;
        oldBottom = adjustedBottom_;
    }
    if (oldTop == top && oldBottom == bottom) return;
    // Has to be read before the insets change, since it compares the offset with the old top
    // inset.
    const bool atTop = scroll->contentOffset().y == -scroll->contentInset().top;
    EdgeInsets insets = scroll->contentInset();
    // Only the difference is added, which keeps insets set by others. With an own inset of 10 and
    // a guide going from 20 to 64, the top inset goes from 30 to 74, and an offset of -30 moves to
    // -74.
    insets.top += top - oldTop;
    insets.bottom += bottom - oldBottom;
    EdgeInsets indicators = scroll->scrollIndicatorInsets();
    indicators.top += top - oldTop;
    indicators.bottom += bottom - oldBottom;
    scroll->setContentInset(insets);
    scroll->setScrollIndicatorInsets(indicators);
    if (atTop) scroll->setContentOffset({scroll->contentOffset().x, -insets.top});
    adjustedScrollView_ = scroll;
    adjustedTop_ = top;
    adjustedBottom_ = bottom;
}

void ViewController::setNeedsStatusBarAppearanceUpdate() { Application::shared().updateStatusBarAppearance(); }

// --- Containment ---

std::shared_ptr<ViewController> ViewController::parentViewController() const {
    return parent_ ? parent_->self() : nullptr;
}

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
    if (!child || child.get() == this || child->parent_ == this) return;
    // A cycle in the parent links would make each walk up the ancestors endless.
    for (const ViewController* p = parent_; p; p = p->parent_)
        if (p == child.get()) return;  // an ancestor cannot become a child
    if (child->parent_) child->removeFromParentViewController();
    // Runs before the links are made, so inside this hook the child has no parent yet.
    child->willMoveToParentViewController(this);
    children_.push_back(child);
    child->parent_ = this;
}

void ViewController::removeFromParentViewController() {
    if (!parent_) return;
    // The parent's list may hold the last reference, and the erase below would then destroy this
    // object in the middle of the method.
    auto keep = self();
    std::erase_if(parent_->children_, [this](const auto& c) { return c.get() == this; });
    parent_ = nullptr;
    didMoveToParentViewController(nullptr);
}

// Replaces the list only. No parent pointers change and no containment hooks run, so the caller
// pairs it with setParent() for entries that come or go.
void ViewController::setChildren(std::vector<std::shared_ptr<ViewController>> children) {
    children_ = std::move(children);
}

void ViewController::transitionFromViewController(const std::shared_ptr<ViewController>& from,
                                                  const std::shared_ptr<ViewController>& to, double duration,
                                                  AnimationOptions, const std::function<void()>& animations,
                                                  std::function<void(bool)> completion) {
    if (!from || !to || from == to || from->parent_ != this || to->parent_ != this) {
        platform::logWarning("transitionFromViewController: both controllers must be children of the container");
        return;
    }
    // The old view has to be in a superview, because that is where the new one goes.
    auto fromView = from->viewIfLoaded();
    auto superview = fromView ? fromView->superview() : nullptr;
    if (!superview) {
        platform::logWarning("transitionFromViewController: the view of the controller to replace is not shown");
        return;
    }
    const bool animated = duration > 0;
    const bool onScreen = appearance_ == AppearanceState::Appeared;
    {
        // The scope covers just the view moves, so that they do not add appearance calls to the
        // explicit ones. It is gone before the did- calls run.
        ManualAppearanceScope scope({from, to});
        if (onScreen) {
            from->beginAppearanceTransition(false, animated);
            to->beginAppearanceTransition(true, animated);
        }
        // The new view goes in before the old one leaves, as it needs the old one as its reference
        // for the position. Both are in the hierarchy while animations() runs.
        superview->insertSubviewAboveSubview(to->view(), fromView);
        if (animations) animations();
        fromView->removeFromSuperview();
    }
    // Holds both controllers strongly, so they survive the wait even if the container drops them.
    // onScreen is captured so that did- calls are sent only where will- calls were.
    auto finish = [from, to, onScreen, completion = std::move(completion)]() {
        if (onScreen) {
            from->endAppearanceTransition();
            to->endAppearanceTransition();
        }
        if (completion) completion(true);
    };
    if (animated)
        Motion::postAfter(duration, finish);
    else
        finish();
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    // The walk starts at the parent, so a navigation controller asking for its own gets an outer
    // one or nothing, not itself.
    for (const ViewController* p = parent_; p; p = p->parent_)
        if (auto nav = dynamic_cast<const NavigationController*>(p)) return nav->sharedAs<NavigationController>();
    return nullptr;
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const {
    for (const ViewController* p = parent_; p; p = p->parent_)
        if (auto tab = dynamic_cast<const TabBarController*>(p)) return tab->sharedAs<TabBarController>();
    return nullptr;
}

// --- Presentation ---

ViewController* ViewController::rootAncestor() {
    // Links are kept on the outermost controller only. For a screen in a navigation controller in
    // a tab bar controller, the tab bar controller is the one that presents and is presented.
    ViewController* c = this;
    while (c->parent_) c = c->parent_;
    return c;
}

const ViewController* ViewController::rootAncestor() const {
    const ViewController* c = this;
    while (c->parent_) c = c->parent_;
    return c;
}

std::shared_ptr<ViewController> ViewController::presentedViewController() const {
    return rootAncestor()->presented_;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
    const ViewController* root = rootAncestor();
    return root->presenting_ ? root->presenting_->self() : nullptr;
}

void ViewController::finishPendingPresentation() {
    // What presents this one first, so that the chain settles bottom-up.
    if (presenting_) presenting_->finishPendingPresentation();
    if (!pendingPresentation_) return;
    auto keep = self();
    // Moved out before it runs, so the step may schedule a new one without that being overwritten
    // or this one running twice.
    auto step = std::move(pendingPresentation_);
    pendingPresentation_ = nullptr;
    // Makes the timer already posted for this step find another token and do nothing.
    ++presentationToken_;
    step();
}

// Not animated, the step runs before this returns. Animated, it is stored and a timer is posted
// with the current token. If a presentation got token 1, finishing early makes it 2 and the next
// dismissal 3, so the first timer sees 3 and leaves the newer step alone.
void ViewController::schedulePresentationStep(bool animated, std::function<void()> finish) {
    if (!animated) {
        finish();
        return;
    }
    pendingPresentation_ = std::move(finish);
    const std::uint64_t token = ++presentationToken_;
    // The timer does not prolong the presenter's life. If the presenter goes away first, the
    // stored step goes with it and its completion is not called.
    std::weak_ptr<ViewController> weak = self();
    Motion::postAfter(kTransitionDuration, [weak, token]() {
        auto me = weak.lock();
        if (!me || me->presentationToken_ != token || !me->pendingPresentation_) return;
        auto step = std::move(me->pendingPresentation_);
        me->pendingPresentation_ = nullptr;
        step();
    });
}

void ViewController::presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                                           Completion completion) {
    if (!controller) {
        platform::logWarning("presentViewController: nothing to present");
        return;
    }
    ViewController* presenter = rootAncestor();
    auto presenterRef = presenter->self();
    if (!presenterRef) return;
    // A dismissal still running keeps presented_ set until its step runs, so without this a new
    // presentation started meanwhile would be refused.
    presenter->finishPendingPresentation();
    if (presenter->presented_) {
        platform::logWarning("presentViewController: " + presenter->className() + " already presents " +
                             presenter->presented_->className());
        return;
    }
    // A controller can have one place at a time: under a presenter or in a container. The last
    // test stops the presenter from presenting itself.
    if (controller->presenting_ || controller->parent_ || controller.get() == presenter) {
        platform::logWarning("presentViewController: " + controller->className() +
                             " is already presented or inside a container");
        return;
    }
    auto presenterView = presenter->viewIfLoaded();
    auto window = presenterView ? presenterView->window() : nullptr;
    if (!window) {
        platform::logWarning("presentViewController: the view of " + presenter->className() + " is not in a window");
        return;
    }

    auto view = controller->view();  // viewDidLoad first
    presenter->presented_ = controller;
    controller->presenting_ = presenter;
    controller->beingPresented_ = true;
    const bool covers = coversPresenter(controller->modalPresentationStyle_);
    // Read before the begin calls change the state, and reused by the closing step so that each
    // will- call gets its did- call.
    const bool onScreen = !window->isHidden() && isOnScreen(presenter->appearance_);
    {
        // Both views are about to move in or out of the window, and those moves must not add to
        // the begin calls made here.
        ManualAppearanceScope scope({presenterRef, controller});
        if (onScreen) {
            if (covers) presenter->beginAppearanceTransition(false, animated);
            controller->beginAppearanceTransition(true, animated);
        }
        view->setFrame(window->bounds());
        view->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
        // Goes directly above the presenter's view when that is a child of the window, so views
        // already above it stay on top; otherwise it goes on top of all.
        if (presenterView->superview() == window)
            window->insertSubviewAboveSubview(view, presenterView);
        else
            window->addSubview(view);
        // Comes after the insertion, which needs the presenter's view as its reference.
        if (covers) presenterView->removeFromSuperview();
    }
    // The step belongs to the presenter: it refers to it weakly.
    std::weak_ptr<ViewController> weakPresenter = presenterRef;
    // Weak as well, since the presenter's presented_ already owns the controller during the
    // transition.
    std::weak_ptr<ViewController> weakController = controller;
    presenter->schedulePresentationStep(
        animated, [weakPresenter, weakController, covers, onScreen, completion = std::move(completion)]() {
            auto presenter = weakPresenter.lock();
            auto controller = weakController.lock();
            if (controller) {
                controller->beingPresented_ = false;
                if (onScreen) {
                    if (covers && presenter) presenter->endAppearanceTransition();
                    controller->endAppearanceTransition();
                }
            }
            // Runs after the did- calls, and even when either controller is gone.
            if (completion) completion();
        });
}

void ViewController::dismissViewController(bool animated, Completion completion) {
    ViewController* root = rootAncestor();
    // What the root presents goes first; otherwise the root itself is dismissed by its presenter.
    // If A presents B and B presents C, then dismissing on A removes B and C, while on B or C it
    // removes only C.
    ViewController* presenter = root->presented_ ? root : root->presenting_;
    if (!presenter) {
        if (completion) completion();
        return;
    }
    auto presenterRef = presenter->self();
    if (!presenterRef) return;
    presenter->finishPendingPresentation();
    // The step just finished may have been a dismissal, which already cleared the link. That
    // counts as done, so the completion still runs.
    if (!presenter->presented_) {
        if (completion) completion();
        return;
    }
    // The dismissed one and everything presented above it, bottom to top.
    std::vector<std::shared_ptr<ViewController>> chain;
    for (auto c = presenter->presented_; c; c = c->presented_) {
        // Settled before the loop reads c->presented_, since a dismissal pending on c clears that
        // link and shortens the chain.
        c->finishPendingPresentation();
        chain.push_back(c);
    }
    auto target = chain.front();
    auto top = chain.back();
    const bool covers = coversPresenter(target->modalPresentationStyle_);
    auto topView = top->viewIfLoaded();
    auto window = topView ? topView->window() : nullptr;
    const bool onScreen = window && !window->isHidden() && isOnScreen(top->appearance_);
    target->beingDismissed_ = true;
    {
        // The presenter joins the scope because its view may come back into the window while the
        // others leave.
        std::vector<std::shared_ptr<ViewController>> managed = chain;
        managed.push_back(presenterRef);
        ManualAppearanceScope scope(std::move(managed));
        if (onScreen) {
            top->beginAppearanceTransition(false, animated);
            if (covers) presenter->beginAppearanceTransition(true, animated);
        }
        auto presenterView = presenter->viewIfLoaded();
        auto targetView = target->viewIfLoaded();
        // A presenter's view without a superview was taken out when it was covered. It returns
        // below the dismissed view, or at the bottom of the window when that view is itself
        // covered by a further presentation and not there.
        if (window && presenterView && !presenterView->superview()) {
            if (targetView && targetView->superview() == window)
                window->insertSubviewBelowSubview(presenterView, targetView);
            else
                window->insertSubview(presenterView, 0);
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            if (auto v = (*it)->viewIfLoaded()) v->removeFromSuperview();
    }
    std::weak_ptr<ViewController> weakPresenter = presenterRef;
    // The chain is captured strongly, so the dismissed controllers live until their closing calls
    // are made. The links stay in place until then too, so presentedViewController() still answers
    // during the transition.
    presenter->schedulePresentationStep(
        animated, [weakPresenter, chain, covers, onScreen, completion = std::move(completion)]() {
            auto presenterRef = weakPresenter.lock();
            // Cleared only if it still names the controller being dismissed.
            if (presenterRef && presenterRef->presented_ == chain.front()) presenterRef->presented_ = nullptr;
            for (auto& c : chain) {
                // The links are cut before the did- hooks and the completion, so either may
                // present again straight away.
                c->presenting_ = nullptr;
                c->presented_ = nullptr;
            }
            chain.front()->beingDismissed_ = false;
            if (onScreen) {
                chain.back()->endAppearanceTransition();
                if (covers && presenterRef) presenterRef->endAppearanceTransition();
            }
            if (completion) completion();
        });
}

// Running steps are finished first, so their did- calls and completions come before the chain is
// taken down.
void ViewController::tearDownPresentations() {
    finishPendingPresentation();
    std::vector<std::shared_ptr<ViewController>> chain;
    for (auto c = presented_; c; c = c->presented_) {
        c->finishPendingPresentation();
        chain.push_back(c);
    }
    if (chain.empty()) return;
    ManualAppearanceScope scope(chain);
    // From the top down, with begin and end back to back, so a controller on screen gets both
    // disappear calls before its view is removed. The local chain keeps them alive after
    // presented_ is cleared.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        auto& c = *it;
        if (isOnScreen(c->appearance_)) {
            c->beginAppearanceTransition(false, false);
            c->endAppearanceTransition();
        }
        if (auto v = c->viewIfLoaded()) v->removeFromSuperview();
    }
    presented_ = nullptr;
    for (auto& c : chain) {
        c->presenting_ = nullptr;
        c->presented_ = nullptr;
    }
}

// --- Responder ---

std::shared_ptr<Responder> ViewController::nextResponder() const {
    // A view that is not loaded or not in a superview falls through to the parent controller;
    // without a parent the responder chain ends here.
    if (view_)
        if (auto superview = view_->superview()) return superview;
    if (parent_) return parent_->self();
    return nullptr;
}

}  // namespace ui
