// The self-sizing multi-line text cell: placeholder, text and height
// callbacks, growth with the text.
#include <gtest/gtest.h>

#include "platform/ui/driver/driver.h"
#include "platform/ui/label.h"
#include "platform/ui/multi_line_text_cell.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"
#include "tests/support/ui_reset.h"

namespace {

// Hosts one cell inside a key, visible window, so that typing and pasting reach its text view. The
// two handlers append to texts and heights, which lets a test check how often each callback ran as
// well as its last value.
class MultiLineCellTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        resetUi();
        window = std::make_shared<ui::Window>();
        screen = std::make_shared<ui::ViewController>();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        cell = ui::MultiLineTextCell::make();
        cell->setFrame({0, 0, 320, 140});
        cell->setPlaceholder(std::string("请输入内容"));
        cell->setTextChangedHandler([this](const std::string& text) { texts.push_back(text); });
        cell->setHeightChangedHandler([this](ui::Float h) { heights.push_back(h); });
        screen->view()->addSubview(cell);
        cell->layoutIfNeeded();
    }
    void TearDown() override {
        // The fixture lets go of the cell first and the window last, all before the base fixture
        // is torn down.
        cell.reset();
        resetUi();
        screen.reset();
        window.reset();
        MainLoopTest::TearDown();
    }
    SandboxHome home;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> screen;
    std::shared_ptr<ui::MultiLineTextCell> cell;
    std::vector<std::string> texts;
    std::vector<ui::Float> heights;
    ui::Driver driver;
};

TEST_F(MultiLineCellTest, TypingTellsTheTextAndGrowingTellsTheHeight) {
    EXPECT_FALSE(cell->placeholderLabel()->isHidden());
    EXPECT_EQ(cell->cellHeight(), ui::MultiLineTextCell::kDefaultMinimumHeight);
    ASSERT_TRUE(driver.type(cell->textView(), "ab").ok());
    // The driver enters one character at a time, so the handler hears the intermediate "a" as
    // well.
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "ab"}));
    EXPECT_TRUE(cell->placeholderLabel()->isHidden());
    EXPECT_TRUE(heights.empty());  // one line fits the least height
    std::string lines = "第一行";
    for (int i = 0; i < 8; ++i) lines += "\n下一行";
    ASSERT_TRUE(driver.paste(cell->textView(), lines).ok());
    // The paste counts as one change: nine lines arrive together and the height is reported once,
    // not once per line.
    ASSERT_EQ(heights.size(), 1u);
    EXPECT_GT(heights[0], 100);
    EXPECT_EQ(cell->cellHeight(), heights[0]);
    // The text view's frame is compared only after a layout pass, while cellHeight already holds
    // the new value.
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->textView()->frame().height(), heights[0]);
    // Emptied in code: the owner hears it, the placeholder is back, the
    // height shrinks to the least.
    cell->setText("");
    EXPECT_EQ(texts.back(), "");
    EXPECT_FALSE(cell->placeholderLabel()->isHidden());
    EXPECT_EQ(heights.back(), ui::MultiLineTextCell::kDefaultMinimumHeight);
    // With the text empty the minimum alone decides the height, so raising it to 96 shows in
    // cellHeight at once, without typing or layout.
    cell->setMinimumHeight(96);
    EXPECT_EQ(cell->cellHeight(), 96);
}

}  // namespace
