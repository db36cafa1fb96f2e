#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/bar_types.h"
#include "platform/ui/geometry.h"
#include "platform/ui/responder.h"
#include "platform/ui/view.h"

namespace ui {

class BarButtonItem;
class NavigationController;
class NavigationItem;
class TabBarController;
class TabBarItem;

enum class ModalPresentationStyle { FullScreen, PageSheet, FormSheet, CurrentContext, OverFullScreen, OverCurrentContext };
enum class ModalTransitionStyle { CoverVertical, FlipHorizontal, CrossDissolve, PartialCurl };

// Where a controller stands in its appearance cycle.
enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };

// Manages one screen's view: loads it lazily, tells subclasses when it comes
// on and goes off screen, and takes part in containment (navigation and tab
// bar controllers, custom containers) and modal presentation.
//
// View loading: view() loads the view the first time it is asked for:
// loadView() (which subclasses may override to build their own root view),
// then viewDidLoad(). A controller may be asked for its view inside its own
// constructor; the link from the view back to the controller (its next
// responder and layout calls) is made as soon as the controller is owned by
// a shared_ptr and the view is asked for again, which every container does.
//
// Appearance: viewWillAppear / viewDidAppear / viewWillDisappear /
// viewDidDisappear come in the platform's order. Containers and
// presentations call them explicitly around their transitions (see
// NavigationController and presentViewController); a controller whose view
// is added to or removed from a visible window outside such a transition
// (a child view added by a custom container, a window's root) gets them from
// the move itself. Each call comes once per transition: a controller that is
// already appearing or appeared gets no second viewWillAppear. A parent tells
// its will- calls before its children's, and its did- calls before theirs.
//
// Transitions take kTransitionDuration when animated: the end state (views
// in place, stacks and links updated) is applied at once and the did- calls
// and completions run after the duration on the main run loop's clock; not
// animated, everything runs inside the call. A new transition asked for
// while one is still running first finishes the running one at once.
//
// Held by shared_ptr; main thread only.
class ViewController : public Responder, public ViewControllerLink {
public:
    static constexpr double kTransitionDuration = 0.35;
    using Completion = std::function<void()>;

    ViewController();
    ~ViewController() override;

    // "ui::ViewController", "KQ_LoginViewController"…
    std::string className() const;

    // --- The view ---
    // Loads the view when needed (loadView, then viewDidLoad).
    std::shared_ptr<View> view();
    // The view if loaded, else empty; never loads.
    std::shared_ptr<View> viewIfLoaded() const { return view_; }
    bool isViewLoaded() const { return view_ != nullptr; }
    void loadViewIfNeeded() { (void)view(); }
    // Replaces the view without loading (viewDidLoad is not called); empty
    // unloads it, so that the next view() loads again.
    void setView(std::shared_ptr<View> view);
    // Builds the root view: by default a plain view the size of the screen,
    // resizing with its superview. An override sets its own with setView().
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void didReceiveMemoryWarning() {}

    // --- Appearance ---
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    // Around each layout pass of the view.
    void viewWillLayoutSubviews() override {}
    void viewDidLayoutSubviews() override {}

