/*
 * Checks the message home from its data to its taps: which conversations are listed and in what
 * order, what a row shows, which screen a row or menu item opens, and how commands, recalls and
 * network changes alter it. A typical test inserts messages and writes the remark file, opens the
 * home, reads cells through row, then drives the table and looks at lastOpened. Conversations sit
 * in section 2 and the entry rows in section 1. The times given to insert decide the row numbers
 * that later assertions use, so changing one can shift the others.
 */
#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/chat/conversations/conversation_list.h"
#include "app/common/kq_qr_view_controller.h"
#include "app/contacts/chat_commands.h"
#include "app/contacts/groups/kq_group_list_view_controller.h"
#include "app/contacts/invitation_manager.h"
#include "platform/messaging/attachment.h"
#include "platform/store/sandbox.h"
#include "platform/ui/count_badge.h"
#include "platform/ui/group_avatar_view.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/pop_menu.h"
#include "tests/app/chat/conversations/message_home_fixture.h"

namespace im = platform::im;
using platform::Value;

namespace {

std::vector<std::string> homeChatters(const std::vector<std::shared_ptr<im::Conversation>>& list) {
    std::vector<std::string> out;
    for (const auto& c : list) out.push_back(c->chatter());
    return out;
}

// Goes around ChatFilterList::save so that malformed or mixed contents can be tried. Each call
// replaces the earlier file, and the temporary stream closes at the end of the statement, so the
// text is on disk before the next load.
void writeFilterFile(const std::string& content) {
    std::ofstream(platform::Sandbox::documentsPath() + "/chatFilter.plist") << content;
}

TEST_F(MessageHomeTest, TheListIsNewestFirstWithoutHiddenChatsTiesInTheServicesOrderAndEmptyOnesLast) {
    insert("a", "a", false, 300'000);
    insert("b", "b", false, 100'000);
    insert("x", "g1", true, 300'000);
    // At 999'000 this is the newest conversation, so it would head the list if the filter failed
    // to hide it.
    insert("steward", "steward", false, 999'000);
    // Asking for the conversation creates it without a message. It has no message time to sort by,
    // which is why it is expected last.
    client->chat().conversationForChatter("empty", false);

    // Nothing hidden without a readable list.
    EXPECT_EQ(ConversationList::loadDataSource(*client).size(), 5u);
    writeFilterFile("not a property list");
    EXPECT_EQ(ConversationList::loadDataSource(*client).size(), 5u);

    ChatFilterList::save("steward");
    ChatFilterList::save("g1");  // names a group: groups are never hidden
    const auto listed = homeChatters(ConversationList::loadDataSource(*client));
    ASSERT_EQ(listed.size(), 4u);
    // The two at 300 s keep the order the service gave them.
    std::vector<std::string> service;
    // The service's order for a and g1 is read here instead of assumed. The test therefore
    // requires a stable sort, but does not fix which of the two comes first.
    for (const auto& c : client->chat().conversations())
        if (c->chatter() == "a" || c->chatter() == "g1") service.push_back(c->chatter());
    EXPECT_EQ(std::vector<std::string>(listed.begin(), listed.begin() + 2), service);
    EXPECT_EQ(std::vector<std::string>(listed.begin() + 2, listed.end()),
              (std::vector<std::string>{"b", "empty"}));
    EXPECT_TRUE(logged("path = "));
}

TEST_F(MessageHomeTest, AFilterListWithOtherElementsHidesOnlyItsTexts) {
    insert("a", "a", false, 1000);
    insert("b", "b", false, 2000);
    // The integer and the dictionary have to be skipped without discarding the whole array. Since
    // b is the only text, it alone is hidden, although it is the newer of the two.
    writeFilterFile(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><array><integer>7</integer><string>b</string><dict/></array></plist>)");
    EXPECT_EQ(homeChatters(ConversationList::loadDataSource(*client)), std::vector<std::string>{"a"});
}

TEST_F(MessageHomeTest, GroupRowsTakeTheirNameOnceAndShowMembersOrTheirHeader) {
    auto ann = device("ann");
    const auto open = createGroup(ann, "读书会", im::GroupStyle::PublicOpenJoin, {"me"});
    const auto closed = createGroup(ann, "家人", im::GroupStyle::PrivateOnlyOwnerInvite, {"me"});
    // The times 3000, 2000 and 1000 put the open group in row 0, the closed one in row 1 and g404
    // in row 2. No group with the id g404 was created, so there is no subject to find and the row
    // falls back to the id.
    insert("ann", open.groupId, true, 3000);
    insert("ann", closed.groupId, true, 2000);
    insert("ann", "g404", true, 1000);
    remarkFile({{"ann", "Ann", "", closed.groupId, "/pic/ann.png"}, {"me", "Me", "", closed.groupId, ""}});
    openHome();

    auto first = row(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name(), "读书会");
    EXPECT_EQ(first->placeholderImage(), ui::Image::named("groupPublicHeader"));
    EXPECT_FALSE(first->imageView()->isHidden());
    // Cached on the conversation.
    const Value ext = conversation(open.groupId, true)->ext();
    EXPECT_EQ(ext["groupSubject"].stringValue(), "读书会");
    EXPECT_TRUE(ext["isPublic"].boolValue());

    auto second = row(1);
    EXPECT_EQ(second->name(), "家人");
    EXPECT_TRUE(second->imageView()->isHidden());  // members composed instead
    // The two entries match the group's two members: ann, who created it, and me, who was invited.
    EXPECT_EQ(second->membersImageView()->entries().size(), 2u);

    auto unknown = row(2);
    EXPECT_EQ(unknown->name(), "g404");
    EXPECT_EQ(unknown->placeholderImage(), ui::Image::named("groupPublicHeader"));

    // A cached subject wins over the group list; "isPublic" as a text.
    conversation(open.groupId, true)->setExt(Value::object({{"groupSubject", "旧名"}, {"isPublic", "0"}}));
    // The service still calls the group 读书会, so seeing 旧名 shows that the ext is consulted first.
    // Its "isPublic" is the text "0" and must read as false, which changes the header from the
    // public to the private picture.
    home_->refreshDataSource();
    EXPECT_EQ(row(0)->name(), "旧名");
    EXPECT_EQ(row(0)->placeholderImage(), ui::Image::named("groupPrivateHeader"));
    // Odd rows are grey.
    EXPECT_EQ(row(1)->contentView()->backgroundColor(), ui::Color::rgb(246, 246, 246));
    EXPECT_EQ(row(0)->contentView()->backgroundColor(), ui::Color::white());
}

TEST_F(MessageHomeTest, TheMentionMarkerShowsWhileTheLatestGroupMessageNamesTheUserAndIsUnread) {
    // The three groups separate the conditions. g1 names me as the second entry of a
    // comma-separated list, g2 names only bob, and g3 names me but its message is already read, so
    // only g1 may show the marker.
    insert("ann", "g1", true, 1000, nullptr, Value::object({{"atList", "bob,me"}}));
    insert("ann", "g2", true, 900, nullptr, Value::object({{"atList", "bob"}}));
    insert("ann", "g3", true, 800, nullptr, Value::object({{"atList", "me"}}), true);
    openHome();
    EXPECT_FALSE(row(0)->atLabel()->isHidden());
    EXPECT_TRUE(row(1)->atLabel()->isHidden());
    EXPECT_TRUE(row(2)->atLabel()->isHidden());
    EXPECT_TRUE(logged("atlist: bob,me"));
    // Only the read state changes here. The message and its atList stay as they were, so the
    // marker has to depend on both.
    conversation("g1", true)->markAllMessagesAsRead();
    home_->refreshDataSource();
    EXPECT_TRUE(row(0)->atLabel()->isHidden());
}

TEST_F(MessageHomeTest, OneToOneRowsNameByRemarkNameOrAccountAndSummariseTheLatestMessage) {
    // Each row holds account, name, remark, group and picture path. The remark wins for r, the
    // text "NULL" counts as no remark so n shows Nick, and e has neither remark nor name, so its
    // account is shown.
    remarkFile({{"r", "Rose", "小玫", "0", "/pic/r.png"},
                {"n", "Nick", "NULL", "0", ""},
                {"e", "", "", "0", "NULL"}});
    // The code [:D] has to come out as the emoji U+1F603 in the row's summary. Bodies that are not
    // text are summarised by a bracketed word instead, such as [位置] for a location.
    insert("r", "r", false, 6000, im::MessageBody::text("笑[:D]"));
    insert("n", "n", false, 5000, im::MessageBody::location(1, 2, "路口"));
    insert("e", "e", false, 4000, im::MessageBody::image(im::Attachment::remote("/f/1.jpg", "1.jpg", 10)));
    // With BurnAfterReading set to "1" the row shows the neutral 消息 in place of the text, so the
    // content does not appear in the list. The value "0" further down leaves the text visible, so
    // the mere presence of the key must not be enough.
    insert("s", "s", false, 3000, im::MessageBody::text("secret"), Value::object({{"BurnAfterReading", "1"}}));
    insert("v", "v", false, 2000, im::MessageBody::voice(im::Attachment::remote("/f/v.amr", "v.amr", 10)));
    insert("w", "w", false, 1000, im::MessageBody::text("not burnt"), Value::object({{"BurnAfterReading", "0"}}));
    openHome();

    struct Case {
        int row;
        std::string name;
        std::string detail;
    };
    for (const Case& c : std::vector<Case>{{0, "小玫", "笑\U0001F603"},
                                           {1, "Nick", "[位置]"},
                                           {2, "e", "[图片]"},
                                           {3, "s", "消息"},
                                           {4, "v", "[语音]"},
                                           {5, "w", "not burnt"}}) {
        auto cell = row(c.row);
        ASSERT_TRUE(cell) << c.row;
        EXPECT_EQ(cell->name(), c.name) << c.row;
        EXPECT_EQ(cell->detailMsg(), c.detail) << c.row;
        EXPECT_TRUE(cell->atLabel()->isHidden());
        EXPECT_FALSE(cell->time().empty());
        // Every conversation here received a single message that nobody has read, hence a count of
        // 1 in each row.
        EXPECT_EQ(cell->unreadCount(), 1);
    }
    // The avatar loads from the city server; "NULL" and empty paths show none.
    EXPECT_EQ(row(0)->imageURL(), city.baseUrl() + "/city/pic/r.png");
    EXPECT_EQ(row(0)->placeholderImage(), ui::Image::named("chatListCellHead.png"));
    EXPECT_FALSE(row(1)->imageURL());
    EXPECT_FALSE(row(1)->placeholderImage());
    EXPECT_FALSE(row(2)->placeholderImage());
    // No contact row: the account and the default avatar.
    EXPECT_EQ(row(3)->placeholderImage(), ui::Image::named("chatListCellHead.png"));
}

TEST_F(MessageHomeTest, OpeningAConversationTitlesItOrHidesTheTitleForAPrivacyChat) {
    auto ann = device("ann");
    const auto group = createGroup(ann, "读书会", im::GroupStyle::PublicOpenJoin, {"me"});
    // The remark for n is a lower-case "null" here and an upper-case one in the row test, so both
    // spellings have to count as no remark.
    remarkFile({{"r", "Rose", "小玫", "0", ""}, {"n", "Nick", "null", "0", ""}});
    insert("r", "r", false, 5000);
    insert("n", "n", false, 4000);
    insert("s", "s", false, 3000, im::MessageBody::text("x"), Value::object({{"BurnAfterReading", "1"}}));
    insert("ann", group.groupId, true, 2000);
    insert("u", "u", false, 1000);
    openHome();
    struct Case {
        int row;
        std::optional<std::string> title;
        bool privacy;
        bool group;
    };
    // Row 2 is a privacy chat because its message carries BurnAfterReading "1". Its title must be
    // absent, not an empty text, so that the chat screen can tell the two apart.
    for (const Case& c : std::vector<Case>{{0, "小玫", false, false},
                                           {1, "Nick", false, false},
                                           {2, std::nullopt, true, false},
                                           {3, "读书会", false, true},
                                           {4, "u", false, false}}) {
        ASSERT_TRUE(driver.selectRow(table(), ui::IndexPath(2, c.row))) << c.row;
        auto shown = lastOpened();
        ASSERT_TRUE(shown) << c.row;
        EXPECT_EQ(shown->chat.title, c.title) << c.row;
        EXPECT_EQ(shown->chat.isPrivacy, c.privacy) << c.row;
        EXPECT_EQ(shown->chat.isGroup, c.group) << c.row;
        EXPECT_TRUE(shown->hidesBottomBarWhenPushed());
        // Going back to the home lets the next selection start with it on top. Otherwise the
        // opened chats would pile up on the stack.
        navigation->popToViewController(home_, false);
        runUntilIdle();
    }
    // pushChat: and pushChat:isGroup: title by the contact row, else the account.
    home_->pushChat("r");
    EXPECT_EQ(lastOpened()->chat.title, "小玫");
    home_->pushChat("zz", true);
    EXPECT_EQ(lastOpened()->chat.title, "zz");
    EXPECT_TRUE(lastOpened()->chat.isGroup);
}

TEST_F(MessageHomeTest, EntryRowsOpenTheirScreensAndNewFriendsShowsThePendingCount) {
    // Two different applicants, p1 and p2, are waiting for the same user, which gives the badge
    // count of 2 checked below.
    ApplyEntity entity;
    entity.applicantUsername = "p1";
    entity.groupId = "";
    InvitationManager::sharedInstance().addInvitation(entity, "me");
    entity.applicantUsername = "p2";
    InvitationManager::sharedInstance().addInvitation(entity, "me");
    openHome();
    // The badge sits on the entry's picture and not on the cell, so the picture is looked up by
    // its tag. A row without a cell gives null.
    auto icon = [&](int r) {
        auto cell = table()->cellForRowAtIndexPath(ui::IndexPath(1, r));
        return cell ? cell->contentView()->viewWithTag(KQ_VMessageViewController::kEntryImageTag) : nullptr;
    };
    ASSERT_TRUE(icon(1));
    EXPECT_EQ(ui::CountBadge::countOn(*icon(1)), 2);
    EXPECT_FALSE(ui::CountBadge::countOn(*icon(0)));
    EXPECT_FALSE(ui::CountBadge::countOn(*icon(2)));
    EXPECT_EQ(table()->rectForRow(ui::IndexPath(1, 0)).size.height, 55);

    ASSERT_TRUE(driver.selectRow(table(), ui::IndexPath(1, 0)));
    EXPECT_EQ(lastOpened()->name, "contacts");
    // The cast matters because a base class subobject can have another address than the whole
    // object. Both sides must be pointers to the delegate interface for the comparison to mean
    // anything.
    EXPECT_EQ(contactsDelegate.lock().get(), static_cast<KQ_ContactsViewControllerDelegate*>(home_.get()));
    navigation->popToViewController(home_, false);
    ASSERT_TRUE(driver.selectRow(table(), ui::IndexPath(1, 1)));
    EXPECT_EQ(lastOpened()->name, "newFriends");
    navigation->popToViewController(home_, false);
    ASSERT_TRUE(driver.selectRow(table(), ui::IndexPath(1, 2)));
    // The group list does not come from a recording factory, so it is looked for on top of the
    // stack instead of in opened.
    EXPECT_TRUE(std::dynamic_pointer_cast<KQ_GroupListViewController>(navigation->topViewController()));
}

TEST_F(MessageHomeTest, SwipingDeletesTheConversationButKeepsItsMessages) {
    insert("a", "a", false, 2000);
    const auto kept = insert("b", "b", false, 1000);
    openHome();
    ASSERT_EQ(table()->numberOfRowsInSection(2), 2);
    // Row 1 is b, since its time of 1000 is older than the 2000 of a.
    ASSERT_TRUE(driver.swipeToDelete(table(), ui::IndexPath(2, 1), true));
    EXPECT_EQ(table()->numberOfRowsInSection(2), 1);
    EXPECT_EQ(home_->dataSource().size(), 1u);
    EXPECT_EQ(row(0)->name(), "a");
    runUntilIdle();
    // Loading afresh from the client shows that the conversation has left the service too, and not
    // only the home's own list.
    EXPECT_EQ(homeChatters(ConversationList::loadDataSource(*client)), std::vector<std::string>{"a"});
    // Only conversation rows can be edited.
    EXPECT_FALSE(home_->tableViewCanEditRowAtIndexPath(*table(), ui::IndexPath(1, 0)));
    EXPECT_FALSE(home_->tableViewCanEditRowAtIndexPath(*table(), ui::IndexPath(0, 0)));
}

TEST_F(MessageHomeTest, TheMenuStartsAGroupChatAddsAFriendOrScans) {
    openHome();
    home_->showMenu();
    // The menu is attached to the navigation controller's view, so searching the home's view would
    // be the wrong place.
    auto menu = ui::PopMenu::menuIn(*navigation->view());
    ASSERT_TRUE(menu);
    std::vector<std::string> titles;
    for (const auto& item : menu->items()) titles.push_back(item.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"发起群聊", "添加朋友", "扫一扫"}));
    ASSERT_TRUE(driver.tap(menu->itemButtons()[1]));
    EXPECT_FALSE(ui::PopMenu::menuIn(*navigation->view()));
    EXPECT_EQ(lastOpened()->name, "addFriend");
    navigation->popToViewController(home_, false);
    // Items are dispatched by their title, so these texts act as keys as well as labels. Changing
    // one in the menu also means changing it where pushMenuItem compares it.
    home_->pushMenuItem("发起群聊");
    EXPECT_TRUE(std::dynamic_pointer_cast<KQ_GroupListViewController>(navigation->topViewController()));
    navigation->popToViewController(home_, false);
    home_->pushMenuItem("扫一扫");
    auto scanner = std::dynamic_pointer_cast<KQ_QRViewController>(navigation->topViewController());
    ASSERT_TRUE(scanner);
    // Calling the block by hand takes the place of a camera scan. The text after "id=" is
    // 12345678, exactly eight characters, so the contact card opens for that account.
    scanner->qrUrlBlock()(std::string("vimbo://user?id=12345678"));
    EXPECT_EQ(lastOpened()->name, "card 12345678");
    EXPECT_TRUE(logged("this is value vimbo://user?id=12345678"));
}

TEST_F(MessageHomeTest, AScannedTextOpensACardOnlyForAnEightCharacterAccount) {
    struct Case {
        std::string text;
        std::optional<std::string> account;
    };
    // The account is the piece after the first "id=", up to the next "id=" if there is one, and it
    // must be eight characters long. So "x?id=1234id=5678" yields 1234 and is refused, while
    // "id=12345678id=9" yields 12345678 and is accepted. Characters are counted, not bytes: the
    // eight Chinese digits take 24 bytes in UTF-8.
    for (const Case& c : std::vector<Case>{{"x?id=12345678", "12345678"},
                                           {"id=一二三四五六七八", "一二三四五六七八"},
                                           {"x?id=1234567", std::nullopt},
                                           {"x?id=123456789", std::nullopt},
                                           {"x?id=1234id=5678", std::nullopt},
                                           {"id=12345678id=9", "12345678"},
                                           {"no account here", std::nullopt},
                                           {"", std::nullopt}})
        EXPECT_EQ(ConversationListScreen::scannedAccount(c.text), c.account) << c.text;
    openHome();
    const auto before = opened.size();
    // A seven-character account and a scan without any text must both end without opening a
    // screen, so the number of recorded screens stays the same.
    home_->showInfo(std::string("x?id=1234567"));
    home_->showInfo(std::nullopt);
    EXPECT_EQ(opened.size(), before);
}

TEST_F(MessageHomeTest, ItAppliesNumberedServerCommandsAndReloadsOnMessages) {
    remarkFile({{"a", "A", "", "g1", ""}, {"b", "B", "", "g1", ""}, {"c", "C", "", "g1", ""}});
    openHome();
    auto service = device(ChatCommandApplier::serviceAccount());
    auto command = [&](Value ext) { send(service, "me", im::MessageBody::command("server"), false, std::move(ext)); };
    // Operation 4 takes the accounts in userVNos out of the group's remark rows. Of a, b and c
    // only c remains, hence one row. The msgId is then found in msgDic, which holds the commands
    // this screen has handled.
    command(Value::object({{"msgId", "h1"}, {"operType", 4}, {"groupId", "g1"}, {"userVNos", "a,b"}}));
    EXPECT_EQ(remarkRows().size(), 1u);
    EXPECT_TRUE(home_->msgDic()->contains("h1"));
    command(Value::object({{"operType", 4}, {"groupId", "g1"}, {"userVNos", "c"}}));  // no id: not here
    EXPECT_TRUE(home_->msgDic()->size() == 1);

    // No refresh is called after sending, so the new row shows that an arriving message reloads
    // the list by itself.
    sendText(service, "me", "新消息");
    ASSERT_EQ(table()->numberOfRowsInSection(2), 1);
    EXPECT_EQ(row(0)->detailMsg(), "新消息");
}

TEST_F(MessageHomeTest, ARecallFromTheSenderLeavesTheListAndAForgedOneChangesNothing) {
    auto rose = device("rose");
    auto eve = device("eve");
    sendText(rose, "me", "第一句");
    // The id belongs to the newer of the two messages. Once it is removed, the row must fall back
    // to the older text 第一句, which makes the recall visible in the list.
    const std::string id = sendText(rose, "me", "说错了")->messageId();
    openHome();
    ASSERT_EQ(row(0)->detailMsg(), "说错了");
    // The fields name rose, but the message comes from eve. The recall must be judged by who
    // actually sent it and not by what its fields claim.
    recall(eve, "me", false, recallExt(id, "rose"));
    EXPECT_EQ(row(0)->detailMsg(), "说错了");
    recall(rose, "me", false, recallExt(id, "rose"));
    EXPECT_EQ(row(0)->detailMsg(), "第一句");
    EXPECT_FALSE(conversation("rose")->loadMessage(id));
    // Again: nothing more goes.
    recall(rose, "me", false, recallExt(id, "rose"));
    EXPECT_EQ(row(0)->detailMsg(), "第一句");
    // Without its fields: nothing, no crash.
    recall(rose, "me", false, Value::object({{"command", "withdraw"}}));
    EXPECT_EQ(table()->numberOfRowsInSection(2), 1);
}

TEST_F(MessageHomeTest, NotificationCountAndBannerAreKeptWithoutShowing) {
    city.route("POST", "/city/city/kqmmessage.cw", FakeHttpReply::json(R"({"result":"0","model.readnum":"4"})"));
    openHome();
    home_->refreshUnreadMessageCount();
    waitForRequestsToEnd();
    EXPECT_EQ(home_->notiUnreadCount(), "4");
    // A single request at this point also shows that opening the home did not ask the city server
    // for anything on its own.
    ASSERT_EQ(city.requests().size(), 1u);
    EXPECT_EQ(city.requests()[0].formField("model.userid"), "1024");
    EXPECT_EQ(city.requests()[0].query, "operate=getmessagenum");
    city.route("POST", "/city/city/kqmmessage.cw", FakeHttpReply::json(R"({"result":"1"})"));
    // This reply has result "1" and no count. The earlier "4" has to survive it instead of being
    // cleared or replaced by an empty value.
    home_->refreshUnreadMessageCount();
    waitForRequestsToEnd();
    EXPECT_EQ(home_->notiUnreadCount(), "4");

    home_->isConnect(false);
    EXPECT_EQ(table()->tableHeaderView(), home_->networkStateView());
    // The two calls read in opposite directions: networkChanged(0) removes the banner as
    // isConnect(true) does, while networkChanged(1) brings it back as isConnect(false) does.
    home_->networkChanged(0);
    EXPECT_FALSE(table()->tableHeaderView());
    home_->networkChanged(1);
    EXPECT_TRUE(table()->tableHeaderView());
    home_->isConnect(true);
    EXPECT_FALSE(table()->tableHeaderView());
}

}  // namespace
