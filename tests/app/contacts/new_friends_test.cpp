/*
 * Drives the screen of friend and group applications from an incoming application to its handled
 * row. A test feeds applications to the list with addNewApply, shows it, taps the buttons of a
 * cell and compares the rows flattened to strings. Effects are then checked at the far ends: the
 * local database, the requests the fake city server received and the events an applicant heard
 * over the messaging hub. That work is asynchronous, so runUntilIdle (hub) or settle (city server)
 * has to run between a tap and its checks.
 */
#include <gtest/gtest.h>

#include "app/contacts/card/kq_chat_info_view_controller.h"
#include "app/contacts/kq_apply_view_controller.h"
#include "app/contacts/new_friends/apply_friend_cell.h"
#include "platform/bundle/localization.h"
#include "platform/contacts/address_book.h"
#include "platform/messaging/delegates.h"
#include "platform/messaging/group_manager.h"
#include "platform/runtime/notification_center.h"
#include "platform/text/text_utils.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "tests/app/contacts/people_fixture.h"

namespace {

using platform::Value;

// What a group applicant hears back.
struct NewFriendsJoinLog : platform::im::ChatDelegate {
    std::vector<std::string> events;
    void didReceiveJoinRejection(const std::string& groupId, const std::string&, const std::string& reason,
                                 const platform::im::OptionalError&) override {
        events.push_back("rejected:" + groupId + ":" + reason);
    }
    void didAcceptJoinApplication(const std::string& groupId, const std::string&) override {
        events.push_back("accepted:" + groupId);
    }
};

class NewFriendsTest : public PeopleTest {
protected:
    // The base goes first so that the user, the database and the shared messaging client exist
    // before the list is made. The provider answers kMe, the same account under which the
    // accepting test looks up the stored applications.
    void SetUp() override {
        PeopleTest::SetUp();
        list = std::make_shared<KQ_ApplyViewController>();
        list->setLoginAccountProvider([] { return std::string(kMe); });
    }
    // The address book status is static state, so a Denied set by one test would reach the next
    // without the reset. The list is let go before the base takes down the navigation and the
    // client.
    void TearDown() override {
        platform::AddressBookAccess::reset();
        list.reset();
        PeopleTest::TearDown();
    }

    // Style 0 marks a friend request; it carries no group fields.
    static Value friendApply(const std::string& who, const std::string& message) {
        return Value::object({{"username", who}, {"applyStyle", 0}, {"applyMessage", message}});
    }
    // In these tests style 1 is an invitation into a group and style 2 a request to join one. The
    // group id must be a real one on the hub when the test expects the applicant to hear the
    // answer.
    static Value groupApply(const std::string& who, int style, const std::string& group) {
        return Value::object({{"username", who}, {"applyStyle", style}, {"applyMessage", "让我进群"},
                              {"groupId", group}, {"groupname", "邻里互助群"}});
    }
    void show() {
        push(list);
        driver.runLayout();
    }
    // Applications live in section 1; section 0 belongs to the address book entry. The result is
    // null when the row has no cell of this type.
    std::shared_ptr<ApplyFriendCell> cell(int row) {
        return std::dynamic_pointer_cast<ApplyFriendCell>(list->tableView()->cellForRowAtIndexPath({1, row}));
    }
    // "<title>|<content>|<state or buttons>" of every list row.
    std::vector<std::string> rows() {
        // Layout runs first so that labels and hidden flags reflect the latest data. Rows without
        // a cell are skipped, so the result can be shorter than the table.
        std::vector<std::string> out;
        driver.runLayout();
        for (int row = 0; row < list->tableView()->numberOfRowsInSection(1); ++row) {
            auto c = cell(row);
            if (!c) continue;
            // A visible state label wins over the buttons; "?" stands for a row showing neither,
            // which no expectation accepts.
            const std::string tail = c->stateLabel()->isHidden() ? (c->addButton()->isHidden() ? "?" : "buttons")
                                                                 : c->stateLabel()->text();
            out.push_back(c->titleLabel()->text() + "|" + c->contentLabel()->text() + "|" + tail);
        }
        return out;
    }
    // Stores an application that was already answered. The type picks the state text of the row
    // and is also put into the content, so type "2" reads "内容2" and each row can be told apart.
    void handled(const std::string& account, const std::string& name, const std::string& type) {
        NotiDBModel row;
        row.useraccount = account;
        row.username = name;
        row.content = "内容" + type;
        row.type = type;
        row.userid = kUserId;
        row.image = "";
        ChatDBManager::getChatDBManager().insertNotification(row);
        advance(0.01);  // handled rows are ordered by their time
    }
    // Keeps just the calls that make two accounts friends, since the city server also receives
    // profile requests.
    std::vector<FakeHttpRequest> addFriendRequests() {
        std::vector<FakeHttpRequest> out;
        for (auto& r : city.requests())
            if (r.query == "operate=addfriend") out.push_back(r);
        return out;
    }

