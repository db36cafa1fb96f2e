/*
 * Reads a status number strictly: both overloads give a value only when the input is exactly one
 * whole number that fits long long, and nullopt otherwise. Text held in a Value goes through the
 * text overload, so both keep the same rules.
 */
#include "app/common/whole_number.h"

#include <charconv>
#include <cmath>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// 2^63: the first double past long long.
constexpr double kLimit = 9223372036854775808.0;

}  // namespace

std::optional<long long> wholeNumber(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    // One sign at most: "+-0" is no number.
    const bool plus = !text.empty() && text.front() == '+';
    if (plus) text.remove_prefix(1);
    // The minus is cut off only for this digit check. The conversion below reads text with its
    // minus, so -9223372036854775808 still fits.
    const std::string_view digits = !plus && !text.empty() && text.front() == '-' ? text.substr(1) : text;
    if (digits.empty()) return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<long long> wholeNumber(const platform::Value& value) {
    switch (value.type()) {
        case platform::Value::Type::Integer: return value.integerValue();
        case platform::Value::Type::Double: {
            const double number = value.doubleValue();
            // The range is half open: -2^63 converts exactly, while casting 2^63 would be
            // undefined behaviour.
            if (!std::isfinite(number) || std::trunc(number) != number || number < -kLimit || number >= kLimit)
                return std::nullopt;
            return static_cast<long long>(number);
        }
        case platform::Value::Type::String: return wholeNumber(std::string_view(value.text()));
        default: return std::nullopt;
    }
}
