/*
 * Attaches a RefreshControl to a table, above the content or below it, and follows it from idle
 * through pulling and refreshing back to idle. A pull past the threshold fires ValueChanged on
 * release and adds an inset that keeps the control in view; endRefreshing removes that inset. The
 * springing back runs on the loop clock, so a test calls advance before it reads the resting
 * offset. Refreshing can also be started in code, with or without the event.
 */
#include "platform/ui/refresh_control.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/table_view.h"
#include "tests/support/main_loop_fixture.h"

using namespace ui;

namespace {

class FewRows : public TableViewDataSource {
public:
    // Public so that a test can add rows and then call reloadData. The 30 rows make 1320 points of
    // content, well over the table's 480, so it can scroll at both ends.
    int rows = 30;
    int tableViewNumberOfRowsInSection(TableView&, int) override { return rows; }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& tv, const IndexPath&) override {
        auto cell = tv.dequeueReusableCellWithIdentifier("c");
        // The new cell carries the same identifier that the dequeue asks for; otherwise it could
        // not be found for reuse.
        return cell ? cell : std::make_shared<TableViewCell>(TableViewCellStyle::Default, "c");
    }
};

class Refreshing : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        rows = std::make_shared<FewRows>();
        table = std::make_shared<TableView>(Rect(0, 0, 320, 480));
        table->setDataSource(rows);
        table->layoutIfNeeded();
    }
    std::shared_ptr<FewRows> rows;
    std::shared_ptr<TableView> table;
};

}  // namespace

TEST_F(Refreshing, PullingDownPastTheThresholdRefreshesOnRelease) {
    auto header = std::make_shared<RefreshControl>();
    table->addSubview(header);
    int fired = 0;
    header->addAction([&] { ++fired; }, ControlEvents::ValueChanged);
    EXPECT_EQ(header->frame(), Rect(0, -RefreshControl::kDefaultHeight, 320, RefreshControl::kDefaultHeight));

    // Not far enough: it springs back and nothing happens.
    table->drag(Point{0, 40});
    advance(1);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(table->contentOffset().y, 0);

    // The drag is split into begin, move and end so that the Pulling state can be seen before the
    // finger lifts.
    table->beginDragging();
    table->dragBy(0, 80);
    EXPECT_EQ(header->refreshState(), RefreshControlState::Pulling);
    EXPECT_EQ(header->titleLabel()->text(), "松开刷新");
    EXPECT_EQ(fired, 0) << "only on release";
    table->endDragging();
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(header->isRefreshing());
    // The inset moves the top limit from 0 to -60, which is why the bounce stops there instead of
    // going all the way back.
    EXPECT_EQ(table->contentInset().top, 60);
    advance(1);
    EXPECT_EQ(table->contentOffset().y, -60) << "comes to rest with the header showing";

    // Pulling again while refreshing fires nothing more.
    table->drag(Point{0, 100});
    advance(1);
    EXPECT_EQ(fired, 1);

    header->endRefreshing();
    EXPECT_EQ(table->contentInset().top, 0);
    // Ending puts the offset back at once; no advance is needed.
    EXPECT_EQ(table->contentOffset().y, 0);
    EXPECT_EQ(header->refreshState(), RefreshControlState::Idle);

    // Hidden: no refresh.
    header->setHidden(true);
    table->drag(Point{0, 100});
    advance(1);
    EXPECT_EQ(fired, 1);
}

TEST_F(Refreshing, PullingUpPastTheEndLoadsMore) {
    auto footer = std::make_shared<RefreshControl>(RefreshControlPosition::Bottom);
    table->addSubview(footer);
    int fired = 0;
    footer->addAction([&] { ++fired; }, ControlEvents::ValueChanged);
    EXPECT_EQ(footer->frame().y(), 30 * 44);

    // Starting from the end, at 1320 - 480 = 840, makes the whole 70-point drag an overscroll.
    // With the bottom inset added, the table rests at 900.
    table->setContentOffset(table->maximumContentOffset());
    const Float end = table->contentOffset().y;
    table->drag(Point{0, -70});
    EXPECT_EQ(fired, 1);
    advance(1);
    EXPECT_EQ(table->contentOffset().y, end + 60);

    // More rows arrive; the control follows the content's end.
    rows->rows = 40;
    table->reloadData();
    EXPECT_EQ(footer->frame().y(), 40 * 44);
    footer->endRefreshing();
    EXPECT_EQ(table->contentInset().bottom, 0);
    // Forty rows end at 1760, so the largest offset is now 1280 and 900 needs no correction when
    // the inset goes.
    EXPECT_EQ(table->contentOffset().y, end + 60) << "within the longer content: stays";
}

TEST_F(Refreshing, BeginningInCodeShowsItWithoutFiringAndTriggerFires) {
    auto header = std::make_shared<RefreshControl>();
    table->addSubview(header);
    int fired = 0;
    header->addAction([&] { ++fired; }, ControlEvents::ValueChanged);
    // beginRefreshing shows the header and leaves the event out, for work that the code has
    // already started. triggerRefresh sends the event as a pull would, but does nothing while a
    // refresh is running.
    header->beginRefreshing();
    EXPECT_TRUE(header->isRefreshing());
    EXPECT_EQ(table->contentOffset().y, -60);
    EXPECT_EQ(fired, 0);
    header->endRefreshing();
    header->triggerRefresh();
    EXPECT_EQ(fired, 1);
    header->triggerRefresh();
    EXPECT_EQ(fired, 1) << "already refreshing";

    // Taken out while refreshing: the inset it added goes with it.
    header->removeFromSuperview();
    EXPECT_EQ(table->contentInset().top, 0);
}
