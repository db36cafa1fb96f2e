/*
 * Converts between amounts as text or JSON values and whole cents. The readers end in
 * centsFromText, except for integers, which are scaled directly; the stricter plain form first
 * checks the shape and then hands the text on. The writers build on fixedText, so sign and padding
 * are settled in one place.
 */
#include "app/wallet/wallet_money.h"

#include <cmath>
#include <limits>

namespace WalletMoney {

namespace {

constexpr Cents kMaxCents = std::numeric_limits<Cents>::max() / 100 - 1;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

std::optional<Cents> centsFromText(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    Cents whole = 0;
    int digits = 0;
    std::size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        // Tested before multiplying, so the next step can't overflow; the tighter limit for the
        // conversion to cents comes after the loop.
        if (whole > kMaxCents / 10) return std::nullopt;
        whole = whole * 10 + (text[i] - '0');
    }
    Cents fraction = 0;
    int places = 0;
    bool roundUp = false;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++places) {
            // The third place alone decides the rounding and later digits are just checked:
            // "12.345" gives 1235, "12.3449" gives 1234. The sign is applied at the end, so
            // "-12.345" gives -1235.
            if (places < 2) fraction = fraction * 10 + (text[i] - '0');
            else if (places == 2) roundUp = text[i] >= '5';
        }
    }
    // Trailing characters, a text without digits and too large a number are refused; "5." and ".5"
    // pass here.
    if (i != text.size() || digits + places == 0 || whole > kMaxCents / 100) return std::nullopt;
    // Pads to two places: "12.5" has fraction 5 and one place, so it becomes 50 and the total
    // 1250.
    for (int p = places; p < 2; ++p) fraction *= 10;
    const Cents total = whole * 100 + fraction + (roundUp ? 1 : 0);
    return negative ? -total : total;
}

std::optional<Cents> centsFromPlainText(std::string_view text) {
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0;
    while (i < text.size() && isDigit(text[i])) ++i;
    if (i == 0) return std::nullopt;
    if (i < text.size()) {
        if (text[i] != '.') return std::nullopt;
        const std::size_t places = text.size() - i - 1;
        // "1." has 0 places and "1.009" has 3, so both are refused before any rounding could
        // happen.
        if (places < 1 || places > 2) return std::nullopt;
        for (std::size_t j = i + 1; j < text.size(); ++j)
            if (!isDigit(text[j])) return std::nullopt;
    }
    return centsFromText(text);
}

std::optional<Cents> cents(const platform::Value& value) {
    if (value.isString()) return centsFromText(value.text());
    if (value.type() == platform::Value::Type::Integer) {
        const long long n = value.integerValue();
        if (n > kMaxCents / 100 || n < -kMaxCents / 100) return std::nullopt;
        return static_cast<Cents>(n) * 100;
    }
    if (value.type() == platform::Value::Type::Double) {
        // Through its shortest decimal text, so 12.345 reads as written.
        return centsFromText(value.stringValue());
    }
    return std::nullopt;
}

std::string fixedText(Cents cents) {
    // The sign is kept apart because -5 / 100 is 0 and would lose it; -5 gives "-0.05".
    const bool negative = cents < 0;
    const Cents magnitude = negative ? -cents : cents;
    std::string fraction = std::to_string(magnitude % 100);
    if (fraction.size() < 2) fraction.insert(0, "0");
    return (negative ? "-" : "") + std::to_string(magnitude / 100) + "." + fraction;
}

std::string shortText(Cents cents) {
    // The point stops the stripping of zeros: 1000 goes from "10.00" to "10." and then "10", not
    // "1".
    std::string text = fixedText(cents);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text == "-0" ? "0" : text;
}

std::string yuanText(Cents cents) { return "￥ " + fixedText(cents); }

}  // namespace WalletMoney
