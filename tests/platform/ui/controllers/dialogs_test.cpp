/*
 * Checks the modal and pop-up parts of the UI library: alerts, action sheets, alert controllers,
 * the menu and the pasteboard. The fixture shows controller A in a window and shares one log
 * between it and the dialog delegate, so a single list proves both the order of the dialog
 * callbacks and that the screen below heard nothing. Tests press buttons by title, by index or
 * through the button's view, then use advance() to reach the callbacks that wait for an animation.
 */
#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/alert_controller.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/text_field.h"
#include "tests/platform/ui/controllers/controllers_fixture.h"

using namespace uitest;

namespace {

// Serves as delegate for both alerts and action sheets. Sheet entries start with "sheet " so the
// two kinds stay distinguishable in one log.
class RecordingAlertDelegate : public ui::AlertViewDelegate, public ui::ActionSheetDelegate {
public:
    explicit RecordingAlertDelegate(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    // Read on each query, so a test can flip it while an alert is showing.
    bool enableFirstOther = true;

    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override {
        log_->add("clicked " + std::to_string(index) + " tag " + std::to_string(alert.tag()));
    }
    void willPresentAlertView(ui::AlertView&) override { log_->add("willPresent"); }
    void didPresentAlertView(ui::AlertView&) override { log_->add("didPresent"); }
    void alertViewWillDismissWithButtonIndex(ui::AlertView&, int index) override {
        log_->add("willDismiss " + std::to_string(index));
    }
    void alertViewDidDismissWithButtonIndex(ui::AlertView&, int index) override {
        log_->add("didDismiss " + std::to_string(index));
    }
    bool alertViewShouldEnableFirstOtherButton(ui::AlertView&) override { return enableFirstOther; }

    void actionSheetClickedButtonAtIndex(ui::ActionSheet&, int index) override {
        log_->add("sheet clicked " + std::to_string(index));
    }
    void actionSheetDidDismissWithButtonIndex(ui::ActionSheet&, int index) override {
        log_->add("sheet didDismiss " + std::to_string(index));
    }

private:
    std::shared_ptr<CallLog> log_;
};

class DialogsTest : public ControllersTest {
protected:
    void SetUp() override {
        ControllersTest::SetUp();
        root = controller("A");
        window = showInWindow(root);
        delegate = std::make_shared<RecordingAlertDelegate>(log);
        // Drops the callbacks that A logged while it was being shown, so each test starts from an
        // empty log.
        log->take();
    }
    std::shared_ptr<RecordingController> root;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<RecordingAlertDelegate> delegate;
};

// Follows one alert through its whole life, checking which delegate calls come at once and which
// wait for the animation.
TEST_F(DialogsTest, AlertTellsItsDelegateTheClickedButtonThenGoes) {
    auto alert = ui::AlertView::create(std::string("Vimbo"), std::string("检测到新版本, 立即更新"), delegate,
                                       std::string("取消"), {"确定"});
    alert->setTag(20001);
    // In an alert the cancel button takes index 0 and the others follow from 1, so "确定" is button
    // 1, the index the delegate reports below.
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
    EXPECT_EQ(alert->numberOfButtons(), 2);
    alert->show();
    // willPresent arrives inside show(), while didPresent comes only once the animation time has
    // passed.
    EXPECT_EQ(log->take(), (Calls{"willPresent"}));
    EXPECT_TRUE(alert->isVisible());
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(ui::Dialog::frontmost(), alert);
    // The alert's window is key while it shows.
    EXPECT_EQ(alert->window(), ui::DialogWindow::window());
    EXPECT_TRUE(ui::DialogWindow::window()->isKeyWindow());
    EXPECT_EQ(ui::DialogWindow::window()->windowLevel(), ui::kWindowLevelAlert);
    advance(ui::AlertView::kAnimationDuration);
    EXPECT_EQ(log->take(), (Calls{"didPresent"}));

    // Two buttons side by side, cancel on the left.
    ASSERT_EQ(alert->buttonViews().size(), 2u);
    EXPECT_LT(alert->buttonViews()[0]->frame().minX(), alert->buttonViews()[1]->frame().minX());

    EXPECT_TRUE(alert->pressButton("确定"));
    // Both calls arrive before pressButton() returns, and the click comes before the dismissal.
    // The alert has already left the screen by then and the app window is key again; only
    // didDismiss is still to come.
    EXPECT_EQ(log->take(), (Calls{"clicked 1 tag 20001", "willDismiss 1"}));
    EXPECT_FALSE(alert->isVisible());
    EXPECT_TRUE(ui::Dialog::visibleDialogs().empty());
    EXPECT_EQ(alert->superview(), nullptr);
    EXPECT_TRUE(window->isKeyWindow());
    // Brackets the end of the animation: 0.01 before it nothing has been logged, and the next 0.02
    // lands 0.01 after it.
    advance(ui::AlertView::kAnimationDuration - 0.01);
    EXPECT_TRUE(log->calls.empty());
    advance(0.02);
    EXPECT_EQ(log->take(), (Calls{"didDismiss 1"}));
    // A gone alert presses nothing.
    EXPECT_FALSE(alert->pressButton(0));
}

// The only local pointer to the alert dies with the inner block, so what is found afterwards shows
// that a visible alert is kept alive elsewhere. It has no delegate, so the press is observed
// through the click handler.
TEST_F(DialogsTest, AnAlertNobodyHoldsStaysUntilPressed) {
    int pressed = -1;
    {
        auto alert = ui::AlertView::create(std::nullopt, std::string("OK?"), {}, std::nullopt, {"OK"});
        alert->setClickHandler([&](ui::AlertView&, int index) { pressed = index; });
        alert->show();
    }
    ASSERT_EQ(ui::Dialog::visibleDialogs().size(), 1u);
    auto dialog = ui::Dialog::frontmost();
    EXPECT_EQ(dialog->dialogMessage(), "OK?");
    EXPECT_EQ(dialog->buttonTitles(), (std::vector<std::string>{"OK"}));
    EXPECT_FALSE(dialog->pressButton("Cancel"));
    // With one button the only valid index is 0. An unknown title or an index out of range returns
    // false and leaves the alert up, which is why the press after it still works.
    EXPECT_FALSE(dialog->pressButton(3));
    EXPECT_TRUE(dialog->pressButton(0));
    EXPECT_EQ(pressed, 0);
}

TEST_F(DialogsTest, InputStylesGiveTextFieldsAndGateTheFirstOtherButton) {
    auto alert = ui::AlertView::create(std::string("登录"), std::nullopt, delegate, std::string("取消"), {"好"});
    alert->setAlertViewStyle(ui::AlertViewStyle::LoginAndPasswordInput);
    // The login style has the plain field at 0 and the secure one at 1; an index past the last
    // field gives null.
    ASSERT_NE(alert->textFieldAtIndex(0), nullptr);
    ASSERT_NE(alert->textFieldAtIndex(1), nullptr);
    EXPECT_EQ(alert->textFieldAtIndex(2), nullptr);
    EXPECT_FALSE(alert->textFieldAtIndex(0)->isSecureTextEntry());
    EXPECT_TRUE(alert->textFieldAtIndex(1)->isSecureTextEntry());

    // Must be set before show(), since the checks that follow expect button 1 to be disabled as
    // soon as the alert appears. A disabled button refuses the press.
    delegate->enableFirstOther = false;
    alert->show();
    EXPECT_TRUE(alert->textFieldAtIndex(0)->isFirstResponder());
    EXPECT_FALSE(alert->isButtonEnabled(1));
    EXPECT_FALSE(alert->pressButton(1));
    delegate->enableFirstOther = true;
    // Typing goes to the first responder, field 0. The button's state is checked again only after
    // this edit, by which time the delegate answers true.
    ui::Keyboard::shared().type("a");
    EXPECT_EQ(alert->textFieldAtIndex(0)->text(), "a");
    EXPECT_TRUE(alert->isButtonEnabled(1));
    log->take();
    EXPECT_TRUE(alert->pressButton(1));
    EXPECT_FALSE(alert->textFieldAtIndex(0)->isFirstResponder());

    // Changing the style replaces the set of fields: one secure field at 0 here, then none at all
    // with the default style.
    alert->setAlertViewStyle(ui::AlertViewStyle::SecureTextInput);
    ASSERT_NE(alert->textFieldAtIndex(0), nullptr);
    EXPECT_TRUE(alert->textFieldAtIndex(0)->isSecureTextEntry());
    EXPECT_EQ(alert->textFieldAtIndex(1), nullptr);
    alert->setAlertViewStyle(ui::AlertViewStyle::Default);
    EXPECT_EQ(alert->textFieldAtIndex(0), nullptr);
}

TEST_F(DialogsTest, ActionSheetNumbersDestructiveFirstAndCancelLast) {
    auto sheet = ui::ActionSheet::create(std::string("该手机号已与其他账号关联"), delegate, std::string("取消"),
                                         std::string("删除"), {"换个手机号", "绑定当前账号"});
    // The indices follow the order on the sheet: destructive 0, the others 1 and 2, cancel 3. This
    // differs from an alert, where cancel comes first.
    EXPECT_EQ(sheet->buttonTitles(), (std::vector<std::string>{"删除", "换个手机号", "绑定当前账号", "取消"}));
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->firstOtherButtonIndex(), 1);
    EXPECT_EQ(sheet->cancelButtonIndex(), 3);

