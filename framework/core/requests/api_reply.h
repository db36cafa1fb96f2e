#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/value/value.h"

namespace zk {

// One reply body of the framework API server, as both request layers read
// it: a JSON object with "resultCode" (the text "000000" on success) and
// "data". The one reader of that shape.
struct ApiReply {
    enum class Form {
        NotText,  // not UTF-8
        NotJson,  // empty, truncated, HTML…
        Json,
    };
    Form form = Form::NotJson;
    // "resultCode" is the text "000000" (a number never is).
    bool succeeded = false;
    // "resultCode" written as text (a number's decimal text, another value's
    // description); nullopt when missing or when the reply is no object.
    std::optional<std::string> resultCode;
    // The reply's "data" as parsed: absent when missing, null for JSON null.
    platform::Value data;
};

ApiReply readApiReply(std::string_view body);

}  // namespace zk
