/*
 * Fills a session record from a dictionary, either from attachment keys through modelText or from
 * plain keys through rawText, which keeps an absent value apart from an empty one.
 */
#include "app/common/session_model.h"

#include "app/common/model_text.h"

namespace {

std::optional<std::string> rawText(const platform::Value& value) {
    if (value.isAbsent()) return std::nullopt;
    if (value.isString()) return value.text();
    if (value.isNumber()) return value.description();
    // Null lands here, as do containers and other kinds: present, but empty.
    return std::string();
}

}  // namespace

SessionModel SessionModel::initData(const platform::Value& dict) {
    SessionModel model;
    if (dict.isAbsent()) return model;
    model.name = modelText(dict, "attachment.name");
    model.imageURL = modelText(dict, "attachment.url");
    model.fileType = modelText(dict, "attachment.type");
    return model;
}

void SessionModel::initializeDataWithInfo(const platform::Value& dict) {
    name = rawText(dict["name"]);
    imageURL = rawText(dict["image_url"]);
}
