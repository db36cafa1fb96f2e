/*
 * Checks a navigation controller by what can be seen from outside: its stack, bar, toolbar, view
 * frames and the exact order of callbacks. Recording controllers and a recording delegate write to
 * one shared log, so their calls can be compared as a single sequence. The fixture puts a
 * controller with root A on screen and empties the log before each test body. A test then changes
 * the stack, moves time on with advance() where a transition is animated, and reads the log with
 * take(). Since take() also empties the log, each comparison covers just the calls made since the
 * previous one.
 */
#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_back_query.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/touch_dispatcher.h"
#include "tests/platform/ui/controllers/controllers_fixture.h"

using namespace uitest;

namespace {

// Writes both delegate callbacks into the log the controllers use, so a test can check where they
// fall among the controllers' own calls.
class RecordingNavigationDelegate : public ui::NavigationControllerDelegate {
public:
    explicit RecordingNavigationDelegate(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    void navigationControllerWillShowViewController(ui::NavigationController&, ui::ViewController& vc,
                                                    bool) override {
        // The cast is not checked at run time, so a controller shown under this delegate has to be
        // a RecordingController or derive from it, as BackQueryController does.
        log_->add("willShow " + static_cast<RecordingController&>(vc).name());
    }
    void navigationControllerDidShowViewController(ui::NavigationController&, ui::ViewController& vc, bool) override {
        log_->add("didShow " + static_cast<RecordingController&>(vc).name());
    }

private:
    std::shared_ptr<CallLog> log_;
};

class NavigationTest : public ControllersTest {
protected:
    // A navigation controller on screen with A as its root, its delegate
    // logging.
    void SetUp() override {
        ControllersTest::SetUp();
        // The flag makes A log its moves to and from a parent as well. Controllers made without it
        // log view loading and appearance but no moves, which keeps the expected lists of many
        // tests shorter.
        a = controller("A", true);
        nav = std::make_shared<ui::NavigationController>(a);
        delegate = std::make_shared<RecordingNavigationDelegate>(log);
        nav->setDelegate(delegate);
        window = showInWindow(nav);
        // Drops what A logged while it was added and shown, so the first take() in a test holds
        // nothing from the setup.
        log->take();
    }

