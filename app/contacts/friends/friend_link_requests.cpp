/*
 * Builds the friend-link requests, pairing a fixed operation (servlet, action name, result test)
 * with a form filled from the arguments. Nothing is sent here: the caller passes the returned
 * CityRequest to CityServer::post and gives the reply body to the matching reader. In the
 * two-account forms user1 is the signed-in user and user2 the other side, so swapping the
 * arguments would reverse the link.
 */
#include "app/contacts/friends/friend_link_requests.h"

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

CityRequest saveOrUpdateRemark(std::string_view ownAccount, std::string_view friendAccount, std::string_view remark) {
    CityForm form;
    form.add("model.user1_account", ownAccount)
        .add("model.user2_account", friendAccount)
        .add("model.user_remark", remark)
        .addSessionId(CityServer::kSessionIdField);
    return CityRequest{kSaveRemark, form};
}

CityRequest delFriend(std::string_view ownAccount, std::string_view friendAccount) {
    CityForm form;
    form.add("model.user1_account", ownAccount).add("model.user2_account", friendAccount);
    return CityRequest{kDelFriend, form};
}

CityRequest addOtherFriends(std::string_view ownAccount, const std::vector<std::string>& accounts) {
    std::string joined;
    for (const auto& account : accounts) {
        // The separator depends on what is already joined, so {"a", "b"} gives "a,b", one account
        // gives no comma and an empty list gives an empty field.
        if (!joined.empty()) joined += ",";
        joined += account;
    }
    CityForm form;
    form.add("model.user1_account", ownAccount).add("model.user2_account", joined);
    return CityRequest{kAddOtherFriends, form};
}

}  // namespace FriendLinkRequests
