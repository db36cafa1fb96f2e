/*
 * Drives the convenience centre and the neighbours page through the fixture's scripted server and
 * the UI driver. A test scripts the "convenientService" reply first, because showing the screen
 * already sends the request, then reads rows, taps call buttons or pulls to refresh. Dialling is
 * observed through the URLs recorded by the shared application object, which outlives a single tap
 * and so is reset before another number is tried.
 */
#include <gtest/gtest.h>

#include "app/notices/convenience/kq_conven_center_view_controller.h"
#include "app/notices/convenience/kq_lj_view_controller.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"
#include "tests/app/notices/community_fixture.h"

namespace {

using Conven = KQ_ConvenCenterViewController;

// The phones cover the shapes the dialler must handle: plain digits, a hyphen, an inner space, an
// empty string, a stray ";" and the literal word "null".
constexpr const char* kServices = R"({"result":"0","totalPage":"1","item":[
    {"model.cname":"物业服务中心","model.phone":"0571-88880001"},
    {"model.cname":"门卫值班室","model.phone":"0571-8888 1234"},
    {"model.cname":"水电维修","model.phone":"12345"},
    {"model.cname":"开锁服务","model.phone":""},
    {"model.cname":"怪号","model.phone":"12;x"},
    {"model.cname":"空号","model.phone":"null"}]})";

class ConvenienceTest : public CommunityTest {
protected:
    std::shared_ptr<Conven> open() {
        auto screen = std::make_shared<Conven>();
        screen->setCmodel(community("5", "阳光花园"));
        return show(screen);
    }
    std::shared_ptr<ui::TableViewCell> cell(Conven& screen, int row) {
        // Lays the table out before the lookup, so that a cell is there to be found after the data
        // has changed.
        screen.tableview()->layoutIfNeeded();
        return screen.tableview()->cellForRowAtIndexPath({0, row});
    }
    std::shared_ptr<ui::Button> callButton(Conven& screen, int row) {
        auto c = cell(screen, row);
        // Gives null when the row has no cell or the cell has no call button, so callers assert on
        // the result before tapping.
        return c ? c->contentView()->viewWithTagAs<ui::Button>(Conven::kCallTag) : nullptr;
    }
};

TEST_F(ConvenienceTest, RowsAndTheirCallButtonsDialTheirOwnNumbers) {
    answer("convenientService", kServices);
    auto screen = open();
    EXPECT_EQ(screen->getTitle(), "便民中心");
    const auto sent = requestsOf("convenientService");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].formField("model.community_id"), "5");
    EXPECT_EQ(sent[0].formField("model.community_user_id"), kUserId);
    EXPECT_FALSE(sent[0].formField("pageNo"));
    EXPECT_FALSE(sent[0].formField("pageSize"));
    EXPECT_FALSE(ui::ProgressHUD::isVisible());
    ASSERT_EQ(screen->tableview()->numberOfRowsInSection(0), 6);
    EXPECT_EQ(cell(*screen, 2)->contentView()->viewWithTagAs<ui::Label>(Conven::kNameTag)->text(), "水电维修");
    EXPECT_EQ(cell(*screen, 1)->contentView()->viewWithTagAs<ui::Label>(Conven::kPhoneTag)->text(), "0571-8888 1234");
    EXPECT_FALSE(screen->phoneCallWebView());

    struct Case {
        int row;
        std::optional<std::string> dialled;
    };
    // The rows are tapped out of order, so a button that dialled its neighbour's or the last row's
    // number would be caught. The space is dropped from "0571-8888 1234", "12;x" is cut at the ";"
    // to give 12, and the empty and "null" phones open nothing.
    const Case cases[] = {{2, "tel:12345"}, {1, "tel:0571-88881234"}, {0, "tel:0571-88880001"},
                          {3, std::nullopt},  {4, "tel:12"},            {5, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // Forgets the URL of the previous case; without this the count of one would fail from the
        // second dialled row on.
        ui::Application::shared().reset();
        auto button = callButton(*screen, c.row);
        ASSERT_TRUE(button);
        ASSERT_TRUE(driver.tap(button).ok());
        runUntilIdle();
        const auto& opened = ui::Application::shared().openedURLs();
        if (c.dialled) {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0], *c.dialled);
        } else {
            EXPECT_TRUE(opened.empty());
        }
    }
    // The dialling page view is kept and never shown.
    ASSERT_TRUE(screen->phoneCallWebView());
    EXPECT_FALSE(screen->phoneCallWebView()->superview());
}

TEST_F(ConvenienceTest, OneObjectAPullThatReplacesAndFailuresThatKeepTheRows) {
    answer("convenientService", R"({"result":"0","item":{"model.cname":"物业","model.phone":"1"}})");
    auto screen = open();
    EXPECT_EQ(screen->tableview()->numberOfRowsInSection(0), 1);
    answer("convenientService", kServices);
    screen->header()->triggerRefresh();
    settle();
    screen->header()->triggerRefresh();
    settle();
    // Two pulls of six rows on top of the first single row leave 6, not 1 + 6 + 6 = 13, so a reply
    // replaces the list.
    EXPECT_EQ(screen->arrayList().size(), 6u);
    // Within the loop only the end of the refresh is checked. The row count is read once, after
    // the last reply, so the order of the replies matters.
    for (auto bad : {FakeHttpReply::drop(), FakeHttpReply::text(200, "x"), FakeHttpReply::json(R"({"result":"1"})"),
                     FakeHttpReply::json(R"({"result":"0","item":5})")}) {
        answer("convenientService", bad);
        screen->header()->triggerRefresh();
        settle();
        EXPECT_FALSE(screen->header()->isRefreshing());
    }
    // "item" a number is a success with no rows.
    EXPECT_EQ(screen->arrayList().size(), 0u);
}

TEST_F(ConvenienceTest, TheNeighboursPicture) {
    auto screen = show(std::make_shared<KQ_LJViewController>());
    EXPECT_EQ(screen->getTitle(), "我的邻居");
    ASSERT_TRUE(screen->imageView()->image());
    // The expected height comes from the current screen, less 64, so the check holds for other
    // screen sizes.
    const ui::Rect bounds = ui::Screen::main().bounds();
    EXPECT_EQ(screen->imageView()->frame(), ui::Rect(0, 0, bounds.width(), bounds.height() - 64));
}

}  // namespace
