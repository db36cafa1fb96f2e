/*
 * Recognises one simple script statement at a time and turns texts and values into the form a
 * script would write or show. parseScriptStatement drives a Reader across the text: a dotted name
 * comes first, then "(", "=" or neither selects a call, an assignment or a read, and literals
 * supply the values. Because a failed read gives nullopt with the cursor back where it was,
 * literal() can try one form after another at the same spot. A missing piece or leftover text
 * turns the whole script into Other, never into a partial result. The two text functions at the
 * end are independent of the Reader and keep no state.
 */
#include "platform/ui/script_syntax.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "platform/text/utf16.h"

namespace ui {

namespace {

using platform::Value;

// The cast matters: char may be signed, and passing a negative value to isalpha is undefined. In
// the "C" locale bytes above 0x7F are no letters, so a name with non-ASCII characters ends at the
// first such byte.
bool isIdentStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$';
}
bool isIdentChar(char c) { return isIdentStart(c) || std::isdigit(static_cast<unsigned char>(c)) != 0; }
// The value 0 to 15, or -1 for anything else; callers use the -1 both to reject a bad escape and
// to find the end of a run of digits.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A cursor over the script text; every reader leaves the position unchanged
// when it fails.
class Reader {
public:
    // Keeps a view, not a copy, so the text must outlive the reader.
    explicit Reader(std::string_view text) : text_(text) {}

    bool atEnd() const { return pos_ >= text_.size(); }
    // The '\0' at the end lets callers test the next character without a bounds check, since it is
    // no quote, digit or identifier character.
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }
    bool consume(char c) {
        // A NUL byte may also stand in the text, so the value of peek() alone does not tell the
        // end; atEnd() keeps the position from passing the size.
        if (peek() != c || atEnd()) return false;
        ++pos_;
        return true;
    }
    void skipBlanks() {
        while (!atEnd() && std::isspace(static_cast<unsigned char>(text_[pos_])) != 0) ++pos_;
    }
    // Blanks and ";" up to the end: true when nothing else is left.
    bool onlyTerminatorsLeft() {
        // Each round takes blanks and one ";", so mixed runs such as "; ;\n" are used up before
        // the end is tested.
        for (;;) {
            skipBlanks();
            if (!consume(';')) break;
        }
        return atEnd();
    }

    std::optional<std::string> identifier() {
        if (!isIdentStart(peek())) return std::nullopt;
        size_t start = pos_;
        while (!atEnd() && isIdentChar(text_[pos_])) ++pos_;
        return std::string(text_.substr(start, pos_ - start));
    }

    // a.b['c'].d  →  "a.b.c.d"
    std::optional<std::string> dottedName() {
        size_t start = pos_;
        auto first = identifier();
        if (!first) return std::nullopt;
        std::string name = *first;
        for (;;) {
            // Blanks after the name belong to it only when "." or "[" follows. For "a = 1" the
            // cursor goes back to just behind "a".
            size_t mark = pos_;
            skipBlanks();
            if (consume('.')) {
                skipBlanks();
                auto part = identifier();
                if (!part) {
                    // A broken tail rejects the whole name: "a." gives nullopt, not "a".
                    pos_ = start;
                    return std::nullopt;
                }
                name += '.' + *part;
            } else if (consume('[')) {
                skipBlanks();
                // Only a quoted key is accepted, so obj[0] and obj[key] fail. The key is joined
                // unchecked, so obj['x.y'] gives the same text as obj.x.y.
                auto key = stringLiteral();
                skipBlanks();
                if (!key || !consume(']')) {
                    pos_ = start;
                    return std::nullopt;
                }
                name += '.' + *key;
            } else {
                pos_ = mark;
                break;
            }
        }
        return name;
    }

