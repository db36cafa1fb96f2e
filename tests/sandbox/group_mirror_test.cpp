// The sandbox's mirror of the messaging groups: registration, members and
// deletion follow what the hub holds; the QR pictures; the second
// resident's public groups.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/contacts/groups/group_mirror.h"
#include "app/contacts/groups/group_model.h"
#include "platform/camera/qr_code.h"
#include "platform/image/png_codec.h"
#include "platform/messaging/group_manager.h"
#include "platform/net/http_client.h"
#include "tests/sandbox/sandbox_fixture.h"

namespace im = platform::im;
using platform::Value;

namespace {

// Compares the sandbox's own records of messaging groups with what the messaging hub holds. The
// first two tests change the hub through the signed-in client, then send the matching GroupMirror
// request and read the member table directly. That order matters, since a request for something
// the hub has not done is refused or records nothing. A result of "0" means accepted and "1"
// refused, but an accepted request may still have changed nothing, which is why members() is
// checked beside it. The last test works with public groups that are there from the start.
class SandboxGroupMirrorTest : public SandboxTest {
protected:
    // The login answers through a callback, so the loop has to run until it arrives. The group
    // calls of each test come after this.
    void signInMessaging(const std::string& account) {
        bool done = false;
        client->account().login(account, server.messagingPassword(account),
                                [&](const Value&, const im::OptionalError&) { done = true; });
        ASSERT_TRUE(runUntil([&] { return done; }));
    }
    // Registrations name the owner by resident id, while messaging uses accounts, hence the
    // lookup. An unknown account gives an empty string.
    std::string residentId(const std::string& account) {
        return server.sandbox().database().scalar("SELECT id FROM residents WHERE account = ?", {account}).value_or("");
    }
    // Sorted by account, so tests can compare with a fixed list whatever the order of joining. An
    // unknown code gives an empty list.
    std::vector<std::string> members(const std::string& code) {
        std::vector<std::string> out;
        for (const auto& row : server.sandbox().database().query(
                 "SELECT r.account FROM group_members m JOIN groups g ON g.id = m.group_id JOIN residents r ON r.id = "
                 "m.resident_id WHERE g.code = ? ORDER BY r.account",
                 {code}))
            out.push_back(row[0].value_or(""));
        return out;
    }
    std::string result(const CityRequest& request) {
        auto reply = send(request);
        // Equals neither "0" nor "1", so a request that got no answer fails either expectation and
        // shows why.
        return reply ? reply->result() : "no reply";
    }
    // The hub's answer to one group operation of the signed-in client.
    template <class Call>
    std::pair<std::optional<im::Group>, im::OptionalError> group(Call call) {
        // The outer optional tells whether the callback came at all, apart from the group and the
        // error it brought. Without a callback the result is an empty pair, which the tests' check
        // on made.first catches.
        std::optional<std::pair<std::optional<im::Group>, im::OptionalError>> got;
        call([&](const std::optional<im::Group>& g, const im::OptionalError& e) { got.emplace(g, e); });
        runUntil([&] { return got.has_value(); });
        return got.value_or(std::pair<std::optional<im::Group>, im::OptionalError>{});
    }
    std::optional<platform::HttpResponse> get(const std::string& path) {
        auto result = platform::HttpClient::sendSync(platform::HttpRequest::get(CityServer::baseAddress() + "/" + path));
        // A 404 still counts as a response here, so callers check the status themselves.
        return result.response;
    }
    GroupMirror::Registration registration(const std::string& code, const std::string& userId) {
        // 10099 is listed on purpose although no test puts it into a hub group, so it must not
        // turn up in members().
        return GroupMirror::Registration{.groupId = code, .name = "楼道群", .description = "三单元", .userId = userId,
                                         .memberAccounts = {"10001", "10002", "10003", "10099"}};
    }
};

TEST_F(SandboxGroupMirrorTest, ARegistrationRecordsTheHubsGroupForItsOwnerOnly) {
    signInMessaging("10001");
    auto made = group([&](auto done) {
        // The signed-in 10001 becomes the owner and is not in the list of invited accounts, yet it
        // counts as a member below.
        client->groups().createGroup("楼道群", "三单元", {"10002", "10003"}, "", {}, done);
    });
    ASSERT_TRUE(made.first);
    const std::string code = made.first->groupId;
    // Refused: an unknown group, a registration by someone else.
    EXPECT_EQ(result(GroupMirror::createGroupRequest(registration("404", residentId("10001")))), "1");
    EXPECT_EQ(result(GroupMirror::createGroupRequest(registration(code, residentId("10002")))), "1");
    EXPECT_EQ(result(GroupMirror::createGroupRequest(registration(code, residentId("10001")))), "0");
    // The same request as the one just accepted: a group can be registered only once.
    EXPECT_EQ(result(GroupMirror::createGroupRequest(registration(code, residentId("10001")))), "1");
    // Only the hub's occupants become members.
    EXPECT_EQ(members(code), (std::vector<std::string>{"10001", "10002", "10003"}));

    // The outer optional is set when the answer arrives, the inner one when the answer holds a
    // group. A single optional could not tell waiting from not found.
    std::optional<std::optional<GroupModel>> info;
    requestGroupInfo(code, [&](std::optional<GroupModel> m) { info = m; });
    ASSERT_TRUE(runUntil([&] { return info.has_value(); }));
    ASSERT_TRUE(*info);
    EXPECT_EQ((*info)->group_sign, "三单元");
    EXPECT_EQ((*info)->max_count, "200");
    // Its QR picture holds the group's id.
    auto png = get((*info)->group_qr);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->status, 200);
    // The body is text to the HTTP client but bytes to the decoder. The span only points into
    // png->body, so png has to outlive the decoding.
    auto bitmap = platform::decodePNG(std::span(reinterpret_cast<const std::uint8_t*>(png->body.data()), png->body.size()));
    ASSERT_TRUE(bitmap);
    auto codes = platform::readCodes(*bitmap);
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0].stringValue, code);
    // A number without a picture, a path leading out of the folder, a name that is no number and a
    // wrong extension must each get a plain 404.
    for (const char* bad : {"groupqr/999999.png", "groupqr/../sandbox.db", "groupqr/x.png", "groupqr/1.jpg"}) {
        auto missing = get(bad);
        ASSERT_TRUE(missing) << bad;
        EXPECT_EQ(missing->status, 404) << bad;
    }
}