    // The fixture keeps its own reference to each object, so they live through the whole test body
    // however the UI classes refer to one another.
    std::shared_ptr<RecordingController> a;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<RecordingNavigationDelegate> delegate;
    std::shared_ptr<ui::Window> window;
};

TEST_F(NavigationTest, RootAppearsWithTheNavigationController) {
    auto root = controller("R", true);
    auto other = std::make_shared<ui::NavigationController>(root);
    // Both moves are logged by the constructor itself, because a root is added without a
    // transition to wait for. No delegate is set on this second controller, so no willShow or
    // didShow turns up in this test.
    EXPECT_EQ(log->take(), (Calls{"R.willMoveTo(parent)", "R.didMoveTo(parent)"}));
    EXPECT_FALSE(root->isViewLoaded());  // nothing loads before it is shown
    auto w = showInWindow(other);
    EXPECT_EQ(log->take(), (Calls{"R.viewDidLoad", "R.viewWillAppear", "R.viewDidAppear"}));
    EXPECT_EQ(root->navigationController(), other);
    EXPECT_EQ(root->view()->window(), w);
}

class NavigationOrder : public NavigationTest, public ::testing::WithParamInterface<bool> {};

// Runs once animated and once not. The calls and their order have to be the same in both runs;
// animation just splits them into a part made at once and a part made when the transition ends.
TEST_P(NavigationOrder, PushAndPopCallInThePlatformOrder) {
    const bool animated = GetParam();
    auto b = controller("B", true);

    nav->pushViewController(b, animated);
    // The new controller is told about its parent and loads its view before the delegate hears of
    // it. Then the outgoing controller is told before the incoming one.
    const Calls pushStart{"B.willMoveTo(parent)", "B.viewDidLoad", "willShow B", "A.viewWillDisappear",
                          "B.viewWillAppear"};
    // The closing half keeps the same order, outgoing before incoming. The move to the parent is
    // confirmed after the new view has appeared, and the delegate hears last.
    const Calls pushEnd{"A.viewDidDisappear", "B.viewDidAppear", "B.didMoveTo(parent)", "didShow B"};
    // The stack and the bar change at once.
    EXPECT_EQ(nav->topViewController(), b);
    EXPECT_EQ(nav->navigationBar()->topItem(), b->navigationItem());
    if (animated) {
        EXPECT_EQ(log->take(), pushStart);
        EXPECT_TRUE(nav->isTransitioning());
        // Stops 0.01 short of the end, where nothing more may have been logged. The next step of
        // 0.02 lands 0.01 past the end, so the closing calls must fall between the two.
        advance(ui::ViewController::kTransitionDuration - 0.01);
        EXPECT_TRUE(log->calls.empty());
        advance(0.02);
        EXPECT_EQ(log->take(), pushEnd);
    } else {
        // Without animation both halves are already in the log when the push returns, so the
        // expected list is one joined to the other.
        Calls all = pushStart;
        all.insert(all.end(), pushEnd.begin(), pushEnd.end());
        EXPECT_EQ(log->take(), all);
    }
    EXPECT_FALSE(nav->isTransitioning());
    EXPECT_EQ(b->view()->window(), window);
    // A stays in the stack, but its covered view is taken out of the view tree once the push is
    // over.
    EXPECT_EQ(a->view()->superview(), nullptr);

    auto popped = nav->popViewController(animated);
    EXPECT_EQ(popped, b);
    EXPECT_EQ(nav->viewControllers(), (std::vector<std::shared_ptr<ui::ViewController>>{a}));
    // A pop mirrors the push: B hears that it is leaving its parent before the delegate or the
    // appearance calls, and the confirming didMoveTo comes after A has appeared again.
    const Calls popStart{"B.willMoveTo(none)", "willShow A", "B.viewWillDisappear", "A.viewWillAppear"};
    const Calls popEnd{"B.viewDidDisappear", "A.viewDidAppear", "B.didMoveTo(none)", "didShow A"};
    if (animated) {
        EXPECT_EQ(log->take(), popStart);
        advance(ui::ViewController::kTransitionDuration);
        EXPECT_EQ(log->take(), popEnd);
    } else {
        Calls all = popStart;
        all.insert(all.end(), popEnd.begin(), popEnd.end());
        EXPECT_EQ(log->take(), all);
    }
    // A popped controller still reaches its navigation controller while it
    // is about to go, and no longer once it went.
    EXPECT_TRUE(b->navigationAtWillDisappear);
    EXPECT_FALSE(b->navigationAtDidDisappear);
    EXPECT_EQ(b->parentViewController(), nullptr);
    EXPECT_EQ(b->view()->superview(), nullptr);
    EXPECT_EQ(a->view()->window(), window);
}

// The lambda turns the parameter into a readable suffix, so a failing run shows which of the two
// modes broke.
INSTANTIATE_TEST_SUITE_P(AnimatedOrNot, NavigationOrder, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Animated" : "NotAnimated"; });

// B and C both leave the stack, but B was covered by C and had already disappeared. It gets the
// two parent moves and no appearance calls.
TEST_F(NavigationTest, PopToRootTellsOnlyTheTopAboutAppearance) {
    auto b = controller("B", true);
    auto c = controller("C", true);
    nav->pushViewController(b, false);
    nav->pushViewController(c, false);
    log->take();

    auto popped = nav->popToRootViewController(true);
    // The removed controllers come back in stack order, bottom first, and the root is not among
    // them.
    EXPECT_EQ(popped, (std::vector<std::shared_ptr<ui::ViewController>>{b, c}));
    EXPECT_EQ(nav->topViewController(), a);
    // All removed controllers hear about the move before the delegate and the appearance calls, B
    // before C as in the stack. The transition then runs straight from C to A.
    EXPECT_EQ(log->take(), (Calls{"B.willMoveTo(none)", "C.willMoveTo(none)", "willShow A", "C.viewWillDisappear",
                                  "A.viewWillAppear"}));
    advance(ui::ViewController::kTransitionDuration);
    EXPECT_EQ(log->take(), (Calls{"C.viewDidDisappear", "A.viewDidAppear", "B.didMoveTo(none)", "C.didMoveTo(none)",
                                  "didShow A"}));
    EXPECT_EQ(nav->navigationBar()->items().size(), 1u);

    // Nothing to pop.
    EXPECT_TRUE(nav->popToRootViewController(true).empty());
    // With the root alone in the stack, a pop returns null and a pop to root an empty list.
    // Neither starts a transition or makes a call, even though animation was asked for.
    EXPECT_EQ(nav->popViewController(true), nullptr);
    EXPECT_TRUE(log->calls.empty());
}

TEST_F(NavigationTest, ANewPushFinishesTheRunningTransitionFirst) {
    auto b = controller("B");
    auto c = controller("C");
    nav->pushViewController(b, true);
    log->take();
    // The first push is still running here. It has to be completed before the second begins, or B
    // would be told to disappear before it had been told that it appeared.
    nav->pushViewController(c, true);
    // The first three calls are the held-back end of the push of B. C's view loads after them, so
    // the calls of the two transitions never mix.
    EXPECT_EQ(log->take(), (Calls{"A.viewDidDisappear", "B.viewDidAppear", "didShow B", "C.viewDidLoad", "willShow C",
                                  "B.viewWillDisappear", "C.viewWillAppear"}));
    advance(ui::ViewController::kTransitionDuration);
    EXPECT_EQ(log->take(), (Calls{"B.viewDidDisappear", "C.viewDidAppear", "didShow C"}));
}

TEST_F(NavigationTest, PushingTwiceOrPushingANavigationControllerIsRefused) {
    // Held in a named local until the test ends; an ignored result would be destroyed at the end
    // of this statement.
    auto quiet = platform::silenceLog();
    // A is already the root, so this would put the same controller in the stack twice. The next
    // line tries a navigation controller inside another. Both leave the stack at one entry and
    // make no callback.
    nav->pushViewController(a, false);
    nav->pushViewController(std::make_shared<ui::NavigationController>(), false);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_TRUE(log->calls.empty());
}

TEST_F(NavigationTest, SetViewControllersReplacesTheStackWithOneTransition) {
    auto b = controller("B", true);
    auto c = controller("C", true);
    // The second b and the null are dropped and the first place of each controller counts, so {b,
    // c, b, nullptr} becomes the stack {b, c}.
    nav->setViewControllers({b, c, b, nullptr}, false);
    EXPECT_EQ(nav->viewControllers(), (std::vector<std::shared_ptr<ui::ViewController>>{b, c}));
    // New controllers are told first in stack order, then the one leaving. A single transition
    // leads from the old top A to the new top C, and at its end A's departure is confirmed before
    // the arrivals of B and C.
    EXPECT_EQ(log->take(), (Calls{"B.willMoveTo(parent)", "C.willMoveTo(parent)", "A.willMoveTo(none)", "C.viewDidLoad",
                                  "willShow C", "A.viewWillDisappear", "C.viewWillAppear", "A.viewDidDisappear",
                                  "C.viewDidAppear", "A.didMoveTo(none)", "B.didMoveTo(parent)", "C.didMoveTo(parent)",
                                  "didShow C"}));
    // B went in below the top and was never shown, so it took part in the parent moves without
    // loading its view.
    EXPECT_FALSE(b->isViewLoaded());
    EXPECT_EQ(a->parentViewController(), nullptr);
    // The back button names the controller below.
    b->setTitle(std::string("列表"));
    ASSERT_NE(nav->navigationBar()->backButton(), nullptr);
    EXPECT_EQ(nav->navigationBar()->backButton()->currentTitle(), "列表");
}

TEST_F(NavigationTest, StackChangesOffScreenMakeNoAppearanceCalls) {
    auto root = controller("R");
    auto offscreen = std::make_shared<ui::NavigationController>(root);
    auto b = controller("B");
    // Animation is asked for, but with no window there is nothing to animate. The push is complete
    // when the call returns and no transition is left running.
    offscreen->pushViewController(b, true);
    EXPECT_FALSE(offscreen->isTransitioning());
    EXPECT_TRUE(log->calls.empty());
    auto w = showInWindow(offscreen);
    // Showing the controller loads and announces the top of the stack alone. R lies below B and
    // stays unloaded.
    EXPECT_EQ(log->take(), (Calls{"B.viewDidLoad", "B.viewWillAppear", "B.viewDidAppear"}));
    EXPECT_FALSE(root->isViewLoaded());
}

TEST_F(NavigationTest, HidingTheBarMovesTheContentUp) {
    auto b = controller("B");
    b->setEdgesForExtendedLayout(ui::RectEdge::None);
    nav->pushViewController(b, false);
    const ui::Rect screen = ui::Screen::main().bounds();
    EXPECT_FALSE(nav->isNavigationBarHidden());
    // The bar starts at 20 and is 44 high, so its lower edge is at 20 + 44 = 64. The content frame
    // below uses that sum for its top and takes it off its height.
    EXPECT_EQ(nav->navigationBar()->frame(), (ui::Rect{0, 20, screen.width(), 44}));
    // Below the bar: the controller keeps its content out from under it.
    EXPECT_EQ(b->view()->frame(), (ui::Rect{0, 64, screen.width(), screen.height() - 64}));

    // The change is requested with animation, yet the frames are read without advancing time: the
    // hidden flag and the new layout take effect at once. With the bar gone B fills the whole
    // screen, the top 20 points included.
    nav->setNavigationBarHidden(true, true);
    EXPECT_TRUE(nav->navigationBar()->isHidden());
    EXPECT_EQ(b->view()->frame(), screen);
    nav->setNavigationBarHidden(false, false);
    EXPECT_FALSE(nav->navigationBar()->isHidden());
    EXPECT_EQ(b->view()->frame().minY(), 64);

    // Under the translucent bar by default; an opaque bar keeps it out.
    nav->popViewController(false);
    // A keeps the default edges and so extends under the translucent bar. The layout guide then
    // reports how much of its top is covered, here 64.
    EXPECT_EQ(a->view()->frame(), screen);
    EXPECT_EQ(a->topLayoutGuideLength(), 64);
    nav->navigationBar()->setTranslucent(false);
    // Lays the content out explicitly, so the frame is read after the change of translucency. A
    // now starts at 64 and nothing covers it, which is why the guide falls from 64 to 0.
    nav->layoutContent();
    EXPECT_EQ(a->view()->frame().minY(), 64);
    EXPECT_EQ(a->topLayoutGuideLength(), 0);
}

TEST_F(NavigationTest, ScrollViewsGetTheBarsInTheirInsets) {
    auto list = controller("L");
    auto scroll = std::make_shared<ui::ScrollView>(ui::Screen::main().bounds());
    scroll->setContentSize({320, 2000});
    list->setView(scroll);
    nav->pushViewController(list, false);
    // The list runs under the bar, so it gets 64 as top inset. Its offset moves to -64 with it,
    // which lets the first row start just below the bar and not behind it.
    EXPECT_EQ(scroll->contentInset().top, 64);
    EXPECT_EQ(scroll->contentOffset().y, -64);
    nav->setNavigationBarHidden(true, false);
    // Hiding the bar takes its 44 off the inset and leaves 64 - 44 = 20.
    EXPECT_EQ(scroll->contentInset().top, 20);
    // A further pass has to replace the share it added before. Adding it again would give 40.
    nav->layoutContent();
    EXPECT_EQ(scroll->contentInset().top, 20);  // not added twice
}

TEST_F(NavigationTest, BarShowsTheTopItemAndItsBackButtonPops) {
    a->setTitle(std::string("首页"));
    auto b = controller("B");
    // B's title goes directly to its navigation item while A's was set on the controller. Both
    // have to reach the bar, one as the title and the other on the back button.
    b->navigationItem()->setTitle(std::string("详情"));
    nav->pushViewController(b, false);
    auto bar = nav->navigationBar();
    EXPECT_EQ(bar->titleLabel()->text(), "详情");
    EXPECT_FALSE(bar->titleLabel()->isHidden());
    ASSERT_NE(bar->backButton(), nullptr);
    EXPECT_EQ(bar->backButton()->currentTitle(), "首页");

    // The item below may name the back button.
    a->navigationItem()->setBackBarButtonItem(ui::BarButtonItem::withTitle("返回"));
    EXPECT_EQ(bar->backButton()->currentTitle(), "返回");

    // A left item takes the back button's place; hidesBackButton hides it.
    auto left = ui::BarButtonItem::withTitle("关闭");
    // The back button is fetched from the bar again after each change, because it is null while a
    // left item is set or the button is hidden.
    b->navigationItem()->setLeftBarButtonItem(left);
    EXPECT_EQ(bar->backButton(), nullptr);
    ASSERT_EQ(bar->leftItemViews().size(), 1u);
    b->navigationItem()->setLeftBarButtonItem(nullptr);
    ASSERT_NE(bar->backButton(), nullptr);
    b->navigationItem()->setHidesBackButton(true);
    EXPECT_EQ(bar->backButton(), nullptr);
    b->navigationItem()->setHidesBackButton(false);

    // A title view replaces the title.
    auto titleView = std::make_shared<ui::View>(ui::Rect{0, 0, 50, 20});
    b->navigationItem()->setTitleView(titleView);
    EXPECT_EQ(bar->currentTitleView(), titleView);
    EXPECT_TRUE(bar->titleLabel()->isHidden());
    EXPECT_EQ(titleView->superview(), bar);
    // The view keeps its width of 50 and is centred on the bar.
    EXPECT_EQ(titleView->frame().midX(), bar->bounds().midX());
    // A label given as title view grows to its text, within the room left.
    auto titleLabel = std::make_shared<ui::Label>(ui::Rect{0, 0, 50, 20});
    titleLabel->setFont(ui::Font::boldSystemFont(18));
    titleLabel->setText("切换地区");
    b->navigationItem()->setTitleView(titleLabel);
    EXPECT_GT(titleLabel->frame().width(), 50);
    // Measured with a width of 1000, so that the limit does not cut the text and the label must be
    // at least as wide as its text needs.
    EXPECT_GE(titleLabel->frame().width(), titleLabel->sizeThatFits({1000, 44}).width);
    EXPECT_EQ(titleLabel->frame().midX(), bar->bounds().midX());
    // Sixty wide letters are more than the bar can hold. The text changes after the label was
    // handed over, so the bar is laid out again before checking that the label still ends inside
    // it.
    titleLabel->setText(std::string(60, 'W'));
    bar->layoutSubviews();
    EXPECT_LE(titleLabel->frame().maxX(), bar->bounds().width());
    b->navigationItem()->setTitleView(titleView);

    // Sends the event through the button itself, so the link from button to pop is tested along
    // with the pop. The stack changes at once; time is advanced before the bar's contents are
    // read.
    bar->backButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    EXPECT_EQ(nav->topViewController(), a);
    advance(ui::ViewController::kTransitionDuration);
    EXPECT_EQ(bar->titleLabel()->text(), "首页");
    // A is the root again and has no item below it to go back to.
    EXPECT_EQ(bar->backButton(), nullptr);
}

TEST_F(NavigationTest, RightItemsAreLaidOutFromTheRightAndSendTheirActions) {
    int taps = 0;
    auto share = ui::BarButtonItem::withTitle("分享", ui::BarButtonItemStyle::Plain, [&](ui::BarButtonItem&) { ++taps; });
    auto custom = std::make_shared<ui::Button>(ui::Rect{0, 0, 40, 40});
    // Items are listed from the right edge inwards: share is outermost and the custom button
    // stands to its left.
    a->navigationItem()->setRightBarButtonItems({share, ui::BarButtonItem::withCustomView(custom)});
    auto bar = nav->navigationBar();
    ASSERT_EQ(bar->rightItemViews().size(), 2u);
    const auto first = bar->rightItemViews()[0]->frame();
    EXPECT_EQ(first.maxX(), bar->bounds().width() - ui::NavigationBar::kMargin);
    // A custom view is placed in the bar as the very same object, not wrapped in a button.
    EXPECT_EQ(bar->rightItemViews()[1], custom);
    EXPECT_LT(custom->frame().maxX(), first.minX());

    auto button = std::dynamic_pointer_cast<ui::Button>(bar->rightItemViews()[0]);
    ASSERT_NE(button, nullptr);
    button->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    EXPECT_EQ(taps, 1);
    share->setEnabled(false);
    // Fetched again, so the check does not depend on whether the bar kept the old button or built
    // a new one for the disabled item.
    button = std::dynamic_pointer_cast<ui::Button>(bar->rightItemViews()[0]);
    EXPECT_FALSE(button->isEnabled());
    // A disabled item refuses the action and says so by returning false. The handler does not run,
    // so the count stays at 1.
    EXPECT_FALSE(share->performAction());
    EXPECT_EQ(taps, 1);
}

TEST_F(NavigationTest, AppearanceDefaultsApplyToBarsLiveUnlessTheBarHasItsOwn) {
    auto bar = nav->navigationBar();
    EXPECT_TRUE(bar->isTranslucent());
    auto teal = ui::Image::fromColor(ui::Color::rgb(71, 202, 187));
    ui::NavigationBar::appearance().backgroundImages[ui::BarMetrics::Default] = teal;
    ui::NavigationBar::appearance().shadowImage = teal;
    ui::NavigationBar::appearance().titleTextAttributes.foregroundColor = ui::Color::white();
    // An existing bar takes the new defaults; an opaque image makes it opaque.
    EXPECT_EQ(bar->backgroundImageForBarMetrics(ui::BarMetrics::Default), teal);
    // No image was set for the compact metrics, so the lookup falls back to the default one.
    EXPECT_EQ(bar->backgroundImageForBarMetrics(ui::BarMetrics::Compact), teal);
    EXPECT_EQ(bar->shadowImage(), teal);
    EXPECT_FALSE(bar->isTranslucent());
    EXPECT_EQ(bar->titleColor(), ui::Color::white());

    auto own = ui::Image::fromColor(ui::Color::red());
    bar->setBackgroundImage(own, ui::BarMetrics::Default);
    // The shared default changes once more after the bar got an image of its own, and the bar's
    // own image has to win.
    ui::NavigationBar::appearance().backgroundImages[ui::BarMetrics::Default] = ui::Image::fromColor(ui::Color::blue());
    EXPECT_EQ(bar->backgroundImageForBarMetrics(ui::BarMetrics::Default), own);

    // Restyling the title re-renders the shown title.
    ui::TextAttributes attributes;
    // Sets the font and leaves the colour alone. The missing colour is still taken from the shared
    // defaults, so attributes are merged one by one and the title stays white.
    attributes.font = ui::Font::boldSystemFont(20);
    bar->setTitleTextAttributes(attributes);
    a->setTitle(std::string("标题"));
    EXPECT_EQ(bar->titleLabel()->font(), ui::Font::boldSystemFont(20));
    EXPECT_EQ(bar->titleLabel()->textColor(), ui::Color::white());
}

TEST_F(NavigationTest, AReplacedTitleSetterServesEveryNavigationItem) {
    // The setter is static and serves all navigation items, which is how A's existing item is
    // affected too. This one puts the text into a label used as title view and never stores a
    // title.
    ui::NavigationItem::setTitleSetter([](ui::NavigationItem& item, std::optional<std::string> title) {
        auto label = std::make_shared<ui::Label>();
        label->setText(title.value_or(""));
        item.setTitleView(label);
    });
    a->setTitle(std::string("设置"));
    // Shows that the title went through the replacement alone: had the usual setter run as well,
    // the item would hold a title here.
    EXPECT_EQ(a->navigationItem()->title(), std::nullopt);
    auto label = std::dynamic_pointer_cast<ui::Label>(a->navigationItem()->titleView());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "设置");
    EXPECT_EQ(nav->navigationBar()->currentTitleView(), label);
}

TEST_F(NavigationTest, ToolbarShowsTheTopControllersItems) {
    auto b = controller("B");
    auto back = ui::BarButtonItem::withTitle("<");
    auto forward = ui::BarButtonItem::withTitle(">");
    b->setToolbarItems({ui::BarButtonItem::fixedSpace(10), back, ui::BarButtonItem::flexibleSpace(), forward});
    nav->pushViewController(b, false);
    nav->setToolbarHidden(false);
    auto toolbar = nav->toolbar();
    EXPECT_FALSE(toolbar->isHidden());
    EXPECT_EQ(toolbar->frame().maxY(), ui::Screen::main().bounds().height());
    // Spaces count as items and keep their index, so the two buttons are at 1 and 3.
    ASSERT_EQ(toolbar->items().size(), 4u);
    // The fixed space at index 0 takes its 10 points right after the margin, and no further gap is
    // added before the first button.
    EXPECT_EQ(toolbar->frameForItem(1).minX(), ui::Toolbar::kMargin + 10);
    // The flexible space pushes the last item to the right edge.
    EXPECT_EQ(toolbar->frameForItem(3).maxX(), toolbar->bounds().width() - ui::Toolbar::kMargin);
    // A space takes up room in the layout but has no view of its own.
    EXPECT_EQ(toolbar->viewForItem(2), nullptr);
    nav->popViewController(false);
    // The toolbar follows the top controller, and A has no toolbar items.
    EXPECT_TRUE(toolbar->items().empty());
}

TEST_F(NavigationTest, DragFromTheLeftEdgePops) {
    auto b = controller("B");
    nav->pushViewController(b, false);
    // Lays the views out before the first touch, so the drags meet them at their current frames.
    window->layoutIfNeeded();
    auto& touches = window->touchDispatcher();

    // A drag that starts away from the edge does nothing.
    touches.drag(window, {150, 300}, {300, 300});
    EXPECT_EQ(nav->topViewController(), b);
    // Nor one while the gesture is switched off.
    nav->interactivePopGestureRecognizer()->setEnabled(false);
    touches.drag(window, {5, 300}, {250, 300});
    EXPECT_EQ(nav->topViewController(), b);
    nav->interactivePopGestureRecognizer()->setEnabled(true);
    // This is the drag that did nothing a moment ago. The switch is the only difference, so it
    // alone decides the outcome.
    touches.drag(window, {5, 300}, {250, 300});
    EXPECT_EQ(nav->topViewController(), a);
    // With only the root left it cannot begin.
    touches.drag(window, {5, 300}, {250, 300});
    EXPECT_EQ(nav->topViewController(), a);
}

// A recording controller that also answers whether a tap on the back item may pop it. It counts
// the questions, so a test can tell a refusal from never having been asked.
class BackQueryController : public RecordingController, public ui::NavigationBackQuery {
public:
    using RecordingController::RecordingController;
    bool navigationShouldPopOnBackItem() override {
        ++asked;
        return allow;
    }
    int asked = 0;
    bool allow = false;
};

TEST_F(NavigationTest, AScreenOnTopDecidesWhatTheBarsBackItemDoes) {
    auto b = std::make_shared<BackQueryController>("B", log);
    nav->pushViewController(b, false);
    auto bar = nav->navigationBar();
    ASSERT_NE(bar->backButton(), nullptr);
    bar->backButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    // Gives a wrongly started pop the time to finish, so that the check of the stack below would
    // catch it.
    advance(ui::ViewController::kTransitionDuration);
    EXPECT_EQ(b->asked, 1);
    EXPECT_EQ(nav->topViewController(), b);

    b->allow = true;
    bar->backButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    advance(ui::ViewController::kTransitionDuration);
    EXPECT_EQ(nav->topViewController(), a);

    // A pop in code is not asked about.
    nav->pushViewController(b, false);
    b->allow = false;
    nav->popViewController(false);
    EXPECT_EQ(nav->topViewController(), a);
    // The two questions came from the two taps, one refused and one allowed. The pop in code went
    // through without a third, although the answer would have been no.
    EXPECT_EQ(b->asked, 2);
}

}  // namespace
