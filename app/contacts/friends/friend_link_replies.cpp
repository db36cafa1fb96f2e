// The readers of the friend-link replies (declared with their requests in
// friend_link_requests.h): each operation answers "result" "0" for yes.
#include "app/account/city_server_reply.h"
#include "app/contacts/friends/friend_link_requests.h"

namespace FriendLinkRequests {

Answer readAnswer(std::string_view body) {
    const auto reply = CityServerReply::parse(body);
    return Answer{reply.succeeded(CityResultTest::NotZeroFails), reply.message()};
}

FoundUser readFoundUser(std::string_view body) {
    const auto reply = CityServerReply::parse(body);
    FoundUser found;
    found.accepted = reply.succeeded(CityResultTest::NotZeroFails);
    found.message = reply.message();
    if (found.accepted) found.user = UserInfo::initWithDataDict(reply.root());
    return found;
}

bool delFriendSucceeded(std::string_view body) {
    return CityServerReply::parse(body).succeeded(CityResultTest::NotZeroFails);
}

std::optional<std::vector<ChatModel>> readOtherFriends(std::string_view body) {
    const auto reply = CityServerReply::parse(body);
    if (!reply.succeeded(CityResultTest::NotZeroFails)) return std::nullopt;
    std::vector<ChatModel> rows;
    for (const auto& item : reply.rows(CityItemReading::ItemObject)) {
        auto row = ChatModel::initWithdDataDict(item);
        // These are the user's friends: a profile without a group id is a
        // personal row, stored as group "0" so the store finds it again.
        if (!row.groupid || row.groupid->empty()) row.groupid = "0";
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace FriendLinkRequests
