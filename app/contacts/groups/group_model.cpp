/*
 * Turns the city server's reply body into a group record: readGroupInfo parses it, applies the
 * operation's own result test, and hands the root of an accepted reply to initWithDataDict, which
 * copies the texts.
 */
#include "app/contacts/groups/group_model.h"

#include "app/account/city_server.h"
#include "app/account/city_server_reply.h"
#include "app/common/model_text.h"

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
    // Tested before any field is read, so a refusal yields nothing instead of a record of empty
    // texts.
    if (!reply.succeeded(kGroupInfoOperation.test)) return std::nullopt;
    return GroupModel::initWithDataDict(reply.root());
}
