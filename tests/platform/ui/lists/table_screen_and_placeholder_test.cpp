// The table screen (its view is its table) and the text view with a
// placeholder.
#include <gtest/gtest.h>

#include "platform/ui/driver/driver.h"
#include "platform/ui/label.h"
#include "platform/ui/placeholder_text_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/table_view_controller.h"
#include "platform/ui/window.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"
#include "tests/support/ui_reset.h"

namespace {

// Gives each test a fresh key window between two UI resets. A test installs its screen as the root
// view controller and works it through the driver.
class TableScreenTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        resetUi();
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the screen is detached before the reset, the window is released
        // after it, and the base fixture goes last.
        window->setRootViewController(nullptr);
        resetUi();
        window.reset();
        MainLoopTest::TearDown();
    }
    SandboxHome home;
    std::shared_ptr<ui::Window> window;
    ui::Driver driver;
};

// Three rows, the chosen one remembered.
class ThreeRows : public ui::TableViewController {
public:
    using ui::TableViewController::TableViewController;
    int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return 3; }
    // The label text "row N" is what driver.tap looks for, so it has to differ from row to row.
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath& p) override {
        auto cell = std::make_shared<ui::TableViewCell>();
        cell->textLabel()->setText("row " + std::to_string(p.row));
        return cell;
    }
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& p) override { chosen = p.row; }
    // -1 stands for no row, so a later 2 can only have come from the selection callback.
    int chosen = -1;
};

TEST_F(TableScreenTest, TheViewIsATableOfTheStyleAnsweredByTheScreen) {
    auto plain = std::make_shared<ui::TableViewController>();
    EXPECT_EQ(plain->view(), plain->tableView());
    EXPECT_EQ(plain->tableView()->style(), ui::TableViewStyle::Plain);
    // Without an override of the row count, the screen answers for an empty table.
    EXPECT_EQ(plain->tableView()->numberOfRowsInSection(0), 0);

    auto screen = std::make_shared<ThreeRows>(ui::TableViewStyle::Grouped);
    window->setRootViewController(screen);
    // Lays the screen out first, so that the tap by text finds cells already in place.
    driver.runLayout();
    EXPECT_EQ(screen->tableView()->style(), ui::TableViewStyle::Grouped);
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 3);
    ASSERT_TRUE(driver.tap("row 2"));
    EXPECT_EQ(screen->chosen, 2);
}

TEST_F(TableScreenTest, ThePlaceholderShowsOnlyWhileTheTextIsEmpty) {
    auto screen = std::make_shared<ui::ViewController>();
    window->setRootViewController(screen);
    auto view = std::make_shared<ui::PlaceholderTextView>(ui::Rect(10, 70, 300, 80));
    view->setFont(ui::Font::systemFont(14));
    // Empty text alone is not enough: a placeholder string must be set as well.
    EXPECT_FALSE(view->showsPlaceholder());  // nothing to show yet
    view->setPlaceholder("请输入群组简介");
    screen->view()->addSubview(view);
    driver.runLayout();
    EXPECT_TRUE(view->showsPlaceholder());
    EXPECT_EQ(view->placeholderLabel()->font(), ui::Font::systemFont(14));
    // Both origins agree, so the hint starts exactly where typed text would.
    EXPECT_EQ(view->placeholderLabel()->frame().origin, view->textRect().origin);

    // Typing and deleting go through the driver, while setText below changes the text from code.
    // Both paths have to refresh the placeholder.
    ASSERT_TRUE(driver.type(view, "楼"));
    EXPECT_FALSE(view->showsPlaceholder());
    ASSERT_TRUE(driver.deleteBackward(view));
    EXPECT_TRUE(view->showsPlaceholder());
    view->setText("代码里设的");
    EXPECT_FALSE(view->showsPlaceholder());
    view->setText("");
    EXPECT_TRUE(view->showsPlaceholder());
}

}  // namespace
