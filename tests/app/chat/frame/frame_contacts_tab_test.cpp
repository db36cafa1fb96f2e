// The messaging frame's contacts tab is the real friends list: friend events
// reload it and the frame's add button opens the add-friend screen from it.
#include <gtest/gtest.h>

#include "app/contacts/contacts_screens.h"
#include "app/contacts/friends/kq_contacts_view_controller.h"
#include "platform/messaging/buddy_manager.h"
#include "platform/ui/bar_button_item.h"
#include "tests/app/chat/frame/messaging_frame_fixture.h"

namespace {

struct FrameTabAddFriendScreen : KQ_BaseViewController {};

class FrameContactsTabTest : public MessagingFrameTest {
protected:
    void SetUp() override {
        MessagingFrameTest::SetUp();
        installContactsScreens(ScreenOpeners::shared());
        ScreenOpeners::shared().addFriend = [] { return std::make_shared<FrameTabAddFriendScreen>(); };
    }
    std::shared_ptr<KQ_ContactsViewController> tab() const {
        return std::dynamic_pointer_cast<KQ_ContactsViewController>(frame->contactsVC());
    }
    static std::vector<std::string> listed(const KQ_ContactsViewController& list) {
        std::vector<std::string> out;
        for (const auto& section : list.dataSource())
            for (const auto& buddy : section) out.push_back(buddy.username);
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(FrameContactsTabTest, TheFriendsListIsTheTabAndFollowsFriendEvents) {
    openFrame();
    auto list = tab();
    ASSERT_TRUE(list);
    EXPECT_EQ(listed(*list), (std::vector<std::string>{"me"}));

    // Bob asks, the user accepts on this device: the frame reloads the tab.
    ASSERT_FALSE(bob->buddies().sendBuddyRequest("me", "hi"));
    runUntilIdle();
    ASSERT_FALSE(client->buddies().acceptBuddyRequest("bob"));
    runUntilIdle();
    EXPECT_EQ(listed(*list), (std::vector<std::string>{"bob", "me"}));

    // Bob ends it: the row goes.
    ASSERT_FALSE(bob->buddies().removeBuddy("me", true));
    runUntilIdle();
    EXPECT_EQ(listed(*list), (std::vector<std::string>{"me"}));

    // The frame's add button, shown on the contacts tab, pushes the
    // add-friend screen from the list.
    ASSERT_TRUE(driver.tap(frame->viewControllers()[1]->tabBarItem()->title().value_or("")));
    runUntilIdle();
    ASSERT_EQ(frame->navigationItem()->rightBarButtonItem(), frame->addFriendItem());
    ASSERT_TRUE(driver.tap(frame->addFriendItem()->customView()));
    advance(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<FrameTabAddFriendScreen>(navigation->topViewController()));
}

}  // namespace
