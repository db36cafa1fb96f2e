/*
 * Checks entered text against fixed patterns, decodes backslash escapes and turns date text into
 * times. The pattern checks go to the platform's regex matcher, two of them through a helper that
 * logs the pattern first. Escape decoding wraps the text in quotes and runs it through a small
 * parser over UTF-16 units, so the text goes from UTF-8 to UTF-16 and back. The date calls all end
 * in one formatter call. No state is kept between calls.
 */
#include "app/common/ns_string_ex.h"

#include <string>

#include "platform/date/date_formatter.h"
#include "platform/log/log.h"
#include "platform/text/regular_expression.h"
#include "platform/text/text_utils.h"
#include "platform/text/utf16.h"
#include "platform/text/uuid.h"

namespace {

constexpr std::string_view kEmailPattern = R"([A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,4})";
constexpr std::string_view kTimestampFormat = "yyyy-MM-dd HH:mm:ss";

// Logs the pattern and not the text, so a password being checked does not reach the log from here.
bool matchesLogged(std::string_view text, std::string_view pattern) {
    platform::logDebug("carTest is " + std::string(pattern));
    return platform::matchesRegex(text, pattern);
}

// Gives -1 for a unit that is not a hex digit, so callers test for >= 0 before using the value.
int hexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

bool isOctalDigit(char16_t c) { return c >= u'0' && c <= u'7'; }

// One quoted string of the old text property-list form: it must open at the
// first character and close at the last.
std::optional<std::u16string> parseQuotedString(std::u16string_view in) {
    if (in.empty() || in.front() != u'"') return std::nullopt;
    std::u16string out;
    // Unit 0 is the opening quote checked above, so reading starts after it.
    size_t i = 1;
    while (i < in.size()) {
        char16_t c = in[i++];
        if (c == u'"') {
            if (i != in.size()) return std::nullopt;  // something after the closing quote
            return out;
        }
        if (c != u'\\') {
            out.push_back(c);
            continue;
        }
        if (i == in.size()) return std::nullopt;
        char16_t e = in[i++];
        switch (e) {
            case u'U': {
                unsigned value = 0;
                int digits = 0;
                // Takes at most four digits and stops at the first unit that is not hex: \U4e2d
                // gives 0x4E2D, and \U41 before a space gives 0x41, "A". Surrogates are pushed one
                // unit at a time; two in a row already form a pair in UTF-16.
                for (; digits < 4 && i < in.size() && hexDigit(in[i]) >= 0; ++digits, ++i) {
                    value = value * 16 + static_cast<unsigned>(hexDigit(in[i]));
                }
                if (digits == 0) return std::nullopt;
                out.push_back(static_cast<char16_t>(value));
                break;
            }
            case u'0': case u'1': case u'2': case u'3':
            case u'4': case u'5': case u'6': case u'7': {
                unsigned value = e - u'0';
                // The first digit is already in value, so at most two more are read: \101 gives (1
                // * 8 + 0) * 8 + 1 = 65, "A". The largest, \777, is 511 and fits one unit.
                for (int digits = 1; digits < 3 && i < in.size() && isOctalDigit(in[i]); ++digits, ++i) {
                    value = value * 8 + (in[i] - u'0');
                }
                out.push_back(static_cast<char16_t>(value));
                break;
            }
            case u'a': out.push_back(u'\a'); break;
            case u'b': out.push_back(u'\b'); break;
            case u'f': out.push_back(u'\f'); break;
            case u'n': out.push_back(u'\n'); break;
            case u'r': out.push_back(u'\r'); break;
            case u't': out.push_back(u'\t'); break;
            case u'v': out.push_back(u'\v'); break;
            default: out.push_back(e); break;  // \" \\ and any other character
        }
    }
    return std::nullopt;  // never closed
}

}  // namespace

std::string NSStringEx::stringWithUUID() { return platform::uuidString(); }

bool NSStringEx::isValidateMobile(std::string_view text) {
    return platform::matchesRegex(text, "^0?(17[0-9]|13[0-9]|15[012356789]|18[0123456789]|14[57])[0-9]{8}$");
}

bool NSStringEx::isValidateEmail(std::string_view text) { return platform::matchesRegex(text, kEmailPattern); }

bool NSStringEx::isValidatePassword(std::string_view text) {
    return matchesLogged(text, "^[A-Za-z0-9]{6,16}$");
}

bool NSStringEx::validateCarNo(std::string_view text) {
    return matchesLogged(text, "^[A-Za-z]{1}[A-Za-z_0-9]{5}$");
}

bool NSStringEx::isValidateContent(std::string_view text) {
    // Stops at the first character that is neither a space nor a line feed. A tab or carriage
    // return therefore counts as content, and an empty text gives false.
    for (char c : text) {
        if (c != ' ' && c != '\n') return true;
    }
    return false;
}

std::optional<std::string> NSStringEx::replaceUnicode(std::string_view text) {
    if (!platform::isValidUtf8(text)) return std::nullopt;
    std::string prepared = platform::replaceAll(text, "\\u", "\\U");
    // Without a backslash, an inner quote would end the string early and the parser would reject
    // the rest. A quote that already had one becomes \\", read as a backslash and then a closing
    // quote with text after it, hence nullopt.
    prepared = platform::replaceAll(prepared, "\"", "\\\"");
    auto parsed = parseQuotedString(platform::utf8ToUtf16("\"" + prepared + "\""));
    if (!parsed) return std::nullopt;
    // Matches the four characters \r\n spelled out, not a real line break; they are still there
    // after parsing when the input had its backslashes doubled.
    return platform::replaceAll(platform::utf16ToUtf8(*parsed), "\\r\\n", "\n");
}

std::optional<platform::Bytes> NSStringEx::filterSpecialChar(std::span<const std::uint8_t> data) {
    std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    if (!platform::isValidUtf8(text)) return std::nullopt;
    std::string filtered = platform::replaceAll(text, "\n\n \n", "");
    return platform::Bytes(filtered.begin(), filtered.end());
}

std::optional<platform::TimeInterval> NSStringEx::dateFromString(std::string_view text) {
    return dateFromStringWithFormat(text, kTimestampFormat);
}

std::optional<platform::TimeInterval> NSStringEx::dateFromStringWithFormat(std::string_view text,
                                                                            std::string_view format) {
    return platform::DateFormatter(std::string(format)).date(text);
}

double NSStringEx::timeIntervalSince1970FromString(std::string_view text) {
    auto date = dateFromString(text);
    // Seconds become milliseconds. A time exactly at the epoch also gives 0, so 0 alone does not
    // prove that parsing failed.
    return date ? *date * 1000.0 : 0.0;
}