    std::shared_ptr<KQ_ApplyViewController> list;
};

TEST_F(NewFriendsTest, PendingAndHandledRowsShowTheirButtonsOrStatesAndHeights) {
    // Inserted as 0, 1, 2, 3, x and expected in reverse below, so the newest handled row comes
    // first, after the pending ones. The type "x" is none of the known values and shows the same
    // text as "3".
    for (const auto& [account, type] : std::vector<std::pair<std::string, std::string>>{
             {"20001", "0"}, {"20002", "1"}, {"20003", "2"}, {"20004", "3"}, {"20005", "x"}})
        handled(account, "人" + type, type);
    // With a stored contact the title comes from the local row "周远" and no profile is needed. The
    // group application from 10003 has no contact, yet its title is the fixed group text.
    contactRow("10002", "周远", "");
    list->addNewApply(friendApply("10002", "我是周远"));
    list->addNewApply(groupApply("10003", 2, "g1"));
    show();
    EXPECT_EQ(list->navigationItem()->titleView() != nullptr, true);
    // The view's first load reads the store again: stored order.
    EXPECT_EQ(rows(), (std::vector<std::string>{
                          "周远|我是周远|buttons",
                          platform::localizedString("title.groupApply") + "|让我进群|buttons",
                          "人x|内容x|请求被拒绝",
                          "人3|内容3|请求被拒绝",
                          "人2|内容2|请求已同意",
                          "人1|内容1|已拒绝",
                          "人0|内容0|已添加",
                      }));

    auto& table = *list->tableView();
    // The address book entry has a fixed height of 90, while application rows start at 60 and grow
    // with their content.
    EXPECT_EQ(list->tableViewHeightForRowAtIndexPath(table, {0, 0}), 90);
    EXPECT_EQ(list->tableViewHeightForRowAtIndexPath(table, {1, 0}), 60);
    EXPECT_EQ(ApplyFriendCell::heightWithContent(std::nullopt), 60);
    EXPECT_EQ(ApplyFriendCell::heightWithContent(""), 60);
    // Sixty wide letters need more than one line; only growth is checked, because the exact height
    // depends on font metrics.
    const ui::Float tall = ApplyFriendCell::heightWithContent(std::string(60, 'w'));
    EXPECT_GT(tall, 60);
    EXPECT_EQ(list->tableViewHeightForFooterInSection(table, 0), 25);

    // A content row lays the title over the content.
    auto pending = cell(0);
    EXPECT_EQ(pending->titleLabel()->frame().height(), 20);
    EXPECT_EQ(pending->contentLabel()->frame().minY(), 30);
    // The button's left edge sits 60 from the right end, so a content view 375 wide would put it
    // at 315.
    EXPECT_EQ(pending->addButton()->frame().minX(), pending->contentView()->bounds().width() - 60);
}

TEST_F(NewFriendsTest, AnApplicantWithoutProfileIsFetchedOnceAndStored) {
    // The literal text "NULL" in the avatar field has to end up as an empty image, which the
    // stored row confirms below.
    profile("10004", R"({"result":"0","model.user_account":"10004","model.user_name":"赵四","model.extend3":"NULL"})");
    list->addNewApply(friendApply("10004", "你好"));
    show();
    settle();
    EXPECT_EQ(rows(), (std::vector<std::string>{"赵四|你好|buttons"}));
    auto row = ChatDBManager::getChatDBManager().getChatModelByUserAccount(std::string("10004"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->username, "赵四");
    EXPECT_EQ(row->image, "");
    EXPECT_EQ(row->groupid, "0");
    // The comparison adds 1 for each matching request. One request in total means the redraws and
    // layouts after the first load did not ask again.
    int asked = 0;
    for (auto& r : city.requests()) asked += r.query == "operate=getuserinfobyaccount";
    EXPECT_EQ(asked, 1);

    // A refused profile is only logged.
    list->addNewApply(friendApply("10009", "hi"));
    settle();
    EXPECT_EQ(rows().front(), "|hi|buttons");
}

TEST_F(NewFriendsTest, AcceptingAFriendRecordsItOnlyAfterTheServiceTookIt) {
    contactRow("10004", "赵四", "");
    // The functions of the messaging service return an optional error, so ASSERT_FALSE means
    // success. The hub needs this real request, as accepting one that was never sent would test
    // something else.
    ASSERT_FALSE(peer("10004")->buddies().sendBuddyRequest(kMe, "你好"));
    runUntilIdle();
    list->addNewApply(friendApply("10004", "你好"));
    show();

    // The line refuses this one operation until pass is called, so the first tap fails and the
    // second can succeed on the same row.
    line->fail("acceptBuddy", platform::im::ErrorCode::ServerTimeout);
    ASSERT_TRUE(driver.tap(cell(0)->addButton()));
    runUntilIdle();
    EXPECT_TRUE(driver.findByText(platform::localizedString("acceptFail")));
    EXPECT_EQ(rows(), (std::vector<std::string>{"赵四|你好|buttons"}));
    // A result without an account means that no handled row was written.
    EXPECT_FALSE(ChatDBManager::getChatDBManager().getNotification(std::string("10004"))->useraccount);
    settle();
    EXPECT_TRUE(addFriendRequests().empty());
    // Reading the store again proves that the pending application survived the failure there too,
    // not just in the list's memory.
    list->loadDataSourceFromLocalDB();
    EXPECT_EQ(rows(), (std::vector<std::string>{"赵四|你好|buttons"}));

    line->pass("acceptBuddy");
    ASSERT_TRUE(driver.tap(cell(0)->addButton()));
    settle();
    EXPECT_EQ(rows(), (std::vector<std::string>{"赵四|你好|已添加"}));
    auto requests = addFriendRequests();
    // One request is expected although the button was tapped twice, because the failed attempt
    // must not reach the city server. The applicant goes first and the signed-in user second.
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_EQ(requests[0].formFields.size(), 2u);
    EXPECT_EQ(requests[0].formFields[0].name, "model.user1_account");
    EXPECT_EQ(requests[0].formFields[0].value, "10004");
    EXPECT_EQ(requests[0].formFields[1].name, "model.user2_account");
    EXPECT_EQ(requests[0].formFields[1].value, kMe);
    // Once accepted, the application has left the pending store, and the row seen above comes from
    // the handled ones.
    EXPECT_FALSE(InvitationManager::sharedInstance().applyEmtitiesWithloginUser(kMe)->size());
    fetchBuddies();
    EXPECT_TRUE(KQ_ChatInfoViewController::didBuddyExist("10004"));
}

TEST_F(NewFriendsTest, RejectingAFriendAndTheGroupStyles) {
    auto log = std::make_shared<NewFriendsJoinLog>();
    auto applicant = peer("10003");
    applicant->chat().addDelegate(log);
    ASSERT_FALSE(applicant->buddies().sendBuddyRequest(kMe, "加个好友"));
    std::optional<platform::im::Group> group;
    // The group arrives in the callback, so the hub has to run before the optional is checked.
    // Approval is required here, which leaves the coming application open for the test to answer.
    client->groups().createGroup("邻里互助群", "", {}, "", {platform::im::GroupStyle::PublicJoinNeedApproval, 200},
                                 [&](const auto& g, const auto&) { group = g; });
    runUntilIdle();
    ASSERT_TRUE(group);
    applicant->groups().applyToJoinPublicGroup(group->groupId, "邻里互助群", "让我进群", {});
    runUntilIdle();

    list->addNewApply(friendApply("10003", "加个好友"));
    list->addNewApply(groupApply("10003", 2, group->groupId));
    show();
    // Row 1 is answered first, and since a refused join leaves no row, the friend request keeps
    // index 0 for the next tap.
    ASSERT_TRUE(driver.tap(cell(1)->refuseButton()));  // the join application (stored second)
    runUntilIdle();
    ASSERT_EQ(log->events.size(), 1u);
    EXPECT_EQ(log->events[0], "rejected:" + group->groupId + ":" +
                                  platform::formatWithObjects(platform::localizedString("group.beRefusedToJoin"),
                                                              {"邻里互助群"}));
    ASSERT_TRUE(driver.tap(cell(0)->refuseButton()));  // the friend request
    runUntilIdle();
    // The title is empty because 10003 has neither a contact row nor a profile on the fake server.
    EXPECT_EQ(rows(), (std::vector<std::string>{"|加个好友|已拒绝"}));

    // A new application of the same user takes the handled row away; an
    // invitation declined and a join accepted leave none.
    applicant->groups().applyToJoinPublicGroup(group->groupId, "邻里互助群", "再试一次", {});
    runUntilIdle();
    // Both are added while the list is shown, so the later one, the invitation of 10005, is row 0.
    // Refusing it moves the join application up to row 0, where the second tap accepts it.
    list->addNewApply(groupApply("10003", 2, group->groupId));
    list->addNewApply(groupApply("10005", 1, "g-other"));
    driver.runLayout();
    ASSERT_TRUE(driver.tap(cell(0)->refuseButton()));
    ASSERT_TRUE(driver.tap(cell(0)->addButton()));
    runUntilIdle();
    EXPECT_EQ(log->events.back(), "accepted:" + group->groupId);
    EXPECT_TRUE(rows().empty());
}

TEST_F(NewFriendsTest, RowsOpenTheCardTheFirstRowTheAddressBookAndBackTellsTheCount) {
    list->addNewApply(friendApply("10004", "你好"));
    show();
    // The card has to learn that it was opened from an application, which fromAdd reports.
    ASSERT_TRUE(driver.selectRow(list->tableView(), {1, 0}));
    advance(1);
    auto card = std::dynamic_pointer_cast<KQ_ChatInfoViewController>(navigation->topViewController());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->username(), "10004");
    EXPECT_TRUE(card->fromAdd());
    navigation->popViewController(false);
    advance(1);

    // Without permission the tap raises an alert and the list stays on top. The alert is dismissed
    // before the status changes so that the second tap reaches the row.
    platform::AddressBookAccess::setStatus(platform::AddressBookAuthorization::Denied);
    auto tapped = driver.tap("添加手机联系人");
    ASSERT_TRUE(tapped) << tapped.description();
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u) << tapped.description();
    EXPECT_EQ(ui::AlertView::visibleAlerts()[0]->title(), "提示");
    EXPECT_EQ(navigation->topViewController(), list);
    ASSERT_TRUE(driver.pressAlertButton(0));
    platform::AddressBookAccess::setStatus(platform::AddressBookAuthorization::Authorized);
    ASSERT_TRUE(driver.tap("添加手机联系人"));
    advance(1);
    EXPECT_EQ(opened.back(), "SectionsViewControllerFriends");
    navigation->popViewController(false);
    advance(1);

    list->addFriendAction();
    advance(1);
    EXPECT_EQ(opened.back(), "KQ_AddFriendViewController");
    navigation->popViewController(false);
    advance(1);

    int posted = 0;
    int owner = 0;
    // The address of owner serves as the observer's identity. The callback holds posted by
    // reference, so the observer is removed before the test's locals go away.
    auto id = platform::NotificationCenter::defaultCenter().addObserver(
        &owner, KQ_ApplyViewController::kSetupUntreatedApplyCount, [&](const platform::Notification&) { ++posted; });
    list->back();
    advance(1);
    platform::NotificationCenter::defaultCenter().removeObserver(id);
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(navigation->topViewController(), root);
}

}  // namespace
