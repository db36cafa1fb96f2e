/*
 * Drives a collection view with a flow layout through layout, scrolling, selection and updates,
 * and checks frames, cells and delegate calls. One object is both data source and delegate: a test
 * sets its counts first and then lays out, reloads or reports an update, since the view reads the
 * counts at that point. That object also logs the cells asked for and the selection events, and
 * the fixture counts the cells created, so a test sees how the view got there as well as where it
 * ended. The logs are cleared where a check should cover one step only.
 */
#include "platform/ui/collection_view.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "platform/ui/touch_dispatcher.h"
#include "tests/support/main_loop_fixture.h"

using namespace ui;

namespace {

class Grid : public CollectionViewDataSource, public CollectionViewDelegateFlowLayout {
public:
    // One entry for each section. It must already hold the new number when an insertion or
    // deletion is reported.
    std::vector<int> counts{7};
    // Paths in the order the view asks for cells. A cell kept on screen adds nothing, which is how
    // the tests tell reuse from a reload.
    std::vector<IndexPath> asked;
    // Sizes for single items; a path not listed here gets the size set on the layout.
    std::map<IndexPath, Size> sizes;
    std::set<IndexPath> unselectable;
    std::vector<std::string> events;

    int numberOfSectionsInCollectionView(CollectionView&) override { return static_cast<int>(counts.size()); }
    int collectionViewNumberOfItemsInSection(CollectionView&, int section) override {
        return counts[static_cast<std::size_t>(section)];
    }
    std::shared_ptr<CollectionViewCell> collectionViewCellForItemAtIndexPath(CollectionView& cv,
                                                                             const IndexPath& ip) override {
        asked.push_back(ip);
        // The cell is a reused one or comes from the factory in the fixture, which counts it.
        return cv.dequeueReusableCellWithReuseIdentifier("cell", ip);
    }
    std::shared_ptr<CollectionReusableView> collectionViewViewForSupplementaryElementOfKind(
        CollectionView& cv, const std::string& kind, const IndexPath& ip) override {
        // Headers and footers use the same identifier, so only the kind tells them apart.
        return cv.dequeueReusableSupplementaryViewOfKind(kind, "head", ip);
    }
    Size collectionViewSizeForItemAtIndexPath(CollectionView& cv, CollectionViewFlowLayout& layout,
                                              const IndexPath& ip) override {
        auto it = sizes.find(ip);
        return it != sizes.end()
                   ? it->second
                   : CollectionViewDelegateFlowLayout::collectionViewSizeForItemAtIndexPath(cv, layout, ip);
    }
    bool collectionViewShouldSelectItemAtIndexPath(CollectionView&, const IndexPath& ip) override {
        return !unselectable.count(ip);
    }
    void collectionViewDidSelectItemAtIndexPath(CollectionView&, const IndexPath& ip) override {
        // Selections and deselections go into one list, so their order can be checked.
        events.push_back("select " + ip.description());
    }
    void collectionViewDidDeselectItemAtIndexPath(CollectionView&, const IndexPath& ip) override {
        events.push_back("deselect " + ip.description());
    }
};

class Collections : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        layout = std::make_shared<CollectionViewFlowLayout>();
        layout->setItemSize(Size{90, 50});
        layout->setMinimumInteritemSpacing(10);
        layout->setMinimumLineSpacing(10);
        layout->setSectionInset(EdgeInsets{10, 10, 10, 10});
        // The width of 0 is not used when scrolling vertically: the header spans the view's 320
        // points and only its height of 30 counts.
        layout->setHeaderReferenceSize(Size{0, 30});
        layout->setFooterReferenceSize(Size{0, 20});
        cv = std::make_shared<CollectionView>(Rect(0, 0, 320, 568), layout);
        // The factory captures the fixture for its counter and runs only when a new cell has to be
        // made.
        cv->registerCellFactory("cell", [this](const std::string&) {
            ++created;
            return std::make_shared<CollectionViewCell>();
        });
        cv->registerSupplementaryClass<CollectionReusableView>(kCollectionElementKindSectionHeader, "head");
        cv->registerSupplementaryClass<CollectionReusableView>(kCollectionElementKindSectionFooter, "head");
        grid = std::make_shared<Grid>();
        // The fixture keeps its own reference to the grid, so the grid lives on however the view
        // holds it.
        cv->setDataSource(grid);
        cv->setDelegate(grid);
    }

    // The frame comes from the layout and not from a cell, so this works for items off screen. The
    // path must exist, as the result is dereferenced.
    Rect frameOf(int section, int item) { return cv->layoutAttributesForItemAtIndexPath({section, item})->frame; }

    std::shared_ptr<CollectionViewFlowLayout> layout;
    std::shared_ptr<CollectionView> cv;
    std::shared_ptr<Grid> grid;
    int created = 0;
};

}  // namespace

