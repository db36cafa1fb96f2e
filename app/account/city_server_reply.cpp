#include "app/account/city_server_reply.h"

#include <charconv>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A whole decimal integer: blanks around, one optional sign, then digits and
// nothing else ("--9" and "+-0" are no numbers); nullopt beyond long long.
std::optional<long long> wholeNumber(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    else if (!text.empty() && text.front() == '-') negative = true;
    const std::string_view digits = negative ? text.substr(1) : text;
    if (digits.empty()) return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

CityServerReply::CityServerReply(platform::Value root) : root_(std::move(root)) {}

CityServerReply CityServerReply::parse(std::string_view body) {
    auto parsed = platform::Value::parseJSON(body);
    if (!parsed || !parsed->isObject()) return CityServerReply();
    return CityServerReply(std::move(*parsed));
}

std::string CityServerReply::text(std::string_view key) const { return root_[key].stringValue(); }

std::string CityServerReply::result() const {
    std::string value = text("result");
    return value.empty() ? "1" : value;
}

long long CityServerReply::resultCode() const { return wholeNumber(result()).value_or(1); }

CityOutcome CityServerReply::outcome(CityResultTest test) const {
    const long long code = resultCode();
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
        out.push_back(single == CityItemReading::WholeReply ? root_ : item);
    }
    return out;
}

long long CityServerReply::totalPage() const { return wholeNumber(text("totalPage")).value_or(0); }

std::vector<std::pair<std::string, std::string>> CityServerReply::modelFields() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [key, value] : root_.members())
        if (key.starts_with("model.")) out.emplace_back(key, value.stringValue());
    return out;
}
