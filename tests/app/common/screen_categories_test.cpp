/*
 * Checks helpers that work on a whole screen: short hints and progress HUDs, dismissing the
 * keyboard by a tap, enabling a search bar's cancel button, sorting devices by resolution, and a
 * plain message alert. The fixture makes a small screen with a field and a button the root of the
 * window, so helpers have a real view to attach to and touches have a target. HUD tests move the
 * clock with advance and look at what is still visible. Several tests then release the screen to
 * show that what a helper attached neither keeps it alive nor reaches for it afterwards.
 */
#include "app/common/screen_categories.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "app/common/alert_with_message.h"
#include "app/common/kq_base_view_controller.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/search_bar.h"
#include "platform/ui/text_field.h"
#include "tests/app/common/screen_fixture.h"

namespace {

// Gives the application a delegate that can name its window.
class AppDelegateWithWindow : public ui::ApplicationDelegate {
public:
    std::shared_ptr<ui::Window> mainWindow;
    std::shared_ptr<ui::Window> window() const override { return mainWindow; }
};

// The field and button are created in viewDidLoad, so both are null until the view has loaded.
class Screen : public KQ_BaseViewController {
public:
    std::shared_ptr<ui::TextField> field;
    std::shared_ptr<ui::Button> button;
    int taps = 0;
    void viewDidLoad() override {
        KQ_BaseViewController::viewDidLoad();
        field = std::make_shared<ui::TextField>(ui::Rect(10, 10, 200, 30));
        button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(10, 100, 200, 40));
        // The screen owns the button, so the action captures a plain this; a shared pointer to the
        // screen would keep both alive for good.
        button->addAction(ui::Control::PlainAction([this] { ++taps; }), ui::ControlEvents::TouchUpInside);
        view()->addSubview(field);
        view()->addSubview(button);
    }
};

// Searches the HUDs currently on show, so it works wherever the HUD was attached.
bool isOnScreen(const std::shared_ptr<ui::ProgressHUD>& hud) {
    auto visible = ui::ProgressHUD::visibleHUDs();
    return std::find(visible.begin(), visible.end(), hud) != visible.end();
}

class ScreenCategories : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        screen = std::make_shared<Screen>();
        // Becoming the root and being laid out loads the view, so tests can use the field and
        // button straight away.
        window->setRootViewController(screen);
        driver.runLayout();
    }
    std::shared_ptr<Screen> screen;
};

}  // namespace

// Each hint has its own two seconds. The first, shown at 0, is gone at 2 while the second, shown
// at 1, stays until 3, so a newer hint neither extends nor replaces an older one.
TEST_F(ScreenCategories, HintsGoTwoSecondsAfterEachWasShown) {
    auto delegate = std::make_shared<AppDelegateWithWindow>();
    delegate->mainWindow = window;
    ui::Application::shared().setDelegate(delegate);

    auto first = HUDCategory::showHint(*screen, "已保存");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->superview(), window);
    EXPECT_EQ(first->mode(), ui::ProgressHUDMode::Text);
    EXPECT_EQ(first->labelText(), "已保存");
    EXPECT_DOUBLE_EQ(first->margin(), 10);
    EXPECT_DOUBLE_EQ(first->yOffset(), 200);  // the default 568-point screen
    EXPECT_FALSE(first->isUserInteractionEnabled());
    // Touches pass through the hint to the screen.
    ASSERT_TRUE(driver.tap(screen->button));
    EXPECT_EQ(screen->taps, 1);

    advance(1);
    auto second = HUDCategory::showHint(*screen, "再次保存", 15);
    // The extra 15 is added to the base offset of 200. The base depends on the screen height and
    // drops to 150 at 480 points.
    EXPECT_DOUBLE_EQ(second->yOffset(), 215);
    EXPECT_TRUE(isOnScreen(first) && isOnScreen(second));

    advance(1);
    EXPECT_FALSE(isOnScreen(first));
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_TRUE(isOnScreen(second));
    advance(1);
    EXPECT_FALSE(isOnScreen(second));

    ui::Screen::main().setBounds({0, 0, 320, 480});
    EXPECT_DOUBLE_EQ(HUDCategory::showHint(*screen, "短屏")->yOffset(), 150);
}