TEST_F(Collections, FlowLayoutFillsLinesWithSpacingAndInsets) {
    grid->counts = {7, 2};
    cv->layoutIfNeeded();
    // Width 300 inside the insets holds three items of 90; the spare 30 is
    // spread between them; the lone item of the last line is centred.
    EXPECT_EQ(frameOf(0, 0), Rect(10, 40, 90, 50));
    // The spare 30 fills two gaps of 15, more than the minimum of 10, so the second item starts at
    // 10 + 90 + 15.
    EXPECT_EQ(frameOf(0, 1), Rect(115, 40, 90, 50));
    EXPECT_EQ(frameOf(0, 2), Rect(220, 40, 90, 50));
    // A line ends at 40 + 50, and the minimum spacing of 10 puts the next one at 100.
    EXPECT_EQ(frameOf(0, 3), Rect(10, 100, 90, 50));
    EXPECT_EQ(frameOf(0, 6), Rect(115, 160, 90, 50));
    // Section 0 ends at 210 + 10 (inset) + 20 (footer) = 240.
    EXPECT_EQ(frameOf(1, 0), Rect(10, 240 + 30 + 10, 90, 50));
    // Two items on a last line go to its ends: the gap is 300 - 180 = 120, so the second starts at
    // 10 + 90 + 120.
    EXPECT_EQ(frameOf(1, 1), Rect(220, 280, 90, 50));
    EXPECT_EQ(cv->contentSize(), Size(320, 280 + 50 + 10 + 20));

    auto header = cv->supplementaryViewForElementKind(kCollectionElementKindSectionHeader, {0, 0});
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->frame(), Rect(0, 0, 320, 30));
    EXPECT_EQ(header->reuseIdentifier(), "head");
    EXPECT_EQ(cv->indexPathForItemAtPoint({120, 110}), (IndexPath{0, 4}));
    EXPECT_EQ(cv->indexPathForItemAtPoint({107, 110}), std::nullopt) << "between items";
}

TEST_F(Collections, FlowDelegateSizesOverrideTheLayout) {
    grid->counts = {4};
    // The tallest item sets the height of its line: 80 here, so the next line starts at 40 + 80 +
    // 10 = 130.
    grid->sizes[{0, 1}] = Size{90, 80};
    grid->sizes[{0, 3}] = Size{300, 40};
    cv->layoutIfNeeded();
    EXPECT_EQ(frameOf(0, 0), Rect(10, 40 + 15, 90, 50)) << "centred in the 80-point line";
    EXPECT_EQ(frameOf(0, 1), Rect(115, 40, 90, 80));
    EXPECT_EQ(frameOf(0, 3), Rect(10, 130, 300, 40)) << "too wide to share the line";

    // Horizontal scrolling swaps the axes.
    grid->sizes.clear();
    layout->setScrollDirection(CollectionViewScrollDirection::Horizontal);
    layout->setHeaderReferenceSize(Size{0, 0});
    layout->setFooterReferenceSize(Size{0, 0});
    layout->setItemSize(Size{100, 200});
    // Without insets the items fill columns over the full height of 568.
    layout->setSectionInset(EdgeInsets{0, 0, 0, 0});
    grid->counts = {5};
    // The count went from 4 to 5 without an insertion being reported, so only a full reload brings
    // the view in step.
    cv->reloadData();
    EXPECT_EQ(frameOf(0, 0), Rect(0, 0, 100, 200));
    // A column holds two items, as three would need 600 plus spacing. The spare height goes
    // between them and pushes the second to the bottom.
    EXPECT_EQ(frameOf(0, 1), Rect(0, 568 - 200, 100, 200));
    EXPECT_EQ(frameOf(0, 2), Rect(110, 0, 100, 200));
    // Five items make three columns with two gaps of 10.
    EXPECT_EQ(cv->contentSize(), Size(100 * 3 + 20, 568));
}

TEST_F(Collections, OnlyVisibleItemsGetCellsAndScrolledOutCellsAreReused) {
    grid->counts = {1000};
    cv->layoutIfNeeded();
    const std::size_t visible = cv->visibleCells().size();
    // Lines every 60 points from y 40: lines 0 … 8 meet the 568-point bounds.
    EXPECT_EQ(visible, 27u);
    EXPECT_EQ(grid->asked.size(), visible);
    EXPECT_EQ(created, 27);

    grid->asked.clear();
    cv->scrollToItem({0, 600}, CollectionViewScrollPosition::Top, false);
    EXPECT_EQ(cv->contentOffset().y, frameOf(0, 600).minY());
    EXPECT_NE(cv->cellForItemAtIndexPath({0, 600}), nullptr);
    EXPECT_EQ(cv->cellForItemAtIndexPath({0, 0}), nullptr);
    // From there ten lines meet the bounds, so 30 cells are needed; the 27 already made cover most
    // of them and the limit leaves a little room.
    EXPECT_LE(created, 33) << "cells were reused, not made anew";
    // Only the cells at the destination are asked for, none for the lines jumped over.
    EXPECT_EQ(grid->asked.size(), cv->visibleCells().size());
}