    sheet->showInView(root->view());
    EXPECT_EQ(sheet->shownInView(), root->view());
    EXPECT_EQ(ui::ActionSheet::visibleSheets().size(), 1u);
    EXPECT_EQ(ui::Dialog::frontmost()->dialogKind(), ui::Dialog::Kind::ActionSheet);
    // It sits at the bottom of the screen.
    EXPECT_EQ(sheet->frame().maxY(), ui::Screen::main().bounds().height());

    // Sends the touch event to the button's own view instead of calling pressButton(), so the
    // wiring from view to delegate is covered as well.
    sheet->buttonViews()[3]->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    EXPECT_EQ(log->take(), (Calls{"sheet clicked 3"}));
    EXPECT_TRUE(ui::ActionSheet::visibleSheets().empty());
    advance(ui::ActionSheet::kAnimationDuration);
    EXPECT_EQ(log->take(), (Calls{"sheet didDismiss 3"}));

    // Without a destructive button the others start at 0.
    auto plain = ui::ActionSheet::create(std::nullopt, delegate, std::string("取消"), std::nullopt, {"拍照", "从相册中选取"});
    EXPECT_EQ(plain->buttonTitleAtIndex(0), "拍照");
    EXPECT_EQ(plain->cancelButtonIndex(), 2);
    // A missing button is reported as -1. With two others at 0 and 1, cancel moves to 2.
    EXPECT_EQ(plain->destructiveButtonIndex(), -1);
    plain->showInView(root->view());
    EXPECT_TRUE(ui::Dialog::frontmost()->pressButton("从相册中选取"));
    EXPECT_EQ(log->take(), (Calls{"sheet clicked 1"}));
}

TEST_F(DialogsTest, AlertControllerRunsTheActionsBlockOverAPresenterThatStays) {
    auto alert = ui::AlertController::create(std::string("提示"), std::string("确认删除?"));
    alert->addAction(ui::AlertAction::create("取消", ui::AlertActionStyle::Cancel,
                                             [this](ui::AlertAction&) { log->add("cancel"); }));
    alert->addAction(ui::AlertAction::create("删除", ui::AlertActionStyle::Destructive,
                                             [this](ui::AlertAction& a) { log->add("action " + a.title()); }));
    {
        // A second cancel action is not added, so the count below stays at 2. Logging is silenced
        // just for this call, and the block limits how long the guard lives.
        auto quiet = platform::silenceLog();
        alert->addAction(ui::AlertAction::create("又一个取消", ui::AlertActionStyle::Cancel));
    }
    EXPECT_EQ(alert->actions().size(), 2u);
    root->presentViewController(alert, true);
    EXPECT_EQ(log->take(), Calls{});  // the presenter does not disappear
    EXPECT_EQ(ui::Dialog::frontmost(), alert);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->dialogTitle(), "提示");