    std::optional<std::string> stringLiteral() {
        char quote = peek();
        if (quote != '"' && quote != '\'') return std::nullopt;
        size_t start = pos_++;
        std::u16string units;
        // Goes back to the opening quote, also when an escape was half read; unicodeEscape()
        // relies on this, as it does not restore the position itself.
        auto fail = [&]() -> std::optional<std::string> {
            pos_ = start;
            return std::nullopt;
        };
        while (!atEnd()) {
            char c = text_[pos_];
            if (c == quote) {
                ++pos_;
                return platform::utf16ToUtf8(units);
            }
            if (c == '\n' || c == '\r') return fail();  // a line break cannot stand in a literal
            if (c != '\\') {
                // Copy one UTF-8 sequence as it is.
                size_t end = pos_ + 1;
                while (end < text_.size() && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) ++end;
                units += platform::utf8ToUtf16(text_.substr(pos_, end - pos_));
                pos_ = end;
                continue;
            }
            ++pos_;
            if (atEnd()) return fail();
            char e = text_[pos_++];
            switch (e) {
                case 'n': units += u'\n'; break;
                case 'r': units += u'\r'; break;
                case 't': units += u'\t'; break;
                case 'b': units += u'\b'; break;
                case 'f': units += u'\f'; break;
                case 'v': units += u'\v'; break;
                case '0':
                    // "\0" is a NUL only when no digit follows, so "\01" is rejected as a whole.
                    if (std::isdigit(static_cast<unsigned char>(peek())) != 0) return fail();  // octal
                    units += u'\0';
                    break;
                case '\r':
                    // CR LF counts as one line break; without this the LF would be met next as a
                    // bare line break and fail the literal.
                    consume('\n');  // a line continuation adds nothing
                    break;
                case '\n': break;
                case 'x': {
                    if (pos_ + 2 > text_.size()) return fail();
                    int hi = hexDigit(text_[pos_]), lo = hexDigit(text_[pos_ + 1]);
                    if (hi < 0 || lo < 0) return fail();
                    // For \x41 this is 4 * 16 + 1 = 65, the letter "A".
                    units += static_cast<char16_t>(hi * 16 + lo);
                    pos_ += 2;
                    break;
                }
                case 'u': {
                    auto code = unicodeEscape();
                    if (!code) return fail();
                    if (*code >= 0x10000) {
                        char32_t v = *code - 0x10000;
                        units += static_cast<char16_t>(0xD800 + (v >> 10));
                        units += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
                    } else {
                        units += static_cast<char16_t>(*code);
                    }
                    break;
                }
                default:
                    if (std::isdigit(static_cast<unsigned char>(e)) != 0) return fail();  // octal
                    // Stepping back to the character's first byte lets the copy below take its
                    // whole UTF-8 sequence rather than one byte of it.
                    --pos_;  // any other escaped character stands for itself
                    {
                        size_t end = pos_ + 1;
                        while (end < text_.size() && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) ++end;
                        units += platform::utf8ToUtf16(text_.substr(pos_, end - pos_));
                        pos_ = end;
                    }
            }
        }
        return fail();  // unterminated
    }

    // Whole numbers that fit become integers; a dot, an exponent or a value out of range gives a
    // double. One leading sign is taken, so "-+5" finds no digits and fails.
    std::optional<Value> numberLiteral() {
        size_t start = pos_;
        bool negative = consume('-');
        if (!negative) consume('+');
        if (peek() == '0' && pos_ + 1 < text_.size() && (text_[pos_ + 1] == 'x' || text_[pos_ + 1] == 'X')) {
            pos_ += 2;
            size_t digits = pos_;
            unsigned long long v = 0;
            while (!atEnd() && hexDigit(text_[pos_]) >= 0) {
                v = v * 16 + static_cast<unsigned>(hexDigit(text_[pos_]));
                ++pos_;
            }
            // Fifteen hex digits are 60 bits, which fit a long long with either sign; longer ones
            // are refused rather than wrapped. "0x" without digits and "0xFFg" fail too.
            if (pos_ == digits || pos_ - digits > 15 || isIdentChar(peek())) {
                pos_ = start;
                return std::nullopt;
            }
            long long s = static_cast<long long>(v);
            return Value(negative ? -s : s);
        }
        size_t body = pos_;
        bool integral = true;
        while (std::isdigit(static_cast<unsigned char>(peek())) != 0) ++pos_;
        if (peek() == '.') {
            integral = false;
            ++pos_;
            while (std::isdigit(static_cast<unsigned char>(peek())) != 0) ++pos_;
        }
        // Digits may be missing on one side of the dot (".5", "5.") but not on both: a lone "." or
        // a bare sign is no number.
        if (pos_ == body || (pos_ == body + 1 && text_[body] == '.')) {
            pos_ = start;
            return std::nullopt;
        }
        if (peek() == 'e' || peek() == 'E') {
            size_t mark = pos_++;
            if (!consume('+')) consume('-');
            size_t digits = pos_;
            while (std::isdigit(static_cast<unsigned char>(peek())) != 0) ++pos_;
            if (pos_ == digits) {
                // Without digits the "e" is handed back, and the identifier check below then
                // rejects the text, so "1e" and "1e+" fail.
                pos_ = mark;
            } else {
                integral = false;
            }
        }
        // A number must not run into a name: "12px" is refused instead of read as 12.
        if (isIdentChar(peek())) {
            pos_ = start;
            return std::nullopt;
        }
        std::string text(text_.substr(start, pos_ - start));
        if (integral) {
            // strtoll sets errno on overflow but does not clear it on success, so an old error
            // would otherwise look like one here. 9223372036854775808 overflows and is read as a
            // double below.
            errno = 0;
            char* end = nullptr;
            long long v = std::strtoll(text.c_str(), &end, 10);
            if (errno == 0) return Value(v);
        }
        double d = std::strtod(text.c_str(), nullptr);
        return Value(d);
    }

