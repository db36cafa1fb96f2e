// The request of "lostgroupusers"; the reply reader lives beside it in
// lost_group_users.cpp, which the fuzz build compiles alone.
#include "app/chat/screen/lost_group_users.h"

namespace LostGroupUsers {

CityRequest request(const std::string& groupId, const std::string& accounts, const std::string& userId) {
    CityForm form;
    form.addSessionId(CityServer::kSessionIdCapitalField)
        .addModel("group_code", groupId)
        .addModel("ids", accounts)
        .addModel("user_id", userId);
    return CityRequest{kOperation, form};
}

}  // namespace LostGroupUsers
