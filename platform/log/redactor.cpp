#include "platform/log/redactor.h"

#include <algorithm>
#include <mutex>
#include <optional>

namespace platform {

const std::vector<std::string_view> Redactor::kSecretKeys = {
    // credentials and session tokens
    "token", "usertoken", "user_token", "accesstoken", "access_token", "refreshtoken", "refresh_token",
    "authorization", "sessionid", "session_id", "secret", "clientsecret", "client_secret",
    // passwords in their many spellings
    "password", "pwd", "passwd", "user_pwd", "userpwd", "mwpassword", "hxuserpasswd", "paypassword",
    "pay_password", "paypwd",
    // identity numbers
    "idcard", "id_card", "idcardno", "idcard_no", "idno", "id_no", "certno", "cert_no", "certnum",
    "cardid", "clinicid",
    // one-time codes
    "code", "smscode", "sms_code", "verifycode", "verify_code", "checkcode", "authcode", "randomcode",
    "random_code", "otp",
};

const std::vector<std::string_view> Redactor::kSecretKeySuffixes = {
    "password", "passwd", "pwd", "token", "secret",
};

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowerCopy(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = lower(c);
    return out;
}

bool isKeyChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAlnum(char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One character as written: plain, %XX, \uXXXX, or a quote behind one or
// more backslashes (as JSON nested in a string writes it).
enum class Form { Plain, Percent, Unicode };

struct Unit {
    char c;
    std::size_t length;
    Form form;
    int backslashes;  // in front of a quote
};

Unit unitAt(std::string_view s, std::size_t i) {
    char c = s[i];
    if (c == '%' && i + 2 < s.size()) {
        int hi = hexValue(s[i + 1]), lo = hexValue(s[i + 2]);
        if (hi >= 0 && lo >= 0) return {static_cast<char>(hi * 16 + lo), 3, Form::Percent, 0};
    }
    if (c == '\\') {
        std::size_t k = i;
        while (k < s.size() && s[k] == '\\') ++k;
        if (k < s.size() && (s[k] == '"' || s[k] == '\''))
            return {s[k], k - i + 1, Form::Plain, static_cast<int>(k - i)};
        if (i + 5 < s.size() && s[i + 1] == 'u') {
            int value = 0;
            bool ok = true;
            for (std::size_t d = 2; d < 6; ++d) {
                int h = hexValue(s[i + d]);
                if (h < 0) ok = false;
                value = value * 16 + std::max(h, 0);
            }
            if (ok && value < 0x80) return {static_cast<char>(value), 6, Form::Unicode, 0};
        }
    }
    return {c, 1, Form::Plain, 0};
}

bool isQuote(const Unit& u) { return u.c == '"' || u.c == '\''; }

bool endsUnquotedValue(const Unit& u) {
    switch (u.c) {
    case '&': case ',': case ';': case '}': case ']': case '"': case '\'':
    case ' ': case '\t': case '\r': case '\n':
        return true;
    default:
        return false;
    }
}

// Whether quote u closes a value opened by quote open. A plainly quoted
// value (no backslashes) closes at a quote behind an even number of
// backslashes (those escape each other); a value quoted as \" closes at
// exactly \" again, \\\" being a quote escaped inside it.
bool closes(const Unit& open, const Unit& u) {
    if (u.c != open.c || u.form != open.form) return false;
    if (open.backslashes == 0) return u.backslashes % 2 == 0;
    return u.backslashes == open.backslashes;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

struct Span {
    std::size_t begin;
    std::size_t end;
    bool bare = false;  // written without quotes or tags around it
};

// Blanks between a key, its separator and its value. A line break is not
// one: a key at the end of a line has no value, so the line after it is read
// for keys of its own.
std::size_t skipBlanks(std::string_view s, std::size_t k) {
    while (k < s.size()) {
        Unit u = unitAt(s, k);
        if (u.c != ' ' && u.c != '\t') break;
        k += u.length;
    }
    return k;
}

std::size_t unquotedEnd(std::string_view s, std::size_t k) {
    while (k < s.size()) {
        Unit u = unitAt(s, k);
        if (endsUnquotedValue(u)) break;
        k += u.length;
    }
    return k;
}

// The value after a secret key ending at k, if the key is followed by a
// separator and a value.
std::optional<Span> valueAfterKey(std::string_view s, std::size_t keyBegin, std::size_t k, bool authorization) {
    if (keyBegin > 0 && s[keyBegin - 1] == '<' && k < s.size() && s[k] == '>') {  // <password>value</password>
        std::size_t end = s.find('<', k + 1);
        if (end == std::string_view::npos) end = s.size();
        if (end == k + 1) return std::nullopt;
        return Span{k + 1, end};
    }
    if (k < s.size() && isQuote(unitAt(s, k))) k += unitAt(s, k).length;  // the key's closing quote
    if (k < s.size() && s[k] == ']') ++k;  // user[password]=...
    k = skipBlanks(s, k);
    if (k >= s.size()) return std::nullopt;
    Unit sep = unitAt(s, k);
    if (sep.c != '=' && sep.c != ':') return std::nullopt;
    k += sep.length;
    if (k < s.size()) {
        Unit next = unitAt(s, k);
        if (sep.c == ':' && next.c == ':') return std::nullopt;  // a scope, as in Token::parse
        if ((sep.c == ':' && next.c == '=') || (sep.c == '=' && (next.c == '=' || next.c == '>'))) k += next.length;  // := == =>
    }
    k = skipBlanks(s, k);
    if (k >= s.size()) return std::nullopt;

    Unit first = unitAt(s, k);
    if (isQuote(first)) {
        std::size_t begin = k + first.length;
        std::size_t m = begin;
        while (m < s.size()) {
            Unit u = unitAt(s, m);
            if (isQuote(u) && closes(first, u)) {
                // Backslashes beyond the delimiter's own belong to the value.
                std::size_t end = m + static_cast<std::size_t>(u.backslashes - first.backslashes);
                if (end == begin) return std::nullopt;
                return Span{begin, end};
            }
            m += u.length;
        }
        return Span{begin, s.size()};  // unclosed: hide to the end
    }
    if (first.c == '{' || first.c == '[') return std::nullopt;
    std::size_t end = unquotedEnd(s, k);
    if (end == k || s.substr(k, end - k) == "null") return std::nullopt;
    if (authorization) {
        std::string_view word = s.substr(k, end - k);
        if ((equalsIgnoringCase(word, "bearer") || equalsIgnoringCase(word, "basic") || equalsIgnoringCase(word, "token")) &&
            end < s.size() && s[end] == ' ') {
            std::size_t credential = end;
            while (credential < s.size() && s[credential] == ' ') ++credential;
            std::size_t credentialEnd = unquotedEnd(s, credential);
            if (credentialEnd > credential) return Span{credential, credentialEnd, true};
        }
    }
    return Span{k, end, true};
}

// "authorization", "Authorization", "headers.authorization": its value may
// start with a scheme word.
bool isAuthorizationKey(std::string_view key) {
    std::size_t dot = key.rfind('.');
    return equalsIgnoringCase(dot == std::string_view::npos ? key : key.substr(dot + 1), "authorization");
}

// Every occurrence of the needles (longest first, so a secret containing
// another is masked whole) replaced by `mask`, in one pass over the text:
// occurrences are marked first and the result is written once, so a long
// text with many occurrences costs no more than its length times the needles.
std::string maskOccurrences(std::string_view text, const std::vector<std::string>& needles, std::string_view mask) {
    enum : unsigned char { Kept, MaskStart, Masked };
    std::vector<unsigned char> marks;
    for (const std::string& needle : needles) {
        for (std::size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + 1)) {
            if (marks.empty()) marks.assign(text.size(), Kept);
            // A part of the text that a longer needle already covers stays one mask.
            if (std::any_of(marks.begin() + static_cast<std::ptrdiff_t>(at),
                            marks.begin() + static_cast<std::ptrdiff_t>(at + needle.size()),
                            [](unsigned char m) { return m != Kept; }))
                continue;
            marks[at] = MaskStart;
            std::fill(marks.begin() + static_cast<std::ptrdiff_t>(at + 1),
                      marks.begin() + static_cast<std::ptrdiff_t>(at + needle.size()), Masked);
            at += needle.size() - 1;
        }
    }
    if (marks.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (marks[i] == MaskStart) out.append(mask);
        else if (marks[i] == Kept) out.push_back(text[i]);
    }
    return out;
}

// How many leading digits of the digit run starting at `run` are the hex
// digits of an escape written just before it (%XX or \uXXXX): "%21" and
// then an identity number is "!" and the number, or the number with "21"
// in front; both readings are checked.
std::size_t escapeDigitsBefore(std::string_view s, std::size_t run) {
    auto hexRun = [&](std::size_t from, std::size_t count) {
        if (from + count > s.size()) return false;
        for (std::size_t k = from; k < from + count; ++k)
            if (hexValue(s[k]) < 0) return false;
        return true;
    };
    for (std::size_t back = 1; back <= 5 && back <= run; ++back) {
        std::size_t e = run - back;
        if (s[e] == '%' && back <= 2 && hexRun(e + 1, 2)) return 3 - back;
        if (s[e] == '\\' && e + 1 < run && s[e + 1] == 'u' && back >= 2 && hexRun(e + 2, 4)) return 6 - back;
    }
    return 0;
}

std::string percentEncoded(std::string_view s, bool upperHex, bool plusForSpace) {
    const char* digits = upperHex ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    for (char c : s) {
        auto u = static_cast<unsigned char>(c);
        if (isAlnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(c);
        } else if (c == ' ' && plusForSpace) {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(digits[u >> 4]);
            out.push_back(digits[u & 15]);
        }
    }
    return out;
}

std::string jsonEscaped(std::string_view s, bool escapeSlash) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (char c : s) {
        auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '/':
            if (escapeSlash) out += "\\/";
            else out += '/';
            break;
        default:
            if (u < 0x20) {
                out += "\\u00";
                out.push_back(hex[u >> 4]);
                out.push_back(hex[u & 15]);
            } else {
                out.push_back(c);
            }
        }
    }
    return out;
}

}  // namespace

