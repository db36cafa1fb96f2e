/*
 * Holds the conversion rules that the framework's shared tools call into: empty-value tests, hex
 * colours, distances, coordinate and integer texts, and formatted times. Two readers of
 * coordinates differ on purpose in strictness: one takes the leading number of a stored text and
 * falls back to 0, the other refuses a server value that is not wholly a number in range. Apart
 * from the time functions, which read the clock, results depend on the arguments alone.
 */
#include "framework/core/shared/framework_values.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/date/date_formatter.h"
#include "platform/runtime/clock.h"

namespace zk {

// The match is exact and nothing is trimmed, so a single space or "null" counts as a value.
bool isNullText(std::string_view text) { return text.empty() || text == "<null>" || text == "(null)"; }

bool isNullText(const std::optional<std::string>& text) { return !text || isNullText(std::string_view(*text)); }

bool isNullText(const platform::Value& value) {
    if (value.isAbsent() || value.isNull()) return true;
    return value.isString() && isNullText(std::string_view(value.text()));
}

namespace {

// Knows upper-case digits only, so the caller must upper-case first. One bad character zeroes the
// whole pair: "1G" gives 0, not 16.
int hexPair(std::string_view pair) {
    int number = 0;
    for (char c : pair) {
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                          : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                                      : -1;
        if (digit < 0) return 0;
        number = number * 16 + digit;
    }
    return number;
}

}  // namespace

ui::Color colourFromHex(std::string_view text) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Measured before any prefix is removed, so the short form "#FFF" is refused here.
    if (upper.size() <= 5) return ui::Color::clear();
    std::string_view digits = upper;
    // The prefixes are removed in this order, so "0xff8000" becomes "FF8000" and then 255, 128, 0.
    if (digits.starts_with("0X")) digits.remove_prefix(2);
    if (digits.starts_with("#")) digits.remove_prefix(1);
    if (digits.size() != 6) return ui::Color::clear();
    return ui::Color::rgb(hexPair(digits.substr(0, 2)), hexPair(digits.substr(2, 2)), hexPair(digits.substr(4, 2)));
}

double rad(double degrees) { return degrees * 3.14 / 180.0; }

// Because rad() uses 3.14, one degree of latitude gives 0.017444 × 6378.137 km, about 111263
// metres.
float distanceMetres(double startLat, double startLon, double endLat, double endLon) {
    const double lat1 = rad(startLat), lat2 = rad(endLat);
    const double dLat = lat1 - lat2, dLon = rad(startLon) - rad(endLon);
    const double a = std::pow(std::sin(dLat / 2), 2) + std::cos(lat1) * std::cos(lat2) * std::pow(std::sin(dLon / 2), 2);
    const double d = 2 * std::asin(std::sqrt(a)) * 6378.137;
    return static_cast<float>(std::fabs(d) * 1000);
}

float coordinateFromText(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    // Only the plain decimal form: from_chars would take "nan", "inf" and hex too.
    size_t end = 0;
    if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
    const size_t digitsStart = end;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    if (end < text.size() && text[end] == '.') {
        ++end;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    }
    // A sign or a point without a digit is no number: "-", "." and the empty text give 0, while
    // "5." and ".5" go on.
    if (end == digitsStart || (end == digitsStart + 1 && text[digitsStart] == '.')) return 0;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        size_t exp = end + 1;
        if (exp < text.size() && (text[exp] == '+' || text[exp] == '-')) ++exp;
        const size_t expDigits = exp;
        while (exp < text.size() && std::isdigit(static_cast<unsigned char>(text[exp]))) ++exp;
        // The exponent is taken only when digits follow it, so "12e" and "12e+" read as 12.
        if (exp > expDigits) end = exp;
    }
    // from_chars does not accept a leading plus, so it is cut off. Reading text[0] is valid
    // because at least one digit has been found.
    std::string number(text.substr(text[0] == '+' ? 1 : 0, end - (text[0] == '+' ? 1 : 0)));
    double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec != std::errc()) return 0;
    // A number can fit a double and not a float: "1e39" parses, but ends as 0.
    const float single = static_cast<float>(value);
    return std::isfinite(single) ? single : 0;
}

std::optional<float> serverCoordinate(const platform::Value& value, double limit) {
    double number = 0;
    if (value.isString()) {
        std::string_view text = value.text();
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
        while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
        if (text.starts_with('+')) text.remove_prefix(1);
        // This filter keeps "nan" and "inf" from reaching from_chars, which would accept them.
        if (text.empty() || text.find_first_not_of("-.0123456789eE") != std::string_view::npos) return std::nullopt;
        const auto parsed = std::from_chars(text.data(), text.data() + text.size(), number);
        // The whole text must be used up: "12-3" passes the filter, but parsing stops at the minus
        // and the value is refused.
        if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size()) return std::nullopt;
    } else if (value.isNumber() && !value.isBoolean()) {
        number = value.doubleValue();
    } else {
        // Booleans end here too, so true is never read as the coordinate 1.
        return std::nullopt;
    }
    // Both ends are included, so a limit of 90 accepts exactly 90; the range is tested before
    // narrowing to float.
    if (!std::isfinite(number) || number < -limit || number > limit) return std::nullopt;
    return static_cast<float>(number);
}

std::string coordinateText(double degrees) {
    if (!std::isfinite(degrees)) degrees = 0;
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", degrees);
    return text;
}

std::optional<std::string> storedText(const platform::Value& value) {
    if (value.isString()) return value.text();
    if (value.isNumber()) return value.stringValue();
    return std::nullopt;
}

std::string replyText(const platform::Value& value) { return value.description(); }

long long leadingInteger(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    unsigned long long magnitude = 0;
    // The negative side reaches one further than the positive, so the limit depends on the sign.
    const unsigned long long limit = negative ? 9223372036854775808ULL : 9223372036854775807ULL;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        const unsigned digit = static_cast<unsigned>(text[at] - '0');
        // Tested before multiplying, so the magnitude cannot wrap. With 922337203685477580 read
        // and no minus, a next digit 7 still fits, while 8 lowers the bound to 922337203685477579
        // and gives 0.
        if (magnitude > (limit - digit) / 10) return 0;
        magnitude = magnitude * 10 + digit;
    }
    // The lowest value has no positive counterpart in long long, so it is returned directly
    // instead of being negated.
    if (negative) return magnitude == limit ? std::numeric_limits<long long>::min() : -static_cast<long long>(magnitude);
    return static_cast<long long>(magnitude);
}

std::string timeText(std::string_view format, double secondsFromNow, std::string_view locale) {
    platform::DateFormatter formatter{std::string(format)};
    if (!locale.empty()) formatter.setLocale(locale);
    // The offset is in seconds and may be negative: 86400 formats the moment 24 hours ahead.
    return formatter.string(platform::now() + secondsFromNow);
}

std::string signingTime() { return timeText("yyyyMMddHHmmss", 0, "en_US_POSIX"); }

}  // namespace zk
