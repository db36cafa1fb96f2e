/*
 * Drives a contact tile through the UI driver: edit mode reveals its delete badge, and a tap on
 * the badge hands the tile's stored index to a callback. The first test walks one tile through its
 * states in sequence, so each step starts from what the previous one left. The second uses no
 * window and fires the events itself to cover a badge that outlives its tile.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "app/contacts/groups/contact_view.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/view_controller.h"
#include "tests/app/common/screen_fixture.h"

namespace {

class ContactViewTest : public ScreenFixture {
protected:
    std::shared_ptr<ContactView> shown() {
        auto screen = std::make_shared<ui::ViewController>();
        window->setRootViewController(screen);
        auto tile = std::make_shared<ContactView>(ui::Rect(10, 80, 60, 60));
        screen->view()->addSubview(tile);
        driver.runLayout();
        return tile;
    }
};

TEST_F(ContactViewTest, TheBadgeShowsOnlyWhileEditingAndHandsTheIndexOn) {
    auto tile = shown();
    tile->setIndex(3);
    tile->setRemark("10003");
    tile->setImage(ui::Image::named("chatListCellHead.png"));
    EXPECT_EQ(tile->remark(), "10003");
    EXPECT_EQ(tile->image(), tile->imageView()->image());
    ASSERT_NE(tile->image(), nullptr);
    EXPECT_NE(tile->deleteButton()->imageForState(ui::ControlState::Normal), nullptr);
    // The badge starts 20 inside the picture's right edge and is 30 wide, so it sticks out 10
    // beyond it.
    EXPECT_EQ(tile->deleteButton()->frame(), ui::Rect(tile->imageView()->frame().maxX() - 20, 3, 30, 30));

    // A new tile: no badge, so nothing to tap.
    EXPECT_FALSE(tile->editing());
    EXPECT_TRUE(tile->deleteButton()->isHidden());
    EXPECT_FALSE(driver.tap(tile->deleteButton()));

    // Without an action the badge does nothing.
    tile->setEditing(true);
    EXPECT_FALSE(tile->deleteButton()->isHidden());
    EXPECT_TRUE(driver.tap(tile->deleteButton()));

    std::vector<int> deleted;
    tile->setDeleteContact([&](int index) { deleted.push_back(index); });
    EXPECT_TRUE(driver.tap(tile->deleteButton()));
    EXPECT_EQ(deleted, std::vector<int>{3});

    // The same value again leaves the badge alone, even one shown by hand.
    tile->deleteButton()->setHidden(true);
    tile->setEditing(true);
    EXPECT_TRUE(tile->deleteButton()->isHidden());
    tile->setEditing(false);
    EXPECT_TRUE(tile->deleteButton()->isHidden());
    // Shown by hand while editing is already false, so a repeated false must not hide it.
    tile->deleteButton()->setHidden(false);
    tile->setEditing(false);
    EXPECT_FALSE(tile->deleteButton()->isHidden());
}

TEST_F(ContactViewTest, ABadgeKeptAfterItsTileWentReachesNothing) {
    std::shared_ptr<ui::Button> badge;
    int calls = 0;
    {
        auto tile = std::make_shared<ContactView>(ui::Rect(0, 0, 60, 60));
        tile->setDeleteContact([&](int) { ++calls; });
        badge = tile->deleteButton();
        // Reports once while the tile lives. The end of the block drops the test's reference to
        // the tile, and the badge kept outside must then leave the count at 1.
        tile->deleteAction();
    }
    badge->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    EXPECT_EQ(calls, 1);
}

}  // namespace