TEST_F(Collections, SelectionFollowsTapsAndTheDelegate) {
    cv->layoutIfNeeded();
    EXPECT_TRUE(cv->tapItem({0, 1}));
    EXPECT_TRUE(cv->tapItem({0, 2}));
    // With single selection the second tap gives up the old item first and then reports the new
    // one.
    EXPECT_EQ(grid->events, (std::vector<std::string>{"select {0, 1}", "deselect {0, 1}", "select {0, 2}"}));
    EXPECT_TRUE(cv->cellForItemAtIndexPath({0, 2})->isSelected());
    EXPECT_FALSE(cv->cellForItemAtIndexPath({0, 1})->isSelected());

    grid->unselectable.insert({0, 4});
    EXPECT_FALSE(cv->tapItem({0, 4}));
    // A refused tap also leaves the earlier selection alone.
    EXPECT_EQ(cv->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 2}}));

    cv->setAllowsMultipleSelection(true);
    cv->tapItem({0, 5});
    // With multiple selection a tap on a selected item deselects it: {0, 2} was still selected
    // from before, so only {0, 5} remains.
    cv->tapItem({0, 2});
    EXPECT_EQ(cv->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 5}}));

    grid->events.clear();
    cv->selectItem({0, 0}, false, CollectionViewScrollPosition::None);
    cv->deselectItem({0, 5}, false);
    EXPECT_TRUE(grid->events.empty()) << "code selection tells nobody";

    // A touch on a cell selects it like a tap.
    cv->setAllowsMultipleSelection(false);
    // The dispatcher delivers touches through a view tree, so the collection view needs a parent.
    auto window = std::make_shared<View>(Rect(0, 0, 320, 568));
    window->addSubview(cv);
    TouchDispatcher touches;
    // The list has not scrolled and fills the window, so the item's centre (160, 185) in content
    // coordinates is the same point in the window.
    touches.tap(window, frameOf(0, 6).center());
    EXPECT_EQ(cv->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 6}}));
    EXPECT_EQ(grid->events.back(), "select {0, 6}");
}

TEST_F(Collections, UpdatesKeepCellsAndAnInconsistentOneReloads) {
    cv->layoutIfNeeded();
    cv->selectItem({0, 2}, false, CollectionViewScrollPosition::None);
    const auto cell2 = cv->cellForItemAtIndexPath({0, 2});
    grid->asked.clear();

    // The source is changed before the insertion is reported, so that the old count of 7 plus 1
    // matches the 8 it returns.
    grid->counts = {8};
    bool done = false;
    cv->performBatchUpdates([&] { cv->insertItems({{0, 0}}); }, [&](bool) { done = true; });
    EXPECT_EQ(cv->numberOfItemsInSection(0), 8);
    EXPECT_EQ(grid->asked, (std::vector<IndexPath>{{0, 0}}));
    // The same cell object moves from index 2 to 3, and the selection moves along with it.
    EXPECT_EQ(cv->cellForItemAtIndexPath({0, 3}), cell2);
    EXPECT_EQ(cell2->frame(), frameOf(0, 3));
    EXPECT_EQ(cv->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 3}}));
    // The completion waits for the animation; advance moves the loop's time past it.
    EXPECT_FALSE(done);
    advance(ScrollView::kScrollAnimationDuration);
    EXPECT_TRUE(done);

    grid->counts = {7};
    cv->deleteItems({{0, 3}});
    // Deleting the selected item removes it from the selection; no neighbour takes its place.
    EXPECT_TRUE(cv->indexPathsForSelectedItems().empty());
    EXPECT_EQ(cv->numberOfItemsInSection(0), 7);

    auto sink = std::make_shared<platform::MemoryLogSink>();
    // The guard keeps the sink installed until the end of the test, so it has to exist before the
    // deletion that logs.
    auto guard = platform::installLogSink(sink);
    grid->asked.clear();
    // 7 - 1 = 6 does not match the 7 still returned, so the view logs the mismatch, drops the
    // update and asks for all seven cells again.
    cv->deleteItems({{0, 0}});  // the data source still has 7
    EXPECT_TRUE(sink->contains("invalid update"));
    EXPECT_EQ(cv->numberOfItemsInSection(0), 7);
    EXPECT_EQ(grid->asked.size(), 7u) << "reloaded";
}
