/*
 * Drives a table view over a recording data source and delegate, and checks which rows it asks
 * for, where it places them and what it reports back. The fixture builds a 320 by 568 table and
 * hands one shared recorder to it in both roles. A test changes the recorder's counts first and
 * then tells the table, because the table checks its own result against the source. Many tests lay
 * out once, clear the record and then look only at what the next step added. Tests that need other
 * answers install a local class instead. Rows are 44 points high unless a delegate says otherwise.
 */
#include "platform/ui/table_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/touch_dispatcher.h"
#include "tests/support/main_loop_fixture.h"

using namespace ui;

namespace {

// Reports each reuse through a counter it does not own. The counter lives in the data source,
// which must therefore outlive any later reuse of the cell.
class CountingCell : public TableViewCell {
public:
    CountingCell(const std::string& id, int* prepared)
        : TableViewCell(TableViewCellStyle::Default, id), prepared_(prepared) {}
    void prepareForReuse() override {
        // The base class call stays in, so the counting adds to the normal reset instead of
        // replacing it.
        TableViewCell::prepareForReuse();
        ++*prepared_;
    }

private:
    int* prepared_;
};

// Rows per section; every call the table makes is recorded.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    // One entry per section. The default of 1000 rows is far more than fit on screen, so needless
    // cell requests would show.
    std::vector<int> counts{1000};
    // Holds the requests in the order they came, repeats included, so comparing it with a range
    // also checks the order.
    std::vector<IndexPath> asked;
    int created = 0;
    int prepared = 0;
    std::vector<std::string> events;
    // When set, willSelect answers with this row instead of the tapped one; refuse wins over it.
    std::optional<IndexPath> redirectTo;
    bool refuse = false;
    std::vector<IndexPath> committed;
    std::vector<std::string> headerTitles;

    int numberOfSectionsInTableView(TableView&) override { return static_cast<int>(counts.size()); }
    int tableViewNumberOfRowsInSection(TableView&, int section) override {
        return counts[static_cast<std::size_t>(section)];
    }
    // Notes the request before looking for a cell, so asked counts all requests while created
    // counts only those the reuse queue could not serve.
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& tv, const IndexPath& ip) override {
        asked.push_back(ip);
        auto cell = tv.dequeueReusableCellWithIdentifier("row");
        if (!cell) {
            cell = std::make_shared<CountingCell>("row", &prepared);
            ++created;
        }
        // Set for new and reused cells alike, since a reused cell may still show the text of its
        // former row.
        cell->textLabel()->setText(ip.description());
        return cell;
    }
    std::optional<std::string> tableViewTitleForHeaderInSection(TableView&, int section) override {
        // Sections past the end of the list have no title, so the default empty list gives a table
        // without headers.
        if (section < static_cast<int>(headerTitles.size())) return headerTitles[static_cast<std::size_t>(section)];
        return std::nullopt;
    }
    void tableViewCommitEditingStyle(TableView& tv, TableViewCellEditingStyle style, const IndexPath& ip) override {
        committed.push_back(ip);
        if (style == TableViewCellEditingStyle::Delete) {
            // The count drops before the table is told. With 10 rows, the source already says 9
            // when deleteRows compares its own 10 - 1 with it.
            --counts[static_cast<std::size_t>(ip.section)];
            tv.deleteRows({ip}, TableViewRowAnimation::Fade);
        }
    }

    std::optional<IndexPath> tableViewWillSelectRowAtIndexPath(TableView&, const IndexPath& ip) override {
        // Recorded before the decision, so even a refused tap leaves a willSelect entry.
        events.push_back("willSelect " + ip.description());
        if (refuse) return std::nullopt;
        return redirectTo ? *redirectTo : ip;
    }
    void tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& ip) override {
        events.push_back("didSelect " + ip.description());
    }
    void tableViewDidDeselectRowAtIndexPath(TableView&, const IndexPath& ip) override {
        events.push_back("didDeselect " + ip.description());
    }
};

