// The notice detail's request forms (the readers are in
// notice_detail_replies.cpp, apart for the fuzz build).
#include "app/notices/notice_detail/notice_detail_requests.h"

#include <algorithm>

#include "app/common/user_utils.h"

namespace NoticeDetailRequests {

namespace {

std::string userId() { return UserUtils::userInfo().userid.value_or(""); }

}  // namespace

CityRequest detail(std::string_view pkId) {
    CityForm form;
    form.addSessionId(CityServer::kSessionIdCapitalField).add("model.userid", userId()).add("model.pkid", pkId);
    return {kDetail, form};
}

CityRequest receivers(std::string_view pkId) {
    CityForm form;
    form.add("model.pkid", pkId).addSessionId(CityServer::kSessionIdField);
    return {kReceivers, form};
}

CityRequest replyList(std::string_view pkId, int pageNo, int pageSize) {
    CityForm form;
    form.add("model.contentid", pkId).addSessionId(CityServer::kSessionIdField).addPage(pageNo, pageSize);
    return {kReplyList, form};
}

CityRequest replySave(std::string_view pkId, std::string_view content) {
    CityForm form;
    form.addSessionId(CityServer::kSessionIdCapitalField)
        .add("model.userid", userId())
        .add("model.contentid", pkId)
        .add("model.content", content);
    return {kReplySave, form};
}

bool isSendableReply(std::string_view typed) {
    return std::any_of(typed.begin(), typed.end(), [](char c) { return c != ' '; });
}

}  // namespace NoticeDetailRequests
