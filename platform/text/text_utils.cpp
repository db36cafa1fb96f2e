/*
 * Small helpers for UTF-8 text that return new strings. Most work on bytes, which is sound for
 * whole UTF-8 characters because one character's bytes cannot match in the middle of another.
 * Trimming decodes characters to recognize white space beyond ASCII, and toLowerUnicode hands
 * non-ASCII text to ICU.
 */
#include "platform/text/text_utils.h"

#include <cstdint>

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace platform {
namespace {

bool isSpace(char32_t cp) {
    return cp == ' ' || (cp >= 0x09 && cp <= 0x0D) || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
           cp == 0x3000;
}

// The byte length of the character at pos (1 for a byte that starts no
// well-formed sequence), and whether it is white space.
size_t characterAt(std::string_view t, size_t pos, bool& space) {
    const auto b = [&](size_t i) { return static_cast<std::uint8_t>(t[i]); };
    const std::uint8_t b0 = b(pos);
    space = false;
    size_t len = 1;
    char32_t cp = b0;
    // The lead byte gives the length and the top bits. For E3 80 80, cp goes from 3 to C0 to 3000,
    // the ideographic space.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2, cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3, cp = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4, cp = b0 & 0x07;
    } else if (b0 >= 0x80) {
        // A stray byte counts as one non-space character, so a lone A0 is not taken for a no-break
        // space.
        return 1;
    }
    if (pos + len > t.size()) return 1;
    for (size_t i = 1; i < len; ++i) {
        if ((b(pos + i) & 0xC0) != 0x80) return 1;
        cp = (cp << 6) | (b(pos + i) & 0x3F);
    }
    space = isSpace(cp);
    return len;
}

}  // namespace

std::string trimWhitespace(std::string_view text) {
    // Starting at the end marks that no visible character was found yet; text that is empty or all
    // white space keeps begin >= end.
    size_t begin = text.size();
    size_t end = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        bool space;
        const size_t len = characterAt(text, pos, space);
        if (!space) {
            if (begin == text.size()) begin = pos;
            // Moves with each visible character, so inner spaces stay: " a b " ends with begin 1
            // and end 4, giving "a b".
            end = pos + len;
        }
        pos += len;
    }
    if (begin >= end) return {};
    return std::string(text.substr(begin, end - begin));
}

bool hasPrefix(std::string_view text, std::string_view prefix) {
    // An empty prefix gives false, where starts_with alone would say true; hasSuffix follows the
    // same rule.
    return !prefix.empty() && text.starts_with(prefix);
}

bool hasSuffix(std::string_view text, std::string_view suffix) {
    return !suffix.empty() && text.ends_with(suffix);
}

std::vector<std::string> split(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    // An empty separator would be found at start again and again, and the loop would not end.
    if (separator.empty()) {
        pieces.emplace_back(text);
        return pieces;
    }
    size_t start = 0;
    while (true) {
        const size_t found = text.find(separator, start);
        if (found == std::string_view::npos) {
            // The rest is added even when empty, so n separators give n + 1 pieces: "a,,b" gives
            // "a", "", "b", and empty text gives one empty piece.
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, found - start));
        start = found + separator.size();
    }
}

std::string formatWithObjects(std::string_view format, std::initializer_list<std::string_view> arguments) {
    std::string out;
    auto next = arguments.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && (format[i + 1] == '@' || format[i + 1] == '%')) {
            // "%%" uses up no argument. "%@ of %@" with only "3" gives "3 of (null)"; surplus
            // arguments are ignored, and inserted text is not scanned for "%@".
            if (format[i + 1] == '%') out += '%';
            else if (next != arguments.end()) out.append(*next++);
            else out.append("(null)");
            ++i;
            continue;
        }
        out += format[i];
    }
    return out;
}

std::string replaceAll(std::string_view text, std::string_view target, std::string_view replacement) {
    if (target.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t start = 0;
    while (true) {
        const size_t found = text.find(target, start);
        if (found == std::string_view::npos) break;
        out.append(text.substr(start, found - start));
        out.append(replacement);
        // Continues behind the match in the source, so replacements are not searched: "aa" to "b"
        // turns "aaa" into "ba", and replacing "a" by "aa" still ends.
        start = found + target.size();
    }
    out.append(text.substr(start));
    return out;
}

std::string toLowerAscii(std::string_view text) {
    std::string out(text);
    for (auto& c : out) {
        // Bytes of non-ASCII characters fall outside this range and stay intact.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string toUpperAscii(std::string_view text) {
    std::string out(text);
    for (auto& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

std::string toLowerUnicode(std::string_view text) {
    bool ascii = true;
    for (unsigned char c : text)
        if (c >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) return toLowerAscii(text);
    // ICU substitutes U+FFFD for ill-formed bytes, so such input does not come back unchanged.
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    if (unicode.isBogus()) return std::string(text);
    std::string out;
    // The root locale keeps the result independent of the user's language: "I" becomes "i" under
    // Turkish settings too. The byte length may change.
    unicode.toLower(icu::Locale::getRoot()).toUTF8String(out);
    return out;
}

}  // namespace platform
