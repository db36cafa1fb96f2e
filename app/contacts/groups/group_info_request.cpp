/*
 * Posts a group's code with the session to the city server and hands the decoded model to the
 * caller.
 */
#include <utility>

#include "app/account/city_server.h"
#include "app/contacts/groups/group_model.h"

platform::HttpTask requestGroupInfo(const std::string& groupId,
                                    std::function<void(std::optional<GroupModel>)> completion) {
    CityForm form;
    form.addModel("group_code", groupId);
    form.addSessionId(CityServer::kSessionIdField);
    return CityServer::post(CityRequest{kGroupInfoOperation, form},
                            [completion = std::move(completion)](std::optional<std::string> body) {
                                if (!completion) return;
                                // No reply and an unreadable one look alike to the caller: both
                                // arrive as nullopt.
                                completion(body ? readGroupInfo(*body) : std::nullopt);
                            });
}
