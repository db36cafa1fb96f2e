/*
 * Carries changes of a group and its members over to the city server and the local contact store.
 * The request builders only fill in a form; send posts it, reduces the reply to success or failure
 * and logs the failures. Local rows take two steps: memberRowsFor builds them from what the store
 * knows of each person, and storeMemberRows puts them in place of the old ones. No state is kept
 * here between calls.
 */
#include "app/contacts/groups/group_mirror.h"

#include <utility>

#include "app/account/city_server_reply.h"
#include "app/contacts/chat_db_manager.h"
#include "platform/log/log.h"

namespace GroupMirror {

std::string joined(const std::vector<std::string>& accounts) {
    std::string text;
    for (const auto& account : accounts) {
        // The comma depends on the text so far, not on the position: "a" and "b" give "a,b", and
        // an empty first account adds no leading comma.
        if (!text.empty()) text += ",";
        text += account;
    }
    return text;
}

CityRequest createGroupRequest(const Registration& registration) {
    CityForm form;
    form.addSessionId(CityServer::kSessionIdCapitalField)
        .addModel("group_name", registration.name)
        .addModel("group_code", registration.groupId)
        .addModel("user_id", registration.userId)
        .addModel("max_count", kMaxCount)
        .addModel("group_sign", registration.description)
        .addModel("ids", joined(registration.memberAccounts));
    return CityRequest{kCreateGroup, form};
}

CityRequest deleteGroupRequest(const std::string& groupId) {
    CityForm form;
    form.addModel("group_code", groupId).addSessionId(CityServer::kSessionIdField);
    return CityRequest{kDeleteGroup, form};
}

CityRequest addUsersRequest(const std::string& groupId, const std::vector<std::string>& accounts) {
    CityForm form;
    form.addSessionId(CityServer::kSessionIdCapitalField).addModel("group_code", groupId).addModel("ids", joined(accounts));
    return CityRequest{kAddUsers, form};
}

CityRequest deleteUserRequest(const std::string& groupId, const std::string& account) {
    CityForm form;
    form.addModel("group_code", groupId).addSessionId(CityServer::kSessionIdField).addModel("ids", account);
    return CityRequest{kDeleteUsers, form};
}

// A missing body counts as a failure, so callers need no separate check for it.
bool succeeded(const std::optional<std::string>& body) {
    return body && CityServerReply::parse(*body).succeeded(CityResultTest::NotZeroFails);
}

void send(const CityRequest& request, Completion completion) {
    const std::string name(request.operation.name);
    CityServer::post(request, [name, completion = std::move(completion)](std::optional<std::string> body) {
        const bool ok = succeeded(body);
        // The mirror's failures are not the user's to see; the log keeps them.
        if (!ok)
            platform::logInfo("group mirror: " + name + " failed: " +
                              (body ? CityServerReply::parse(*body).message() : std::string("no reply")));
        if (completion) completion(ok);
    });
}

std::vector<ChatModel> memberRowsFor(const std::vector<std::string>& accounts, const std::string& groupId) {
    auto& store = ChatDBManager::getChatDBManager();
    std::vector<ChatModel> rows;
    for (const auto& account : accounts) {
        ChatModel row;
        if (auto personal = store.getChatModelByUserAccount(account)) {
            row.username = personal->username;
            row.remark = personal->remark;
            row.image = personal->image;
        }
        // Set outside the lookup, so an account the store does not know still gets a row, without
        // names or image.
        row.user_account = account;
        row.groupid = groupId;
        rows.push_back(std::move(row));
    }
    return rows;
}

void storeMemberRows(const std::string& groupId, const std::vector<ChatModel>& rows) {
    auto& store = ChatDBManager::getChatDBManager();
    // Old rows of these members go first, so adding someone again does not leave the earlier row
    // beside the new one. A row without an account skips this but is still inserted.
    for (const auto& row : rows)
        if (row.user_account) store.deleteWithGroupId(groupId, *row.user_account);
    store.insertWithChatModelData(rows);
}

}  // namespace GroupMirror
