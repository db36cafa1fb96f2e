/*
 * Checks the group details screen as a grid of members that draws on the messaging service, the
 * city server and the local member rows. A test makes a group, seeds rows and replies, opens the
 * screen, then compares tiles, captions, requests and rows. Adding and removing go to the
 * messaging service first, and a refusal there must stop the city server request. Changes rebuild
 * the grid, so tiles are looked up again by account, except where a test holds on to an old one on
 * purpose.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/contacts/card/kq_chat_info_view_controller.h"
#include "app/contacts/choosers/kq_contact_selection_view_controller.h"
#include "app/contacts/groups/kq_group_bans_view_controller.h"
#include "tests/app/contacts/groups/group_details_fixture.h"

namespace {

namespace im = platform::im;

std::vector<std::string> accountsOf(const std::string& first, int count) {
    std::vector<std::string> out;
    // Counts up from the first account: "20000" and 2 give 20000 and 20001.
    for (int i = 0; i < count; ++i) out.push_back(std::to_string(std::stoi(first) + i));
    return out;
}

// A buddy chosen in the contact selection.
im::Buddy chosenBuddy(const std::string& account) {
    im::Buddy buddy;
    buddy.username = account;
    return buddy;
}

TEST_F(GroupDetailsTest, TheGridPlacesTheTilesOfTheRole) {
    struct Case {
        const char* name;
        bool mine;
        int members;  // accounts besides the owner
        im::GroupStyle style;
        int rows;
        // The buttons take the places after the last tile, at x = 5 + 60 * column and y = 10 + 60
        // * row, five to a row. With 4 members, add gets place 4 at (245, 10) and remove wraps to
        // place 5 at (5, 70). With 8 members, add gets place 8, the fourth in row two, at (185,
        // 70). An empty value means that the button is not in the grid.
        std::optional<ui::Rect> add, remove;
        const char* footer;
    };
    const Case cases[] = {
        {"owner of 3", true, 2, im::GroupStyle::PrivateOnlyOwnerInvite, 1, ui::Rect(185, 10, 50, 50),
         ui::Rect(245, 10, 50, 50), "解散群组"},
        {"owner of 4", true, 3, im::GroupStyle::PrivateOnlyOwnerInvite, 2, ui::Rect(245, 10, 50, 50),
         ui::Rect(5, 70, 50, 50), "解散群组"},
        {"member of a style-1 group of 8", false, 7, im::GroupStyle::PrivateMemberCanInvite, 2,
         ui::Rect(185, 70, 50, 50), std::nullopt, "退出群组"},
        {"member of style 0", false, 2, im::GroupStyle::PrivateOnlyOwnerInvite, 1, std::nullopt, std::nullopt, "退出群组"},
        {"member of style 2", false, 2, im::GroupStyle::PublicJoinNeedApproval, 1, std::nullopt, std::nullopt, "退出群组"},
        {"member of style 3", false, 2, im::GroupStyle::PublicOpenJoin, 1, std::nullopt, std::nullopt, "退出群组"},
    };
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh accounts per case, so groups never share members.
        auto others = accountsOf(std::to_string(20000 + 100 * made++), c.members);
        std::vector<std::string> invitees = others;
        im::Group group;
        if (c.mine) {
            group = makeGroup(client, "群" + std::to_string(made), invitees, c.style);
        } else {
            // The first account becomes the owner, and the user takes its place among the
            // invitees. The size stays the same: 7 others and the user make the group of 8.
            invitees.erase(invitees.begin());
            invitees.insert(invitees.begin(), kMe);
            group = makeGroup(peer(others.front()), "群" + std::to_string(made), invitees, c.style);
        }
        auto screen = openDetails(group.groupId);
        EXPECT_EQ(screen->getTitle(), "聊天信息");
        // 0 stands for the owner of the group, 1 for a plain member.
        EXPECT_EQ(screen->occupantType(), c.mine ? 0 : 1);
        EXPECT_EQ(tiles().size(), static_cast<size_t>(c.members + 1));
        EXPECT_EQ(screen->scrollView()->tag(), c.rows);
        EXPECT_EQ(screen->scrollView()->frame(), ui::Rect(10, 20, 300, 60.0 * c.rows));
        // The table row holding the grid is 40 taller than the grid, so it grows with the number
        // of rows: 100 for one, 160 for two.
        EXPECT_EQ(screen->tableview()->rectForRow(ui::IndexPath(0, 0)).height(), 60.0 * c.rows + 40);
        EXPECT_EQ(tiles()[1]->frame(), ui::Rect(60, 0, 60, 60));
        EXPECT_EQ(inGrid(screen->addButton()), c.add.has_value());
        if (c.add) {
            EXPECT_EQ(screen->addButton()->frame(), *c.add);
        }
        EXPECT_EQ(inGrid(screen->deleteButton()), c.remove.has_value());
        if (c.remove) {
            EXPECT_EQ(screen->deleteButton()->frame(), *c.remove);
        }
        // Exactly one red button, the role's.
        ASSERT_EQ(screen->footerView()->subviews().size(), 1u);
        auto button = std::dynamic_pointer_cast<ui::Button>(screen->footerView()->subviews().front());
        ASSERT_TRUE(button);
        EXPECT_EQ(button->titleForState(ui::ControlState::Normal), c.footer);
        EXPECT_EQ(button->frame(), ui::Rect(20, 15, 280, 35));
        // Closes this case's screen, so the next one opens on a bare navigation stack.
        navigation->popToRootViewController(false);
        advance(1);
    }
}

TEST_F(GroupDetailsTest, CaptionsComeFromTheMemberRowsAndTheOwnTileIsPlain) {
    auto group = makeGroup(client, "周末", {"10002", "10003", "10004", "10005"});
    // The text "NULL" counts as no remark. The name is empty too, so the caption falls back to the
    // account.
    memberRow(group.groupId, "10002", "", "NULL");
    memberRow(group.groupId, "10003", "陈默", "老陈");
    memberRow(group.groupId, "10004", "周远", "");
    // 10005 has none; the user's own row has no remark: the own name shows.
    memberRow(group.groupId, kMe, "林晓", "");
    auto screen = openDetails(group.groupId);
    // The owner comes first, then the members in invitation order. A remark wins over a name and a
    // name over the bare account: 10003 shows its remark, 10004 its name, and 10005, without a
    // row, its number.
    EXPECT_EQ(captions(), (std::vector<std::string>{"林晓", "10002", "老陈", "周远", "10005"}));
    EXPECT_EQ(screen->selfTag(), 100);

    // The own tile opens no card and never shows a badge.
    ASSERT_TRUE(driver.tapGesture(tileOf(kMe)));
    EXPECT_EQ(navigation->topViewController(), screen);
    ASSERT_TRUE(driver.tap(screen->deleteButton()));
    EXPECT_EQ(badges(), (std::vector<bool>{false, true, true, true, true}));
    // Card taps are off in delete mode, back on after the second press.
    ASSERT_TRUE(driver.tapGesture(tileOf("10003")));
    EXPECT_EQ(navigation->topViewController(), screen);
    ASSERT_TRUE(driver.tap(screen->deleteButton()));
    EXPECT_EQ(badges(), (std::vector<bool>(5, false)));

    // A card, and the captions refreshed on return.
    ASSERT_TRUE(driver.tapGesture(tileOf("10003")));
    auto card = std::dynamic_pointer_cast<KQ_ChatInfoViewController>(navigation->topViewController());
    ASSERT_TRUE(card);
    EXPECT_EQ(card->username(), "10003");
    // The tag fits 100 plus the tile's index: 10003 is at index 2 and gives 102, the own tile at
    // index 0 gives 100. It is back at 0 after the return from the card.
    EXPECT_EQ(screen->noselfTag(), 102);
    // Changed in the store while the card covers the screen, so new captions can appear only if
    // the screen reads the rows again on return. The own tile now has a remark, which replaces the
    // name.
    ChatDBManager::getChatDBManager().updateNickNameByInfo(group.groupId, "三楼陈默", "10003");
    ChatDBManager::getChatDBManager().updateNickNameByInfo(group.groupId, "晓晓", kMe);
    navigation->popViewController(false);
    advance(1);
    driver.runLayout();
    EXPECT_EQ(captions(), (std::vector<std::string>{"晓晓", "10002", "三楼陈默", "周远", "10005"}));
    EXPECT_EQ(screen->noselfTag(), 0);
}

TEST_F(GroupDetailsTest, TheMirrorAsksForTheMissingMembersOnly) {
    auto complete = makeGroup(client, "齐全", {"10002", "10003"});
    // The user's own row belongs to a complete mirror as well. Without it, the own account would
    // be asked for like any other.
    for (const char* account : {kMe, "10002", "10003"}) memberRow(complete.groupId, account, "", "x");
    openDetails(complete.groupId);
    EXPECT_TRUE(sent("lostgroupusers").empty());
    // The group's record is requested even when no member is missing.
    ASSERT_EQ(sent("getgroupinfo").size(), 1u);
    EXPECT_EQ(sent("getgroupinfo")[0].formField("model.group_code"), complete.groupId);
    // The session field is spelled "sessionid" here and for "delgroupusers", but "sessionId" for
    // "lostgroupusers", "addgroupusers" and "creategroup". Form names are compared as written, so
    // the spellings must not be unified.
    EXPECT_TRUE(sent("getgroupinfo")[0].formField("model.sessionid"));
    navigation->popToRootViewController(false);
    advance(1);

    // The missing ones in the group's order; one object under "item" is the row.
    auto group = makeGroup(client, "缺人", {"10004", "10003", "10002"});
    memberRow(group.groupId, "10003", "陈默", "");
    // The item is a lone object where a list would also be possible, and it covers just one of the
    // accounts asked for.
    replies["lostgroupusers"] = FakeHttpReply::json(R"({"result":"0","item":{"model.user_account":"10004",)"
                                                    R"("model.user_name":"周远","model.user_remark":"老周",)"
                                                    R"("model.image":"","model.group_id":")" +
                                                    group.groupId + R"("}})");
    openDetails(group.groupId);
    auto asked = sent("lostgroupusers");
    ASSERT_FALSE(asked.empty());
    // The occupants are the user, 10004, 10003 and 10002. Taking out 10003, which has a row,
    // leaves the other three in their order.
    EXPECT_EQ(asked[0].formField("model.ids"), std::string(kMe) + ",10004,10002");
    EXPECT_EQ(asked[0].formField("model.user_id"), kUserId);
    EXPECT_EQ(asked[0].formField("model.group_code"), group.groupId);
    EXPECT_TRUE(asked[0].formField("model.sessionId"));
    auto row = ChatDBManager::getChatDBManager().getChatModelByUserAccount("10004", group.groupId);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->remark, "老周");
    // 10004 shows the remark just fetched and 10003 the name from its seeded row. The reply said
    // nothing of 10002, so that tile shows the account.
    EXPECT_EQ(captions(), (std::vector<std::string>{"林晓", "老周", "陈默", "10002"}));
}

TEST_F(GroupDetailsTest, BadMirrorRepliesStoreNothingAndOnlyRebuild) {
    auto group = makeGroup(client, "坏回复", {"10002"});
    struct Case {
        const char* name;
        FakeHttpReply reply;
        bool succeeds;  // "result" "0": a record, though an odd one
    };
    const std::vector<Case> cases = {
        {"result 1", FakeHttpReply::json(R"({"result":"1","message":"no","item":[{"model.user_account":"10002"}]})"), false},
        {"missing result", FakeHttpReply::json(R"({"item":[{"model.user_account":"10002"}]})"), false},
        {"item of the wrong type", FakeHttpReply::json(R"({"result":"0","item":"10002"})"), true},
        {"HTML", FakeHttpReply::text(500, "<html>oops</html>", "text/html"), false},
        {"nothing", FakeHttpReply::text(200, ""), false},
        {"a drop", FakeHttpReply::drop(), false},
    };
    for (const auto& [name, reply, succeeds] : cases) {
        SCOPED_TRACE(name);
        replies["lostgroupusers"] = reply;
        // Both requests of an opening screen get the same bad reply, one for the member rows and
        // one for the group's record.
        replies["getgroupinfo"] = reply;
        auto screen = openDetails(group.groupId);
        EXPECT_FALSE(sent("lostgroupusers").empty());
        EXPECT_TRUE(memberRows(group.groupId).empty());
        // The record depends on the result alone: "0" yields one even when the item is a string,
        // whereas the other replies leave it unset.
        EXPECT_EQ(screen->gModel().has_value(), succeeds);
        // The tiles come from the occupants on the messaging service, so they appear without rows,
        // captioned by account.
        EXPECT_EQ(captions(), (std::vector<std::string>{"林晓", "10002"}));
        // Otherwise the next pass could find this pass's request and succeed without sending its
        // own.
        city.clearRequests();
        navigation->popToRootViewController(false);
        advance(1);
    }
    // An unknown group: a record of the id alone, no tiles, no crash.
    auto unknown = openDetails("99999");
    EXPECT_TRUE(tiles().empty());
    EXPECT_EQ(unknown->occupantType(), 1);
}

TEST_F(GroupDetailsTest, AddingWritesRowsWithAccountsOnceEach) {
    auto group = makeGroup(client, "周末", {"10002"});
    peer("10003");
    peer("10004");
    // The personal contact row is where the remark and picture of the new member row come from.
    contactRow("10003", "陈默", "老陈", "/head/3.png");
    // A stale member row of 10004 from an earlier membership.
    memberRow(group.groupId, "10004", "旧名", "旧备注");
    auto screen = openDetails(group.groupId);

    ASSERT_TRUE(driver.tap(screen->addButton()));
    auto chooser = std::dynamic_pointer_cast<KQ_ContactSelectionViewController>(navigation->topViewController());
    ASSERT_TRUE(chooser);
    // Those already in the group, the user included, are handed to the chooser as blocked.
    EXPECT_EQ(chooser->blockSelectedUsernames(), (std::vector<std::string>{kMe, "10002"}));
    navigation->popViewController(false);
    advance(1);

    // Reported directly after the chooser was popped, which stands in for ticking two contacts in
    // its list.
    screen->viewControllerDidFinishSelectedSources(*chooser,
                                                   std::vector<im::Buddy>{chosenBuddy("10003"), chosenBuddy("10004")});
    EXPECT_TRUE(shows("正在添加群成员..."));
    answer();
    answer();
    EXPECT_EQ(hub->group(group.groupId)->occupants, (std::vector<std::string>{kMe, "10002", "10003", "10004"}));
    auto added = sent("addgroupusers");
    ASSERT_EQ(added.size(), 1u);
    // Just the newcomers are sent, not the whole membership.
    EXPECT_EQ(added[0].formField("model.ids"), "10003,10004");
    EXPECT_EQ(added[0].formField("model.group_code"), group.groupId);
    EXPECT_TRUE(added[0].formField("model.sessionId"));
    // Each added account once, carrying its account (10004 has no personal row).
    auto rows = rowAccounts(group.groupId);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "10004"), 1);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "10003"), 1);
    auto chen = ChatDBManager::getChatDBManager().getChatModelByUserAccount("10003", group.groupId);
    ASSERT_TRUE(chen);
    EXPECT_EQ(chen->remark, "老陈");
    EXPECT_EQ(chen->image, "/head/3.png");
    // The old remark of 10004 is gone: its stale row was replaced, and without a personal row the
    // caption is the account.
    EXPECT_EQ(captions(), (std::vector<std::string>{"林晓", "10002", "老陈", "10004"}));
    EXPECT_EQ(screen->chatGroup().occupants.size(), 4u);

    // The welcome text names the inviter and the group.
    bool invited = false;
    // Asks the invitee's own client, which shows that the addition reached the other side and not
    // just this screen.
    for (const auto& c : peer("10003")->groups().groupList()) invited |= c.groupId == group.groupId;
    EXPECT_TRUE(invited);

    // A refused addition writes nothing and asks the city server nothing.
    peer("10005");
    // Clears the successful request from above, so that an empty list below speaks for the refused
    // addition.
    city.clearRequests();
    line->fail("addOccupants", im::ErrorCode::PermissionDenied);
    screen->viewControllerDidFinishSelectedSources(*chooser, std::vector<im::Buddy>{chosenBuddy("10005")});
    answer();
    EXPECT_TRUE(shows("添加群成员失败"));
    EXPECT_TRUE(sent("addgroupusers").empty());
    EXPECT_FALSE(hasMemberRow(group.groupId, "10005"));
    EXPECT_EQ(tiles().size(), 4u);
}

TEST_F(GroupDetailsTest, ABadgeRemovesTheAccountItShowed) {
    auto group = makeGroup(client, "周末", {"10002", "10003", "10004"});
    // The remark equals the account, so the captions can be read as account numbers in the checks
    // below.
    for (const char* account : {"10002", "10003", "10004"}) memberRow(group.groupId, account, "", account);
    auto screen = openDetails(group.groupId);
    ASSERT_TRUE(driver.tap(screen->deleteButton()));
    EXPECT_TRUE(screen->isDelete());
    auto stale = tileOf("10003");  // index 2 now, index 1 after the removal
    // The account is taken from the tile: removing 10002 shifts 10003 from index 2 to 1, so an
    // index kept from before would now point at 10004.
    ASSERT_TRUE(driver.tap(tileOf("10002")->deleteButton()));
    EXPECT_TRUE(shows("正在移除群成员..."));
    answer();
    // The hub holds the service's own view of the group. The local row and the city server's copy
    // are checked separately, as each could fail to follow.
    EXPECT_EQ(hub->group(group.groupId)->occupants, (std::vector<std::string>{kMe, "10003", "10004"}));
    EXPECT_FALSE(hasMemberRow(group.groupId, "10002"));
    auto removed = sent("delgroupusers");
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].formField("model.ids"), "10002");
    EXPECT_TRUE(removed[0].formField("model.sessionid"));
    EXPECT_EQ(captions(), (std::vector<std::string>{"林晓", "10003", "10004"}));
    // The rebuild hid the badges; delete mode stays on, so the next press
    // turns it off and the one after shows them again.
    EXPECT_EQ(badges(), (std::vector<bool>(3, false)));
    ASSERT_TRUE(driver.tap(screen->deleteButton()));
    EXPECT_EQ(badges(), (std::vector<bool>(3, false)));
    ASSERT_TRUE(driver.tap(screen->deleteButton()));
    EXPECT_EQ(badges(), (std::vector<bool>{false, true, true}));

    // A tile from before the rebuild acts on its own account, not its old slot.
    stale->deleteAction();
    answer();
    EXPECT_EQ(hub->group(group.groupId)->occupants, (std::vector<std::string>{kMe, "10004"}));
    // Once the account is gone, its old tile does nothing.
    city.clearRequests();
    // A second call on the same old tile. Its account is no longer an occupant, so no request may
    // go out and the two remaining members stay.
    stale->deleteAction();
    answer();
    EXPECT_TRUE(sent("delgroupusers").empty());
    EXPECT_EQ(hub->group(group.groupId)->occupants.size(), 2u);

    // A refusal shows the service's answer and keeps the grid.
    line->fail("removeOccupants", im::ErrorCode::PermissionDenied);
    // The last removal rebuilt the grid and hid the badges with delete mode still on, so it takes
    // two presses to show them again.
    ASSERT_TRUE(driver.tap(screen->deleteButton()));
    ASSERT_TRUE(driver.tap(screen->deleteButton()));
    ASSERT_TRUE(driver.tap(tileOf("10004")->deleteButton()));
    answer();
    EXPECT_TRUE(shows("refused by the test"));
    EXPECT_EQ(captions(), (std::vector<std::string>{"林晓", "10004"}));
    // The messaging service refused, so the city server must not hear of the removal and the tile
    // keeps its place.
    EXPECT_TRUE(sent("delgroupusers").empty());
}

TEST_F(GroupDetailsTest, AMemberCannotRemoveOrInviteOutsideStyleOne) {
    // The service refuses what the screen would not offer.
    auto theirs = makeGroup(peer("10002"), "他们的", {kMe, "10003"});
    bool done = false;
    std::optional<im::Error> refused;
    // Goes through the user's client and not the screen, which has no remove button for a member.
    // The error is stored before the flag is set, so it is there once the wait ends.
    client->groups().removeOccupants(theirs.groupId, {"10003"}, [&](const auto&, const im::OptionalError& e) {
        refused = e;
        done = true;
    });
    runUntil([&] { return done; }, 5);
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->is(im::ErrorCode::PermissionDenied));
    // The same group on the screen: neither button is in the grid for a member here.
    openDetails(theirs.groupId);
    EXPECT_FALSE(inGrid(details->addButton()));
    EXPECT_FALSE(inGrid(details->deleteButton()));
}

TEST_F(GroupDetailsTest, BansChangedRebuildsTheGrid) {
    auto group = makeGroup(client, "周末", {"10002"});
    auto screen = openDetails(group.groupId);
    // Badges are turned on first to make the rebuild visible, since new tiles start without them.
    ASSERT_TRUE(driver.tap(screen->deleteButton()));
    EXPECT_EQ(badges(), (std::vector<bool>{false, true}));
    // Posted by hand in place of leaving the bans screen. The captions stay as they were, so the
    // hidden badges are the sign that the grid was built anew.
    platform::NotificationCenter::defaultCenter().post(KQ_GroupBansViewController::kBansChangedNotification);
    driver.runLayout();
    EXPECT_EQ(badges(), (std::vector<bool>{false, false}));
    EXPECT_EQ(captions(), (std::vector<std::string>{"林晓", "10002"}));
}

}  // namespace
