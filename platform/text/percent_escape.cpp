/*
 * Escapes and decodes text one byte at a time. The two escapers share one loop and differ only in
 * the test for bytes to keep; the two decoders share another and differ only in how they treat
 * "+".
 */
#include "platform/text/percent_escape.h"

#include <cstdint>

namespace platform {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

template <typename Keep>
std::string escape(std::string_view text, Keep keep) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Unsigned, because a negative char would index outside kHex. The two bytes C3 A9 of "é"
        // give "%C3%A9".
        const auto b = static_cast<std::uint8_t>(c);
        if (keep(b)) {
            out += c;
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0x0F];
        }
    }
    return out;
}

bool isAlnum(std::uint8_t b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9'); }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string decode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Both digits must lie within the text, so "%4" at the end is copied as it stands.
        if (c == '%' && i + 2 < text.size()) {
            const int hi = hexValue(text[i + 1]);
            const int lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>((hi << 4) | lo);
                // Skips the digits, and the loop skips the "%". Decoded bytes are not scanned
                // again: "%2541" gives "%41", not "A".
                i += 2;
                continue;
            }
        }
        // Only a literal "+" gets here, so "%2B" stays a plus sign even in form decoding.
        out += (plusIsSpace && c == '+') ? ' ' : c;
    }
    return out;
}

}  // namespace

std::string escapeAddress(std::string_view text) {
    return escape(text, [](std::uint8_t b) {
        // Keeps "%", so existing escapes are not escaped twice; a literal "%" therefore passes
        // through as well.
        if (b <= 0x20 || b >= 0x7F) return false;
        switch (b) {
            case '"': case '<': case '>': case '\\': case '^': case '`': case '{': case '|': case '}':
                return false;
            default:
                return true;
        }
    });
}

std::string escapeFormValue(std::string_view text) {
    return escape(text, [](std::uint8_t b) { return isAlnum(b) || b == '-' || b == '.' || b == '_'; });
}

std::string percentDecode(std::string_view text) { return decode(text, false); }

std::string formDecode(std::string_view text) { return decode(text, true); }

}  // namespace platform