    AppearanceState appearanceState() const { return appearance_; }
    // While the controller is being presented / dismissed by a presentation,
    // or added to / removed from a parent (a push or a pop) until the
    // transition has finished.
    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }
    bool isMovingToParentViewController() const { return movingToParent_; }
    bool isMovingFromParentViewController() const { return movingFromParent_; }

    // For containers: starts (appearing or disappearing) and ends an
    // appearance transition of this controller, forwarding to the children
    // that are on screen with it. A begin that would repeat the current
    // direction does nothing; an end without a begin does nothing.
    void beginAppearanceTransition(bool isAppearing, bool animated);
    void endAppearanceTransition();
    // While a container moves the views of `controllers` itself and calls
    // their appearance methods explicitly, the moves must not call them too.
    class ManualAppearanceScope {
    public:
        explicit ManualAppearanceScope(std::vector<std::shared_ptr<ViewController>> controllers);
        ~ManualAppearanceScope();
        ManualAppearanceScope(const ManualAppearanceScope&) = delete;
        ManualAppearanceScope& operator=(const ManualAppearanceScope&) = delete;

    private:
        std::vector<std::shared_ptr<ViewController>> controllers_;
    };

    // --- Title and bar items ---
    const std::optional<std::string>& title() const { return title_; }
    // Also sets the navigation item's title and the tab bar item's title.
    virtual void setTitle(std::optional<std::string> title);
    // Created on first use.
    const std::shared_ptr<NavigationItem>& navigationItem();
    // Created on first use, titled with the controller's title.
    const std::shared_ptr<TabBarItem>& tabBarItem();
    void setTabBarItem(std::shared_ptr<TabBarItem> item);
    // Shown by the navigation controller's tool bar while this is on top.
    const std::vector<std::shared_ptr<BarButtonItem>>& toolbarItems() const { return toolbarItems_; }
    void setToolbarItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
    bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
    void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBarWhenPushed_ = hides; }

    bool isEditing() const { return editing_; }
    // The edit button item follows it ("Edit" / "Done").
    virtual void setEditing(bool editing, bool animated);
    // A bar button item that toggles editing.
    std::shared_ptr<BarButtonItem> editButtonItem();

    // --- Layout under bars ---
    RectEdge edgesForExtendedLayout() const { return edgesForExtendedLayout_; }
    void setEdgesForExtendedLayout(RectEdge edges) { edgesForExtendedLayout_ = edges; }
    bool extendedLayoutIncludesOpaqueBars() const { return extendedLayoutIncludesOpaqueBars_; }
    void setExtendedLayoutIncludesOpaqueBars(bool includes) { extendedLayoutIncludesOpaqueBars_ = includes; }
    bool automaticallyAdjustsScrollViewInsets() const { return automaticallyAdjustsScrollViewInsets_; }
    void setAutomaticallyAdjustsScrollViewInsets(bool adjusts) { automaticallyAdjustsScrollViewInsets_ = adjusts; }
    // How far the bars (and the status bar) cover the view from its top and
    // its bottom, as the container last laid it out.
    Float topLayoutGuideLength() const { return topLayoutGuide_; }
    Float bottomLayoutGuideLength() const { return bottomLayoutGuide_; }
    // For containers. With automaticallyAdjustsScrollViewInsets, a scroll
    // view that is the view (or its first subview) gets the covered lengths
    // added to its content and indicator insets (replacing the amounts added
    // before), and content scrolled to the old top edge stays at the new one.
    void setLayoutGuides(Float top, Float bottom);
    Size preferredContentSize() const { return preferredContentSize_; }
    void setPreferredContentSize(Size size) { preferredContentSize_ = size; }

    // --- Status bar ---
    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
    virtual bool prefersStatusBarHidden() const { return false; }
    // The child whose preferences count instead (containers answer their
    // shown child).
    virtual std::shared_ptr<ViewController> childViewControllerForStatusBarStyle() const { return nullptr; }
    virtual std::shared_ptr<ViewController> childViewControllerForStatusBarHidden() const { return nullptr; }
    // Asks the application to take the status bar's look from the
    // controllers on screen, when the application lets controllers decide
    // it (Application::viewControllerBasedStatusBarAppearance).
    void setNeedsStatusBarAppearanceUpdate();

    // --- Containment ---
    std::shared_ptr<ViewController> parentViewController() const;
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
    // Calls willMoveToParentViewController(this) on the child; the caller
    // adds the child's view and then calls child->didMoveToParentViewController(this).
    // A child of another parent is taken from it first. Nothing for an
    // empty child, this controller itself or a child already here.
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    // Calls didMoveToParentViewController(nullptr); the caller calls
    // willMoveToParentViewController(nullptr) before and removes the view.
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController* /*parent*/) {}
    virtual void didMoveToParentViewController(ViewController* /*parent*/) {}
    // Swaps two children's views (from's view is replaced by to's at its
    // place) with their appearance calls: from disappears and to appears;
    // `animations` runs at once, the did- calls and `completion(true)` after
    // `duration` (0: at once).
    void transitionFromViewController(const std::shared_ptr<ViewController>& from,
                                      const std::shared_ptr<ViewController>& to, double duration,
                                      AnimationOptions options, const std::function<void()>& animations,
                                      std::function<void(bool finished)> completion = {});
    // Whether a parent forwards its appearance calls to this controller's
    // children automatically.
    virtual bool shouldAutomaticallyForwardAppearanceMethods() const { return true; }

    // The nearest navigation / tab bar controller among the ancestors (the
    // parent, its parent…); a presenter is not an ancestor.
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<TabBarController> tabBarController() const;

    // --- Presentation ---
    // Presents `controller` over the screen. The presentation is made by the
    // outermost ancestor of this controller (its presentingViewController).
    // Full-screen styles: the presenter disappears (will at once, did after
    // the transition) and its view leaves the window; the over-full-screen
    // styles keep it on screen and send it nothing. Order: the presented
    // controller's viewDidLoad (when first loaded), presenter's
    // viewWillDisappear, presented viewWillAppear, then after the
    // transition presenter viewDidDisappear, presented viewDidAppear, then
    // `completion`. Refused (with a warning log, no completion) when the
    // controller is empty, already presented or in a container, when the
    // presenter already presents another controller, or when the presenter's
    // view is not in a window.
    void presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                               Completion completion = {});
    // Dismisses what this controller (or its outermost ancestor) presented,
    // with everything presented above that; called on a presented
    // controller with nothing presented above it, dismisses that controller
    // itself. The order is the reverse of presenting; `completion` runs
    // after the transition. With nothing to dismiss the completion runs at
    // once.
    void dismissViewController(bool animated, Completion completion = {});
    // What this controller or its outermost ancestor presented.
    std::shared_ptr<ViewController> presentedViewController() const;
    // The controller that presented this one (or its outermost ancestor).
    std::shared_ptr<ViewController> presentingViewController() const;
    ModalPresentationStyle modalPresentationStyle() const { return modalPresentationStyle_; }
    void setModalPresentationStyle(ModalPresentationStyle style) { modalPresentationStyle_ = style; }
    ModalTransitionStyle modalTransitionStyle() const { return modalTransitionStyle_; }
    void setModalTransitionStyle(ModalTransitionStyle style) { modalTransitionStyle_ = style; }
    // Finishes a running presentation or dismissal of this controller at
    // once (their did- calls and completions run now).
    void finishPendingPresentation();

    // --- Responder ---
    // The view's superview (the window for a window's root), else the
    // parent controller.
    std::shared_ptr<Responder> nextResponder() const override;

    // The controller's own view when it is one (a view's viewController()).
    static std::shared_ptr<ViewController> forView(const View* view);

    // --- View link (called by the view) ---
    void viewWillMoveToWindow(View* newWindow) override;
    void viewDidMoveToWindow() override;