Redactor& Redactor::shared() {
    static Redactor* instance = new Redactor();  // never destroyed: logging may run during exit
    return *instance;
}

Redactor::Redactor() {
    for (std::string_view key : kSecretKeys) keys_.emplace(key);
}

void Redactor::addSecretKey(std::string_view name) {
    if (name.empty()) return;
    std::unique_lock lock(mutex_);
    keys_.insert(lowerCopy(name));
}

void Redactor::registerSecret(std::string_view value) {
    if (value.size() < 4) return;
    std::vector<std::string> forms = {std::string(value)};
    for (std::string form : {percentEncoded(value, true, false), percentEncoded(value, false, false),
                             percentEncoded(value, true, true), percentEncoded(value, false, true),
                             jsonEscaped(value, false), jsonEscaped(value, true)})
        if (std::find(forms.begin(), forms.end(), form) == forms.end()) forms.push_back(std::move(form));
    std::unique_lock lock(mutex_);
    secrets_[std::string(value)] = std::move(forms);
    rebuildNeedles();
}

void Redactor::unregisterSecret(std::string_view value) {
    std::unique_lock lock(mutex_);
    auto it = secrets_.find(value);
    if (it == secrets_.end()) return;
    secrets_.erase(it);
    rebuildNeedles();
}

void Redactor::clearSecrets() {
    std::unique_lock lock(mutex_);
    secrets_.clear();
    needles_.clear();
}

