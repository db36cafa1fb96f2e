#pragma once

#include <string>
#include <vector>

#include "platform/value/value.h"

namespace sandbox {
struct Context;
}

namespace sandbox::city {

// The operator's service account, which tells the residents' clients of
// changes to the contact data by command messages: {"msgId" (new each
// time), "operType" 1 members joined a group ("groupId"), 3 a resident's
// nickname or photo ("userVNo", "nickname", "photo"), 4 members left a group
// ("groupId", "userVNos" joined by ",")}.
inline constexpr const char* kServiceAccount = "vimbo-service";

// Makes sure the service account exists on the hub (its password kept in
// the meta table); false without a hub.
bool ensureServiceAccount(Context& context);
// Sends one command message with `ext` from the service account to each
// account (the test hook: any extension goes as it is); the accounts it
// reached.
std::vector<std::string> sendServiceCommand(Context& context, const std::vector<std::string>& to,
                                            platform::Value ext);

// The announcements of the data changes, to everyone concerned but the
// resident themselves: friends and fellow members for a profile change, the
// group's other members for joins and departures.
void announceProfileChange(Context& context, const std::string& account);
void announceGroupJoin(Context& context, const std::string& groupCode, const std::vector<std::string>& accounts);
void announceGroupLeave(Context& context, const std::string& groupCode, const std::vector<std::string>& accounts);

}  // namespace sandbox::city