class Tables : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        // The keyboard is shared by the whole process, so state left by an earlier test is cleared
        // here.
        Keyboard::shared().reset();
        rows = std::make_shared<Rows>();
        table = std::make_shared<TableView>(Rect(0, 0, 320, 568));
        table->setDataSource(rows);
        table->setDelegate(rows);
    }

    // Compares cells by identity and ignores their order, which shows whether the same objects are
    // still in use after a scroll. The pointers are only compared, not followed.
    std::set<const TableViewCell*> cellSet() {
        std::set<const TableViewCell*> out;
        for (const auto& c : table->visibleCells()) out.insert(c.get());
        return out;
    }

    // The fixture has to hold this pointer: the table does not keep its data source alive, as the
    // last test shows.
    std::shared_ptr<Rows> rows;
    std::shared_ptr<TableView> table;
};

// Both ends are included: range(0, 0, 12) gives 13 paths. If to is below from, the result is
// empty.
std::vector<IndexPath> range(int section, int from, int to) {
    std::vector<IndexPath> out;
    for (int r = from; r <= to; ++r) out.push_back({section, r});
    return out;
}

}  // namespace

TEST_F(Tables, AsksOnlyForVisibleRowsAndReusesCellsWhenScrolled) {
    table->layoutIfNeeded();
    // 568 / 44: rows 0 … 12 meet the bounds.
    EXPECT_EQ(rows->asked, range(0, 0, 12));
    EXPECT_EQ(rows->created, 13);
    EXPECT_EQ(table->indexPathsForVisibleRows(), range(0, 0, 12));
    // 1000 rows of 44 points: the height comes from the row count, although only 13 cells exist.
    EXPECT_EQ(table->contentSize().height, 44000);
    const auto before = cellSet();

    rows->asked.clear();
    // Row 500 starts at 22000 and the view ends at 22568, inside row 512. None of the old rows
    // stays visible, so all 13 cells must pass through the queue.
    table->setContentOffset(Point{0, 44 * 500});
    EXPECT_EQ(rows->asked, range(0, 500, 512));
    EXPECT_EQ(rows->created, 13) << "the cells scrolled out were reused";
    EXPECT_EQ(rows->prepared, 13);
    EXPECT_EQ(cellSet(), before);
    // Only rows on screen have a cell; one scrolled away answers null.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), nullptr);
    ASSERT_NE(table->cellForRowAtIndexPath({0, 505}), nullptr);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 505})->textLabel()->text(), "{0, 505}");
    // Cell frames are in content coordinates, so scrolling does not change the frame a row gets.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 505})->frame(), Rect(0, 44 * 505, 320, 44));

    // A small step shows one more row and makes at most one more cell.
    table->setContentOffset(Point{0, 44 * 500 + 22});
    // The view now covers 22022 to 22590. Row 500 ends at 22044 and row 513 starts at 22572, so
    // both are partly visible and 14 rows meet the bounds.
    EXPECT_EQ(table->indexPathsForVisibleRows(), range(0, 500, 513));
    EXPECT_LE(rows->created, 14);
}

TEST_F(Tables, DraggingWithTouchesScrollsAndKeepsTheCellCountSmall) {
    table->layoutIfNeeded();
    TouchDispatcher touches;
    for (int i = 0; i < 5; ++i) touches.drag(table, Point{160, 500}, Point{160, 100}, 10, 0.01);
    advance(1);
    // Five drags of 400 points cover 2000 by finger alone. The loose bound leaves the exact
    // distance open.
    EXPECT_GT(table->contentOffset().y, 1000);
    // A height of 568 is 12 rows and 40 points, so at most 14 rows can meet the bounds at any
    // offset.
    EXPECT_LE(rows->created, 14);
    EXPECT_TRUE(rows->events.empty()) << "a drag selects nothing";
}

