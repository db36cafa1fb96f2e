/*
 * Runs the application's contact requests, its remark download and its messaging client against
 * the sandbox and compares the answers with the sample residents. The calls report through
 * callbacks, so a test parks the result in an optional or a flag, lets runUntil turn the loop
 * until it is set, and only then reads it. A refused request reports nothing, so those cases wait
 * for the requests to end and check that the flag stayed unset. Some tests sign in first, and the
 * messaging test takes its password from that sign-in reply.
 */
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/contacts/chat_db_manager.h"
#include "app/shell/contact_remark_download.h"
#include "app/shell/contact_requests.h"
#include "platform/image/png_codec.h"
#include "platform/net/http_client.h"
#include "tests/sandbox/sandbox_fixture.h"

namespace {

// Adds the fetching of files to the sandbox fixture, because profile and remark replies carry only
// a path to the avatar or the database file.
class SandboxContactsTest : public SandboxTest {
protected:
    // GET of a path a reply carried, as the application resolves it.
    std::optional<platform::HttpResponse> download(const std::string& replyPath) {
        auto address = CityServer::fileAddress(replyPath);
        // A path that gives no address ends here, before any request is sent.
        if (!address) return std::nullopt;
        std::optional<platform::HttpResult> result;
        platform::HttpClient::shared().send(platform::HttpRequest::get(*address),
                                            [&](platform::HttpResult r) { result = std::move(r); });
        // No result within ten seconds and a failed transfer both become nullopt. An HTTP error
        // status still comes back as a response, which the remark test relies on when it expects
        // 404.
        if (!runUntil([&] { return result.has_value(); }, 10.0) || !result->ok()) return std::nullopt;
        return result->response;
    }
};

TEST_F(SandboxContactsTest, AProfileNamesTheResidentAndADownloadableAvatar) {
    std::optional<ChatModel> profile;
    requestFriendProfile("10002", [&](const ChatModel& p) { profile = p; });
    ASSERT_TRUE(runUntil([&] { return profile.has_value(); }));
    EXPECT_EQ(profile->user_account, "10002");
    EXPECT_EQ(profile->username, "周远");
    EXPECT_EQ(profile->groupid, "0");
    // An absent image and an empty one both fail here, which keeps the dereference in the download
    // below valid.
    ASSERT_FALSE(profile->image.value_or("").empty());

    auto avatar = download(*profile->image);
    ASSERT_TRUE(avatar);
    EXPECT_EQ(avatar->status, 200);
    const auto& body = avatar->body;
    // Status 200 shows only that something was served; decoding the body shows that it is a
    // picture. The decoder wants unsigned bytes, hence the cast over the string's characters.
    EXPECT_TRUE(platform::decodePNG(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(body.data()), body.size())));

    // An unknown resident is the protocol's failure: nothing is reported.
    bool called = false;
    requestFriendProfile("19999", [&](const ChatModel&) { called = true; });
    // There is no result to wait for, so the check has to come after the requests have ended. Made
    // earlier, it would pass simply because the answer was still on its way.
    waitForRequestsToEnd();
    EXPECT_FALSE(called);
}

TEST_F(SandboxContactsTest, GroupMembersComeWithTheirNicknamesForAMember) {
    // The asker is 10003, who is in the group too: the last of the three rows is 陈默.
    ASSERT_TRUE(signIn("10003", "vimbo-1003"));
    std::optional<std::vector<ChatModel>> members;
    requestGroupMembers(sampleGroup(), [&](std::vector<ChatModel> m) { members = std::move(m); });
    ASSERT_TRUE(runUntil([&] { return members.has_value(); }));
    ASSERT_EQ(members->size(), 3u);
    EXPECT_EQ((*members)[0].user_account, "10001");
    EXPECT_EQ((*members)[0].remark, "群主林晓");
    EXPECT_EQ((*members)[2].username, "陈默");
    // The group id in a row tells a membership from a friendship, whose rows carry "0" as in the
    // profile above.
    for (const auto& member : *members) EXPECT_EQ(member.groupid, sampleGroup());

    bool called = false;
    requestGroupMembers("29999", [&](std::vector<ChatModel>) { called = true; });
    waitForRequestsToEnd();
    EXPECT_FALSE(called);
}

TEST_F(SandboxContactsTest, RemarksByAccountPairGiveTheFriendAndTheSharedGroupRows) {
    std::optional<std::vector<ChatModel>> rows;
    requestContactRows(CityAccount::getremarkByAccounts("10001", "10002"),
                       [&](std::vector<ChatModel> r) { rows = std::move(r); });
    ASSERT_TRUE(runUntil([&] { return rows.has_value(); }));
    // The friend row, then one row in each group the two share (the
    // neighbours' group and the public walking group).
    ASSERT_EQ(rows->size(), 3u);
    EXPECT_EQ((*rows)[0].remark, "远哥");
    EXPECT_EQ((*rows)[0].groupid, "0");
    EXPECT_EQ((*rows)[1].groupid, sampleGroup());
    EXPECT_EQ((*rows)[1].username, "周远");
}

