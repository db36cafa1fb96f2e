/*
 * Checks two ways of percent-escaping and two ways of decoding. escapeAddress leaves URL
 * punctuation and "%" as they are, so it suits a whole address, while escapeFormValue keeps only
 * letters, digits, "-", "." and "_". The first test runs a table and then each single byte value
 * through them; the second compares percentDecode with formDecode, which also turns "+" into a
 * space.
 */
#include "platform/text/percent_escape.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// The input is a std::string because one case contains a zero byte, which would end a C string
// early.
struct EscapeCase {
    std::string input;
    const char* address;
    const char* form;
};

TEST(PercentEscape, BothFormsOnATable) {
    const EscapeCase cases[] = {
        {"", "", ""},
        {"AZaz09-._", "AZaz09-._", "AZaz09-._"},
        {"~", "~", "%7E"},
        {"a b", "a%20b", "a%20b"},
        {"!*'();:@&=+$,/?#[]", "!*'();:@&=+$,/?#[]", "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%23%5B%5D"},
        {"%", "%", "%25"},
        {"%E4%B8%AD", "%E4%B8%AD", "%25E4%25B8%25AD"},
        {"\"<>\\^`{|}", "%22%3C%3E%5C%5E%60%7B%7C%7D", "%22%3C%3E%5C%5E%60%7B%7C%7D"},
        {"中", "%E4%B8%AD", "%E4%B8%AD"},
        {"😀", "%F0%9F%98%80", "%F0%9F%98%80"},
        {std::string("\x00\x01\n\x1F\x7F", 5), "%00%01%0A%1F%7F", "%00%01%0A%1F%7F"},
        {"http://h.example:8035/qnmp/a.html?name=张 三&x=1#top",
         "http://h.example:8035/qnmp/a.html?name=%E5%BC%A0%20%E4%B8%89&x=1#top",
         "http%3A%2F%2Fh.example%3A8035%2Fqnmp%2Fa.html%3Fname%3D%E5%BC%A0%20%E4%B8%89%26x%3D1%23top"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(escapeAddress(c.input), c.address) << c.input;
        EXPECT_EQ(escapeFormValue(c.input), c.form) << c.input;
        // Only the form value is decoded back. The address form keeps "%", so "%E4%B8%AD" would
        // decode to "中" and not to the input.
        EXPECT_EQ(percentDecode(c.form), c.input) << c.input;
    }
    // Every byte outside the kept sets is escaped; the two sets differ only in punctuation.
    for (int b = 0; b < 256; ++b) {
        // From 128 up, one byte alone is not valid UTF-8, so this also demands that escaping works
        // byte by byte.
        const std::string one(1, static_cast<char>(b));
        const bool alnum = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9');
        const bool formKeeps = alnum || b == '-' || b == '.' || b == '_';
        EXPECT_EQ(escapeFormValue(one) == one, formKeeps) << b;
        // Checked in one direction only, since escapeAddress keeps more than this set, for example
        // "~" and "/".
        if (formKeeps) {
            EXPECT_EQ(escapeAddress(one), one) << b;
        }
        EXPECT_EQ(percentDecode(escapeFormValue(one)), one) << b;
    }
}

TEST(PercentEscape, DecodingVariants) {
    struct Case {
        const char* input;
        const char* decoded;
        const char* formDecoded;
    };
    // A "%" without two hex digits after it stays as it is. In "%%41" the first "%" is kept and
    // "%41" becomes "A", giving "%A". An escaped plus stays a plus even in formDecode.
    const Case cases[] = {
        {"a+b%20c", "a+b c", "a b c"},
        {"%e4%b8%ad", "中", "中"},
        {"%2B", "+", "+"},
        {"100%", "100%", "100%"},
        {"%4", "%4", "%4"},
        {"%zz1", "%zz1", "%zz1"},
        {"%%41", "%A", "%A"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(percentDecode(c.input), c.decoded) << c.input;
        EXPECT_EQ(formDecode(c.input), c.formDecoded) << c.input;
    }
}

}  // namespace
}  // namespace platform