TEST_F(Tables, DelegateHeightsPlaceRowsAndSumToTheContentSize) {
    class Heights : public Rows {
    public:
        // Rows grow by ten points within each section: 30, 40, 50. Unequal heights make sure
        // positions are summed and not multiplied.
        Float tableViewHeightForRowAtIndexPath(TableView&, const IndexPath& ip) override { return 30 + 10 * ip.row; }
        Float tableViewHeightForHeaderInSection(TableView&, int section) override { return section == 0 ? 20 : 0; }
    };
    auto heights = std::make_shared<Heights>();
    heights->counts = {3, 2};
    table->setDataSource(heights);
    table->setDelegate(heights);
    // The table keeps the height of a header or footer view but sets its position and width: 100
    // becomes 320 below.
    auto header = std::make_shared<View>(Rect(0, 0, 100, 50));
    auto footer = std::make_shared<View>(Rect(0, 0, 100, 40));
    table->setTableHeaderView(header);
    table->setTableFooterView(footer);
    // Untitled sections of plain tables get no footer, whatever the default.
    table->setSectionFooterHeight(25);

    // Header view 50; section 0: header 20, rows 30 + 40 + 50; section 1:
    // rows 30 + 40; footer view 40.
    EXPECT_EQ(table->rectForRow({0, 0}), Rect(0, 70, 320, 30));
    // Row 2 starts below the header view, the section header and two rows: 50 + 20 + 30 + 40 =
    // 140.
    EXPECT_EQ(table->rectForRow({0, 2}), Rect(0, 140, 320, 50));
    EXPECT_EQ(table->rectForSection(1), Rect(0, 190, 320, 70));
    EXPECT_EQ(table->rectForRow({1, 1}), Rect(0, 220, 320, 40));
    // 50 for the header view, 140 and 70 for the sections, 40 for the footer view. A section
    // footer of 25 would show up here.
    EXPECT_EQ(table->contentSize().height, 300);
    EXPECT_EQ(header->frame(), Rect(0, 0, 320, 50));
    EXPECT_EQ(footer->frame(), Rect(0, 260, 320, 40));
    // y 225 falls in the last row, which spans 220 to 260; y 60 below falls in the section header
    // between 50 and 70.
    EXPECT_EQ(table->indexPathForRowAtPoint({5, 225}), (IndexPath{1, 1}));
    EXPECT_EQ(table->indexPathForRowAtPoint({5, 60}), std::nullopt) << "inside a header";
    EXPECT_EQ(table->cellForRowAtIndexPath({1, 1})->frame(), Rect(0, 220, 320, 40));
}

TEST_F(Tables, SectionTitlesGiveHeadersThatPinInPlainTables) {
    rows->counts = {30, 30};
    rows->headerTitles = {"A", "B"};
    table->layoutIfNeeded();
    EXPECT_EQ(table->rectForHeaderInSection(0), Rect(0, 0, 320, 22));
    // Section 1 begins after a header of 22 and 30 rows, and its own header pushes the first row
    // down to 1364.
    EXPECT_EQ(table->rectForRow({1, 0}), Rect(0, 22 + 30 * 44 + 22, 320, 44));
    auto header = std::dynamic_pointer_cast<TableViewHeaderFooterView>(table->headerViewForSection(0));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->textLabel()->text(), "A");

    // Offset 300 is inside section 0. The header's frame has to move to 300 in the content to look
    // still on screen.
    table->setContentOffset(Point{0, 300});
    EXPECT_EQ(table->headerViewForSection(0)->frame().y(), 300) << "pinned to the top";
    // Near the end of section 0 its header is pushed up by the next one.
    table->setContentOffset(Point{0, 22 + 30 * 44 - 10});
    // At offset 1332 a pinned header would reach 1354, but its section ends at 1342. It stops
    // there, ten points of it already above the view.
    EXPECT_EQ(table->headerViewForSection(0)->frame().maxY(), 22 + 30 * 44);
}

TEST_F(Tables, ReloadRowsAsksOnlyForThoseRows) {
    table->layoutIfNeeded();
    const auto kept = table->cellForRowAtIndexPath({0, 3});
    rows->asked.clear();
    // Both rows exist, so the update is valid, but only row 2 has a cell on screen to replace.
    table->reloadRows({{0, 2}, {0, 500}}, TableViewRowAnimation::None);
    EXPECT_EQ(rows->asked, (std::vector<IndexPath>{{0, 2}})) << "row 500 is not visible";
    // The same object is still there, so a neighbour of a reloaded row is not rebuilt.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 3}), kept);
}

