#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/account/city_server.h"
#include "app/account/city_server_reply.h"
#include "app/contacts/chat_model.h"

// The city server's "lostgroupusers": the profiles of group members the
// local contact database lacks.
namespace LostGroupUsers {

inline constexpr CityOperation kOperation{CityServlets::kGroupUser, "lostgroupusers", CityResultTest::NotZeroFails};

// The request for the accounts (joined with ",") of one group, asked by the
// signed-in user's city-server id.
CityRequest request(const std::string& groupId, const std::string& accounts, const std::string& userId);

// The member rows of a reply: "result" "0" with "item" a list of records,
// or one object, read as `single` says (the chat screen reads the whole
// reply as the record, the group details the object under "item");
// nothing for any other result, no body or a body that is not JSON.
std::vector<ChatModel> rows(const std::optional<std::string>& body,
                            CityItemReading single = CityItemReading::WholeReply);

// The occupants that have no member row, joined with ",".
std::string missingAccounts(const std::vector<std::string>& occupants, const std::vector<std::string>& known);

}  // namespace LostGroupUsers
