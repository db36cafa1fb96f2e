// The commute's settings panel on its own: layouts, fields, the wait cover.
#include <gtest/gtest.h>

#include "framework/core/shared/zk_old_shared_interface.h"
#include "framework/roads/commute/zk_old_dowork_set_view.h"
#include "platform/ui/driver/driver.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/window.h"
#include "tests/platform/ui/controllers/controllers_fixture.h"

namespace {

// Shows the settings panel alone in a window, under a bare controller, and checks it through its
// geometry, its fields and its subviews. Taps go through the UI driver, reach the panel's fields
// and button, and come out as delegate calls that this recorder keeps in order. Expected positions
// are multiplied by the same screen scales that the panel uses.
class PanelTaps : public ZKOldDoworkSetViewDelegate {
public:
    void ZKOldDoworkSetView_didHomeTextFiled() override { taps.push_back("home"); }
    void ZKOldDoworkSetView_didCompanyTextFiled() override { taps.push_back("company"); }
    void ZKOldDoworkSetView_didCloseBtn() override { taps.push_back("close"); }
    std::vector<std::string> taps;
};

class CarCommutePanel : public uitest::ControllersTest {
protected:
    void SetUp() override {
        ControllersTest::SetUp();
        // Read after the base's set-up and before the panel is created, because the frame below
        // depends on both scales.
        v = ZKOldSharedInterface::getScaleForViewHeight();
        h = ZKOldSharedInterface::getScaleForViewWidth();
        root = std::make_shared<ui::ViewController>();
        window = showInWindow(root);
        // Inset by 16 h on each side: with h at 1 the panel runs from x 16 to 304 in a width of
        // 320.
        panel = ZKOldDoworkSetView::create(ui::Rect(16 * h, 100, 320 - 32 * h, 320 * v));
        root->view()->addSubview(panel);
    }
    double v = 1, h = 1;
    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ZKOldDoworkSetView> panel;
};

// The reminder takes up 158 - 76 = 82 v. Turning it off removes its view from the panel instead of
// hiding it, and turning it on must restore the rows' whole frame, not just their top.
TEST_F(CarCommutePanel, TheReminderLayoutAndBack) {
    // With the reminder the rows start at 158 v; without it at 76 v.
    const ui::Rect first = panel->rowsView()->frame();
    EXPECT_DOUBLE_EQ(first.y(), 158 * v);
    EXPECT_TRUE(panel->reminderView()->superview());
    panel->updateUI(false);
    EXPECT_DOUBLE_EQ(panel->rowsView()->frame().y(), 76 * v);
    EXPECT_FALSE(panel->reminderView()->superview());
    panel->updateUI(true);
    EXPECT_EQ(panel->rowsView()->frame(), first);
    EXPECT_TRUE(panel->reminderView()->superview());
}

TEST_F(CarCommutePanel, FieldsAreReadOnlyAndAskTheScreen) {
    auto taps = std::make_shared<PanelTaps>();
    ui::Driver driver;
    // Without a delegate a tap does nothing, and never raises the keyboard.
    ASSERT_TRUE(driver.tap(panel->homeField()));
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    EXPECT_FALSE(panel->homeField()->isFirstResponder());

    panel->setDelegate(taps);
    ASSERT_TRUE(driver.tap(panel->homeField()));
    ASSERT_TRUE(driver.tap(panel->companyField()));
    ASSERT_TRUE(driver.tapByAccessibilityLabel("关闭"));
    EXPECT_EQ(taps->taps, (std::vector<std::string>{"home", "company", "close"}));
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());

    panel->updateHomeAddress(std::string("阳光花园"));
    EXPECT_EQ(panel->homeField()->text(), "阳光花园");
    // No address empties the text instead of keeping the old one, which lets the placeholder show
    // again.
    panel->updateHomeAddress(std::nullopt);
    EXPECT_EQ(panel->homeField()->text(), "");
    EXPECT_TRUE(panel->homeField()->isShowingPlaceholder());
    EXPECT_EQ(panel->homeField()->placeholder(), std::optional<std::string>(ZKOldDoworkSetView::kPlaceholder));
}

// Starts are not counted: two starts add one cover and a single stop removes it. Comparing the
// number of direct subviews with the one at the beginning also shows a cover left behind.
TEST_F(CarCommutePanel, TheWaitCoverIsAddedOnce) {
    const std::size_t before = panel->subviews().size();
    panel->stopWaitAnimation();  // not running: nothing changes
    EXPECT_EQ(panel->subviews().size(), before);
    panel->startWaitAnimation();
    panel->startWaitAnimation();
    EXPECT_EQ(panel->subviews().size(), before + 1);
    EXPECT_TRUE(panel->isWaiting());
    panel->stopWaitAnimation();
    EXPECT_EQ(panel->subviews().size(), before);
    EXPECT_FALSE(panel->isWaiting());
}

}  // namespace