TEST_F(Tables, InsertsAndDeletesMoveCellsAndSelection) {
    rows->counts = {5};
    table->layoutIfNeeded();
    table->selectRow({0, 3}, false, TableViewScrollPosition::None);
    const auto cell3 = table->cellForRowAtIndexPath({0, 3});
    rows->asked.clear();

    // The source must show the new count before the insert is announced: 5 rows plus 1 inserted
    // has to match its 6.
    rows->counts = {6};
    table->insertRows({{0, 0}}, TableViewRowAnimation::Top);
    EXPECT_EQ(table->numberOfRowsInSection(0), 6);
    // Rows that merely shift keep their cells; only the new row needs one from the source.
    EXPECT_EQ(rows->asked, (std::vector<IndexPath>{{0, 0}}));
    // The cell of old row 3 is now row 4, and the selection moves along with it.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 4}), cell3);
    EXPECT_EQ(cell3->frame().y(), 4 * 44);
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 4}));
    EXPECT_TRUE(cell3->isSelected());

    rows->counts = {4};
    // Groups the deletes into one check: 6 - 2 = 4. Announced alone, the first would leave the
    // table with 5 rows against the source's 4.
    table->beginUpdates();
    table->deleteRows({{0, 1}}, TableViewRowAnimation::Fade);
    // Rows in a batch are numbered as before the batch. Row 4 is therefore the selected one;
    // counted after the first delete, it would be old row 5 and the selection would survive.
    table->deleteRows({{0, 4}}, TableViewRowAnimation::Fade);
    table->endUpdates();
    EXPECT_EQ(table->numberOfRowsInSection(0), 4);
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt) << "the selected row was deleted";
    EXPECT_EQ(table->indexPathsForVisibleRows(), range(0, 0, 3));
    EXPECT_EQ(table->contentSize().height, 4 * 44);

    // The new section comes first with 2 rows, and the old one with its 4 rows becomes section 1,
    // starting at 88.
    rows->counts = {2, 4};
    table->insertSections({0}, TableViewRowAnimation::Fade);
    EXPECT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->rectForRow({1, 0}).y(), 2 * 44);
}

TEST_F(Tables, AnInconsistentUpdateIsLoggedAndReloadsInsteadOfCrashing) {
    auto sink = std::make_shared<platform::MemoryLogSink>();
    // The guard keeps the sink installed for as long as it is in scope, so it has to be a named
    // variable.
    auto guard = platform::installLogSink(sink);
    rows->counts = {5};
    table->layoutIfNeeded();
    // Gives the fallback reload a selection to drop.
    table->selectRow({0, 1}, false, TableViewScrollPosition::None);

    struct Case {
        const char* what;
        std::function<void()> update;
    } cases[] = {
        {"an insert the data source does not reflect",
         [&] {
             // The source still says 5 while the table would arrive at 6, so the update is
             // rejected.
             table->insertRows({{0, 0}});
         }},
        {"a delete out of range",
         [&] {
             table->deleteRows({{0, 99}});
         }},
        {"a section that does not exist", [&] { table->deleteSections({7}); }},
        {"a reload of a missing row",
         [&] {
             table->reloadRows({{3, 0}});
         }},
    };
    for (const Case& c : cases) {
        // Cleared for each case; otherwise the message of an earlier case would satisfy the check
        // for this one.
        sink->clear();
        rows->asked.clear();
        c.update();
        EXPECT_TRUE(sink->contains("invalid update")) << c.what;
        // After the fallback the table again holds what the source says, not the result of the bad
        // update.
        EXPECT_EQ(table->numberOfRowsInSection(0), 5) << c.what;
        EXPECT_EQ(rows->asked, range(0, 0, 4)) << c.what << ": all visible rows asked again";
        EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt) << c.what;
    }
}

