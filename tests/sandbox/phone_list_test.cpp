// The sandbox's address-book operations, through the application's own
// requests and readers: which numbers belong to residents and friends, the
// invitation, and the first resident's friend that the remark download
// leaves out but the profile fetch finds.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/account/city_server.h"
#include "app/contacts/address_book/phone_list_requests.h"
#include "app/contacts/friends/friend_link_requests.h"
#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "sandbox/city/phone_book_sample.h"
#include "tests/sandbox/sandbox_fixture.h"

namespace {

class SandboxPhoneListTest : public SandboxTest {
protected:
    std::string post(const CityRequest& request) { return replyBody(request).value_or("<none>"); }
};

TEST_F(SandboxPhoneListTest, ResidentsAndFriendsAmongTheNumbers) {
    // Seven items go in: one is blank, one is the asker's own number, one is a stranger's and one
    // repeats the first. The three left come back in the order asked, with "3" for a friend and
    // "2" for a resident who is not one.
    auto entries = PhoneListRequests::readPhoneList(post(PhoneListRequests::getPhoneList(
        "13800000002,13800000001,,13900000009,13800000004,13800000002,13800000010", "10001")));
    ASSERT_TRUE(entries);
    // The friend, the resident who is not one yet, and the late friend; not
    // the asker, not strangers, each number once.
    EXPECT_EQ(*entries, (std::vector<PhoneListRequests::Entry>{
                            {"13800000002", "10002", "3"},
                            {"13800000004", "10004", "2"},
                            {"13800000010", "10000", "3"},
                        }));
    // For an unknown asker the reader gives no list at all, which is different from a list without
    // entries.
    EXPECT_FALSE(PhoneListRequests::readPhoneList(post(PhoneListRequests::getPhoneList("13800000002", "nobody"))));
}

TEST_F(SandboxPhoneListTest, AnInvitationIsOnlyLoggedWithTheNumberMasked) {
    auto sink = std::make_shared<platform::MemoryLogSink>();
    // The sink is installed before the first request, so the line that the sandbox logs while
    // answering is captured.
    auto guard = platform::installLogSink(sink);
    EXPECT_TRUE(PhoneListRequests::invitationSent(post(PhoneListRequests::invitation("13800000001", "+8613900000009"))));
    // The number sent has 14 characters including the plus sign. The last four stay readable and
    // the other ten become asterisks.
    EXPECT_TRUE(sink->contains("SMS to **********0009: an invitation from 林晓")) << sink->text();
    // Searching without the country prefix catches the full number in either form, anywhere in the
    // captured log.
    EXPECT_FALSE(sink->contains("13900000009")) << sink->text();
    // Nobody's phone, or no number.
    EXPECT_FALSE(PhoneListRequests::invitationSent(post(PhoneListRequests::invitation("13999999999", "139"))));
    EXPECT_FALSE(PhoneListRequests::invitationSent(post(PhoneListRequests::invitation("13800000001", ""))));
}

TEST_F(SandboxPhoneListTest, TheLateFriendIsMissingFromTheRemarksButItsProfileComes) {
    auto remarks = send(CityAccount::getremarkByAccounts("10001", "10000"));
    ASSERT_TRUE(remarks);
    EXPECT_TRUE(remarks->succeeded(CityResultTest::NotZeroFails));
    // The request itself succeeds and merely has no row for 10000, so the gap is an empty result
    // and not an error.
    EXPECT_TRUE(remarks->rows(CityItemReading::ItemObject).empty());
    auto rows = FriendLinkRequests::readOtherFriends(post(FriendLinkRequests::addOtherFriends("10001", {"10000"})));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    // The name is two emoji beyond the 16-bit range, four bytes each in UTF-8. It must come
    // through storage, reply and reader unchanged.
    EXPECT_EQ((*rows)[0].username, "\U0001F31F\U0001F319");
    EXPECT_EQ((*rows)[0].groupid, "0");
}

// A plain TEST, because the sample is built by a direct call and needs no running sandbox.
TEST(SandboxPhoneBookSample, HoldsResidentsASecondNumberAPlusNameAndStrangers) {
    const auto book = sandbox::city::samplePhoneBook();
    std::vector<std::string> seen;
    for (const auto& person : book["people"].items()) {
        std::string numbers;
        for (const auto& phone : person["phones"].items()) numbers += " " + phone["number"].stringValue();
        // Flattens a person to the names followed by each number after a space, so two phones give
        // "陈默 138-0000-0003 010-6655-1234". Spaces, dashes and the +86 prefix are compared as they
        // stand, which pins the varied formats in the sample.
        seen.push_back(person["displayName"].stringValue() + person["firstName"].stringValue() + numbers);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "周远 138 0000 0002",
                        "陈默 138-0000-0003 010-6655-1234",
                        "赵一鸣 13800000004",
                        "Tom+Jerry +86 139 0000 0009",
                        "王阿姨 13900000008",
                    }));
}

}  // namespace
