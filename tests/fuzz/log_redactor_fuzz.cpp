// The log redactor: around any text, a registered secret in every form the
// program writes, and an identity number standing free of other digits, never
// come out; a value of a secret key in form, JSON or "key: value" form does
// not either. Input: before \x01 after \x01 secret; the first byte of the
// secret picks the form.
#include <string>

#include "platform/log/redactor.h"
#include "platform/text/percent_escape.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

std::size_t count(std::string_view text, std::string_view needle) {
    std::size_t n = 0;
    for (std::size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto p = fuzz::parts(data, size, 3);
    std::string before(p[0]), after(p[1]);
    if (p[2].empty()) return 0;
    const unsigned form = static_cast<unsigned char>(p[2][0]);
    std::string secret;  // letters and digits, so every form of it is known
    for (char c : p[2].substr(1))
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c)) secret += c;

    platform::Redactor redactor;
    // A registered secret, plainly or percent-encoded (digits and letters are
    // never escaped, so its text is the same in every form).
    if (secret.size() >= 4) {
        redactor.registerSecret(secret);
        const std::string text = before + secret + after;
        FUZZ_CHECK(count(redactor.redact(text), secret) < count(text, secret));
    }

    // An identity number with no digit next to it.
    const std::string id = "11010519491231002" + std::string(1, "0123456789X"[form % 11]);
    if (!before.empty() && isDigit(before.back())) before.back() = ' ';
    // After a final X, a letter or digit would make it part of a word.
    auto alnum = [](char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!after.empty() && (isDigit(after.front()) || (id.back() == 'X' ? alnum(after.front()) : after.front() == 'X' || after.front() == 'x')))
        after.front() = ' ';
    {
        const std::string text = before + id + after;
        const std::string out = redactor.redact(text);
        FUZZ_CHECK(count(out, id) < count(text, id));
    }

    // The value of a secret key, after a break that ends any key before it
    // (a value of JSON null stays, by design).
    if (secret.size() >= 4 && secret != "null") {
        static const char* const kForms[] = {"password=%s&", "\"userToken\":\"%s\"", "smsCode: %s ",
                                             "%%22token%%22%%3A%%22%s%%22", "idCard = %s;"};
        std::string pattern = kForms[form % 5];
        std::string written;
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            if (pattern[i] == '%' && pattern[i + 1] == 's') written += secret, ++i;
            else if (pattern[i] == '%' && pattern[i + 1] == '%') written += '%', ++i;
            else written += pattern[i];
        }
        platform::Redactor keysOnly;
        const std::string text = before + "\n" + written + after;
        FUZZ_CHECK(count(keysOnly.redact(text), secret) < count(text, secret));
    }
    return 0;
}