TEST_F(Tables, UserSelectionGoesThroughTheDelegate) {
    rows->counts = {20};
    table->layoutIfNeeded();
    EXPECT_TRUE(table->tapRow({0, 2}));
    EXPECT_TRUE(table->tapRow({0, 5}));
    // The old row is deselected only after the new one has passed willSelect, and before its
    // didSelect. A refusal can thus leave the old selection alone.
    EXPECT_EQ(rows->events, (std::vector<std::string>{"willSelect {0, 2}", "didSelect {0, 2}", "willSelect {0, 5}",
                                                      "didDeselect {0, 2}", "didSelect {0, 5}"}));
    EXPECT_EQ(table->indexPathsForSelectedRows(), (std::vector<IndexPath>{{0, 5}}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 5})->isSelected());
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 2})->isSelected());

    // willSelect may redirect or refuse.
    rows->events.clear();
    rows->redirectTo = IndexPath{0, 7};
    EXPECT_TRUE(table->tapRow({0, 1}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 7}));
    rows->redirectTo.reset();
    rows->refuse = true;
    // A refused tap returns false and keeps row 7 selected.
    EXPECT_FALSE(table->tapRow({0, 3}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 7}));
    rows->refuse = false;

    // Selection in code tells nobody.
    rows->events.clear();
    table->deselectRow({0, 7}, true);
    table->selectRow({0, 9}, false, TableViewScrollPosition::None);
    EXPECT_TRUE(rows->events.empty());

    // Multiple selection: taps toggle.
    table->setAllowsMultipleSelection(true);
    table->tapRow({0, 1});
    table->tapRow({0, 4});
    table->tapRow({0, 9});
    EXPECT_EQ(table->indexPathsForSelectedRows(), (std::vector<IndexPath>{{0, 1}, {0, 4}}));
    EXPECT_EQ(rows->events.back(), "didDeselect {0, 9}");

    table->setAllowsSelection(false);
    EXPECT_FALSE(table->tapRow({0, 6}));
}

TEST_F(Tables, TouchesOnACellSelectItsRow) {
    // A plain parent view serves as the root, so that touches have to find their way down to the
    // cell.
    auto window = std::make_shared<View>(Rect(0, 0, 320, 568));
    window->addSubview(table);
    rows->counts = {20};
    window->layoutIfNeeded();
    TouchDispatcher touches;
    // y is 152, within row 3, which spans 132 to 176.
    touches.tap(window, Point{100, 44 * 3 + 20});
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 3}));
    // The highlight belongs to the touch and must be gone once it ends; the selection stays.
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 3})->isHighlighted());
    // Scrolled: the touch lands in content coordinates.
    table->setContentOffset(Point{0, 220});
    // 220 scrolled plus 20 on screen is 240 in the content, inside row 5 from 220 to 264.
    touches.tap(window, Point{100, 20});
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 5}));
}

TEST_F(Tables, SwipeToDeleteShowsTheButtonAndCommitsOnPress) {
    rows->counts = {10};
    table->layoutIfNeeded();
    ASSERT_TRUE(table->swipeToDelete({0, 2}));
    auto cell = table->cellForRowAtIndexPath({0, 2});
    // The delegate supplies no actions of its own here, so the table falls back to a single delete
    // button.
    ASSERT_EQ(cell->editActionButtons().size(), 1u);
    const auto button = cell->editActionButtons().front();
    EXPECT_EQ(button->titleForState(ControlState::Normal), "删除");
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->contentView()->frame().x(), -button->frame().width()) << "the content slides left";

    // A tap elsewhere only hides the button.
    EXPECT_FALSE(table->tapRow({0, 5}));
    EXPECT_FALSE(cell->showingDeleteConfirmation());
    EXPECT_TRUE(rows->committed.empty());

    ASSERT_TRUE(table->swipeToDelete({0, 2}));
    // Pressing the button leads to the commit callback, where the recorder lowers its count and
    // deletes the row, so 10 rows become 9.
    table->cellForRowAtIndexPath({0, 2})->editActionButtons().front()->sendActionsForControlEvents(
        ControlEvents::TouchUpInside);
    EXPECT_EQ(rows->committed, (std::vector<IndexPath>{{0, 2}}));
    EXPECT_EQ(table->numberOfRowsInSection(0), 9);
    EXPECT_EQ(table->indexPathForSwipedRow(), std::nullopt);
}

