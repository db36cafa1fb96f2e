// The contact profiles of the friend-link replies: any body reads without
// failing, every profile row of a friend is stored under a group ("0" for
// a personal one), and the readers agree on what a yes is.
#include "app/contacts/friends/friend_link_requests.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body = fuzz::text(data, size);
    const auto answer = FriendLinkRequests::readAnswer(body);
    const auto found = FriendLinkRequests::readFoundUser(body);
    FUZZ_CHECK(found.accepted == answer.accepted);
    FUZZ_CHECK(FriendLinkRequests::delFriendSucceeded(body) == answer.accepted);
    const auto rows = FriendLinkRequests::readOtherFriends(body);
    FUZZ_CHECK(rows.has_value() == answer.accepted);
    if (rows)
        for (const auto& row : *rows) FUZZ_CHECK(row.groupid && !row.groupid->empty());
    return 0;
}
