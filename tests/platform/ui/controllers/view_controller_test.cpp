/*
 * Tests the base view controller: loading its view, titles, presenting and dismissing, child
 * controllers, and its place as the root of a window. Most tests compare the shared log with the
 * full expected order of calls, so an extra or missing call fails as surely as a wrong order.
 * Completions are often logged there too, which fixes their place after the appearance calls.
 * Animated cases advance the clock to separate what happens at once from what waits for the end of
 * the transition. Small controllers declared at the top cover custom, early and layout behaviour.
 */
#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/tab_bar.h"
#include "platform/ui/text_field.h"
#include "tests/platform/ui/controllers/controllers_fixture.h"

using namespace uitest;

namespace {

// Builds its own root view and counts how often it was asked to.
class CustomViewController : public ui::ViewController {
public:
    int loads = 0;
    int didLoads = 0;
    std::shared_ptr<ui::View> built;
    void loadView() override {
        ++loads;
        built = std::make_shared<ui::View>(ui::Rect{0, 0, 100, 100});
        // Hands over the view with setView(). Asking for view() in here would start loading again
        // before there is a view to return. The built member lets a test check that this very
        // object is used.
        setView(built);
    }
    void viewDidLoad() override { ++didLoads; }
};

// Loads its view while it is being constructed, as some screens do.
class EagerController : public ui::ViewController {
public:
    // While the constructor runs, no shared pointer owns the object yet, so a link from the view
    // back to an owned controller cannot be complete at this point.
    EagerController() { loadViewIfNeeded(); }
};

// Logs the layout passes of its view.
class LayoutController : public ui::ViewController {
public:
    std::vector<std::string> passes;
    void viewWillLayoutSubviews() override { passes.push_back("will"); }
    void viewDidLayoutSubviews() override { passes.push_back("did"); }
};

class ViewControllerTest : public ControllersTest {};

TEST_F(ViewControllerTest, LayoutPassesOfTheViewReachTheController) {
    auto vc = std::make_shared<LayoutController>();
    auto view = vc->view();
    view->layoutIfNeeded();
    // One layout pass calls the controller twice, once before and once after the subviews are laid
    // out.
    EXPECT_EQ(vc->passes, (std::vector<std::string>{"will", "did"}));
    view->layoutIfNeeded();  // nothing to do
    EXPECT_EQ(vc->passes.size(), 2u);
    // A new size makes the layout out of date, so the next call runs a second pass and the count
    // goes from 2 to 4.
    view->setFrame({0, 0, 100, 100});
    view->layoutIfNeeded();
    EXPECT_EQ(vc->passes.size(), 4u);
}

TEST_F(ViewControllerTest, LoadsItsViewLazilyAndOnce) {
    auto vc = std::make_shared<CustomViewController>();
    EXPECT_FALSE(vc->isViewLoaded());
    EXPECT_EQ(vc->viewIfLoaded(), nullptr);
    EXPECT_EQ(vc->loads, 0);

    auto view = vc->view();
    EXPECT_TRUE(vc->isViewLoaded());
    EXPECT_EQ(view, vc->built);
    // Further requests return the loaded view, so both counters stay at 1.
    vc->view();
    vc->loadViewIfNeeded();
    EXPECT_EQ(vc->loads, 1);
    EXPECT_EQ(vc->didLoads, 1);
    // The view leads to its controller.
    EXPECT_EQ(ui::ViewController::forView(view.get()), vc);
    EXPECT_EQ(view->nextResponder(), vc);

    // Unloading makes the next request load again.
    vc->setView(nullptr);
    EXPECT_FALSE(vc->isViewLoaded());
    vc->view();
    EXPECT_EQ(vc->loads, 2);
    EXPECT_EQ(vc->didLoads, 2);
}

TEST_F(ViewControllerTest, DefaultViewFillsTheScreenAndLinksBack) {
    auto vc = controller("A");
    auto view = vc->view();
    EXPECT_EQ(view->frame(), ui::Screen::main().bounds());
    EXPECT_EQ(log->take(), (Calls{"A.viewDidLoad"}));
    EXPECT_EQ(ui::ViewController::forView(view.get()), vc);
}

TEST_F(ViewControllerTest, ViewLoadedInsideTheConstructorIsLinkedOnceOwned) {
    auto vc = std::make_shared<EagerController>();
    ASSERT_TRUE(vc->isViewLoaded());
    // The controller is owned by a shared pointer by now. Once it has been shown, the view must
    // lead back to it just as if it had been loaded later.
    auto window = showInWindow(vc);
    EXPECT_EQ(ui::ViewController::forView(vc->view().get()), vc);
    EXPECT_EQ(vc->appearanceState(), ui::AppearanceState::Appeared);
}

TEST_F(ViewControllerTest, TitleGoesToTheNavigationAndTabItems) {
    auto vc = controller("A");
    // Fetched before the title is set, so an item that already exists has to be updated by the
    // title too.
    auto tabItem = vc->tabBarItem();
    vc->setTitle(std::string("首页"));
    EXPECT_EQ(vc->title(), "首页");
    EXPECT_EQ(vc->navigationItem()->title(), "首页");
    EXPECT_EQ(tabItem->title(), "首页");
}

struct PresentCase {
    bool animated;
};

class PresentationOrder : public ViewControllerTest, public ::testing::WithParamInterface<PresentCase> {};

// Runs animated and not animated, with the same calls in the same order. Only the moment of the
// second half differs.
TEST_P(PresentationOrder, PresentAndDismissCallInThePlatformOrder) {
    const bool animated = GetParam().animated;
    auto a = controller("A");
    auto window = showInWindow(a);
    auto b = controller("B");
    log->take();

    // The completion writes to the log as well, so its place after both did-calls is checked along
    // with them.
    a->presentViewController(b, animated, [this] { log->add("presented"); });
    const Calls started{"B.viewDidLoad", "A.viewWillDisappear", "B.viewWillAppear"};
    const Calls finished{"A.viewDidDisappear", "B.viewDidAppear", "presented"};
    if (animated) {
        EXPECT_EQ(log->take(), started);
        EXPECT_TRUE(b->isBeingPresented());
        // Nothing may be logged up to 0.01 before the end. The following 0.02 cross that end and
        // bring the second half.
        advance(ui::ViewController::kTransitionDuration - 0.01);
        EXPECT_TRUE(log->calls.empty());
        advance(0.02);
        EXPECT_EQ(log->take(), finished);
    } else {
        Calls all = started;
        all.insert(all.end(), finished.begin(), finished.end());
        EXPECT_EQ(log->take(), all);
    }
    EXPECT_FALSE(b->isBeingPresented());
    EXPECT_EQ(a->presentedViewController(), b);
    EXPECT_EQ(b->presentingViewController(), a);
    // The presented view covers the window; the presenter's view left it.
    EXPECT_EQ(b->view()->superview(), window);
    EXPECT_EQ(a->view()->superview(), nullptr);

    // Called on the presented controller itself, which ends its own presentation. The presenter
    // need not be involved by the caller.
    b->dismissViewController(animated, [this] { log->add("dismissed"); });
    const Calls dismissStarted{"B.viewWillDisappear", "A.viewWillAppear"};
    const Calls dismissFinished{"B.viewDidDisappear", "A.viewDidAppear", "dismissed"};
    if (animated) {
        EXPECT_EQ(log->take(), dismissStarted);
        EXPECT_EQ(a->view()->superview(), window);  // back at once
        advance(ui::ViewController::kTransitionDuration - 0.01);
        EXPECT_TRUE(log->calls.empty());
        EXPECT_EQ(a->presentedViewController(), b);  // until the transition ends
        advance(0.02);
        EXPECT_EQ(log->take(), dismissFinished);
    } else {
        // Without animation the dismissal is over when the call returns, so both halves are in the
        // log together.
        Calls all = dismissStarted;
        all.insert(all.end(), dismissFinished.begin(), dismissFinished.end());
        EXPECT_EQ(log->take(), all);
    }
    EXPECT_EQ(a->presentedViewController(), nullptr);
    EXPECT_EQ(b->presentingViewController(), nullptr);
    EXPECT_EQ(b->view()->superview(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(AnimatedOrNot, PresentationOrder, ::testing::Values(PresentCase{true}, PresentCase{false}),
                         [](const auto& info) { return info.param.animated ? "Animated" : "NotAnimated"; });

TEST_F(ViewControllerTest, PresentingFromAChildGoesThroughTheOutermostController) {
    auto a = controller("A");
    auto nav = std::make_shared<ui::NavigationController>(a);
    auto window = showInWindow(nav);
    auto b = controller("B");
    a->presentViewController(b, false);
    // A is inside nav, so nav becomes the presenter even though A was asked. Both still name B as
    // what they present, which lets the code in A work without knowing about its parent.
    EXPECT_EQ(b->presentingViewController(), nav);
    EXPECT_EQ(nav->presentedViewController(), b);
    EXPECT_EQ(a->presentedViewController(), b);
    // The visible controller takes presentations into account and is B, while A is still the one
    // in the stack.
    EXPECT_EQ(nav->visibleViewController(), b);
    // A was not presented over directly, but its view went off screen with nav's, so its
    // appearance state follows.
    EXPECT_EQ(a->appearanceState(), ui::AppearanceState::Disappeared);

    // From the child, dismissing ends what the outermost one presented.
    a->dismissViewController(false);
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_EQ(a->appearanceState(), ui::AppearanceState::Appeared);
}

TEST_F(ViewControllerTest, DismissingLowerInAStackEndsEverythingAbove) {
    auto a = controller("A");
    auto window = showInWindow(a);
    auto b = controller("B");
    auto c = controller("C");
    a->presentViewController(b, false);
    b->presentViewController(c, false);
    log->take();

    // Called on the lowest of three, this ends both presentations in one step and runs the
    // completion once.
    a->dismissViewController(false, [this] { log->add("done"); });
    // Only the one on screen disappears.
    EXPECT_EQ(log->take(), (Calls{"C.viewWillDisappear", "A.viewWillAppear", "C.viewDidDisappear",
                                  "A.viewDidAppear", "done"}));
    EXPECT_EQ(a->presentedViewController(), nullptr);
    EXPECT_EQ(b->presentedViewController(), nullptr);
    // The first subview is the one furthest back, so A's view is in the window again at the
    // bottom.
    EXPECT_EQ(window->subviews().front(), a->view());
}

TEST_F(ViewControllerTest, OverFullScreenKeepsThePresenterOnScreen) {
    auto a = controller("A");
    auto window = showInWindow(a);
    auto b = controller("B");
    b->setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
    log->take();
    a->presentViewController(b, false);
    // A gets no calls at all, because its view stays in the window behind B. The dismissal is just
    // as quiet for A, which never left the screen.
    EXPECT_EQ(log->take(), (Calls{"B.viewDidLoad", "B.viewWillAppear", "B.viewDidAppear"}));
    EXPECT_EQ(a->view()->superview(), window);
    b->dismissViewController(false);
    EXPECT_EQ(log->take(), (Calls{"B.viewWillDisappear", "B.viewDidDisappear"}));
}

TEST_F(ViewControllerTest, RefusedPresentationsRunNoCompletion) {
    auto quiet = platform::silenceLog();
    auto a = controller("A");
    // One flag serves all three refusals. It must stay false throughout, as a refused request
    // drops its completion and does not run it.
    bool ran = false;
    // Not in a window.
    a->presentViewController(controller("B"), false, [&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_EQ(a->presentedViewController(), nullptr);

    auto window = showInWindow(a);
    auto b = controller("B");
    a->presentViewController(b, false);
    // Already presenting.
    a->presentViewController(controller("C"), false, [&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_EQ(a->presentedViewController(), b);
    // Presenting what is already presented.
    b->presentViewController(b, false, [&] { ran = true; });
    EXPECT_FALSE(ran);
}

TEST_F(ViewControllerTest, PresentingDuringADismissalFinishesTheDismissalFirst) {
    auto a = controller("A");
    auto window = showInWindow(a);
    auto b = controller("B");
    a->presentViewController(b, false);
    log->take();
    b->dismissViewController(true, [this] { log->add("dismissed"); });
    auto c = controller("C");
    // The animated dismissal of B is still running when this request arrives. It is brought to its
    // end first, so A is free to present again.
    a->presentViewController(c, true, [this] { log->add("presented"); });
    // The dismissal ends with its own completion before C is even loaded. A therefore appears
    // fully before it is told to disappear again.
    EXPECT_EQ(log->take(), (Calls{"B.viewWillDisappear", "A.viewWillAppear", "B.viewDidDisappear",
                                  "A.viewDidAppear", "dismissed", "C.viewDidLoad", "A.viewWillDisappear",
                                  "C.viewWillAppear"}));
    advance(ui::ViewController::kTransitionDuration);
    EXPECT_EQ(log->take(), (Calls{"A.viewDidDisappear", "C.viewDidAppear", "presented"}));
    EXPECT_EQ(a->presentedViewController(), c);
}

TEST_F(ViewControllerTest, DismissWithNothingPresentedRunsTheCompletionAtOnce) {
    auto a = controller("A");
    auto window = showInWindow(a);
    bool ran = false;
    // Animation is requested, but there is nothing to animate. The completion runs before the call
    // returns, so code that waits for it is not left hanging.
    a->dismissViewController(true, [&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST_F(ViewControllerTest, ChildViewsAddedOnScreenAppearAndGoWithTheirMoves) {
    auto parent = controller("P");
    auto window = showInWindow(parent);
    auto child = controller("C", true);
    log->take();

    // Adding the child makes the willMoveTo call by itself. The matching didMoveTo is left to the
    // caller, who makes it below once the view is in place.
    parent->addChildViewController(child);
    // The parent is already on screen, so adding the view loads the child and makes it appear at
    // once, between the two move calls.
    parent->view()->addSubview(child->view());
    child->didMoveToParentViewController(parent.get());
    EXPECT_EQ(log->take(), (Calls{"C.willMoveTo(parent)", "C.viewDidLoad", "C.viewWillAppear", "C.viewDidAppear",
                                  "C.didMoveTo(parent)"}));
    EXPECT_EQ(child->parentViewController(), parent);
    ASSERT_EQ(parent->childViewControllers().size(), 1u);

    // Hiding the window takes the parent and its child off screen.
    window->setHidden(true);
    // Both controllers get the first call before either gets the second, and the parent goes
    // before the child each time.
    EXPECT_EQ(log->take(), (Calls{"P.viewWillDisappear", "C.viewWillDisappear", "P.viewDidDisappear",
                                  "C.viewDidDisappear"}));
    window->setHidden(false);
    EXPECT_EQ(log->take(),
              (Calls{"P.viewWillAppear", "C.viewWillAppear", "P.viewDidAppear", "C.viewDidAppear"}));

    // Removal is the reverse of adding: the caller announces the move with null, and
    // removeFromParentViewController() makes the closing didMoveTo itself. The view is taken out
    // between the two, which causes the disappearance calls.
    child->willMoveToParentViewController(nullptr);
    child->view()->removeFromSuperview();
    child->removeFromParentViewController();
    EXPECT_EQ(log->take(), (Calls{"C.willMoveTo(none)", "C.viewWillDisappear", "C.viewDidDisappear",
                                  "C.didMoveTo(none)"}));
    EXPECT_TRUE(parent->childViewControllers().empty());
}

TEST_F(ViewControllerTest, TransitionBetweenChildrenSwapsViewsWithAppearanceCalls) {
    auto parent = controller("P");
    auto window = showInWindow(parent);
    auto first = controller("X");
    auto second = controller("Y");
    parent->addChildViewController(first);
    parent->view()->addSubview(first->view());
    parent->addChildViewController(second);
    // Loaded ahead of time so that its viewDidLoad is dropped by the take() below and the
    // transition's log holds appearance calls alone.
    second->loadViewIfNeeded();
    log->take();

    bool finished = false;
    parent->transitionFromViewController(first, second, 0.3, ui::AnimationOptions::None, {},
                                         [&](bool done) { finished = done; });
    EXPECT_EQ(log->take(), (Calls{"X.viewWillDisappear", "Y.viewWillAppear"}));
    // The views are swapped as soon as the transition starts. The did-calls and the completion
    // wait for the 0.3 seconds to pass.
    EXPECT_EQ(second->view()->superview(), parent->view());
    EXPECT_EQ(first->view()->superview(), nullptr);
    advance(0.3);
    EXPECT_EQ(log->take(), (Calls{"X.viewDidDisappear", "Y.viewDidAppear"}));
    EXPECT_TRUE(finished);
}

TEST_F(ViewControllerTest, SettingAnotherRootReplacesTheViewTree) {
    auto a = controller("A");
    auto window = showInWindow(a);
    auto presented = controller("P");
    a->presentViewController(presented, false);
    // An overlay that should outlive the change of root. The test never advances time, so its five
    // seconds do not run out.
    auto toast = ui::Toast::show("提示", window, 5);
    log->take();

    auto b = controller("B");
    window->setRootViewController(b);
    // What the old root presented goes with it.
    EXPECT_EQ(log->take(), (Calls{"P.viewWillDisappear", "P.viewDidDisappear", "B.viewDidLoad", "B.viewWillAppear",
                                  "B.viewDidAppear"}));
    EXPECT_EQ(window->rootViewController(), b);
    EXPECT_EQ(a->presentedViewController(), nullptr);
    EXPECT_EQ(presented->presentingViewController(), nullptr);
    EXPECT_EQ(presented->view()->superview(), nullptr);
    EXPECT_EQ(a->view()->superview(), nullptr);
    // The new root lies behind the overlays and fills the window.
    EXPECT_EQ(window->subviews().front(), b->view());
    EXPECT_EQ(window->subviews().back(), toast);
    EXPECT_EQ(b->view()->frame(), window->bounds());
    EXPECT_EQ(window->subviews().front()->nextResponder(), b);

    window->setRootViewController(a);
    // Here both roots are present for the change and their calls alternate. A kept its view from
    // before, so there is no viewDidLoad.
    EXPECT_EQ(log->take(), (Calls{"B.viewWillDisappear", "A.viewWillAppear", "B.viewDidDisappear", "A.viewDidAppear"}));
    EXPECT_EQ(b->view()->superview(), nullptr);
    window->setRootViewController(a);  // the same root again changes nothing
    EXPECT_TRUE(log->calls.empty());

    // A hidden window shows its root's appearance only when shown.
    auto hidden = std::make_shared<ui::Window>();
    // The window has not been shown yet, so the new root gets no appearance calls until
    // makeKeyAndVisible(). B's view was loaded earlier, so no loading is logged then either.
    hidden->setRootViewController(b);
    EXPECT_TRUE(log->calls.empty());
    hidden->makeKeyAndVisible();
    EXPECT_EQ(log->take(), (Calls{"B.viewWillAppear", "B.viewDidAppear"}));
}

TEST_F(ViewControllerTest, EndEditingWorksAcrossPresentAndDismiss) {
    auto a = controller("A");
    auto window = showInWindow(a);
    auto field = std::make_shared<ui::TextField>(ui::Rect{10, 100, 200, 30});
    a->view()->addSubview(field);

    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(ui::Keyboard::shared().isVisible());
    EXPECT_TRUE(a->view()->endEditing(true));
    EXPECT_FALSE(field->isFirstResponder());

    // Presenting over a field being edited takes the keyboard away with it.
    ASSERT_TRUE(field->becomeFirstResponder());
    auto b = controller("B");
    auto other = std::make_shared<ui::TextField>(ui::Rect{10, 100, 200, 30});
    // Asking B for its view loads it before it is presented, so the second field is in place when
    // B comes on screen.
    b->view()->addSubview(other);
    a->presentViewController(b, false);
    EXPECT_FALSE(field->isFirstResponder());
    ASSERT_TRUE(other->becomeFirstResponder());
    b->dismissViewController(false);
    EXPECT_FALSE(other->isFirstResponder());
    // The keyboard stays away after the dismissal: focus does not return by itself to the field
    // that was being edited before B was presented.
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());

    ASSERT_TRUE(field->becomeFirstResponder());
    // Ending the editing without force succeeds as well, and afterwards the shared keyboard no
    // longer points to a responder.
    EXPECT_TRUE(a->view()->endEditing(false));
    EXPECT_EQ(ui::Keyboard::shared().firstResponder(), nullptr);
}

}  // namespace
