#include "app/contacts/friends/friend_link_requests.h"

#include "app/account/city_server_reply.h"

namespace FriendLinkRequests {

namespace {

constexpr CityOperation kDelFriend{CityServlets::kUserLink, "delfriend", CityResultTest::NotZeroFails, true};
constexpr CityOperation kAddOtherFriends{CityServlets::kUserLink, "addotherfriends", CityResultTest::NotZeroFails,
                                         true};

constexpr CityOperation kSaveRemark{CityServlets::kUserLink, "saveorupdateremark", CityResultTest::NotZeroFails,
                                    true};

constexpr CityOperation kFindUser{CityServlets::kUser, "getuserinfobyaccount", CityResultTest::NotZeroFails, true};

}  // namespace

CityRequest findUser(std::string_view typed) {
    CityForm form;
    form.add("model.user_account", typed).addSessionId(CityServer::kSessionIdField);
    return CityRequest{kFindUser, form};
}

FoundUser readFoundUser(std::string_view body) {
    const auto reply = CityServerReply::parse(body);
    FoundUser found;
    found.accepted = reply.succeeded(kFindUser.test);
    found.message = reply.message();
    if (found.accepted) found.user = UserInfo::initWithDataDict(reply.root());
    return found;
}

CityRequest saveOrUpdateRemark(std::string_view ownAccount, std::string_view friendAccount, std::string_view remark) {
    CityForm form;
    form.add("model.user1_account", ownAccount)
        .add("model.user2_account", friendAccount)
        .add("model.user_remark", remark)
        .addSessionId(CityServer::kSessionIdField);
    return CityRequest{kSaveRemark, form};
}

Answer readAnswer(std::string_view body) {
    const auto reply = CityServerReply::parse(body);
    return Answer{reply.succeeded(CityResultTest::NotZeroFails), reply.message()};
}

CityRequest delFriend(std::string_view ownAccount, std::string_view friendAccount) {
    CityForm form;
    form.add("model.user1_account", ownAccount).add("model.user2_account", friendAccount);
    return CityRequest{kDelFriend, form};
}

CityRequest addOtherFriends(std::string_view ownAccount, const std::vector<std::string>& accounts) {
    std::string joined;
    for (const auto& account : accounts) {
        if (!joined.empty()) joined += ",";
        joined += account;
    }
    CityForm form;
    form.add("model.user1_account", ownAccount).add("model.user2_account", joined);
    return CityRequest{kAddOtherFriends, form};
}

bool delFriendSucceeded(std::string_view body) {
    return CityServerReply::parse(body).succeeded(kDelFriend.test);
}

std::optional<std::vector<ChatModel>> readOtherFriends(std::string_view body) {
    const auto reply = CityServerReply::parse(body);
    if (!reply.succeeded(kAddOtherFriends.test)) return std::nullopt;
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