TEST_F(SandboxContactsTest, TheRemarkFileReplacesTheContactDatabaseAndTheLastOneIsGone) {
    ASSERT_TRUE(signIn("10001", "vimbo-1001"));
    std::optional<ContactRemarkDownload::Outcome> outcome;
    ContactRemarkDownload::requestBuddyInfo([&](ContactRemarkDownload::Outcome o) { outcome = o; });
    ASSERT_TRUE(runUntil([&] { return outcome.has_value(); }, 10.0));
    // Fatal, because the lookups below would otherwise read a contact database that this download
    // did not fill.
    ASSERT_EQ(*outcome, ContactRemarkDownload::Outcome::Replaced) << toString(*outcome);

    auto& contacts = ChatDBManager::getChatDBManager();
    auto friendRow = contacts.getChatModelByUserAccount(std::string("10002"));
    ASSERT_TRUE(friendRow);
    EXPECT_EQ(friendRow->remark, "远哥");
    EXPECT_EQ(friendRow->username, "周远");
    // With a group id the lookup gives the resident's row in that group; without one, as above for
    // 10002, it gives the friend row. The same person can therefore have a different remark in
    // each.
    auto memberRow = contacts.getChatModelByUserAccount(std::string("10003"), sampleGroup());
    ASSERT_TRUE(memberRow);
    EXPECT_EQ(memberRow->remark, "三楼陈默");

    // Asking again makes a new file; the old address answers no more.
    auto first = send(CityAccount::getremarkByUserId("1"));
    auto second = send(CityAccount::getremarkByUserId("1"));
    ASSERT_TRUE(first && second);
    // Both addresses are kept so that the first can be tried after the second request has replaced
    // its file: 404 for the old one, 200 for the new.
    EXPECT_NE(first->text("model.url"), second->text("model.url"));
    auto old = download(first->text("model.url"));
    ASSERT_TRUE(old);
    EXPECT_EQ(old->status, 404);
    EXPECT_EQ(download(second->text("model.url"))->status, 200);

    // These are an empty id, a number that is refused, text that would change a query's condition,
    // a negative number, and twenty digits, which exceed a 64-bit integer. Each must get an answer
    // that reports failure, so a lost reply fails the test as well.
    for (const char* id : {"", "999", "1 OR 1=1", "-1", "99999999999999999999"}) {
        auto refused = send(CityAccount::getremarkByUserId(id));
        ASSERT_TRUE(refused) << id;
        EXPECT_FALSE(refused->succeeded(CityAccount::kGetremark.test)) << id;
    }
}

}  // namespace

namespace {

TEST_F(SandboxContactsTest, TheMessagingAccountsHaveTheSameFriendsAndGroup) {
    auto reply = signIn("10001", "vimbo-1001");
    ASSERT_TRUE(reply);
    bool signedIn = false;
    client->account().login("10001", reply->text("model.hxuserpasswd"),
                            [&](const platform::Value&, const platform::im::OptionalError&) { signedIn = true; });
    ASSERT_TRUE(runUntil([&] { return signedIn; }));
    // The callback sets its flag whether or not it was handed an error, so the flag only shows
    // that the login ended. This line shows that it worked.
    ASSERT_TRUE(client->account().isLoggedIn());

    std::optional<std::vector<platform::im::Buddy>> buddies;
    client->buddies().fetchBuddyList(
        [&](const std::vector<platform::im::Buddy>& list, const platform::im::OptionalError&) { buddies = list; });
    ASSERT_TRUE(runUntil([&] { return buddies.has_value(); }));
    std::vector<std::string> names;
    for (const auto& buddy : *buddies) names.push_back(buddy.username);
    // Sorted so that the comparison does not depend on the order in which the friends arrive.
    std::sort(names.begin(), names.end());
    // "10000" is the friend the remark download leaves out.
    EXPECT_EQ(names, (std::vector<std::string>{"10000", "10002", "10003"}));

    std::optional<std::vector<platform::im::Group>> groups;
    client->groups().fetchMyGroups(
        [&](const std::vector<platform::im::Group>& list, const platform::im::OptionalError&) { groups = list; });
    ASSERT_TRUE(runUntil([&] { return groups.has_value(); }));
    // The neighbours' group and the public walking group of the message home's samples.
    ASSERT_EQ(groups->size(), 2u);
    // Looked up by id because the position in the list is not relied on; the end check must come
    // before the iterator is used.
    const auto sample = std::find_if(groups->begin(), groups->end(),
                                     [&](const platform::im::Group& g) { return g.groupId == sampleGroup(); });
    ASSERT_NE(sample, groups->end());
    EXPECT_EQ(sample->occupants.size(), 3u);
    // It takes applications, with the owner's approval (the people samples
    // have one waiting for its owner).
    EXPECT_EQ(sample->setting.style, platform::im::GroupStyle::PublicJoinNeedApproval);
    EXPECT_TRUE(std::any_of(groups->begin(), groups->end(),
                            [](const platform::im::Group& g) { return g.isPublic() && g.subject == "周末徒步群"; }));
}

}  // namespace