TEST_F(Tables, ASidewaysTouchPanOnARowSwipesIt) {
    auto window = std::make_shared<View>(Rect(0, 0, 320, 568));
    window->addSubview(table);
    rows->counts = {10};
    window->layoutIfNeeded();
    TouchDispatcher touches;
    // The finger moves 100 points sideways and only 2 down, all within row 4 (176 to 220), so the
    // pan counts as a swipe.
    touches.drag(window, Point{250, 44 * 4 + 20}, Point{150, 44 * 4 + 22}, 10, 0.01);
    EXPECT_EQ(table->indexPathForSwipedRow(), (IndexPath{0, 4}));
    EXPECT_EQ(table->contentOffset().y, 0) << "a swipe is no scroll";
    EXPECT_TRUE(rows->events.empty());
    // Dragging back to the right closes the row again.
    touches.drag(window, Point{150, 44 * 4 + 20}, Point{250, 44 * 4 + 20}, 10, 0.01);
    EXPECT_EQ(table->indexPathForSwipedRow(), std::nullopt);
}

TEST_F(Tables, SwipeOffersTheDelegatesActionsAndRespectsEditability) {
    class Actions : public Rows {
    public:
        std::vector<std::string> pressed;
        bool tableViewCanEditRowAtIndexPath(TableView&, const IndexPath& ip) override { return ip.row != 0; }
        TableViewCellEditingStyle tableViewEditingStyleForRowAtIndexPath(TableView&, const IndexPath& ip) override {
            // Delete combined with Insert marks multiple selection, which is a style of its own
            // and not a row that can be deleted.
            return ip.row == 1 ? TableViewCellEditingStyle::Delete | TableViewCellEditingStyle::Insert
                               : TableViewCellEditingStyle::Delete;
        }
        std::vector<TableViewRowAction> tableViewEditActionsForRowAtIndexPath(TableView&, const IndexPath&) override {
            // The handlers capture this object by raw pointer, so it must stay alive while its
            // buttons can still be pressed.
            auto note = [this](const TableViewRowAction& a, const IndexPath& ip) {
                pressed.push_back(a.title + " " + ip.description());
            };
            return {{TableViewRowActionStyle::Destructive, "删除", std::nullopt, note},
                    {TableViewRowActionStyle::Normal, "恢复", std::nullopt, note}};
        }
    };
    auto actions = std::make_shared<Actions>();
    actions->counts = {5};
    table->setDataSource(actions);
    table->setDelegate(actions);
    table->layoutIfNeeded();
    EXPECT_FALSE(table->swipeToDelete({0, 0})) << "not editable";
    EXPECT_FALSE(table->swipeToDelete({0, 1})) << "the multiple-selection style offers no swipe";
    ASSERT_TRUE(table->swipeToDelete({0, 3}));
    const auto& buttons = table->cellForRowAtIndexPath({0, 3})->editActionButtons();
    ASSERT_EQ(buttons.size(), 2u);
    // The buttons get their places in the cell's layout, so it has to run before their frames are
    // compared.
    table->cellForRowAtIndexPath({0, 3})->layoutIfNeeded();
    EXPECT_GT(buttons[0]->frame().x(), buttons[1]->frame().x()) << "the first action is rightmost";
    EXPECT_EQ(buttons[1]->backgroundColor(), Color::rgb(199, 199, 204));
    // The index follows the delegate's order, not the position on screen: 1 is the second action,
    // which sits to the left.
    EXPECT_TRUE(table->pressSwipeButton(1));
    EXPECT_EQ(actions->pressed, (std::vector<std::string>{"恢复 {0, 3}"}));
    // A custom action runs its own handler and does not go through the commit callback.
    EXPECT_TRUE(actions->committed.empty());
}

