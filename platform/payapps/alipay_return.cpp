// The Alipay stand-in's texts: the return address and the order text's
// values (read from outside, so kept apart for the fuzz build).
#include "platform/payapps/pay_apps.h"

#include "platform/text/percent_escape.h"
#include "platform/text/utf16.h"

namespace platform::payapps {

namespace {

// Shared by the writer and the reader of return addresses, so the two cannot drift apart.
constexpr std::string_view kSafepay = "://safepay/?";

}  // namespace

std::optional<Value> AlipaySDK::resultOfReturnAddress(std::string_view url) {
    const auto at = url.find(kSafepay);
    if (at == std::string_view::npos) return std::nullopt;
    const std::string text = percentDecode(url.substr(at + kSafepay.size()));
    // Percent-decoding can yield any bytes, so the text is checked before it is parsed.
    if (!isValidUtf8(text)) return std::nullopt;
    auto parsed = Value::parseJSON(text);
    if (!parsed || !parsed->isObject()) return std::nullopt;
    const Value& memo = (*parsed)["memo"];
    if (!memo.isObject() || !memo["resultStatus"].isString()) return std::nullopt;
    // Only resultStatus is required. A missing or non-string result or memo becomes an empty
    // string, and other members are dropped.
    Value dictionary = Value::object({{"resultStatus", memo["resultStatus"].text()},
                                      {"result", memo["result"].isString() ? memo["result"].text() : std::string()},
                                      {"memo", memo["memo"].isString() ? memo["memo"].text() : std::string()}});
    return dictionary;
}

// Counterpart of resultOfReturnAddress: resultDic becomes the inner memo object that is read back
// there.
std::string AlipaySDK::returnAddress(const std::string& scheme, const Value& resultDic) {
    const Value payload = Value::object({{"memo", resultDic}, {"requestType", "safepay"}});
    return scheme + std::string(kSafepay) + escapeFormValue(payload.toJSON());
}

std::optional<std::string> AlipaySDK::orderValue(std::string_view orderString, std::string_view key) {
    std::size_t start = 0;
    while (start <= orderString.size()) {
        std::size_t end = orderString.find('&', start);
        if (end == std::string_view::npos) end = orderString.size();
        const std::string_view piece = orderString.substr(start, end - start);
        const auto eq = piece.find('=');
        if (eq != std::string_view::npos && piece.substr(0, eq) == key) {
            std::string_view value = piece.substr(eq + 1);
            // Strips one pair of quotes, so key="1" gives 1. The length check keeps a lone quote
            // from counting as both ends.
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
            return std::string(value);
        }
        // After the last piece this passes the size and ends the loop: for a=1, end is 3 and start
        // becomes 4.
        start = end + 1;
    }
    return std::nullopt;
}

}  // namespace platform::payapps
