/*
 * Turns a pushed payment request into what the payment screens need: the parsed object, a card
 * position and the order parameter as JSON text. The functions share no state, and each answers
 * unusable input with an empty optional.
 */
#include "app/shell/push_content.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "platform/log/log.h"

namespace PushContent {

namespace {

// A field of the request as text; none when it is missing, null or empty.
std::optional<std::string> requestText(const platform::Value& request, std::string_view key) {
    const auto& value = request[key];
    // Arrays and objects count as missing too; other kinds, such as numbers, go on to stringValue.
    if (value.isAbsent() || value.isNull() || value.isArray() || value.isObject()) return std::nullopt;
    auto text = value.stringValue();
    if (text.empty()) return std::nullopt;
    return text;
}

}  // namespace

std::optional<platform::Value> paymentRequest(std::string_view plain) {
    auto request = platform::Value::parseJSON(plain);
    // Valid JSON of another kind, such as a bare number or an array, is refused like a parse
    // failure.
    if (!request || !request->isObject()) return std::nullopt;
    return request;
}

std::optional<unsigned long long> cardIndex(const std::string& text) {
    if (text.empty()) return std::nullopt;
    unsigned long long value = 0;
    auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed: "12" gives 12, "12a" stops early and gives none, and a
    // number too large for the type sets the error. "0" passes as 0, so a caller counting from 1
    // must handle it.
    if (error != std::errc() || stop != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<std::string> orderParam(const platform::Value& request) {
    // Each pair is the name written, then the request's field it is read from. The array's order
    // is the order of the output.
    static constexpr std::pair<const char*, const char*> kFields[] = {
        {"rptUuid", "rptUuid"}, {"reqJrnNo", "reqJrnNo"}, {"acceptBizNo", "acceptBizNo"},
        {"orderAmount", "txAmt"}, {"orderId", "merOrderId"},
    };
    platform::Value::Object members;
    for (const auto& [name, source] : kFields) {
        auto text = requestText(request, source);
        if (!text) {
            // One missing field drops the whole order, and the log names the request's field, not
            // the gateway's.
            platform::logWarning(std::string("push payment request without \"") + source + "\": ignored");
            return std::nullopt;
        }
        members.emplace_back(name, *text);
    }
    return platform::Value(std::move(members)).toJSON();
}

}  // namespace PushContent