TEST_F(Tables, EditingModeShowsControlsAndCommitsDeletes) {
    rows->counts = {4};
    table->layoutIfNeeded();
    // Selected beforehand to show that entering editing mode clears the selection.
    table->selectRow({0, 1}, false, TableViewScrollPosition::None);
    table->setEditing(true, true);
    auto cell = table->cellForRowAtIndexPath({0, 0});
    EXPECT_TRUE(cell->isEditing());
    EXPECT_EQ(cell->editingStyle(), TableViewCellEditingStyle::Delete);
    cell->layoutIfNeeded();
    // Editing pushes the content to the right to make room for the control, whereas a swipe pushes
    // it to the left.
    EXPECT_EQ(cell->contentView()->frame().x(), TableViewCell::kEditingControlWidth);
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
    EXPECT_FALSE(table->swipeToDelete({0, 0})) << "no swipes while editing";

    // Deleting in editing mode takes two steps: the control reveals the button, and only pressing
    // that button commits.
    ASSERT_TRUE(table->tapEditingControl({0, 0}));
    ASSERT_TRUE(table->pressSwipeButton());
    EXPECT_EQ(rows->committed, (std::vector<IndexPath>{{0, 0}}));
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);

    table->setEditing(false);
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 0})->isEditing());
}

TEST_F(Tables, ScrollToRowMakesItVisibleAtThePosition) {
    table->layoutIfNeeded();
    table->scrollToRow({0, 100}, TableViewScrollPosition::Top, false);
    EXPECT_EQ(table->contentOffset().y, 4400);
    EXPECT_NE(table->cellForRowAtIndexPath({0, 100}), nullptr);

    table->scrollToRow({0, 200}, TableViewScrollPosition::Bottom, false);
    // Row 200 ends at 201 * 44 = 8844, and taking off the view height gives 8276. Row 201 only
    // touches the lower edge and does not count as visible.
    EXPECT_EQ(table->contentOffset().y, 201 * 44 - 568);
    EXPECT_EQ(table->indexPathsForVisibleRows().back(), (IndexPath{0, 200}));

    // Row 999 starts at 43956, beyond the largest offset of 43432, so it cannot reach the top.
    table->scrollToRow({0, 999}, TableViewScrollPosition::Top, false);
    EXPECT_EQ(table->contentOffset().y, 44000 - 568) << "held within the content";

    // None scrolls the least; a visible row does not move the table.
    const Float y = table->contentOffset().y;
    // The view covers 43432 to 44000 and row 995 spans 43780 to 43824, so it is already fully
    // visible.
    table->scrollToRow({0, 995}, TableViewScrollPosition::None, false);
    EXPECT_EQ(table->contentOffset().y, y);

    // Animated: at once, the scroll-animation callback later.
    class Watch : public Rows {
    public:
        int ended = 0;
        void scrollViewDidEndScrollingAnimation(ScrollView&) override { ++ended; }
    };
    auto watch = std::make_shared<Watch>();
    table->setDelegate(watch);
    table->scrollToRow({0, 10}, TableViewScrollPosition::Middle, true);
    // The row's centre at 462 minus half the view height, 284, gives 178. The offset has its final
    // value at once, although the scroll is animated.
    EXPECT_EQ(table->contentOffset().y, 10 * 44 + 22 - 284);
    EXPECT_EQ(watch->ended, 0);
    // Only the clock brings the callback, so the test must let the whole duration pass.
    advance(ScrollView::kScrollAnimationDuration);
    EXPECT_EQ(watch->ended, 1);
}

TEST_F(Tables, SectionIndexScrollsToTheSection) {
    class Indexed : public Rows {
    public:
        std::vector<std::string> sectionIndexTitlesForTableView(TableView&) override { return {"A", "B", "C"}; }
        int tableViewSectionForSectionIndexTitle(TableView&, const std::string&, int index) override {
            // Titles need not match sections one to one: "C" leads to section 1, like "B".
            return index == 2 ? 1 : index;
        }
    };
    auto indexed = std::make_shared<Indexed>();
    indexed->counts = {20, 20, 20};
    table->setDataSource(indexed);
    table->setDelegate(indexed);
    table->layoutIfNeeded();
    EXPECT_EQ(table->sectionIndexTitles(), (std::vector<std::string>{"A", "B", "C"}));
    ASSERT_NE(table->sectionIndexView(), nullptr);
    EXPECT_TRUE(table->tapSectionIndex(2));
    // Section 1 starts after 20 rows, at 880. The largest offset is 60 * 44 - 568 = 2072, so the
    // limit plays no part.
    EXPECT_EQ(table->contentOffset().y, 20 * 44);
    // Only indexes 0 to 2 have a title; one past the end is refused.
    EXPECT_FALSE(table->tapSectionIndex(3));
}

