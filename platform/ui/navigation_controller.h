#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/view_controller.h"

namespace ui {

class NavigationController;

class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    // Before the controller comes on top: after its viewDidLoad, before the
    // appearance calls of the transition.
    virtual void navigationControllerWillShowViewController(NavigationController& /*navigation*/,
                                                            ViewController& /*controller*/, bool /*animated*/) {}
    // After the transition, after the controller's viewDidAppear.
    virtual void navigationControllerDidShowViewController(NavigationController& /*navigation*/,
                                                           ViewController& /*controller*/, bool /*animated*/) {}
};

// A stack of controllers of which the top one is shown under a navigation
// bar (and over an optional tool bar).
//
// Push B over A (with the navigation controller on screen):
//   B.willMoveToParentViewController(nav), B.viewDidLoad (if not loaded),
//   delegate willShow(B), A.viewWillDisappear, B.viewWillAppear,
//   — after kTransitionDuration when animated, at once otherwise —
//   A.viewDidDisappear, B.viewDidAppear, B.didMoveToParentViewController(nav),
//   delegate didShow(B).
// Pop B off A:
//   B.willMoveToParentViewController(nullptr), delegate willShow(A),
//   B.viewWillDisappear, A.viewWillAppear, — after the transition —
//   (B's navigationController() is empty from here) B.viewDidDisappear,
//   A.viewDidAppear, B.didMoveToParentViewController(nullptr), delegate didShow(A).
// The stack (viewControllers()), the bar's items and the views change at
// once; a popped controller's view leaves at once. Controllers popped from
// below the top in one go (popToRoot…) get only their parent calls. A stack
// changed while the navigation controller is off screen changes without
// appearance calls; the top one appears with the navigation controller.
//
// The top controller's view fills the area between the bars, or reaches
// under a bar when the controller's edgesForExtendedLayout include that edge
// and the bar is translucent (or extendedLayoutIncludesOpaqueBars); with the
// bar hidden it starts at the top.
class NavigationController : public ViewController, public NavigationBarDelegate, public GestureRecognizerDelegate {
public:
    // How far from the left edge a drag must start to pop.
    static constexpr Float kInteractivePopEdge = 20;

    NavigationController();
    explicit NavigationController(std::shared_ptr<ViewController> root);
    ~NavigationController() override;

    // --- The stack ---
    // Pushing a controller that is already in the stack, or a navigation
    // controller, does nothing (with a warning log).
    virtual void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    // The popped controller; nothing when only the root is left.
    virtual std::shared_ptr<ViewController> popViewController(bool animated);
    // The popped controllers, bottom to top; nothing when `controller` is not
    // in the stack or is the top.
    virtual std::vector<std::shared_ptr<ViewController>> popToViewController(const std::shared_ptr<ViewController>& controller,
                                                                              bool animated);
    virtual std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return childViewControllers(); }
    // Replaces the stack (duplicates and empty entries dropped; an empty list
    // is ignored). The top changes with one transition, as a push when the
    // new top was not in the stack, as a pop otherwise.
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
    std::shared_ptr<ViewController> topViewController() const;
    // The controller presented over the top one, else the top one.
    std::shared_ptr<ViewController> visibleViewController() const;
    bool isTransitioning() const { return static_cast<bool>(pendingTransition_); }
    // Finishes a running push or pop at once.
    void finishPendingTransition();

    // --- Bars ---
    const std::shared_ptr<NavigationBar>& navigationBar() const { return navigationBar_; }
    bool isNavigationBarHidden() const { return navigationBarHidden_; }
    // The end state at once, animated or not.
    void setNavigationBarHidden(bool hidden, bool animated = false);
    const std::shared_ptr<Toolbar>& toolbar() const { return toolbar_; }
    // Hidden by default.
    bool isToolbarHidden() const { return toolbarHidden_; }
    void setToolbarHidden(bool hidden, bool animated = false);

    // A drag from the left edge pops the top controller (when enabled, the
    // stack has more than one controller and no transition runs).
    const std::shared_ptr<PanGestureRecognizer>& interactivePopGestureRecognizer() const { return popRecognizer_; }

    std::shared_ptr<NavigationControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<NavigationControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    // Places the bars and the top view (done after every change; the view's
    // layout passes do it too).
    void layoutContent();
    // Whether a tab bar controller's bar should hide for this stack: some
    // controller in it hides the bottom bar when pushed.
    bool hidesBottomBarForStack() const;

    // --- ViewController ---
    void loadView() override;
    std::shared_ptr<ViewController> childViewControllerForStatusBarStyle() const override { return topViewController(); }
    std::shared_ptr<ViewController> childViewControllerForStatusBarHidden() const override { return topViewController(); }

    // --- NavigationBarDelegate ---
    bool navigationBarShouldPopItem(NavigationBar& bar, NavigationItem& item) override;

    // --- GestureRecognizerDelegate ---
    bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;

protected:
    std::vector<std::shared_ptr<ViewController>> childrenForAppearanceForwarding() const override;
    void childToolbarItemsDidChange(ViewController& child, bool animated) override;

private:
    enum class Direction { Push, Pop };
    // Every stack change goes through here.
    void changeStack(std::vector<std::shared_ptr<ViewController>> stack, bool animated, Direction direction);
    void syncBarItems(bool animated);
    void syncToolbarItems(bool animated);
    void installTopView();
    // Delegates and the pop gesture's action, once owned by a shared_ptr.
    void wire();
    void handlePopGesture(PanGestureRecognizer& recognizer);
    void notifyTabBarController();
    std::shared_ptr<NavigationController> selfNav() const { return sharedAs<NavigationController>(); }

    std::shared_ptr<NavigationBar> navigationBar_;
    std::shared_ptr<Toolbar> toolbar_;
    std::shared_ptr<View> containerView_;
    std::shared_ptr<PanGestureRecognizer> popRecognizer_;
    bool navigationBarHidden_ = false;
    bool toolbarHidden_ = true;
    bool wired_ = false;
    std::weak_ptr<NavigationControllerDelegate> delegate_;
    std::function<void()> pendingTransition_;
    std::uint64_t transitionToken_ = 0;
};

}  // namespace ui
