/*
 * Sorts a reply body by checks that return early, so the code and data are read only once the body
 * has proved to be a JSON object.
 */
#include "framework/core/requests/api_reply.h"

#include "platform/text/utf16.h"

namespace zk {

ApiReply readApiReply(std::string_view body) {
    ApiReply reply;
    if (!platform::isValidUtf8(body)) {
        reply.form = ApiReply::Form::NotText;
        return reply;
    }
    auto parsed = platform::Value::parseJSON(body);
    if (!parsed) return reply;
    reply.form = ApiReply::Form::Json;
    // An array or a bare value keeps the form Json, with no resultCode and no success.
    if (!parsed->isObject()) return reply;
    const auto& code = (*parsed)["resultCode"];
    if (!code.isAbsent()) reply.resultCode = code.isString() ? code.text() : code.description();
    reply.succeeded = code.isString() && code.text() == "000000";
    reply.data = (*parsed)["data"];
    return reply;
}

}  // namespace zk
