/*
 * Works out which group accounts lack a local member row, and turns the server's reply about them
 * into models. Neither function keeps state, and a missing or unsuccessful reply gives an empty
 * list.
 */
#include "app/chat/screen/lost_group_users.h"

#include <algorithm>
#include <set>

#include "app/account/city_server_reply.h"
#include "app/contacts/chat_model.h"

namespace LostGroupUsers {

std::vector<ChatModel> rows(const std::optional<std::string>& body, CityItemReading single) {
    std::vector<ChatModel> models;
    if (!body) return models;
    const CityServerReply reply = CityServerReply::parse(*body);
    if (!reply.succeeded(kOperation.test)) return models;
    for (const auto& row : reply.rows(single)) models.push_back(ChatModel::initWithdDataDict(row));
    return models;
}

std::string missingAccounts(const std::vector<std::string>& occupants, const std::vector<std::string>& known) {
    const std::set<std::string> have(known.begin(), known.end());
    std::set<std::string> seen;
    std::string joined;
    for (const auto& account : occupants) {
        // The insert doubles as the duplicate test: occupants {a, b, "", b, c} with a known give
        // "b,c".
        if (account.empty() || have.count(account) || !seen.insert(account).second) continue;
        if (!joined.empty()) joined += ",";
        joined += account;
    }
    return joined;
}

}  // namespace LostGroupUsers