TEST_F(SandboxGroupMirrorTest, MembersAndDeletionFollowTheHub) {
    signInMessaging("10001");
    auto made = group([&](auto done) { client->groups().createGroup("楼道群", "", {"10002", "10003"}, "", {}, done); });
    ASSERT_TRUE(made.first);
    const std::string code = made.first->groupId;
    ASSERT_EQ(result(GroupMirror::createGroupRequest(registration(code, residentId("10001")))), "0");

    // An addition the hub did not make is not recorded.
    EXPECT_EQ(result(GroupMirror::addUsersRequest(code, {"10004"})), "0");
    EXPECT_EQ(members(code), (std::vector<std::string>{"10001", "10002", "10003"}));
    group([&](auto done) { client->groups().addOccupants(code, {"10004"}, "", done); });
    // Now the hub has 10004 but still not 10099. The request is filtered account by account: one
    // is recorded, the other left out, and the result is "0" all the same.
    EXPECT_EQ(result(GroupMirror::addUsersRequest(code, {"10004", "10099"})), "0");
    EXPECT_EQ(members(code), (std::vector<std::string>{"10001", "10002", "10003", "10004"}));

    // A removal the hub did not make keeps the member.
    EXPECT_EQ(result(GroupMirror::deleteUserRequest(code, "10003")), "0");
    // The hub removes 10002 first, and only then does the request take the account off the record.
    // 10003, asked for above without a hub removal, is still listed.
    group([&](auto done) { client->groups().removeOccupants(code, {"10002"}, done); });
    EXPECT_EQ(result(GroupMirror::deleteUserRequest(code, "10002")), "0");
    EXPECT_EQ(members(code), (std::vector<std::string>{"10001", "10003", "10004"}));
    EXPECT_EQ(result(GroupMirror::addUsersRequest("404", {"10004"})), "1");

    // The record goes only once the hub destroyed the group.
    EXPECT_EQ(result(GroupMirror::deleteGroupRequest(code)), "1");
    bool destroyed = false;
    client->groups().destroyGroup(code, [&](const auto&, auto, const auto&) { destroyed = true; });
    ASSERT_TRUE(runUntil([&] { return destroyed; }));
    EXPECT_EQ(result(GroupMirror::deleteGroupRequest(code)), "0");
    // SELECT 1 yields a value only if a row is left, so this checks that the record itself is gone
    // and not just hidden from the requests.
    EXPECT_FALSE(server.sandbox().database().scalar("SELECT 1 FROM groups WHERE code = ?", {code}));
    // With the record gone, a second deletion finds nothing and is refused.
    EXPECT_EQ(result(GroupMirror::deleteGroupRequest(code)), "1");
}

TEST_F(SandboxGroupMirrorTest, TheSecondResidentsPublicGroupsJoinOrTakeApplications) {
    signInMessaging("10001");
    std::optional<std::vector<im::Group>> listed;
    client->groups().fetchPublicGroups([&](const std::vector<im::Group>& l, const im::OptionalError&) { listed = l; });
    ASSERT_TRUE(runUntil([&] { return listed.has_value(); }));
    std::optional<im::Group> open, ask;
    // Picked by subject, since the ids of these groups are not known to the test in advance.
    for (const auto& g : *listed) {
        if (g.subject == "广场舞队") open = g;
        if (g.subject == "业主委员会") ask = g;
    }
    ASSERT_TRUE(open && ask);
    EXPECT_EQ(open->owner, "10002");
    EXPECT_EQ(open->setting.style, im::GroupStyle::PublicOpenJoin);
    EXPECT_EQ(ask->setting.style, im::GroupStyle::PublicJoinNeedApproval);
    // These groups are in the sandbox's own tables too, with the owner as sole member before
    // anyone joins.
    EXPECT_EQ(members(open->groupId), std::vector<std::string>{"10002"});

    auto joined = group([&](auto done) { client->groups().joinPublicGroup(open->groupId, done); });
    EXPECT_FALSE(joined.second);
    auto refused = group([&](auto done) { client->groups().joinPublicGroup(ask->groupId, done); });
    ASSERT_TRUE(refused.second);
    // A group that needs approval refuses a direct join and takes only the application sent next.
    EXPECT_TRUE(refused.second->is(im::ErrorCode::PermissionDenied));
    auto applied = group([&](auto done) { client->groups().applyToJoinPublicGroup(ask->groupId, "业主委员会", "我是三楼的", done); });
    EXPECT_FALSE(applied.second);
    // Asks the hub itself: an application that went through without an error does not yet make
    // 10001 a member.
    EXPECT_FALSE(server.sandbox().hub()->group(ask->groupId)->hasOccupant("10001"));
}

}  // namespace
