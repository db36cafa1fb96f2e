/*
 * Both readers turn a reply dictionary into a ChatModel through one shared helper and differ only
 * in the key names they pass to it.
 */
#include "app/contacts/chat_model.h"

#include "app/common/model_text.h"

namespace {

// The keys are all plain strings, so swapping two of them still compiles and fills the wrong
// fields. Keep the order account, remark, image, name, group.
ChatModel fromKeys(const platform::Value& dict, const char* account, const char* remark, const char* image,
                   const char* name, const char* group) {
    ChatModel model;
    if (!dict.isObject()) return model;
    model.user_account = modelText(dict, account);
    model.remark = modelText(dict, remark);
    model.image = modelText(dict, image);
    model.username = modelText(dict, name);
    model.groupid = modelText(dict, group);
    return model;
}

}  // namespace

ChatModel ChatModel::initWithDataDict(const platform::Value& dict) {
    return fromKeys(dict, "model.user_account", "model.remark", "model.image", "model.username", "model.gourpid");
}

ChatModel ChatModel::initWithdDataDict(const platform::Value& dict) {
    return fromKeys(dict, "model.user_account", "model.user_remark", "model.image", "model.user_name",
                    "model.group_id");
}
