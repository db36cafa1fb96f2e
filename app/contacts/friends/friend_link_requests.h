#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/account/city_server.h"
#include "app/common/user_info.h"
#include "app/contacts/chat_model.h"

// The friend-link operations of the friends list on "kqmuserlink.cw": the
// one place that builds their forms and reads their replies.
namespace FriendLinkRequests {

// "delfriend": the friendship of the signed-in user (`ownAccount`) and
// `friendAccount` ended.
CityRequest delFriend(std::string_view ownAccount, std::string_view friendAccount);
// "addotherfriends": the profiles of `accounts` joined with ",".
CityRequest addOtherFriends(std::string_view ownAccount, const std::vector<std::string>& accounts);

// "saveorupdateremark": the remark under which the user sees a friend.
CityRequest saveOrUpdateRemark(std::string_view ownAccount, std::string_view friendAccount, std::string_view remark);

// A reply read for its yes or no: accepted only on "result" "0", with the
// server's "message" for a refusal.
struct Answer {
    bool accepted = false;
    std::string message;
};
Answer readAnswer(std::string_view body);

// "getuserinfobyaccount" of "kqmuser.cw" for the add-friend search: the
// typed number as typed, with a session id.
CityRequest findUser(std::string_view typed);
// Its reply: the user (the whole reply's "model." keys) on "result" "0",
// else the server's "message".
struct FoundUser {
    bool accepted = false;
    std::string message;
    UserInfo user;
};
FoundUser readFoundUser(std::string_view body);

// Whether a "delfriend" reply said the deletion was made: "result" "0"
// only (a refusal, an unknown result or no JSON is no success).
bool delFriendSucceeded(std::string_view body);
// The profiles of an "addotherfriends" reply: nothing unless "result" is
// "0"; otherwise each object of "item" (one object counts as a list of
// one) as a contact row; a row without a group id is a personal one
// (group "0").
std::optional<std::vector<ChatModel>> readOtherFriends(std::string_view body);

}  // namespace FriendLinkRequests
