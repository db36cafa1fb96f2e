/*
 * Converts between UTF-8 and UTF-16 and lets callers address UTF-8 text by UTF-16 position. The
 * strict decoder decodeAt underlies every function that reads UTF-8; next wraps it for the
 * counting loops, turning a failure into one U+FFFD and a single-byte step. The substring
 * functions first map UTF-16 positions to byte offsets, then copy those bytes through
 * copySanitized. No position is cached, so each call scans from the start of the text and costs
 * time in proportion to its length.
 */
#include "platform/text/utf16.h"

#include <cstdint>
#include <cstring>

namespace platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Reads one well-formed sequence at text[pos]; returns its byte length, or 0
// when the byte there does not start one (overlong forms, surrogates and
// values past U+10FFFF are ill-formed).
size_t decodeAt(std::string_view text, size_t pos, char32_t& cp) {
    const auto byte = [&](size_t i) { return static_cast<std::uint8_t>(text[i]); };
    // Reads without a bounds check, so the caller must pass pos below text.size(); the loops here
    // all test that first.
    const std::uint8_t b0 = byte(pos);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    size_t len;
    char32_t value;
    char32_t minimum;
    // The lead byte's high bits give the length and its low bits the start of the value; each
    // continuation byte then adds six bits. E2 82 AC starts with 2, becomes 0x82, then 0x20AC. A
    // stray continuation byte matches no pattern and yields 0.
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, value = b0 & 0x1F, minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, value = b0 & 0x0F, minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, value = b0 & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is ill-formed, and this test keeps the loop below
    // inside the buffer.
    if (pos + len > text.size()) return 0;
    for (size_t i = 1; i < len; ++i) {
        const std::uint8_t b = byte(pos + i);
        if ((b & 0xC0) != 0x80) return 0;
        value = (value << 6) | (b & 0x3F);
    }
    // The minimum catches overlong forms, which the bit patterns alone let through: C0 80 decodes
    // to 0, below 0x80, and is refused.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    cp = value;
    return len;
}

// Decodes one code point, ill-formed bytes reading as U+FFFD; returns the
// number of bytes consumed (at least 1).
size_t next(std::string_view text, size_t pos, char32_t& cp) {
    const size_t len = decodeAt(text, pos, cp);
    if (len == 0) {
        // Stepping one byte, not the length the lead byte announced, lets decoding resume at the
        // next good character. A text ending in the cut-off pair E2 82 reads as two U+FFFD.
        cp = kReplacement;
        return 1;
    }
    return len;
}

size_t unitsOf(char32_t cp) { return cp >= 0x10000 ? 2 : 1; }

// Expects a code point that is not a surrogate, since nothing is checked here; callers replace
// lone surrogates beforehand. U+FFFD comes out as EF BF BD.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Copies the bytes [from, to), replacing ill-formed bytes.
std::string copySanitized(std::string_view text, size_t from, size_t to) {
    std::string out;
    // A first estimate: each ill-formed byte grows to the three bytes of U+FFFD, so the string may
    // still have to enlarge.
    out.reserve(to - from);
    size_t pos = from;
    while (pos < to) {
        char32_t cp;
        // Decoding looks at the whole text, not just up to `to`, so `to` must lie on a sequence
        // boundary or the copy would run past it. Offsets from utf8OffsetOfUtf16Index and
        // text.size() meet this.
        const size_t len = decodeAt(text, pos, cp);
        if (len == 0) {
            appendUtf8(out, kReplacement);
            ++pos;
        } else {
            out.append(text.data() + pos, len);
            pos += len;
        }
    }
    return out;
}

}  // namespace

size_t utf16Length(std::string_view text) {
    size_t units = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        char32_t cp;
        pos += next(text, pos, cp);
        units += unitsOf(cp);
    }
    return units;
}

size_t utf8OffsetOfUtf16Index(std::string_view text, size_t index) {
    size_t units = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        char32_t cp;
        const size_t len = next(text, pos, cp);
        units += unitsOf(cp);
        // With "a", U+1F600, "b", the total after the emoji is 3, so indices 1 and 2 both return
        // byte 1, while index 3 returns byte 5.
        if (units > index) return pos;  // index is this character or its second half
        pos += len;
    }
    return text.size();
}

std::string utf16Substring(std::string_view text, size_t location, size_t length) {
    const size_t begin = utf8OffsetOfUtf16Index(text, location);
    // Location plus length could wrap round for a huge length; the sum is capped at the largest
    // size_t instead, which the lookup then clamps to the end of the text.
    const size_t endIndex = length > kNotFound - location ? kNotFound : location + length;
    const size_t end = utf8OffsetOfUtf16Index(text, endIndex);
    if (end <= begin) return {};
    return copySanitized(text, begin, end);
}

std::string substringFromIndex(std::string_view text, size_t index) {
    return copySanitized(text, utf8OffsetOfUtf16Index(text, index), text.size());
}

std::string substringToIndex(std::string_view text, size_t index) {
    return copySanitized(text, 0, utf8OffsetOfUtf16Index(text, index));
}

char16_t characterAt(std::string_view text, size_t index) {
    size_t units = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        char32_t cp;
        pos += next(text, pos, cp);
        if (cp >= 0x10000) {
            const char32_t v = cp - 0x10000;
            if (index == units) return static_cast<char16_t>(0xD800 + (v >> 10));
            // Unlike the range functions, a single index can land on the second half of a pair and
            // gets the low surrogate.
            if (index == units + 1) return static_cast<char16_t>(0xDC00 + (v & 0x3FF));
            units += 2;
        } else {
            if (index == units) return static_cast<char16_t>(cp);
            units += 1;
        }
    }
    return 0;
}

std::u16string utf8ToUtf16(std::string_view text) {
    std::u16string out;
    // Enough for any input: one to three bytes give one unit, four bytes give two, and an
    // ill-formed byte gives one.
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        char32_t cp;
        pos += next(text, pos, cp);
        if (cp >= 0x10000) {
            // The 20 bits left after subtracting 0x10000 are split ten and ten. U+1F600 leaves
            // 0xF600, giving D83D and DE00.
            const char32_t v = cp - 0x10000;
            out += static_cast<char16_t>(0xD800 + (v >> 10));
            out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        // A high surrogate counts as paired only if a low one follows directly; otherwise it falls
        // to the next branch, as does a low one on its own.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            // Skips the low half just consumed, which would otherwise be read again as unpaired.
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

bool isValidUtf8(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
        // Runs of ASCII, eight bytes at a time.
        while (pos + 8 <= text.size()) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + pos, sizeof word);
            // The mask picks the top bit of each byte, set in every non-ASCII byte, so byte order
            // does not matter. memcpy allows the read at any alignment.
            if (word & 0x8080808080808080ull) break;
            pos += 8;
        }
        if (pos >= text.size()) break;
        // Walks the ASCII bytes before the non-ASCII one that stopped the fast loop, or a tail
        // shorter than eight bytes.
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
            continue;
        }
        char32_t cp;
        const size_t len = decodeAt(text, pos, cp);
        if (len == 0) return false;
        pos += len;
    }
    return true;
}

std::string sanitizeUtf8(std::string_view text) { return copySanitized(text, 0, text.size()); }

}  // namespace platform
