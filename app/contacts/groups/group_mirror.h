#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/account/city_server.h"
#include "app/contacts/chat_model.h"

// The city server's mirror of the messaging groups: "group.cw" keeps each
// group's record, "groupuser.cw" its members. The requests name the group
// and the accounts, never the user acting: the mirror trusts its peer, the
// messaging service having checked the user's right first. Each completion
// runs on the main thread with whether "result" was "0" (no reply, a body
// that is no JSON object, a missing or other "result": false).
namespace GroupMirror {

using Completion = std::function<void(bool succeeded)>;

inline constexpr CityOperation kCreateGroup{CityServlets::kGroup, "creategroup", CityResultTest::NotZeroFails};
inline constexpr CityOperation kDeleteGroup{CityServlets::kGroup, "delgroup", CityResultTest::NotZeroFails};
inline constexpr CityOperation kAddUsers{CityServlets::kGroupUser, "addgroupusers", CityResultTest::NotZeroFails};
inline constexpr CityOperation kDeleteUsers{CityServlets::kGroupUser, "delgroupusers", CityResultTest::NotZeroFails};

// Every group is registered with this member limit.
inline constexpr const char* kMaxCount = "200";

// What "creategroup" registers.
struct Registration {
    std::string groupId;      // the messaging group's id
    std::string name;
    std::string description;
    std::string userId;       // the signed-in user's city-server id
    // The user's own account first, then the invitees.
    std::vector<std::string> memberAccounts;
};

CityRequest createGroupRequest(const Registration& registration);
CityRequest deleteGroupRequest(const std::string& groupId);
CityRequest addUsersRequest(const std::string& groupId, const std::vector<std::string>& accounts);
CityRequest deleteUserRequest(const std::string& groupId, const std::string& account);

// Sends one of the requests above.
void send(const CityRequest& request, Completion completion = {});

// Whether a reply body says "result" "0".
bool succeeded(const std::optional<std::string>& body);

// The accounts joined with ",".
std::string joined(const std::vector<std::string>& accounts);

// The member rows of new members of a group: each account's personal row
// (only its name, remark and avatar; an account without one gets a row of
// its account alone), carrying the account and the group id.
std::vector<ChatModel> memberRowsFor(const std::vector<std::string>& accounts, const std::string& groupId);
// Stores member rows of one group in the contact database: an account's
// older member rows of that group go first, so a member is never listed
// twice.
void storeMemberRows(const std::string& groupId, const std::vector<ChatModel>& rows);

}  // namespace GroupMirror
