/*
 * Reads the flag once, when the reply is built, and keeps the whole parsed value for later reads.
 */
#include "app/shell/hub/flag_reply.h"

#include "app/common/model_text.h"

FlagReply FlagReply::parse(std::string_view body) {
    auto root = platform::Value::parseJSON(body);
    // A failed parse goes on as a default Value.
    return from(root ? std::move(*root) : platform::Value());
}

FlagReply FlagReply::from(platform::Value root) {
    FlagReply reply;
    reply.root_ = std::move(root);
    const auto& flag = reply.root_["flag"];
    if (flag.isNumber() || flag.isString()) reply.flag_ = flag.integerValue();
    return reply;
}

std::string FlagReply::dataText() const { return modelText(data()); }
