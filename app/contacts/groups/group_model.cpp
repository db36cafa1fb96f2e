#include "app/contacts/groups/group_model.h"

#include <utility>

#include "app/account/city_server.h"
#include "app/account/city_server_reply.h"
#include "app/common/model_text.h"

namespace {

constexpr CityOperation kGetGroupInfo{CityServlets::kGroup, "getgroupinfo", CityResultTest::NotZeroFails};

}  // namespace

GroupModel GroupModel::initWithDataDict(const platform::Value& dict) {
    GroupModel model;
    model.group_code = modelText(dict, "model.group_code");
    model.group_name = modelText(dict, "model.group_name");
    model.group_pic = modelText(dict, "model.group_pic");
    model.group_qr = modelText(dict, "model.group_qr");
    model.group_sign = modelText(dict, "model.group_sign");
    model.user_id = modelText(dict, "model.user_id");
    model.max_count = modelText(dict, "model.max_count");
    model.type_id = modelText(dict, "model.type_id");
    model.create_time = modelText(dict, "model.create_time");
    return model;
}

std::optional<GroupModel> readGroupInfo(std::string_view body) {
    const auto reply = CityServerReply::parse(body);
    if (!reply.succeeded(kGetGroupInfo.test)) return std::nullopt;
    return GroupModel::initWithDataDict(reply.root());
}

platform::HttpTask requestGroupInfo(const std::string& groupId,
                                    std::function<void(std::optional<GroupModel>)> completion) {
    CityForm form;
    form.addModel("group_code", groupId);
    form.addSessionId(CityServer::kSessionIdField);
    return CityServer::post(CityRequest{kGetGroupInfo, form},
                            [completion = std::move(completion)](std::optional<std::string> body) {
                                if (!completion) return;
                                completion(body ? readGroupInfo(*body) : std::nullopt);
                            });
}
