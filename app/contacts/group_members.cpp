/*
 * Posts a group's id to the city server, tests the reply and turns its rows into models for the
 * caller's completion. refreshGroupMembers is the same call with a completion that writes the list
 * to the contact database.
 */
#include "app/contacts/group_members.h"

#include <utility>

#include "app/account/city_server.h"
#include "app/account/city_server_reply.h"
#include "app/common/user_utils.h"
#include "app/contacts/chat_db_manager.h"
#include "platform/log/log.h"

namespace {

constexpr CityOperation kGetGroupUsers{CityServlets::kGroupUser, "getgroupusers", CityResultTest::OneFails};

}  // namespace

void requestGroupMembers(const std::string& groupId, std::function<void(std::vector<ChatModel> members)> onMembers) {
    CityForm form;
    form.addModel("group_code", groupId);
    form.addModel("user_id", UserUtils::userInfo().userid.value_or(""));
    CityServer::post(CityRequest{kGetGroupUsers, form},
                     [groupId, onMembers = std::move(onMembers)](std::optional<std::string> body) {
                         if (!body) return;
                         const auto reply = CityServerReply::parse(*body);
                         if (!reply.succeeded(kGetGroupUsers.test)) {
                             platform::logInfo("获取失败");
                             return;
                         }
                         std::vector<ChatModel> members;
                         for (const auto& row : reply.rows(CityItemReading::WholeReply)) {
                             ChatModel member = ChatModel::initWithDataDict(row);
                             // The id comes from the request and replaces whatever the row gave,
                             // so every member is filed under the asked group.
                             member.groupid = groupId;
                             members.push_back(std::move(member));
                         }
                         // An accepted reply without rows still gets here, with an empty list.
                         if (onMembers) onMembers(std::move(members));
                     });
}

void refreshGroupMembers(const std::string& groupId) {
    // Runs only after an accepted reply, so a failed request leaves the stored members untouched.
    requestGroupMembers(groupId, [groupId](std::vector<ChatModel> members) {
        ChatDBManager::getChatDBManager().updateGroupMeb(groupId, members);
    });
}
