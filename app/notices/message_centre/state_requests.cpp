// The status list's form (its reader is in state_model.cpp, which the fuzz
// build compiles alone).
#include "app/notices/message_centre/state_model.h"

namespace StateRequests {

CityRequest eachTypeOne(std::string_view userId) {
    CityForm form;
    form.addSessionId(CityServer::kSessionIdCapitalField).add("model.status_user_id", userId);
    return {kEachTypeOne, form};
}

}  // namespace StateRequests
