/*
 * Checks the transient feedback views: toasts, the shared progress HUD and HUDs attached to a
 * given view. Each test shows them over a window whose root view holds one button, then steps time
 * with advance() to just before and just after an expected end. The button is the probe for touch
 * handling: a hit test at its centre returns either the button or the HUD that covers it.
 */
#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/touch_dispatcher.h"
#include "tests/platform/ui/controllers/controllers_fixture.h"

using namespace uitest;

namespace {

class FeedbackTest : public ControllersTest {
protected:
    void SetUp() override {
        ControllersTest::SetUp();
        root = controller("A");
        window = showInWindow(root);
        // Its centre is (160, 272), the point the hit tests use.
        button = std::make_shared<ui::Button>(ui::Rect{100, 250, 120, 44});
        root->view()->addSubview(button);
    }
    std::shared_ptr<RecordingController> root;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::Button> button;
};

// The two toasts overlap, which shows that each one runs on its own time.
TEST_F(FeedbackTest, ToastGoesAfterItsDurationAndNotBefore) {
    auto toast = ui::Toast::show("已复制", root->view(), 2.0);
    EXPECT_EQ(toast->superview(), root->view());
    EXPECT_EQ(ui::Toast::visibleTexts(), (std::vector<std::string>{"已复制"}));
    advance(1.0);
    auto second = ui::Toast::show("无联系电话");  // over the frontmost window
    EXPECT_EQ(second->superview(), window);
    EXPECT_EQ(ui::Toast::visibleTexts(), (std::vector<std::string>{"已复制", "无联系电话"}));
    // The first toast is now 1.99 old and still shown; the next step takes it to 2.01, past its
    // 2.0. The second started at 1.0, so it outlives the first.
    advance(0.99);
    EXPECT_TRUE(toast->isShown());
    advance(0.02);
    EXPECT_FALSE(toast->isShown());
    EXPECT_EQ(toast->superview(), nullptr);
    EXPECT_EQ(ui::Toast::visibleTexts(), (std::vector<std::string>{"无联系电话"}));
    advance(ui::Toast::kDefaultDuration);
    EXPECT_TRUE(ui::Toast::visibleToasts().empty());
    // Toasts let touches through.
    EXPECT_FALSE(toast->isUserInteractionEnabled());
}

TEST_F(FeedbackTest, SharedActivityStaysUntilDismissed) {
    ui::ProgressHUD::show(std::string("登录中"));
    ASSERT_TRUE(ui::ProgressHUD::isVisible());
    auto hud = ui::ProgressHUD::shared();
    EXPECT_EQ(hud->labelText(), "登录中");
    EXPECT_EQ(hud->mode(), ui::ProgressHUDMode::Indeterminate);
    EXPECT_EQ(hud->superview(), window);
    EXPECT_EQ(ui::ProgressHUD::visibleHUDs(), (std::vector<std::shared_ptr<ui::ProgressHUD>>{hud}));
    // Far longer than a message would last, to show that an activity has no timeout of its own.
    advance(600);
    EXPECT_TRUE(ui::ProgressHUD::isVisible());

    ui::ProgressHUD::dismiss();
    EXPECT_FALSE(ui::ProgressHUD::isVisible());
    EXPECT_EQ(hud->superview(), nullptr);
    EXPECT_TRUE(ui::ProgressHUD::visibleHUDs().empty());
}

TEST_F(FeedbackTest, SuccessAndErrorMessagesGoAfterTheirDuration) {
    ui::ProgressHUD::show(std::string("登录中"));
    // The message takes over the shared HUD without a dismiss() in between, replacing the
    // activity's text and mode.
    ui::ProgressHUD::showError("服务器连接错误");
    auto hud = ui::ProgressHUD::shared();
    EXPECT_EQ(hud->labelText(), "服务器连接错误");
    EXPECT_EQ(hud->mode(), ui::ProgressHUDMode::CustomView);
    EXPECT_EQ(hud->icon(), ui::ProgressHUDIcon::Error);
    advance(ui::ProgressHUD::kDefaultMessageDuration - 0.01);
    EXPECT_TRUE(ui::ProgressHUD::isVisible());
    advance(0.02);
    EXPECT_FALSE(ui::ProgressHUD::isVisible());

    // A new activity cancels a message's pending end.
    ui::ProgressHUD::showSuccess("登录成功", 1.0);
    EXPECT_EQ(ui::ProgressHUD::shared()->icon(), ui::ProgressHUDIcon::Success);
    // The success message would end at 1.0. The activity starts at 0.5, and by 2.5 that end is
    // long past, so a HUD still visible proves the old end no longer applies.
    advance(0.5);
    ui::ProgressHUD::show(std::string("加载中"));
    advance(2.0);
    EXPECT_TRUE(ui::ProgressHUD::isVisible());
    EXPECT_EQ(ui::ProgressHUD::shared()->labelText(), "加载中");
}

TEST_F(FeedbackTest, MaskDecidesWhetherTouchesReachTheScreen) {
    const ui::Point onButton = button->center();
    ui::ProgressHUD::show(std::string("请稍等"));  // default: touches pass
    EXPECT_EQ(ui::TouchDispatcher::hitTest(window, onButton), button);
    ui::ProgressHUD::show(std::string("请稍等"), ui::ProgressHUDMaskType::Clear);
    // With the Clear mask the HUD itself is hit, so the button below gets nothing. Each show()
    // call applies its own mask to the same shared HUD.
    EXPECT_EQ(ui::TouchDispatcher::hitTest(window, onButton), ui::ProgressHUD::shared());
    ui::ProgressHUD::show(std::string("请稍等"), ui::ProgressHUDMaskType::Black);
    EXPECT_TRUE(ui::ProgressHUD::shared()->dimBackground());
    ui::ProgressHUD::dismiss();
    EXPECT_EQ(ui::TouchDispatcher::hitTest(window, onButton), button);
}

// HUDs on one view stack up: hudForView() returns the latest one shown, and hiding it uncovers the
// one before.
TEST_F(FeedbackTest, PerViewHudsHideOneAtATime) {
    auto view = root->view();
    auto first = ui::ProgressHUD::showHUDAddedTo(view, true);
    first->setLabelText(std::string("正在加载..."));
    auto second = ui::ProgressHUD::showHUDAddedTo(view, true);
    EXPECT_EQ(ui::ProgressHUD::hudForView(view), second);
    EXPECT_EQ(first->frame(), view->bounds());
    // A HUD over the view takes its touches.
    EXPECT_EQ(ui::TouchDispatcher::hitTest(window, button->center()), second);

    bool completed = false;
    second->setCompletionBlock([&] { completed = true; });
    second->setRemoveFromSuperViewOnHide(true);
    second->hideAnimated(true);
    EXPECT_FALSE(second->isShown());
    EXPECT_EQ(second->superview(), nullptr);
    // An animated hide takes the HUD out of its view at once, but the completion block waits until
    // the animation time has passed.
    EXPECT_FALSE(completed);
    advance(ui::ProgressHUD::kAnimationDuration);
    EXPECT_TRUE(completed);
    EXPECT_TRUE(first->isShown());
    EXPECT_EQ(ui::ProgressHUD::hudForView(view), first);

    // A text hint that lets touches pass and goes by itself.
    auto hint = ui::ProgressHUD::showHUDAddedTo(window, true);
    hint->setUserInteractionEnabled(false);
    hint->setMode(ui::ProgressHUDMode::Text);
    hint->setLabelText(std::string("网络不太给力哦~~"));
    hint->setMargin(10);
    hint->setYOffset(200);
    hint->setRemoveFromSuperViewOnHide(true);
    hint->hideAnimated(true, 2);
    // The offset moves the box down from the window's centre. The check asks for more than 150 of
    // the 200, leaving room for layout differences.
    EXPECT_GT(hint->boxFrame().midY(), window->bounds().midY() + 150);
    // These are first and hint; second has already been hidden.
    EXPECT_EQ(ui::ProgressHUD::visibleHUDs().size(), 2u);
    // The hide was delayed by 2: at 1.9 the hint is still shown, at 2.1 it is gone.
    advance(1.9);
    EXPECT_TRUE(hint->isShown());
    advance(0.2);
    EXPECT_FALSE(hint->isShown());
    EXPECT_EQ(hint->superview(), nullptr);

    // Only first is left on the view, so one call hides it and the next returns false because it
    // finds nothing to hide.
    EXPECT_TRUE(ui::ProgressHUD::hideHUDForView(view, false));
    EXPECT_FALSE(ui::ProgressHUD::hideHUDForView(view, false));
    EXPECT_TRUE(ui::ProgressHUD::visibleHUDs().empty());
}

}  // namespace
