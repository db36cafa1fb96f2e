/*
 * Covers the screens around the end of a payment: the card chooser, which reports a choice to its
 * delegate and pops, and the result pages, which show success or failure and lead back. Screens
 * are made through the shared openers or the push hooks, then pushed on a navigation stack the
 * test controls. The main concern is where the user lands, so most tests compare the top screen
 * after a tap. Delegates and return targets are handed over as weak pointers, so a test must hold
 * them itself for as long as they matter.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/shell/ui_manager.h"
#include "app/wallet/pay/zod_oze_card_list_selected_vc.h"
#include "app/wallet/pay/zod_oze_result_page.h"
#include "app/wallet/wallet_services.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"
#include "tests/app/wallet/wallet_screens_fixture.h"

namespace {

using platform::Value;

// Keeps the choices in order. An empty card, which stands for the new card row, is noted as "nil"
// so that it can be compared as text.
class ChoiceRecorder : public ZodOzeCardSelectDelegate {
public:
    void ZodOzeCardSelectWithCardModel(const std::optional<YPCardModel>& card) override {
        chosen.push_back(card ? card->realName() : std::string("nil"));
    }
    std::vector<std::string> chosen;
};

class WalletResultPages : public WalletScreensTest {
protected:
    void SetUp() override {
        WalletScreensTest::SetUp();
        WalletServices::installScreens(ScreenOpeners::shared());
    }
    // The chooser gets only a weak pointer, so the caller has to keep the recorder alive if the
    // choice is to be recorded.
    std::shared_ptr<ZodOze_cardListSelectedVC> openChooser(const std::shared_ptr<ChoiceRecorder>& recorder) {
        auto chooser = std::dynamic_pointer_cast<ZodOze_cardListSelectedVC>(ScreenOpeners::make(
            ScreenOpeners::shared().walletCardChooser, "ZodOze_cardListSelectedVC",
            std::weak_ptr<ZodOzeCardSelectDelegate>(recorder)));
        push(chooser);
        return chooser;
    }
    // The success flag, not the class name passed along, selects the kind of page, hence the cast
    // to the common base type.
    std::shared_ptr<ZodOze_ResultPage> result(bool success, const std::string& content,
                                              const std::shared_ptr<ui::ViewController>& backTo) {
        return std::dynamic_pointer_cast<ZodOze_ResultPage>(
            ScreenOpeners::make(ScreenOpeners::shared().walletResultPage, "ZodOze_CompleteVC", success, content,
                                std::weak_ptr<ui::ViewController>(backTo)));
    }
    // Asks the table's data source for the cell directly, so rows that are not on screen can be
    // read too. The first label in the cell is taken as its text.
    static std::string rowText(ZodOze_cardListSelectedVC& chooser, int row) {
        auto cell = chooser.tableViewCellForRowAtIndexPath(*chooser.tableView(), {0, row});
        for (const auto& view : cell->contentView()->subviews())
            if (auto label = std::dynamic_pointer_cast<ui::Label>(view)) return label->text();
        return "";
    }
    // Gives the picture's name, or an empty text when the cell has no picture, so a missing one
    // fails the comparison instead of crashing.
    static std::string rowPicture(ZodOze_cardListSelectedVC& chooser, int row) {
        auto cell = chooser.tableViewCellForRowAtIndexPath(*chooser.tableView(), {0, row});
        for (const auto& view : cell->contentView()->subviews())
            if (auto picture = std::dynamic_pointer_cast<ui::ImageView>(view))
                return picture->image() ? picture->image()->name() : "";
        return "";
    }
    // Pushes plain screens over the root: the stack a result page lands on.
    std::vector<std::shared_ptr<ui::ViewController>> stackOf(int count) {
        std::vector<std::shared_ptr<ui::ViewController>> screens;
        for (int i = 0; i < count; ++i) {
            screens.push_back(std::make_shared<ui::ViewController>());
            navigation->pushViewController(screens.back(), false);
        }
        return screens;
    }
};

TEST_F(WalletResultPages, TheChooserListsTheCardsAndANewCardLast) {
    loadUser("1", Value::array({card("6222020200110011", "维萨银行", "1"), card("6217000010002222", "云城银行", "1")}));
    auto recorder = std::make_shared<ChoiceRecorder>();
    auto chooser = openChooser(recorder);
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->getTitle(), "充值");
    EXPECT_FALSE(chooser->tableView()->isScrollEnabled());
    // Two cards and the row for a new card.
    ASSERT_EQ(chooser->tableViewNumberOfRowsInSection(*chooser->tableView(), 0), 3);
    EXPECT_EQ(rowText(*chooser, 0), "维萨银行(0011)");
    EXPECT_EQ(rowText(*chooser, 1), "云城银行(2222)");
    EXPECT_EQ(rowText(*chooser, 2), "新银行卡");
    // A card without a loadable logo keeps the placeholder.
    EXPECT_EQ(rowPicture(*chooser, 0), "yp_banklogo");
    EXPECT_EQ(rowPicture(*chooser, 2), "Zodoze_add");

    ASSERT_TRUE(driver.selectRow(chooser->tableView(), {0, 1}).ok());
    // Choosing also pops the chooser, so the pop has to finish before the top screen is compared.
    settleScreens();
    EXPECT_EQ(top(), root);
    chooser = openChooser(recorder);
    ASSERT_TRUE(driver.selectRow(chooser->tableView(), {0, 2}).ok());
    settleScreens();
    // Both choosers reported to the same recorder: row 1 gave the second card, and row 2, past the
    // cards, gave no card.
    EXPECT_EQ(recorder->chosen, (std::vector<std::string>{"云城银行(2222)", "nil"}));
    EXPECT_EQ(top(), root);

    // A delegate gone meanwhile: the chooser still pops.
    chooser = openChooser(std::make_shared<ChoiceRecorder>());
    // The recorder was a temporary that nobody else held, so it is already gone when the row is
    // tapped. The choice goes nowhere, but the screen must still close.
    ASSERT_TRUE(driver.selectRow(chooser->tableView(), {0, 0}).ok());
    settleScreens();
    EXPECT_EQ(top(), root);
}

// Scrolling is off in the chooser, so rows past the lower edge exist in the table but cannot be
// reached by touch.
TEST_F(WalletResultPages, TheChooserDoesNotScrollToRowsBelowTheScreen) {
    auto cards = Value::array();
    for (int i = 0; i < 12; ++i) cards.push_back(card("62220202001100" + std::to_string(10 + i), "维萨银行", "1"));
    loadUser("1", cards);
    auto recorder = std::make_shared<ChoiceRecorder>();
    auto chooser = openChooser(recorder);
    // Twelve cards and the new card row, which has index 12.
    ASSERT_EQ(chooser->tableViewNumberOfRowsInSection(*chooser->tableView(), 0), 13);
    EXPECT_EQ(rowText(*chooser, 12), "新银行卡");
    // The data source can supply this row, as the check above shows, but the simulated touch
    // cannot reach it, and no choice is reported.
    EXPECT_FALSE(driver.selectRow(chooser->tableView(), {0, 12}).ok());
    EXPECT_TRUE(recorder->chosen.empty());
}

TEST_F(WalletResultPages, ThePagesShowTheirPictureTextAndButton) {
    const struct {
        bool success;
        const char* picture;
        const char* text;
        const char* button;
    } pages[] = {{true, "YP_Succcess", "充值成功", "完  成"}, {false, "YP_Failed", "支付失败", "确定"}};
    for (const auto& expected : pages) {
        // Both pages get the same content on purpose. The success page shows it, while the failure
        // page shows its own fixed text.
        auto page = result(expected.success, "充值成功", root);
        ASSERT_TRUE(page);
        EXPECT_FALSE(page->isPresent());
        push(page);
        EXPECT_EQ(page->getTitle(), "支付结果");
        ASSERT_TRUE(page->pictureView()->image());
        EXPECT_EQ(page->pictureView()->image()->name(), expected.picture);
        EXPECT_EQ(page->pictureView()->frame().size, ui::Size(90, 90));
        // A picture 90 points high centred at 75 spans 30 to 120, which leaves room for the text
        // centred at 140 and the button from 190.
        EXPECT_DOUBLE_EQ(page->pictureView()->frame().midY(), 75);
        EXPECT_EQ(page->textLabel()->text(), expected.text);
        EXPECT_DOUBLE_EQ(page->textLabel()->frame().midY(), 140);
        EXPECT_EQ(page->nextButton()->currentTitle(), std::optional<std::string>(expected.button));
        EXPECT_DOUBLE_EQ(page->nextButton()->frame().y(), 190);
        EXPECT_DOUBLE_EQ(page->nextButton()->frame().midX(), page->view()->bounds().midX());
        // Clears the page away so that the next one starts from the same stack.
        navigation->setViewControllers({root});
    }
}

// The button tries the page's target first, then the pay code screen, and pops a single page when
// neither is on the stack. The back button takes none of this into account.
TEST_F(WalletResultPages, TheButtonReturnsToItsTargetTheBackButtonPopsThePage) {
    const auto screens = stackOf(3);  // 0: the target, 1: the pay code, 2: the payment
    YPUserInfo::sharedYPUser()->setQRCodeVC(screens[1]);
    struct Case {
        const char* name;
        std::shared_ptr<ui::ViewController> backTo;
        bool qrCodeOnStack;
        std::shared_ptr<ui::ViewController> expectedTop;  // none: the screen below the page
    };
    const Case cases[] = {
        {"back to its target, screens below", screens[0], true, screens[0]},
        {"no target: the pay code", nullptr, true, screens[1]},
        {"neither on the stack: just the page", std::make_shared<ui::ViewController>(), false, screens[2]},
    };
    for (const auto& c : cases) {
        // Rebuilt for each case, because the tap before has removed screens from the stack.
        navigation->setViewControllers({root, screens[0], screens[1], screens[2]});
        // Replaces the registered pay code with a screen that was never pushed, and nothing sets
        // it back. That is harmless only because this case is the last in the table.
        if (!c.qrCodeOnStack) YPUserInfo::sharedYPUser()->setQRCodeVC(std::make_shared<ui::ViewController>());
        auto page = result(true, "支付成功", c.backTo);
        push(page);
        ASSERT_TRUE(driver.tap(page->nextButton()).ok()) << c.name;
        settleScreens();
        // With a target of screens[0] the two screens above it go as well. Without a target the
        // pay code is next, so only screens[2] goes.
        EXPECT_EQ(top(), c.expectedTop) << c.name;
    }
    // The back button pops just the page.
    navigation->setViewControllers({root, screens[0], screens[1], screens[2]});
    // The target is on the stack here, yet back must reveal screens[2] directly below the page and
    // not jump to screens[0].
    auto page = result(false, "", screens[0]);
    push(page);
    ASSERT_TRUE(driver.back().ok());
    settleScreens();
    EXPECT_EQ(top(), screens[2]);
}

// A page that owned its target could keep a closed screen alive. Once the test drops its own
// pointer the target must be gone, and YPBackToVC() then gives null.
TEST_F(WalletResultPages, TheTargetIsHeldWeakly) {
    auto target = std::make_shared<ui::ViewController>();
    std::weak_ptr<ui::ViewController> watch = target;
    auto page = result(true, "支付成功", target);
    target.reset();
    // This shows that nothing else holds the target, the page included; the next check shows that
    // the page copes with it.
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(page->YPBackToVC());
}

TEST_F(WalletResultPages, PushHooksMakeTheSamePages) {
    PushRouteHooks hooks;
    // Fills the empty hooks with the wallet's own screen makers, so pages opened by a push are of
    // the same types as those opened in the app.
    WalletServices::installPushHooks(hooks);
    auto complete = std::dynamic_pointer_cast<ZodOze_CompleteVC>(hooks.completeScreen(root, "支付成功"));
    ASSERT_TRUE(complete);
    EXPECT_EQ(complete->YPContent(), "支付成功");
    EXPECT_EQ(complete->YPBackToVC(), root);
    // The failure hook takes no text, only the target, in keeping with the fixed text of that
    // page.
    auto failed = std::dynamic_pointer_cast<ZodOze_FailedVC>(hooks.failedScreen(root));
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->YPBackToVC(), root);
}

}  // namespace