    EXPECT_TRUE(alert->pressButton("删除"));
    // The action's block has run by the time pressButton() returns, but the presenter's link to
    // the alert is checked only after the transition time.
    EXPECT_EQ(log->take(), (Calls{"action 删除"}));
    EXPECT_FALSE(alert->isVisible());
    EXPECT_TRUE(ui::Dialog::visibleDialogs().empty());
    advance(ui::ViewController::kTransitionDuration);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(root->appearanceState(), ui::AppearanceState::Appeared);
}

TEST_F(DialogsTest, MenuShowsItsItemsOverTheTargetAndRunsTheChosenOne) {
    auto& menu = ui::MenuController::shared();
    auto bubble = std::make_shared<ui::View>(ui::Rect{20, 300, 200, 40});
    root->view()->addSubview(bubble);
    int copied = 0;
    // Asking for the menu without items or a target leaves it hidden.
    menu.setMenuVisible(true);
    EXPECT_FALSE(menu.isMenuVisible());  // no items, no target

    menu.setMenuItems({{"复制", [&] { ++copied; }}, {"删除", {}}});
    // The rect is in the bubble's own coordinates. The bubble's top is at y 300 in the root view,
    // so a menu placed above it must end at 300 or less.
    menu.setTargetRect(bubble->bounds(), bubble);
    menu.setMenuVisible(true);
    ASSERT_TRUE(menu.isMenuVisible());
    ASSERT_NE(menu.menuView(), nullptr);
    EXPECT_EQ(menu.menuView()->window(), window);
    EXPECT_LE(menu.menuFrame().maxY(), 300);  // above the target

    EXPECT_TRUE(menu.pressItem("复制"));
    EXPECT_EQ(copied, 1);
    EXPECT_FALSE(menu.isMenuVisible());
    // Choosing an item hid the menu, and a hidden menu refuses presses even for a valid index.
    EXPECT_FALSE(menu.pressItem(0));
}

TEST_F(DialogsTest, PasteboardHoldsOneKindAtATime) {
    auto& board = ui::Pasteboard::general();
    board.clear();
    // The pasteboard is shared and resetUi() does not touch it, so the count is compared with this
    // starting value. The three writes below, a string, a list and an image, add 3; the reads add
    // nothing.
    const long before = board.changeCount();
    board.setString("已复制");
    EXPECT_EQ(board.string(), "已复制");
    EXPECT_TRUE(board.hasStrings());
    board.setStrings({"a", "b"});
    EXPECT_EQ(board.strings(), (std::vector<std::string>{"a", "b"}));
    // With several strings held, string() gives the first.
    EXPECT_EQ(board.string(), "a");
    auto image = ui::Image::fromColor(ui::Color::red());
    board.setImage(image);
    EXPECT_EQ(board.image(), image);
    EXPECT_FALSE(board.hasStrings());
    EXPECT_EQ(board.string(), std::nullopt);
    EXPECT_EQ(board.changeCount(), before + 3);
    // Leaves nothing behind for later tests, as the fixture's reset does not cover the pasteboard.
    board.clear();
}

}  // namespace