// A screen remembers one HUD, the latest shown through showHudInView. Hiding takes that one away
// and leaves the earlier one up, so a caller with several must keep its own pointers.
TEST_F(ScreenCategories, HideHudHidesOnlyTheScreensLastActivityHint) {
    auto view = screen->view();
    auto first = HUDCategory::showHudInView(*screen, view, "加载中");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->mode(), ui::ProgressHUDMode::Indeterminate);
    EXPECT_EQ(first->labelText(), "加载中");
    EXPECT_EQ(first->superview(), view);
    EXPECT_EQ(HUDCategory::HUD(*screen), first);

    auto second = HUDCategory::showHudInView(*screen, view, "提交中");
    EXPECT_EQ(HUDCategory::HUD(*screen), second);
    HUDCategory::hideHud(*screen);
    EXPECT_FALSE(second->isShown());
    EXPECT_TRUE(first->isShown());

    // Another screen has no HUD; hiding it touches nobody's.
    auto other = std::make_shared<Screen>();
    EXPECT_EQ(HUDCategory::HUD(*other), nullptr);
    HUDCategory::hideHud(*other);
    EXPECT_TRUE(first->isShown());

    // The hint goes with its screen.
    std::weak_ptr<ui::ProgressHUD> weakSecond = second;
    // To show that the screen's memory of the HUD ends with the screen, each other owner is
    // dropped first: the local pointers, the window's root and the view holding the HUDs.
    second.reset();
    window->setRootViewController(nullptr);
    view.reset();
    first.reset();
    screen.reset();
    EXPECT_EQ(HUDCategory::HUD(*other), nullptr);
    EXPECT_TRUE(weakSecond.expired());
}

TEST_F(ScreenCategories, IconAndMessageHuds) {
    auto success = ProgressViewAdd::showSuccess("成功");
    ASSERT_TRUE(success);
    // Without a view the HUD goes onto the window; with one, as for the error below, into that
    // view.
    EXPECT_EQ(success->superview(), window);
    EXPECT_EQ(success->mode(), ui::ProgressHUDMode::CustomView);
    auto icon = std::dynamic_pointer_cast<ui::ImageView>(success->customView());
    ASSERT_TRUE(icon && icon->image());
    EXPECT_EQ(icon->image()->name(), "ProgressHUD.bundle/success.png");
    auto error = ProgressViewAdd::showError("失败", screen->view());
    EXPECT_EQ(error->superview(), screen->view());
    EXPECT_EQ(std::dynamic_pointer_cast<ui::ImageView>(error->customView())->image()->name(),
              "ProgressHUD.bundle/error.png");
    // Brackets the display time: still there after 0.69 seconds, gone after 0.71. Both HUDs were
    // shown with no time between them, so the error goes too.
    advance(0.69);
    EXPECT_TRUE(isOnScreen(success));
    advance(0.02);
    EXPECT_FALSE(isOnScreen(success));
    EXPECT_EQ(error->superview(), nullptr);

    auto message = ProgressViewAdd::showMessag("请稍候");
    EXPECT_TRUE(message->dimBackground());
    EXPECT_EQ(message->mode(), ui::ProgressHUDMode::Indeterminate);
    // A message HUD has no time limit that ends it within these 10 seconds; it goes when the
    // caller hides it.
    advance(10);
    EXPECT_TRUE(isOnScreen(message));
    message->hideAnimated(true);
    EXPECT_EQ(message->superview(), nullptr);
}

// The tap recogniser sits on the view just while the keyboard is up, so the count goes 0, 1, 0. At
// other times the button gets its taps with no recogniser there.
TEST_F(ScreenCategories, TapAnywhereEndsEditingOnlyWhileTheKeyboardShows) {
    DismissKeyboardCategory::setupForDismissKeyboard(screen);
    EXPECT_TRUE(screen->view()->gestureRecognizers().empty());
    ASSERT_TRUE(driver.tap(screen->button));
    EXPECT_EQ(screen->taps, 1);

    ASSERT_TRUE(driver.showKeyboard(screen->field));
    ASSERT_EQ(screen->view()->gestureRecognizers().size(), 1u);
    // Lies outside both the field and the button, which end at x = 210, so the recogniser alone
    // can end the editing.
    ASSERT_TRUE(driver.tapAt({300, 300}));
    EXPECT_FALSE(screen->field->isFirstResponder());
    EXPECT_TRUE(screen->view()->gestureRecognizers().empty());

    // The observers outlive the screen harmlessly.
    auto field = screen->field;
    window->setRootViewController(nullptr);
    screen.reset();
    auto other = std::make_shared<ui::TextField>(ui::Rect(0, 100, 100, 30));
    window->addSubview(other);
    // Showing and hiding the keyboard for another field sets off the observers after their screen
    // has gone, and they must do nothing.
    EXPECT_TRUE(driver.showKeyboard(other));
    EXPECT_TRUE(driver.hideKeyboard());
}

TEST_F(ScreenCategories, CancelFocusEnablesButtonsTwoLevelsDown) {
    auto bar = std::make_shared<ui::SearchBar>(ui::Rect(0, 0, 320, 44));
    bar->setShowsCancelButton(true);
    auto direct = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    bar->addSubview(direct);
    auto deep = std::make_shared<ui::View>();
    auto deeper = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    auto holder = std::make_shared<ui::View>();
    holder->addSubview(deeper);
    deep->addSubview(holder);
    // The search goes bar, child, grandchild. direct is a child, while deeper sits under deep and
    // holder, a third level that the helper does not reach.
    bar->addSubview(deep);
    for (auto& b : {bar->cancelButton(), direct, deeper}) b->setEnabled(false);

    SearchBarCancelFocus::reGetCancelBtnFocus(*bar);
    EXPECT_TRUE(bar->cancelButton()->isEnabled());
    EXPECT_TRUE(direct->isEnabled());
    EXPECT_FALSE(deeper->isEnabled());  // three levels down
}

