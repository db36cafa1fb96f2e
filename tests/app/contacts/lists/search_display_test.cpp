/*
 * Tests the controller that puts a results table under a search bar and acts as the table's data
 * source and delegate. Rows come from resultsSource; optional blocks from the owner supply cells,
 * heights, editing rights and selection, with defaults where a block is unset. Activating the
 * controller, directly or by typing in the bar, shows the table, and cancelling removes it. The
 * fixture sets the bar's own delegate before creating the controller, so that the tests can see
 * both of them get the bar's events.
 */
#include <any>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/contacts/lists/base_table_view_cell.h"
#include "app/contacts/lists/kq_search_display_controller.h"
#include "platform/ui/search_bar.h"
#include "platform/ui/view_controller.h"
#include "tests/app/contacts/lists/lists_fixture.h"

namespace {

// Records the text and the number of cancels, to show that events still reach the owner with the
// controller in place.
class SearchDisplayBarOwner : public ui::SearchBarDelegate {
public:
    void searchBarTextDidChange(ui::SearchBar&, const std::string& text) override { typed = text; }
    void searchBarCancelButtonClicked(ui::SearchBar&) override { ++cancelled; }
    std::string typed;
    int cancelled = 0;
};

class SearchDisplayTest : public ListsTest {
protected:
    void SetUp() override {
        ListsTest::SetUp();
        screen = std::make_shared<ui::ViewController>();
        // The screen becomes the window's root and takes the bar into its view before the
        // controller is built on both. The results table is later expected inside that same view.
        window->setRootViewController(screen);
        bar = std::make_shared<ui::SearchBar>();
        bar->setDelegate(owner);
        screen->view()->addSubview(bar);
        controller = KQ_SearchDisplayController::initWithSearchBar(bar, screen);
    }
    std::shared_ptr<ui::TableView> results() { return controller->searchResultsTableView(); }

    std::shared_ptr<ui::ViewController> screen;
    std::shared_ptr<ui::SearchBar> bar;
    std::shared_ptr<SearchDisplayBarOwner> owner = std::make_shared<SearchDisplayBarOwner>();
    std::shared_ptr<KQ_SearchDisplayController> controller;
};

TEST_F(SearchDisplayTest, WithoutBlocksRowsAreEmpty50PointContactCellsThatCannotBeEdited) {
    EXPECT_EQ(controller->editingStyle(), ui::TableViewCellEditingStyle::Delete);
    EXPECT_TRUE(controller->resultsSource().empty());
    EXPECT_EQ(controller->searchResultsTitle(), std::optional<std::string>("搜索结果"));
    // Plain integers will do here, because without a cell block the elements affect the row count
    // and not what a row shows.
    controller->resultsSource() = {std::any(1), std::any(2), std::any(3)};
    controller->setActive(true);
    auto table = results();
    ASSERT_EQ(table->numberOfRowsInSection(0), 3);
    EXPECT_EQ(table->rectForRow(ui::IndexPath(0, 1)).size.height, 50);
    // The cast both checks the default cell's class and gives access to its label, which stays
    // empty for the owner to fill.
    auto cell = std::dynamic_pointer_cast<BaseTableViewCell>(table->cellForRowAtIndexPath(ui::IndexPath(0, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->reuseIdentifier(), std::optional<std::string>("ContactListCell"));
    EXPECT_TRUE(cell->textLabel()->text().empty());
    // The style says Delete even though editing is refused; the two answers are independent of
    // each other.
    EXPECT_FALSE(controller->tableViewCanEditRowAtIndexPath(*table, ui::IndexPath(0, 0)));
    EXPECT_EQ(controller->tableViewEditingStyleForRowAtIndexPath(*table, ui::IndexPath(0, 0)),
              ui::TableViewCellEditingStyle::Delete);
    // Unset selection blocks: nothing happens, nothing is deselected for the owner.
    ASSERT_TRUE(driver.selectRow(table, ui::IndexPath(0, 2)));

    // Changing resultsSource does not tell the table. It has to reload before its row count
    // follows.
    controller->resultsSource().clear();
    table->reloadData();
    EXPECT_EQ(table->numberOfRowsInSection(0), 0);
}

TEST_F(SearchDisplayTest, TheOwnersBlocksDrawMeasureAndAnswerTheRows) {
    std::vector<int> selected;
    // All the blocks are set before activation, so the table asks them from its first load on.
    controller->setCellForRowAtIndexPathCompletion([](ui::TableView&, const ui::IndexPath& indexPath) {
        auto cell = std::make_shared<ui::TableViewCell>();
        cell->textLabel()->setText("row " + std::to_string(indexPath.row));
        return cell;
    });
    controller->setHeightForRowAtIndexPathCompletion([](ui::TableView&, const ui::IndexPath&) { return 70.0; });
    // Row 1 is the single editable row, which lets the checks below tell the block's answer from
    // the default refusal.
    controller->setCanEditRowAtIndexPath([](ui::TableView&, const ui::IndexPath& p) { return p.row == 1; });
    controller->setDidSelectRowAtIndexPathCompletion(
        [&](ui::TableView&, const ui::IndexPath& indexPath) { selected.push_back(indexPath.row); });
    controller->resultsSource() = {std::any(std::string("a")), std::any(std::string("b"))};
    controller->setActive(true);
    auto table = results();
    EXPECT_EQ(table->rectForRow(ui::IndexPath(0, 1)).size.height, 70);
    EXPECT_EQ(table->cellForRowAtIndexPath(ui::IndexPath(0, 1))->textLabel()->text(), "row 1");
    EXPECT_TRUE(controller->tableViewCanEditRowAtIndexPath(*table, ui::IndexPath(0, 1)));
    EXPECT_FALSE(controller->tableViewCanEditRowAtIndexPath(*table, ui::IndexPath(0, 0)));
    // The selection goes through the table as a user's tap would, and the block must receive the
    // same row exactly once.
    ASSERT_TRUE(driver.selectRow(table, ui::IndexPath(0, 1)));
    EXPECT_EQ(selected, std::vector<int>{1});
}

TEST_F(SearchDisplayTest, EditingTheBarShowsTheResultsBelowItAndCancelTakesThemAway) {
    EXPECT_FALSE(controller->isActive());
    ASSERT_TRUE(driver.type(bar, "ab"));
    EXPECT_EQ(owner->typed, "ab");  // the owner still hears its bar
    EXPECT_TRUE(controller->isActive());
    // Holding the table in a local pointer keeps it available after the cancel, when its missing
    // superview is checked.
    auto table = results();
    EXPECT_EQ(table->superview(), screen->view());
    // The table's top equals the bar's height, so it begins right under a bar placed at the top of
    // the screen.
    EXPECT_EQ(table->frame().origin.y, bar->frame().size.height);
    // The cancel button is shown before it is pressed. One press must reach the owner once and
    // also deactivate the controller.
    bar->setShowsCancelButton(true);
    ASSERT_TRUE(bar->pressCancelButton());
    EXPECT_EQ(owner->cancelled, 1);
    EXPECT_FALSE(controller->isActive());
    EXPECT_FALSE(table->superview());
}

}  // namespace