void Redactor::rebuildNeedles() {
    needles_.clear();
    for (const auto& [value, forms] : secrets_) needles_.insert(needles_.end(), forms.begin(), forms.end());
    // Longest first, so a secret containing another is masked whole.
    std::sort(needles_.begin(), needles_.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    needles_.erase(std::unique(needles_.begin(), needles_.end()), needles_.end());
}

bool Redactor::isSecretKey(std::string_view key) const {
    std::size_t dot = key.rfind('.');
    if (dot != std::string_view::npos) key = key.substr(dot + 1);
    if (key.empty() || key.size() > 64) return false;  // no secret key is that long; spares long words a copy
    std::string name = lowerCopy(key);
    if (keys_.count(name)) return true;
    for (std::string_view suffix : kSecretKeySuffixes)
        if (name.size() > suffix.size() && name.ends_with(suffix)) return true;
    return false;
}

std::string Redactor::redact(std::string_view input) const {
    std::shared_lock lock(mutex_);

    // 1. Registered values.
    const std::string text = maskOccurrences(input, needles_, kMask);

    // 2. Values of secret keys.
    std::string keyed;
    keyed.reserve(text.size());
    std::string_view s = text;
    std::size_t i = 0;
    while (i < s.size()) {
        Unit u = unitAt(s, i);
        if (u.length == 1 && isKeyChar(s[i])) {
            std::size_t j = i;
            while (j < s.size() && isKeyChar(s[j])) ++j;
            std::string_view key = s.substr(i, j - i);
            if (isSecretKey(key)) {
                if (auto value = valueAfterKey(s, i, j, isAuthorizationKey(key))) {
                    // A bare value that is itself a secret key with a value of
                    // its own ("secret: idCard = 1234") may be either: both
                    // are hidden, and so on down such a chain.
                    while (value->bare) {
                        std::size_t m = value->begin;
                        while (m < value->end && isKeyChar(s[m])) ++m;
                        const std::string_view inner = s.substr(value->begin, m - value->begin);
                        if (m != value->end || !isSecretKey(inner)) break;
                        auto innerValue = valueAfterKey(s, value->begin, m, isAuthorizationKey(inner));
                        if (!innerValue) break;
                        keyed.append(s.substr(i, value->begin - i));
                        keyed.append(kMask);
                        i = value->end;
                        value = innerValue;
                    }
                    keyed.append(s.substr(i, value->begin - i));
                    keyed.append(kMask);
                    i = value->end;
                    continue;
                }
            }
            keyed.append(key);
            i = j;
            continue;
        }
        keyed.append(s.substr(i, u.length));
        i += u.length;
    }

    // 3. Identity-card numbers. Digits are never escaped in what the program
    // writes, so runs of plain digits are read in the text as it stands.
    std::string out;
    out.reserve(keyed.size());
    s = keyed;
    i = 0;
    auto isIdentityNumber = [&](std::size_t begin, std::size_t end) {
        std::size_t digits = end - begin;
        bool endsInX = digits == 17 && end < s.size() && (s[end] == 'X' || s[end] == 'x') &&
                       (end + 1 == s.size() || !isAlnum(s[end + 1]));
        return digits == 18 || digits == 15 || endsInX;
    };
    while (i < s.size()) {
        if (!isDigit(s[i])) {
            out.push_back(s[i++]);
            continue;
        }
        std::size_t j = i;
        while (j < s.size() && isDigit(s[j])) ++j;
        std::size_t begin = i;
        if (!isIdentityNumber(begin, j)) {
            std::size_t escaped = escapeDigitsBefore(s, i);
            if (escaped > 0 && escaped < j - i && isIdentityNumber(i + escaped, j)) begin = i + escaped;
        }
        if (begin == i && !isIdentityNumber(i, j)) {
            out.append(s.substr(i, j - i));
            i = j;
            continue;
        }
        out.append(s.substr(i, begin - i));
        out.append(kMask);
        i = (j - begin == 17) ? j + 1 : j;  // 17 digits end in X
    }
    return out;
}

void addSecretKey(std::string_view name) { Redactor::shared().addSecretKey(name); }
void registerSecret(std::string_view value) { Redactor::shared().registerSecret(value); }
void unregisterSecret(std::string_view value) { Redactor::shared().unregisterSecret(value); }
std::string redactSecrets(std::string_view text) { return Redactor::shared().redact(text); }

}  // namespace platform