TEST_F(ScreenCategories, ResolutionClassesVersionAndNotificationPermission) {
    struct Case {
        bool phone;
        std::optional<ui::Float> scale;
        ui::Float height;
        int expected;
    };
    // The phone results follow pixel height, points times scale: 240 x 2 = 480 gives 1, 480 x 2 =
    // 960 gives 2, and 481 x 2 = 962 already gives 3. A phone without a scale gets 1 even at 568
    // points. Other devices get 5 at scale 2 and 4 without a scale.
    for (const Case& c : {Case{true, 2, 480, 2}, Case{true, 2, 568, 3}, Case{true, 1, 480, 1},
                          Case{true, std::nullopt, 568, 1}, Case{true, 2, 240, 1}, Case{true, 2, 481, 3},
                          Case{false, 2, 1024, 5}, Case{false, std::nullopt, 1024, 4}}) {
        EXPECT_EQ(DeviceResolutions::resolutionFor(c.phone, c.scale, c.height), c.expected)
            << c.phone << " " << c.scale.value_or(0) << " " << c.height;
    }
    EXPECT_EQ(DeviceResolutions::currentResolution(), 3);
    EXPECT_TRUE(DeviceResolutions::isRunningOniPhone5());
    ui::Screen::main().setBounds({0, 0, 320, 480});
    EXPECT_EQ(DeviceResolutions::currentResolution(), 2);
    EXPECT_FALSE(DeviceResolutions::isRunningOniPhone5());
    platform::DeviceInfo::current().setUserInterfaceIdiom(platform::UserInterfaceIdiom::Pad);
    EXPECT_FALSE(DeviceResolutions::isRunningOniPhone());
    EXPECT_EQ(DeviceResolutions::currentResolution(), 5);
    // An unspecified idiom counts as a phone; a pad is what makes the check false.
    platform::DeviceInfo::current().setUserInterfaceIdiom(platform::UserInterfaceIdiom::Unspecified);
    EXPECT_TRUE(DeviceResolutions::isRunningOniPhone());

    auto& app = ui::Application::shared();
    platform::DeviceInfo::current().setSystemVersion("8.0");
    EXPECT_TRUE(DeviceResolutions::isSystemVersioniOS8());
    EXPECT_FALSE(DeviceResolutions::isAllowedNotification());
    // The user's permission is set before the app registers. The app asks for badge and sound but
    // only sound is allowed, and one granted kind is enough.
    app.setAllowedUserNotificationTypes(ui::kUserNotificationTypeSound);
    app.registerUserNotificationSettings(ui::kUserNotificationTypeBadge | ui::kUserNotificationTypeSound);
    EXPECT_TRUE(DeviceResolutions::isAllowedNotification());

    platform::DeviceInfo::current().setSystemVersion("7.1.2");
    EXPECT_FALSE(DeviceResolutions::isSystemVersioniOS8());
    EXPECT_FALSE(DeviceResolutions::isAllowedNotification());  // the older test: remote kinds
    app.registerForRemoteNotificationTypes(ui::kUserNotificationTypeAlert);
    EXPECT_TRUE(DeviceResolutions::isAllowedNotification());
}

TEST_F(ScreenCategories, PlainMessageAlertHasOnlyTheMessageAndOk) {
    auto alert = alertWithMessage("连接服务器失败");
    ASSERT_TRUE(alert);
    auto shown = ui::Dialog::frontmost();
    ASSERT_EQ(shown, alert);
    // The title is absent, not an empty string, whereas an empty message is kept as an empty
    // string and the alert still appears.
    EXPECT_EQ(shown->dialogTitle(), std::nullopt);
    EXPECT_EQ(shown->dialogMessage(), "连接服务器失败");
    EXPECT_EQ(shown->buttonTitles(), std::vector<std::string>{"OK"});
    EXPECT_TRUE(shown->pressButton("OK"));
    EXPECT_TRUE(ui::Dialog::visibleDialogs().empty());

    EXPECT_TRUE(alertWithMessage(""));
    EXPECT_EQ(ui::Dialog::frontmost()->dialogMessage(), "");
    // Clears the empty alert, so that the check for no visible dialogs below speaks for the
    // background call alone.
    ui::Dialog::dismissAll();

    // From another thread it waits for the main loop.
    std::thread([] { EXPECT_EQ(alertWithMessage("后台"), nullptr); }).join();
    EXPECT_TRUE(ui::Dialog::visibleDialogs().empty());
    runUntilIdle();
    ASSERT_TRUE(ui::Dialog::frontmost());
    EXPECT_EQ(ui::Dialog::frontmost()->dialogMessage(), "后台");
}
