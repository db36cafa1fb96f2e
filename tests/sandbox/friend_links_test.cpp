/*
 * Sends friend-link requests to the sandbox's city server and reads each reply with the reader
 * made for it. The steps of the one test build on each other: 10002 is a friend of 10001 from the
 * start, gets a new remark and is deleted last. Saves and the deletion are also checked in the
 * database.
 */
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/account/city_server.h"
#include "app/contacts/friends/friend_link_requests.h"
#include "tests/sandbox/sandbox_fixture.h"

namespace {

class SandboxFriendLinksTest : public SandboxTest {
protected:
    std::string post(const CityRequest& request) { return replyBody(request).value_or("<none>"); }
    // The friends table keeps a row for each direction, so remark(a, b) and remark(b, a) read
    // different rows.
    std::optional<std::string> remark(const std::string& owner, const std::string& other) {
        return server.sandbox().database().scalar(
            "SELECT f.remark FROM friends f JOIN residents o ON o.id = f.owner_id JOIN residents r ON r.id = "
            "f.friend_id WHERE o.account = ? AND r.account = ?",
            {owner, other});
    }
};

TEST_F(SandboxFriendLinksTest, ProfilesRemarksAndDeletion) {
    // Only friends come back, each a personal row.
    auto rows = FriendLinkRequests::readOtherFriends(post(FriendLinkRequests::addOtherFriends("10001", {"10002", "10004", "nobody"})));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ((*rows)[0].user_account, "10002");
    EXPECT_EQ((*rows)[0].remark, "远哥");
    EXPECT_EQ((*rows)[0].groupid, "0");

    EXPECT_TRUE(FriendLinkRequests::readAnswer(post(FriendLinkRequests::saveOrUpdateRemark("10001", "10002", " 周 "))).accepted);
    EXPECT_EQ(remark("10001", "10002"), " 周 ");
    // 10004 is a resident but no friend, so there is no row to carry a remark.
    EXPECT_FALSE(FriendLinkRequests::readAnswer(post(FriendLinkRequests::saveOrUpdateRemark("10001", "10004", "x"))).accepted);

    // The add-friend search finds a resident by number, with the messaging account.
    auto found = FriendLinkRequests::readFoundUser(post(FriendLinkRequests::findUser("13800000002")));
    ASSERT_TRUE(found.accepted);
    EXPECT_EQ(found.user.hxusername, "10002");

    EXPECT_TRUE(FriendLinkRequests::delFriendSucceeded(post(FriendLinkRequests::delFriend("10001", "10002"))));
    EXPECT_EQ(remark("10001", "10002"), std::nullopt);
    // A deletion asked for by one side takes the other side's row as well.
    EXPECT_EQ(remark("10002", "10001"), std::nullopt);
}

}  // namespace
