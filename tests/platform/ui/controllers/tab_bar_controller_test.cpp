/*
 * Tests a tab bar controller with two children: which one is shown, how its bar follows their
 * items, and when the delegate is asked. Gatekeeper and the recording controllers share one log,
 * so the delegate's calls can be placed among the appearance calls. A tap goes through the
 * delegate and may be refused, while a selection in code skips it. The last test puts a navigation
 * controller into a tab, where pushes can hide the bar.
 */
#include <gtest/gtest.h>

#include "platform/ui/label.h"
#include "platform/ui/tab_bar_controller.h"
#include "tests/platform/ui/controllers/controllers_fixture.h"

using namespace uitest;

namespace {

// A tab may hold a controller that does not record, such as a navigation controller. The cast is
// checked for that reason, and the class name is used when it fails.
std::string nameOf(ui::ViewController& vc) {
    auto* recording = dynamic_cast<RecordingController*>(&vc);
    return recording ? recording->name() : vc.className();
}

class Gatekeeper : public ui::TabBarControllerDelegate {
public:
    explicit Gatekeeper(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    bool allow = true;
    bool tabBarControllerShouldSelectViewController(ui::TabBarController&, ui::ViewController& vc) override {
        // Logged before the answer is given, so a refused tap leaves a trace too.
        log_->add("should " + nameOf(vc));
        return allow;
    }
    void tabBarControllerDidSelectViewController(ui::TabBarController&, ui::ViewController& vc) override {
        log_->add("did " + nameOf(vc));
    }

private:
    std::shared_ptr<CallLog> log_;
};

class TabBarTest : public ControllersTest {
protected:
    void SetUp() override {
        ControllersTest::SetUp();
        a = controller("A");
        a->setTitle(std::string("首页"));
        b = controller("B");
        // A is titled through the controller and B directly on its tab item. Both ways have to
        // reach the button.
        b->tabBarItem()->setTitle(std::string("消息"));
        tabs = std::make_shared<ui::TabBarController>();
        tabs->setViewControllers({a, b});
        gate = std::make_shared<Gatekeeper>(log);
        tabs->setDelegate(gate);
        window = showInWindow(tabs);
        log->take();
    }

    std::shared_ptr<RecordingController> a, b;
    std::shared_ptr<ui::TabBarController> tabs;
    std::shared_ptr<Gatekeeper> gate;
    std::shared_ptr<ui::Window> window;
};

TEST_F(TabBarTest, ShowsOneTabPerChildWithTheFirstSelected) {
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    EXPECT_EQ(tabs->selectedViewController(), a);
    EXPECT_EQ(a->appearanceState(), ui::AppearanceState::Appeared);
    // The second tab's view is not loaded before it is first selected.
    EXPECT_FALSE(b->isViewLoaded());
    auto& buttons = tabs->tabBar()->itemButtons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->titleLabel()->text(), "首页");
    EXPECT_EQ(buttons[1]->titleLabel()->text(), "消息");
    EXPECT_TRUE(buttons[0]->isSelected());
    // Two tabs share the width evenly, so the second starts at the middle.
    EXPECT_EQ(buttons[1]->frame().minX(), tabs->tabBar()->bounds().width() / 2);
    EXPECT_EQ(a->tabBarController(), tabs);

    b->tabBarItem()->setBadgeValue(std::string("3"));
    EXPECT_FALSE(buttons[1]->badgeLabel()->isHidden());
    EXPECT_EQ(buttons[1]->badgeLabel()->text(), "3");
    b->tabBarItem()->setBadgeValue(std::nullopt);
    EXPECT_TRUE(buttons[1]->badgeLabel()->isHidden());
}

TEST_F(TabBarTest, TheDelegateCanRefuseATap) {
    gate->allow = false;
    EXPECT_FALSE(tabs->tabBar()->tapItem(1));
    // After a refusal the question is all that happened: B is not loaded and A hears nothing.
    EXPECT_EQ(log->take(), (Calls{"should B"}));
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    EXPECT_TRUE(tabs->tabBar()->itemButtons()[0]->isSelected());

    gate->allow = true;
    tabs->tabBar()->itemButtons()[1]->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    // The question comes first and B is loaded after the consent. The appearance calls alternate
    // between the old and the new tab, and the delegate is told once the switch is complete.
    EXPECT_EQ(log->take(), (Calls{"should B", "B.viewDidLoad", "A.viewWillDisappear", "B.viewWillAppear",
                                  "A.viewDidDisappear", "B.viewDidAppear", "did B"}));
    EXPECT_EQ(tabs->selectedViewController(), b);
    EXPECT_EQ(b->view()->window(), window);
    EXPECT_EQ(a->view()->superview(), nullptr);

    // Selecting in code asks nobody.
    tabs->setSelectedIndex(0);
    EXPECT_EQ(log->take(), (Calls{"B.viewWillDisappear", "A.viewWillAppear", "B.viewDidDisappear", "A.viewDidAppear"}));
    // There are two tabs, so index 7 is out of range and the selection stays where it was.
    tabs->setSelectedIndex(7);
    EXPECT_EQ(tabs->selectedIndex(), 0u);
}

TEST_F(TabBarTest, TabBarHidesWhileAPushedControllerAsksForIt) {
    auto root = controller("R");
    auto nav = std::make_shared<ui::NavigationController>(root);
    tabs->setViewControllers({nav, b});
    ASSERT_EQ(tabs->selectedViewController(), nav);
    auto bar = tabs->tabBar();
    EXPECT_FALSE(bar->isHidden());
    const ui::Float height = ui::Screen::main().bounds().height();
    EXPECT_EQ(bar->frame().minY(), height - ui::TabBar::kHeight);

    auto detail = controller("D");
    detail->setHidesBottomBarWhenPushed(true);
    detail->setEdgesForExtendedLayout(ui::RectEdge::None);
    nav->pushViewController(detail, true);
    // The bar is gone as soon as the push begins, although the push is animated. The content of D
    // therefore reaches the bottom of the screen.
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(detail->view()->frame().maxY(), height);
    nav->popViewController(true);
    EXPECT_FALSE(bar->isHidden());

    // Kept out from under the bar when it does not extend there.
    root->setEdgesForExtendedLayout(ui::RectEdge::None);
    nav->layoutContent();
    // With the bar back, R has to end at its top edge, kHeight above the bottom of the screen.
    EXPECT_EQ(root->view()->frame().maxY(), height - ui::TabBar::kHeight);

    // Tapping the selected navigation tab pops it to its root.
    nav->pushViewController(controller("E"), false);
    // Index 0 is already selected, so the tap changes no tab and goes to the stack inside it.
    tabs->tabBar()->tapItem(0);
    EXPECT_EQ(nav->topViewController(), root);
}

}  // namespace