protected:
    std::shared_ptr<ViewController> self() const { return sharedAs<ViewController>(); }
    // The children whose appearance follows this controller's: by default
    // every child whose view is inside this controller's view.
    virtual std::vector<std::shared_ptr<ViewController>> childrenForAppearanceForwarding() const;
    // Containers: a child's bar preferences changed (hidesBottomBarWhenPushed
    // of a stack, tool bar items).
    virtual void childToolbarItemsDidChange(ViewController& /*child*/, bool /*animated*/) {}

    // Containers that keep children in an order of their own (a navigation
    // stack) set the list directly; every entry's parent must be this.
    void setChildren(std::vector<std::shared_ptr<ViewController>> children);
    static void setParent(ViewController& child, ViewController* parent) { child.parent_ = parent; }
    static void setMovingToParent(ViewController& child, bool moving) { child.movingToParent_ = moving; }
    static void setMovingFromParent(ViewController& child, bool moving) { child.movingFromParent_ = moving; }

private:
    friend class ManualAppearanceScope;
    friend class Window;

    void installViewLink();
    bool appearanceDrivenFromAbove() const;
    // The outermost ancestor (the one that presents and is presented).
    ViewController* rootAncestor();
    const ViewController* rootAncestor() const;
    // Runs `finish` after the transition (at once when not animated) as
    // this presenter's pending presentation step.
    void schedulePresentationStep(bool animated, std::function<void()> finish);
    // Ends the presentation links of this (presenting) controller's chain
    // without transitions, for a window that lets go of its root.
    void tearDownPresentations();

    std::shared_ptr<View> view_;
    bool viewLinkInstalled_ = false;
    bool loadingView_ = false;

    AppearanceState appearance_ = AppearanceState::Disappeared;
    bool appearanceAnimated_ = false;
    int manualAppearance_ = 0;
    bool automaticTransition_ = false;
    bool beingPresented_ = false;
    bool beingDismissed_ = false;
    bool movingToParent_ = false;
    bool movingFromParent_ = false;

    std::optional<std::string> title_;
    std::shared_ptr<NavigationItem> navigationItem_;
    std::shared_ptr<TabBarItem> tabBarItem_;
    std::vector<std::shared_ptr<BarButtonItem>> toolbarItems_;
    std::shared_ptr<BarButtonItem> editButtonItem_;
    bool hidesBottomBarWhenPushed_ = false;
    bool editing_ = false;

    RectEdge edgesForExtendedLayout_ = RectEdge::All;
    bool extendedLayoutIncludesOpaqueBars_ = false;
    bool automaticallyAdjustsScrollViewInsets_ = true;
    Float topLayoutGuide_ = 0;
    Float bottomLayoutGuide_ = 0;
    // What setLayoutGuides added to the scroll view's insets.
    std::weak_ptr<View> adjustedScrollView_;
    Float adjustedTop_ = 0;
    Float adjustedBottom_ = 0;
    Size preferredContentSize_;

    ViewController* parent_ = nullptr;
    std::vector<std::shared_ptr<ViewController>> children_;

    // Presentation: the presenter owns what it presents.
    std::shared_ptr<ViewController> presented_;
    ViewController* presenting_ = nullptr;
    ModalPresentationStyle modalPresentationStyle_ = ModalPresentationStyle::FullScreen;
    ModalTransitionStyle modalTransitionStyle_ = ModalTransitionStyle::CoverVertical;
    // A running presentation or dismissal of what this controller presents,
    // finished early by finishPendingPresentation or by its timer (token).
    std::function<void()> pendingPresentation_;
    std::uint64_t presentationToken_ = 0;
};

}  // namespace ui