TEST_F(Tables, RegisteredFactoriesAndAccessoriesLayOutTheCell) {
    class Styled : public TableViewDataSource, public TableViewDelegate {
    public:
        int accessoryTaps = 0;
        int tableViewNumberOfRowsInSection(TableView&, int) override { return 3; }
        std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& tv, const IndexPath& ip) override {
            // This form, which takes the index path, uses the registered factory when no cell is
            // waiting, so no null check follows.
            auto cell = tv.dequeueReusableCellWithIdentifier("v1", ip);
            cell->textLabel()->setText("Name");
            if (cell->detailTextLabel()) cell->detailTextLabel()->setText("Value");
            // Set for each row, None included, so that a reused cell does not keep the accessory
            // of its former row.
            cell->setAccessoryType(ip.row == 0   ? TableViewCellAccessoryType::DisclosureIndicator
                                   : ip.row == 1 ? TableViewCellAccessoryType::DetailDisclosureButton
                                                 : TableViewCellAccessoryType::None);
            return cell;
        }
        void tableViewAccessoryButtonTappedForRowWithIndexPath(TableView&, const IndexPath&) override {
            ++accessoryTaps;
        }
    };
    auto styled = std::make_shared<Styled>();
    // Registered before the first layout, because the source relies on it as soon as a cell is
    // wanted.
    table->registerCellFactory(
        "v1", [](const std::string& id) { return std::make_shared<TableViewCell>(TableViewCellStyle::Value1, id); });
    table->setDataSource(styled);
    table->setDelegate(styled);
    table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    table->layoutIfNeeded();

    auto plain = table->cellForRowAtIndexPath({0, 2});
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->reuseIdentifier(), "v1");
    plain->layoutIfNeeded();
    EXPECT_EQ(plain->contentView()->frame(), Rect(0, 0, 320, 44));
    EXPECT_EQ(plain->textLabel()->frame().x(), 15);
    EXPECT_EQ(plain->detailTextLabel()->frame().maxX(), 305) << "right-aligned 15 points from the end";

    auto disclosure = table->cellForRowAtIndexPath({0, 0});
    disclosure->layoutIfNeeded();
    EXPECT_EQ(disclosure->contentView()->frame().width(), 320 - 15 - 8 - 10);
    // The disclosure indicator is only a mark. The detail style of row 1 has a real button, whose
    // press reaches the delegate.
    EXPECT_EQ(disclosure->accessoryButton(), nullptr);

    auto detail = table->cellForRowAtIndexPath({0, 1});
    ASSERT_NE(detail->accessoryButton(), nullptr);
    detail->accessoryButton()->sendActionsForControlEvents(ControlEvents::TouchUpInside);
    EXPECT_EQ(styled->accessoryTaps, 1);
    EXPECT_FALSE(table->tapAccessoryButton({0, 0}));
}

TEST_F(Tables, ADataSourceWithoutCellsOrAGoneDataSourceDoesNotCrash) {
    class NoCells : public TableViewDataSource {
    public:
        int tableViewNumberOfRowsInSection(TableView&, int) override { return 3; }
        std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView&, const IndexPath&) override {
            return nullptr;
        }
    };
    auto sink = std::make_shared<platform::MemoryLogSink>();
    auto guard = platform::installLogSink(sink);
    auto none = std::make_shared<NoCells>();
    table->setDataSource(none);
    // The delegate set by the fixture is replaced by an empty one, so the table has to manage on
    // its defaults.
    table->setDelegate(std::weak_ptr<TableViewDelegate>());
    table->layoutIfNeeded();
    // Each of the three rows still gets a cell: the table fills in for the null answer and logs
    // it.
    EXPECT_EQ(table->visibleCells().size(), 3u);
    EXPECT_TRUE(sink->contains("gave no cell"));

    // This was the last owner, so the source is destroyed here. The reload then finds none and
    // leaves zero sections and no cells.
    none.reset();
    table->reloadData();
    EXPECT_EQ(table->numberOfSections(), 0);
    EXPECT_TRUE(table->visibleCells().empty());
}
