/*
 * Drives the add-friend screen by number: a search goes to a fake city server, and pressing the
 * found row sends a friend request over the test's messaging line. The fixture answers searches
 * from a table the tests fill beforehand and records what was asked, so a test can tell a refused
 * search from one that was never sent. The tests follow the row's label, the toasts and the screen
 * on top of the navigation.
 */
#include <gtest/gtest.h>

#include "app/contacts/friends/kq_add_friend_view_controller.h"
#include "app/contacts/new_friends/add_friend_cell.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/label.h"
#include "tests/app/contacts/people_fixture.h"

namespace {

class AddFriendTest : public PeopleTest {
protected:
    void SetUp() override {
        PeopleTest::SetUp();
        // Notes each search as the typed number plus whether a 36-character session id came along.
        // A number missing from the table is refused with result "1" and a message, which the
        // screen shows as a toast.
        city.route("POST", "/city/city/kqmuser.cw", [this](const FakeHttpRequest& r) {
            const auto typed = r.formField("model.user_account").value_or("");
            searched.push_back(typed + (r.formField("model.sessionid").value_or("").size() == 36 ? "|uuid" : "|none"));
            auto found = users.find(typed);
            return found == users.end() ? FakeHttpReply::json(R"({"result":"1","message":"用户不存在"})")
                                        : found->second;
        });
    }
    std::shared_ptr<KQ_AddFriendViewController> open() {
        auto screen = std::make_shared<KQ_AddFriendViewController>();
        push(screen);
        return screen;
    }
    // For searches that reach the server; one stopped by the screen's own check would leave the
    // wait running to its 10 seconds.
    void search(KQ_AddFriendViewController& screen, const std::string& number) {
        advance(2);  // the last toast gone
        screen.textField()->setText("");
        auto typed = driver.type(screen.textField(), number);
        ASSERT_TRUE(typed.ok()) << typed.detail;
        // Counted before the search starts, so an earlier one can't end the wait. The wait also
        // needs no request running, since the route notes the number before the reply has been
        // handled.
        const auto before = searched.size();
        screen.searchAction();
        runUntil([&] { return searched.size() > before && platform::HttpClient::shared().runningCount() == 0; }, 10.0);
        runUntilIdle();
        driver.runLayout();
    }
    // Gives "name/label" of the first row, or "" when that row is not an AddFriendCell.
    std::string stateLabel(KQ_AddFriendViewController& screen) {
        auto cell = std::dynamic_pointer_cast<AddFriendCell>(
            screen.tableViewCellForRowAtIndexPath(*screen.tableView(), {0, 0}));
        return cell ? cell->textLabel()->text() + "/" + cell->addLabel()->text() : "";
    }
    // Values go in unescaped, so they must hold no quotes or backslashes. Without withHx the
    // "model.hxusername" field is missing altogether, not empty.
    static FakeHttpReply user(const std::string& account, const std::string& name, bool withHx = true) {
        return FakeHttpReply::json(R"({"result":"0","model.user_account":")" + account + R"(","model.user_name":")" +
                                   name + (withHx ? R"(","model.hxusername":")" + account : std::string()) + R"("})");
    }
    // Keyed by the number exactly as typed: "013800000003" and "13800000003" are two entries.
    std::map<std::string, FakeHttpReply> users;
    std::vector<std::string> searched;
};

TEST_F(AddFriendTest, SearchesCheckTheNumberAndTheLabelFollowsTheFoundUser) {
    // The friend is known by account, and the label follows the account in the reply, not the
    // number typed.
    befriend("10002");
    users["13800000002"] = user("10002", "周远");
    // With an empty name the row shows the account, "10003".
    users["013800000003"] = user("10003", "");
    users["13800000001"] = user("10001", "林晓");
    auto screen = open();
    EXPECT_EQ(screen->getTitle(), "添加好友");

    // Called directly, not through search(), because an empty field and "12ab" are both stopped
    // before any request.
    screen->searchAction();
    advance(0.1);
    EXPECT_TRUE(driver.findByText("请输入搜索内容"));
    advance(1);
    auto typed = driver.type(screen->textField(), "12ab");
    ASSERT_TRUE(typed.ok()) << typed.detail;
    screen->searchAction();
    advance(0.1);
    EXPECT_TRUE(driver.findByText("请输入正确的手机号码"));
    EXPECT_TRUE(searched.empty());

    search(*screen, "13800000002");
    EXPECT_EQ(stateLabel(*screen), "周远/已添加");
    search(*screen, "013800000003");  // a leading 0 goes as typed
    EXPECT_EQ(searched.back(), "013800000003|uuid");
    EXPECT_EQ(stateLabel(*screen), "10003/添加");
    search(*screen, "13800000009");  // refused: the row stays
    EXPECT_TRUE(driver.findByText("用户不存在"));
    EXPECT_EQ(stateLabel(*screen), "10003/添加");
    search(*screen, "13800000002");
    EXPECT_EQ(stateLabel(*screen), "周远/已添加");

    // The own number: the alert, nothing sent.
    search(*screen, "13800000001");
    screen->tableViewDidSelectRowAtIndexPath(*screen->tableView(), {0, 0});
    advance(1);
    auto alert = std::dynamic_pointer_cast<ui::AlertView>(ui::Driver::frontDialog());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "无法添加自己为好友");
    driver.pressAlertButton(0);
    advance(1);
}

TEST_F(AddFriendTest, ARequestIsSentOnlyWithAMessagingAccountAndAFailureStays) {
    peer("10003");
    peer("10004");
    users["13800000004"] = user("10004", "郑四", false);
    users["13800000003"] = user("10003", "王三");
    auto screen = open();

    search(*screen, "13800000004");  // no "model.hxusername": nothing sent
    screen->tableViewDidSelectRowAtIndexPath(*screen->tableView(), {0, 0});
    advance(1);
    EXPECT_EQ(navigation->topViewController(), screen);

    search(*screen, "13800000003");
    // Fails each addBuddy until pass() is called; the screen stays open, so the same row can be
    // pressed again without a new search.
    line->fail("addBuddy", platform::im::ErrorCode::ServerTimeout);
    screen->tableViewDidSelectRowAtIndexPath(*screen->tableView(), {0, 0});
    EXPECT_TRUE(driver.findByText("发送好友请求失败，请重试"));
    EXPECT_EQ(navigation->topViewController(), screen);
    line->pass("addBuddy");
    advance(3);

    screen->tableViewDidSelectRowAtIndexPath(*screen->tableView(), {0, 0});
    EXPECT_TRUE(driver.findByText("好友请求已发送"));
    advance(1);
    // A request that went out closes the screen, unlike the two attempts above.
    EXPECT_EQ(navigation->topViewController(), root);
    runUntilIdle();
    // Either will do: by now the request may still be pending or the two may already be buddies.
    EXPECT_TRUE(KQ_AddFriendViewController::hasSendBuddyRequest("10003") ||
                KQ_AddFriendViewController::didBuddyExist("10003"));
}

}  // namespace
