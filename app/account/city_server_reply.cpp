/*
 * Turns the body of a city-server reply into checked answers: parse() keeps a JSON object or falls
 * back to an empty reply, and the readers take their values from that one root. A success test
 * goes through resultCode() to outcome(), so an unreadable body ends as result 1, which is a
 * failure under each of the three tests.
 */
#include "app/account/city_server_reply.h"

#include "app/common/whole_number.h"

CityServerReply::CityServerReply(platform::Value root) : root_(std::move(root)) {}

CityServerReply CityServerReply::parse(std::string_view body) {
    auto parsed = platform::Value::parseJSON(body);
    if (!parsed || !parsed->isObject()) return CityServerReply();
    return CityServerReply(std::move(*parsed));
}

std::string CityServerReply::text(std::string_view key) const { return root_[key].stringValue(); }

std::string CityServerReply::result() const {
    // This text can differ from the code the tests compare: "ok" stays "ok" here, while
    // resultCode() turns it into 1.
    const platform::Value& value = root_["result"];
    // true and false are no result texts: they would read as "1" and "0".
    const std::string text = value.isString() || (value.isNumber() && !value.isBoolean()) ? value.stringValue() : "";
    return text.empty() ? "1" : text;
}

long long CityServerReply::resultCode() const { return wholeNumber(root_["result"]).value_or(1); }

CityOutcome CityServerReply::outcome(CityResultTest test) const {
    const long long code = resultCode();
    // A result of 2 fails under NotZeroFails, succeeds under OneFails and is ignored under
    // ZeroOrOne.
    switch (test) {
        case CityResultTest::NotZeroFails:
            return code == 0 ? CityOutcome::Success : CityOutcome::Failure;
        case CityResultTest::OneFails:
            return code == 1 ? CityOutcome::Failure : CityOutcome::Success;
        case CityResultTest::ZeroOrOne:
            if (code == 0) return CityOutcome::Success;
            if (code == 1) return CityOutcome::Failure;
            return CityOutcome::Ignored;
    }
    return CityOutcome::Failure;
}

std::vector<platform::Value> CityServerReply::rows(CityItemReading single) const {
    const platform::Value& item = root_["item"];
    std::vector<platform::Value> out;
    if (item.isArray()) {
        for (const auto& row : item.items())
            if (row.isObject()) out.push_back(row);
    } else if (item.isObject()) {
        // A whole-reply row still contains "item" itself, next to the top-level "model." keys. For
        // an array `single` has no effect.
        out.push_back(single == CityItemReading::WholeReply ? root_ : item);
    }
    return out;
}

long long CityServerReply::totalPage() const { return wholeNumber(root_["totalPage"]).value_or(0); }

std::vector<std::pair<std::string, std::string>> CityServerReply::modelFields() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [key, value] : root_.members())
        if (key.starts_with("model.")) out.emplace_back(key, value.stringValue());
    return out;
}