    std::optional<Value> literal() {
        if (auto s = stringLiteral()) return Value(*s);
        if (auto n = numberLiteral()) return n;
        size_t start = pos_;
        // The word is read to its end before comparing, so "nullable" does not pass as null. Other
        // names, NaN among them, are given back to the caller as no literal.
        if (auto word = identifier()) {
            if (*word == "true") return Value(true);
            if (*word == "false") return Value(false);
            if (*word == "null") return Value::null();
            if (*word == "undefined") return Value();
            pos_ = start;
        }
        return std::nullopt;
    }

private:
    std::optional<char32_t> unicodeEscape() {
        if (consume('{')) {
            char32_t v = 0;
            size_t digits = 0;
            while (!atEnd() && hexDigit(peek()) >= 0) {
                v = v * 16 + static_cast<char32_t>(hexDigit(text_[pos_++]));
                // Checking after each digit keeps v small enough never to overflow 32 bits, and
                // limits it to the last Unicode code point.
                if (++digits > 6 || v > 0x10FFFF) return std::nullopt;
            }
            if (digits == 0 || !consume('}')) return std::nullopt;
            return v;
        }
        // The form without braces takes exactly four digits; a fifth is ordinary text of the
        // literal.
        if (pos_ + 4 > text_.size()) return std::nullopt;
        char32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            int d = hexDigit(text_[pos_ + i]);
            if (d < 0) return std::nullopt;
            v = v * 16 + static_cast<char32_t>(d);
        }
        pos_ += 4;
        return v;
    }

    std::string_view text_;
    size_t pos_ = 0;
};

// The loop also strips repeated prefixes, as in "window.window.f". The dot is part of the match,
// so "window" alone and "windowed.f" stay as they are.
std::string withoutWindowPrefix(std::string name) {
    while (name.starts_with("window.")) name.erase(0, 7);
    return name;
}

}  // namespace

ScriptStatement parseScriptStatement(std::string_view script) {
    // Returned on each failure in place of `result`, so a caller never sees a name or arguments of
    // a script that was only partly understood.
    ScriptStatement other;
    Reader in(script);
    in.skipBlanks();
    auto name = in.dottedName();
    if (!name) return other;

    ScriptStatement result;
    result.name = withoutWindowPrefix(*name);
    in.skipBlanks();
    if (in.consume('(')) {
        result.kind = ScriptStatement::Kind::Call;
        in.skipBlanks();
        if (!in.consume(')')) {
            for (;;) {
                in.skipBlanks();
                auto arg = in.literal();
                // This also rejects a trailing comma: in "f(1,)" the ")" stands where a literal is
                // due.
                if (!arg) return other;
                result.arguments.push_back(std::move(*arg));
                in.skipBlanks();
                if (in.consume(')')) break;
                if (!in.consume(',')) return other;
            }
        }
    } else if (in.consume('=')) {
        if (in.peek() == '=') return other;  // a comparison
        in.skipBlanks();
        auto value = in.literal();
        if (!value) return other;
        result.kind = ScriptStatement::Kind::Assignment;
        result.assigned = std::move(*value);
    } else {
        result.kind = ScriptStatement::Kind::Read;
    }
    // Catches whatever follows an otherwise valid start, such as "f(1); g(2)" or "document.title +
    // 'x'".
    if (!in.onlyTerminatorsLeft()) return other;
    return result;
}

std::string javaScriptStringLiteral(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    std::string valid = platform::sanitizeUtf8(text);
    for (size_t i = 0; i < valid.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(valid[i]);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '/':
                // The slash is escaped only behind "<": "</p>" becomes "<\/p>", while "a/b" is
                // unchanged.
                out += (i > 0 && valid[i - 1] == '<') ? "\\/" : "/";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0x0F];
                } else if (c == 0xE2 && i + 2 < valid.size() && static_cast<unsigned char>(valid[i + 1]) == 0x80 &&
                           (static_cast<unsigned char>(valid[i + 2]) == 0xA8 ||
                            static_cast<unsigned char>(valid[i + 2]) == 0xA9)) {
                    // U+2028 and U+2029 end a line in older engines.
                    out += static_cast<unsigned char>(valid[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
                    // The character has three bytes (E2 80 A8 or A9); the loop's own step skips
                    // the third.
                    i += 2;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
    return out;
}

std::string scriptValueText(const platform::Value& value) {
    switch (value.type()) {
        case Value::Type::Absent:
        case Value::Type::Null:
            return {};
        case Value::Type::Boolean:
            return value.boolValue() ? "true" : "false";
        case Value::Type::Array: {
            std::string out;
            // An empty `out` would not do as the test, since a first item may itself be empty:
            // [null, 1] must give ",1".
            bool first = true;
            for (const Value& item : value.items()) {
                if (!first) out += ',';
                first = false;
                // Nested arrays flatten into the same list: [1, [2, null], 3] gives "1,2,,3".
                out += scriptValueText(item);
            }
            return out;
        }
        case Value::Type::Object:
            return "[object Object]";
        default:
            return value.stringValue();
    }
}

}  // namespace ui
