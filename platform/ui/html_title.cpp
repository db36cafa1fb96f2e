/*
 * Extracts plain text from HTML by scanning the string once from left to right, without building a
 * tree. htmlText() first drops the tags and marks line breaks, then decodes character references,
 * then collapses blanks; htmlTitle() cuts out the title's content and runs the last two steps on
 * it. References are decoded after the markup has been found, so an encoded "<" ends up as text
 * and is not taken for a tag.
 */
#include "platform/ui/html_title.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

#include "platform/text/utf16.h"

namespace ui {

namespace {

// The bytes of a no-break space (0xC2 0xA0) are not blank here, so a decoded "&nbsp;" survives the
// collapsing of blanks.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// std::tolower is undefined for negative values other than EOF, and UTF-8 bytes are negative where
// char is signed, hence the cast.
char lowerChar(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Position of `needle` (lower case) in `text` from `from`, ignoring case.
size_t findIgnoringCase(const std::string& text, std::string_view needle, size_t from) {
    if (needle.empty() || text.size() < needle.size()) return std::string::npos;
    // Compares in place instead of lowering a copy, so the result is a position in the original
    // text. A `from` too near the end simply finds nothing.
    for (size_t i = from; i + needle.size() <= text.size(); ++i) {
        size_t k = 0;
        while (k < needle.size() && lowerChar(text[i + k]) == needle[k]) ++k;
        if (k == needle.size()) return i;
    }
    return std::string::npos;
}

void appendCodePoint(std::string& out, unsigned long code) {
    // Zero, surrogates and values beyond Unicode's range have no character of their own and become
    // U+FFFD.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
    std::u16string units;
    if (code >= 0x10000) {
        // Splits the code into a surrogate pair. For 0x1F600, v is 0xF600, which gives 0xD83D and
        // 0xDE00.
        unsigned long v = code - 0x10000;
        units += static_cast<char16_t>(0xD800 + (v >> 10));
        units += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    } else {
        units += static_cast<char16_t>(code);
    }
    out += platform::utf16ToUtf8(units);
}

// Character references of a text run: the named ones that titles use and
// every numeric one. Anything else stays as written.
std::string decodeEntities(std::string_view text) {
    static const std::pair<std::string_view, std::string_view> kNamed[] = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", "\xC2\xA0"},
        {"copy", "\xC2\xA9"}, {"reg", "\xC2\xAE"}, {"middot", "\xC2\xB7"}, {"mdash", "\xE2\x80\x94"},
        {"ndash", "\xE2\x80\x93"}, {"hellip", "\xE2\x80\xA6"}, {"laquo", "\xC2\xAB"}, {"raquo", "\xC2\xBB"},
    };
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '&') {
            out += text[i++];
            continue;
        }
        // A reference is at most 12 characters: look for its ";" only that far,
        // so a text of many "&" costs no more than its length.
        size_t semi = text.substr(0, std::min(text.size(), i + 13)).find(';', i + 1);
        if (semi == std::string_view::npos) {
            out += text[i++];
            continue;
        }
        std::string_view name = text.substr(i + 1, semi - i - 1);
        bool done = false;
        // A bare "&#;" does not get in here; it matches no name below either and stays as written.
        if (name.size() > 1 && name[0] == '#') {
            bool hex = name[1] == 'x' || name[1] == 'X';
            std::string_view digits = name.substr(hex ? 2 : 1);
            unsigned long code = 0;
            bool valid = !digits.empty();
            for (char c : digits) {
                int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                        : hex && std::isxdigit(static_cast<unsigned char>(c)) ? lowerChar(c) - 'a' + 10
                                                                              : -1;
                // Testing code before the multiplication keeps it from overflowing, however many
                // digits follow. A value that passes the limit only with its last digit, such as
                // 1114112, still counts as valid and appendCodePoint() turns it into U+FFFD.
                if (d < 0 || code > 0x10FFFF) {
                    valid = false;
                    break;
                }
                code = code * (hex ? 16 : 10) + static_cast<unsigned long>(d);
            }
            if (valid) {
                appendCodePoint(out, code);
                done = true;
            }
        } else {
            for (const auto& [entity, replacement] : kNamed) {
                if (name == entity) {
                    out += replacement;
                    done = true;
                    break;
                }
            }
        }
        if (done) {
            // Continues after the ";", so the replacement is not decoded again: "&amp;lt;" gives
            // "&lt;".
            i = semi + 1;
        } else {
            // Copies only the "&" and goes on right behind it, because the span up to the ";" may
            // hold a real reference: "&x&amp;" gives "&x&".
            out += text[i++];
        }
    }
    return out;
}

bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// Whether a tag (its lower-case name) ends a line.
bool breaksLine(std::string_view name) {
    static const std::string_view kBlocks[] = {"br", "p", "div", "h1", "h2", "h3", "h4", "h5", "h6",
                                               "li", "tr", "table", "ul", "ol"};
    for (auto block : kBlocks)
        if (name == block) return true;
    return false;
}

}  // namespace

std::string htmlText(const std::string& html) {
    // Start after <body ...> when there is one.
    size_t i = 0;
    if (size_t body = findIgnoringCase(html, "<body", 0); body != std::string::npos) {
        size_t end = html.find('>', body);
        if (end != std::string::npos) i = end + 1;
    }
    // Line breaks need a mark of their own, since a newline in the source is an ordinary blank and
    // collapses to a space. The same byte in the source is dropped below so that it does not pass
    // for a mark.
    constexpr char kBreak = '\x01';
    std::string raw;  // text with entities still encoded, kBreak for line breaks
    while (i < html.size()) {
        const char c = html[i];
        if (c != '<') {
            if (c != kBreak) raw += c;
            ++i;
            continue;
        }
        // Comments are skipped before the general tag case because they may contain ">". One that
        // is never closed hides the rest.
        if (html.compare(i, 4, "<!--") == 0) {
            size_t end = html.find("-->", i + 4);
            i = end == std::string::npos ? html.size() : end + 3;
            continue;
        }
        size_t close = html.find('>', i + 1);
        if (close == std::string::npos) break;  // an unfinished tag shows nothing
        size_t n = i + 1;
        const bool closing = n < close && html[n] == '/';
        if (closing) ++n;
        // The name stops at the first character that is not a letter or digit, so "<BR/>" gives
        // "br" and "<!DOCTYPE html>" gives an empty name, which matches nothing below.
        std::string name;
        while (n < close && isNameChar(html[n])) name += lowerChar(html[n++]);
        i = close + 1;
        // The content of these elements is code that may contain "<", so it is jumped over whole.
        // Without an end tag the rest is dropped.
        if (!closing && (name == "script" || name == "style")) {
            // Skip to the matching end tag.
            size_t end = findIgnoringCase(html, name == "script" ? "</script" : "</style", i);
            if (end == std::string::npos) break;
            size_t endClose = html.find('>', end);
            i = endClose == std::string::npos ? html.size() : endClose + 1;
            continue;
        }
        if (name == "body" && closing) break;
        // A block breaks the line where it closes, br wherever it stands.
        if (breaksLine(name) && (name == "br" || closing)) raw += kBreak;
    }
    const std::string decoded = decodeEntities(raw);
    std::string out;
    bool pendingSpace = false;
    bool pendingBreak = false;
    for (char c : decoded) {
        if (c == kBreak) {
            // Breaks and blanks are only noted here and written before the next visible character.
            // Leading and trailing ones therefore vanish, a run of breaks becomes one newline, and
            // a break swallows the blanks around it: "a </p> <p>b" gives "a" and "b" on two lines.
            pendingBreak = !out.empty();
            pendingSpace = false;
            continue;
        }
        if (isBlank(c)) {
            pendingSpace = !out.empty() && !pendingBreak;
            continue;
        }
        if (pendingBreak) out += '\n';
        else if (pendingSpace) out += ' ';
        pendingBreak = pendingSpace = false;
        out += c;
    }
    return out;
}

std::string htmlTitle(const std::string& html) {
    size_t open = 0;
    for (;;) {
        open = findIgnoringCase(html, "<title", open);
        if (open == std::string::npos) return {};
        // The character after the name decides whether this is really a title tag; at the end of
        // the text '\0' stands in and fails the test.
        char next = open + 6 < html.size() ? html[open + 6] : '\0';
        if (next == '>' || isBlank(next) || next == '/') break;
        open += 6;  // "<titlebar>" and the like
    }
    size_t start = html.find('>', open);
    if (start == std::string::npos) return {};
    ++start;
    // Everything up to the end tag is text, so tags inside a title are kept as written. Without an
    // end tag there is no title.
    size_t end = findIgnoringCase(html, "</title", start);
    if (end == std::string::npos) return {};
    std::string decoded = decodeEntities(std::string_view(html).substr(start, end - start));
    std::string out;
    bool pendingSpace = false;
    for (char c : decoded) {
        if (isBlank(c)) {
            pendingSpace = !out.empty();
            continue;
        }
        if (pendingSpace) out += ' ';
        pendingSpace = false;
        out += c;
    }
    return out;
}

}  // namespace ui
