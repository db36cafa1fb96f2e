/*
 * Checks the controller that floats a content controller in a panel over the current screen: its
 * placement, the callbacks it causes, how it is dismissed and when it refuses to appear. Each test
 * presents from the controller S, lets the transition finish with advance() or runUntilIdle(), and
 * then reads S's presentedViewController() to learn whether the panel is still up. Taps go through
 * the UI driver at window coordinates.
 */
#include "platform/ui/floating_panel.h"

#include <gtest/gtest.h>

#include "platform/ui/driver/driver.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "tests/platform/ui/controllers/controllers_fixture.h"

namespace {

using uitest::CallLog;
using uitest::RecordingController;

class FloatingPanelTest : public uitest::ControllersTest {
protected:
    void SetUp() override {
        ControllersTest::SetUp();
        window = std::make_shared<ui::Window>();
        screen = std::make_shared<RecordingController>("S", log);
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        log->take();
    }
    void TearDown() override {
        // The window lets go of its controller and is released before the base class resets the
        // shared UI state.
        window->setRootViewController(nullptr);
        window.reset();
        ControllersTest::TearDown();
    }

    // Within this class the name `log` means this member, not the base's, which is the one
    // controller() hands out. The tests therefore construct their controllers directly with this
    // log.
    std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<RecordingController> screen;
};

TEST_F(FloatingPanelTest, FloatsTheContentOverTheScreenAndGoesOnItsDismissal) {
    auto content = std::make_shared<RecordingController>("P", log);
    auto panel = ui::FloatingPanelController::present(*screen, content, {240, 300}, true);
    ASSERT_TRUE(panel);
    // The screen below stays and hears nothing; the content appears with the panel.
    advance(ui::ViewController::kTransitionDuration);
    // The exact list also proves that S logged no disappearance, since both controllers write to
    // the same log.
    EXPECT_EQ(log->take(), (std::vector<std::string>{"P.viewDidLoad", "P.viewWillAppear", "P.viewDidAppear"}));
    EXPECT_TRUE(screen->view()->window());
    EXPECT_EQ(ui::Driver::topViewController(), content);
    const ui::Rect bounds = window->bounds();
    EXPECT_EQ(panel->panelView()->frame(),
              ui::Rect((bounds.width() - 240) / 2, (bounds.height() - 300) / 2, 240, 300));
    EXPECT_EQ(content->view()->superview(), panel->panelView());
    EXPECT_EQ(panel->view()->alpha(), 1);

    // The content closes it itself.
    content->dismissViewController(true);
    advance(ui::ViewController::kTransitionDuration);
    EXPECT_EQ(log->take(), (std::vector<std::string>{"P.viewWillDisappear", "P.viewDidDisappear"}));
    EXPECT_FALSE(screen->presentedViewController());
    EXPECT_EQ(ui::Driver::topViewController(), screen);
}

TEST_F(FloatingPanelTest, ATapBesideThePanelDismissesItOneOnThePanelDoesNot) {
    // An empty size asks for the default layout, whose width is the window's less one inset on
    // each side.
    auto panel = ui::FloatingPanelController::present(*screen, std::make_shared<RecordingController>("P", log), {}, false);
    ASSERT_TRUE(panel);
    // Lets the presentation settle before the frame is read and tapped.
    runUntilIdle();
    ui::Driver driver;
    const ui::Rect frame = panel->panelView()->frame();
    EXPECT_EQ(frame.width(), window->bounds().width() - 2 * ui::FloatingPanelController::kDefaultInset);
    EXPECT_TRUE(driver.tapAt({frame.midX(), frame.midY()}).ok());
    advance(1);
    EXPECT_TRUE(screen->presentedViewController());

    panel->setDismissesOnBackdropTap(false);
    // The point near the window's corner is beside the panel. The tap itself succeeds both times;
    // only the flag decides whether it dismisses the panel, so the same point is tapped again with
    // the flag on.
    EXPECT_TRUE(driver.tapAt({2, 2}).ok());
    advance(1);
    EXPECT_TRUE(screen->presentedViewController());
    panel->setDismissesOnBackdropTap(true);
    EXPECT_TRUE(driver.tapAt({2, 2}).ok());
    advance(1);
    EXPECT_FALSE(screen->presentedViewController());
}

TEST_F(FloatingPanelTest, NothingFloatsWhenThePresenterCannotPresent) {
    auto first = ui::FloatingPanelController::present(*screen, std::make_shared<RecordingController>("A", log), {}, false);
    ASSERT_TRUE(first);
    runUntilIdle();
    // S is already presenting the first panel, so a second request returns null, as does a request
    // with no content. Neither disturbs the first panel, which is then dismissed as usual.
    EXPECT_FALSE(ui::FloatingPanelController::present(*screen, std::make_shared<RecordingController>("B", log), {}, false));
    EXPECT_FALSE(ui::FloatingPanelController::present(*screen, nullptr, {}, false));
    first->dismiss(false);
    runUntilIdle();
    EXPECT_FALSE(screen->presentedViewController());
}

}  // namespace
