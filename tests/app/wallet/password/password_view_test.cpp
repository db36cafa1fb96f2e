/*
 * Tests the six-box password entry and the overlay panel that asks for a bank card. One hidden
 * text field holds the digits, the boxes show an image for each digit held, and the delegate is
 * told the whole entry when it reaches six. The fixture puts the view in a window with the field
 * focused, and the tests type, paste or delete through the driver, then compare the field, the
 * boxes and the reports. The overlay test checks layout and which of its buttons closes it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/wallet/overlays/zod_oze_alert_view.h"
#include "app/wallet/password/zod_oze_password_view.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/view_controller.h"
#include "tests/app/common/screen_fixture.h"

namespace {

// Keeps the reports in order, so a test can tell a repeated report from a single one.
class ReportedEntries : public ZodOzePasswordComplete {
public:
    void zodozePasswordCompleteWithPassword(const std::string& password) override { entries.push_back(password); }
    std::vector<std::string> entries;
};
// A delegate that does not answer the method.
class SilentDelegate : public ZodOzePasswordComplete {};

class WalletPasswordView : public ScreenFixture {
protected:
    // The view goes into a real window because focus, taps and layout are driven through it. The
    // delegate is set before anything is typed, so the first complete entry is already recorded.
    void SetUp() override {
        ScreenFixture::SetUp();
        auto screen = std::make_shared<ui::ViewController>();
        window->setRootViewController(screen);
        passwordView = ZodOzePasswordView::initWithFrame(ZodOzePasswordView::screenFrame(320));
        passwordView->setDelegate(reported);
        screen->view()->addSubview(passwordView);
        passwordView->YPPasswordTextF()->becomeFirstResponder();
        driver.runLayout();
    }
    // Counts the boxes that hold an image, wherever they are, and also fails the test if one holds
    // an image other than the filled one.
    int filledBoxes() const {
        int filled = 0;
        for (int i = 0; i < ZodOzePasswordView::kLength; ++i) {
            auto image = passwordView->box(i)->image();
            if (image) {
                EXPECT_EQ(image->name(), ZodOzePasswordView::kFilledBox);
                ++filled;
            }
        }
        return filled;
    }
    const std::string& entry() const { return passwordView->YPPasswordTextF()->text(); }

    std::shared_ptr<ReportedEntries> reported = std::make_shared<ReportedEntries>();
    std::shared_ptr<ZodOzePasswordView> passwordView;
};

TEST_F(WalletPasswordView, BoxesSpanTheViewWithOverlappingBordersOnAWhiteSecureEntry) {
    EXPECT_EQ(passwordView->frame(), ui::Rect(25, 60, 270, 47.5));
    EXPECT_EQ(passwordView->backgroundColor(), ui::Color::white());
    for (int i = 0; i < 6; ++i) {
        const auto box = passwordView->box(i);
        EXPECT_EQ(box->tag(), 1000 + i);
        // Boxes start 270 / 6 = 45 apart but are 280 / 6, about 46.67, wide. Each one covers about
        // 1.67 of the next, so neighbouring borders of width 2 nearly coincide instead of
        // doubling.
        EXPECT_DOUBLE_EQ(box->frame().x(), i * 270.0 / 6);
        EXPECT_DOUBLE_EQ(box->frame().width(), 280.0 / 6);
        EXPECT_EQ(box->frame().height(), 47.5);
        EXPECT_EQ(box->layer().borderWidth(), 2);
        EXPECT_EQ(box->layer().borderColor(), ui::Color::rgb(194, 194, 194));
    }
    const auto& field = passwordView->YPPasswordTextF();
    EXPECT_TRUE(field->isSecureTextEntry());
    EXPECT_EQ(field->keyboardType(), ui::KeyboardType::NumberPad);
    EXPECT_TRUE(field->isFirstResponder());
}

TEST_F(WalletPasswordView, SixDigitsReportOnceAndASeventhChangesNothing) {
    ASSERT_TRUE(driver.type(passwordView->YPPasswordTextF(), "135").ok());
    EXPECT_EQ(filledBoxes(), 3);
    EXPECT_TRUE(reported->entries.empty());
    ASSERT_TRUE(driver.type(passwordView->YPPasswordTextF(), "790").ok());
    EXPECT_EQ(reported->entries, std::vector<std::string>{"135790"});
    // The driver reports failure because the field refuses the seventh digit; the refused key must
    // not cause a second report either.
    EXPECT_FALSE(driver.type(passwordView->YPPasswordTextF(), "1").ok());
    EXPECT_EQ(entry(), "135790");
    EXPECT_EQ(filledBoxes(), 6);
    EXPECT_EQ(reported->entries.size(), 1u);
}

TEST_F(WalletPasswordView, DeletingAndRetypingTheSixthReportsTheNewEntry) {
    ASSERT_TRUE(driver.type(passwordView->YPPasswordTextF(), "135790").ok());
    // Going down to five digits reports nothing. Reaching six again does, even though the view has
    // already reported once.
    ASSERT_TRUE(driver.deleteBackward(passwordView->YPPasswordTextF()).ok());
    EXPECT_EQ(filledBoxes(), 5);
    ASSERT_TRUE(driver.type(passwordView->YPPasswordTextF(), "2").ok());
    EXPECT_EQ(reported->entries, (std::vector<std::string>{"135790", "135792"}));
}

TEST_F(WalletPasswordView, PastesAreTakenWholeOrRefusedWhole) {
    // The last column holds the reports expected from the paste alone; an entry that stays below
    // six digits gives none.
    const struct {
        const char* before;
        const char* paste;
        const char* after;
        std::vector<std::string> reported;
    } cases[] = {
        {"", "246802", "246802", {"246802"}},  // six at once fill every box
        {"", "1234567", "", {}},               // longer than six
        {"12", "34567", "12", {}},             // would make seven
        {"", "12ab56", "", {}},                // letters are no password
        {"12", "3 4", "12", {}},
        {"", "１２３４５６", "", {}},           // full-width digits are not 0-9
    };
    for (const auto& c : cases) {
        // Clearing the view comes before clearing the list, so each case starts with no digits and
        // no reports.
        passwordView->clear();
        reported->entries.clear();
        if (*c.before) {
            ASSERT_TRUE(driver.type(passwordView->YPPasswordTextF(), c.before).ok());
        }
        // The driver's result is left unchecked, since the table mixes accepted and refused
        // pastes; the entry itself tells which it was.
        driver.paste(passwordView->YPPasswordTextF(), c.paste);
        EXPECT_EQ(entry(), c.after) << c.paste;
        // The expected entries are plain ASCII digits, so the byte count equals the number of
        // filled boxes.
        EXPECT_EQ(filledBoxes(), static_cast<int>(std::string(c.after).size())) << c.paste;
        EXPECT_EQ(reported->entries, c.reported) << c.paste;
    }
}

TEST_F(WalletPasswordView, ADelegateWithoutTheMethodOrNoneLeavesEntryWorking) {
    auto silent = std::make_shared<SilentDelegate>();
    // This replaces the recording delegate, which is why its list must still be empty at the end.
    passwordView->setDelegate(silent);
    ASSERT_TRUE(driver.type(passwordView->YPPasswordTextF(), "123456").ok());
    EXPECT_EQ(filledBoxes(), 6);
    silent.reset();
    // A full view refuses more digits, so it is emptied before the second entry.
    passwordView->clear();
    ASSERT_TRUE(driver.type(passwordView->YPPasswordTextF(), "654321").ok());
    EXPECT_EQ(entry(), "654321");
    EXPECT_TRUE(reported->entries.empty());
}

TEST_F(WalletPasswordView, ATapOnTheViewBringsTheKeyboardBack) {
    // The fixture gave the field focus, so it has to be taken away before the tap can prove
    // anything.
    ASSERT_TRUE(driver.hideKeyboard(true).ok());
    ASSERT_FALSE(passwordView->YPPasswordTextF()->isFirstResponder());
    ASSERT_TRUE(driver.tap(passwordView).ok());
    EXPECT_TRUE(passwordView->YPPasswordTextF()->isFirstResponder());
}

TEST_F(WalletPasswordView, TheCardPromptClosesAndLeavesNextToItsCaller) {
    auto tip = YPAddTipView::initWithString("为了您的资金安全，请先完成银行卡认证");
    tip->show();
    driver.runLayout();
    // The prompt attaches itself to the window rather than to a screen's view, and covers all of
    // it.
    ASSERT_EQ(tip->superview(), window);
    EXPECT_EQ(tip->frame(), ui::Rect(0, 0, 320, 568));
    EXPECT_EQ(tip->backgroundColor(), ui::Color::rgb(102, 102, 102).withAlpha(0.5));
    const auto& panel = tip->YPWhitePart();
    // The panel is centred across the window: (320 - 260) / 2 = 30. The frames of the label and
    // buttons below are relative to the panel, so the next button's 35 is (260 - 190) / 2.
    EXPECT_EQ(panel->frame(), ui::Rect(30, 70, 260, 200));
    EXPECT_EQ(panel->layer().cornerRadius(), 10);
    EXPECT_EQ(tip->bodyLabel()->frame(), ui::Rect(20, 40, 220, 100));
    EXPECT_EQ(tip->YPNextBtn()->frame(), ui::Rect(35, 150, 190, 30));
    EXPECT_EQ(tip->YPCancelBtn()->frame(), ui::Rect(220, 10, 21, 21));
    ASSERT_TRUE(tip->YPCancelBtn()->imageForState(ui::ControlState::Normal));
    EXPECT_EQ(tip->YPCancelBtn()->imageForState(ui::ControlState::Normal)->name(), "ZodOze_03");
    // "下一步" has no action of its own.
    ASSERT_TRUE(driver.tap(tip->YPNextBtn()).ok());
    EXPECT_EQ(tip->superview(), window);
    ASSERT_TRUE(driver.tap(tip->YPCancelBtn()).ok());
    EXPECT_FALSE(tip->superview());
    // The base overlay's panel is 170 high and it has no close button.
    ZodOzeAlertView base(ui::Rect(0, 0, 320, 568));
    EXPECT_EQ(base.YPWhitePart()->frame(), ui::Rect(30, 70, 260, 170));
    EXPECT_FALSE(base.YPCancelBtn());
}

}  // namespace
