/*
 * Checks string helpers: a UUID maker, validators, an escape decoder, a blank-line remover and
 * date parsing. Validators run through tables of text and expected answer. Converters are compared
 * with their full result, where an empty optional means refused input, except for the millisecond
 * form, which gives 0. The date test changes the default time zone and puts it back at the end.
 */
#include "app/common/ns_string_ex.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/common/ns_string_valid.h"
#include "platform/date/date_settings.h"
#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "platform/text/regular_expression.h"

namespace {

struct CheckCase {
    std::string text;
    bool valid;
};

}  // namespace

TEST(NSStringEx, StringWithUUIDIsAFreshUpperCaseUuid) {
    const std::string a = NSStringEx::stringWithUUID();
    EXPECT_TRUE(platform::matchesRegex(a, "[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}")) << a;
    // A second call must give another value, so the result is neither constant nor cached.
    EXPECT_NE(a, NSStringEx::stringWithUUID());
}

TEST(NSStringEx, IsValidateMobile) {
    // One leading 0 may precede the 11 digits, two may not. The prefix decides too: 145 and 147
    // pass, 146 and 154 do not.
    const CheckCase cases[] = {
        {"14712345678", true},  {"014712345678", true}, {"14512345678", true},  {"17712345678", true},
        {"15912345678", true},  {"14612345678", false}, {"1471234567", false},  {"15412345678", false},
        {"0014712345678", false}, {"147123456789", false}, {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(NSStringEx::isValidateMobile(c.text), c.valid) << c.text;
}

TEST(NSStringEx, IsValidateEmail) {
    // The last part of the domain passes with 2 or 3 letters and fails with 1 or 5.
    const CheckCase cases[] = {
        {"ann.lee+city@mail.example.cn", true}, {"a_b%c@x-y.org", true}, {"ann@example", false},
        {"ann@example.c", false}, {"ann@example.abcde", false}, {"@example.com", false},
        {"ann example@x.com", false}, {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(NSStringEx::isValidateEmail(c.text), c.valid) << c.text;
}

TEST(NSStringEx, IsValidatePasswordTakesSixToSixteenLettersAndDigits) {
    auto sink = std::make_shared<platform::MemoryLogSink>();
    auto guard = platform::installLogSink(sink);
    // Lengths 6 and 16 pass, 5 and 17 fail, which pins both ends of the range.
    const CheckCase cases[] = {
        {"abc123", true},
        {"Abcdef1234567890", true},
        {"abc12", false},
        {"Abcdef12345678901", false},
        {"abc_123", false},
        {"abc 123", false},
        {"abc123密", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(NSStringEx::isValidatePassword(c.text), c.valid) << c.text;
    EXPECT_TRUE(sink->contains("carTest is ^[A-Za-z0-9]{6,16}$")) << sink->text();
}

TEST(NSStringEx, ValidateCarNoTakesALetterAndFiveMore) {
    auto sink = std::make_shared<platform::MemoryLogSink>();
    auto guard = platform::installLogSink(sink);
    // An underscore may stand among the last five, a hyphen may not. The last case has six
    // characters but starts with none of the accepted letters.
    const CheckCase cases[] = {
        {"A12345", true}, {"ab_c9Z", true}, {"112345", false}, {"A1234", false}, {"A123456", false},
        {"A1234-", false}, {"京A1234", false},
    };
    for (const auto& c : cases) EXPECT_EQ(NSStringEx::validateCarNo(c.text), c.valid) << c.text;
    EXPECT_TRUE(sink->contains("carTest is ^[A-Za-z]{1}[A-Za-z_0-9]{5}$")) << sink->text();
}

TEST(NSStringEx, IsValidateContentIgnoresOnlySpacesAndLineFeeds) {
    // A tab or carriage return alone counts as content.
    const CheckCase cases[] = {
        {"", false}, {"   ", false}, {" \n \n", false}, {"\t", true}, {" \r ", true}, {" a ", true},
        {"\n好\n", true},
    };
    for (const auto& c : cases) EXPECT_EQ(NSStringEx::isValidateContent(c.text), c.valid) << c.text;
}

TEST(NSStringEx, ReplaceUnicodeResolvesEscapes) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // The case with doubled backslashes takes two steps: they first decode to single ones, which
    // leaves \r\n as four literal characters, and these then become one line feed.
    const Case cases[] = {
        {"\\u4f60\\u597d", "你好"},
        {"\\U4F60!", "你!"},
        {"\\u41", "A"},                       // up to four digits
        {"\\u00410", "A0"},                   // and no more
        {"\\ud83d\\ude00", "\xF0\x9F\x98\x80"},  // a surrogate pair joins
        {"say \"hi\"", "say \"hi\""},          // quotes in the text survive
        {"a\\nb\\tc\\\\d", "a\nb\tc\\d"},
        {"\\101\\1022", "AB2"},               // octal, at most three digits
        {"\\q", "q"},
        {"line\\\\r\\\\nnext", "line\nnext"},  // a literal \r\n left over
        {"abc", "abc"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(NSStringEx::replaceUnicode(c.text), c.expected) << c.text;
}

TEST(NSStringEx, ReplaceUnicodeRefusesTextThatIsNoQuotedString) {
    // A backslash right before a quote is refused, though a bare quote passes in the test above.
    for (const char* text : {"abc\\", "\\\"", "a\\\"b", "\\uZZ", "\\U", "\xff\xfe"}) {
        EXPECT_EQ(NSStringEx::replaceUnicode(text), std::nullopt) << text;
    }
}

TEST(NSStringEx, FilterSpecialCharRemovesTheBlankLineRun) {
    auto bytes = [](std::string_view s) { return platform::Bytes(s.begin(), s.end()); };
    // The run is two line feeds, a space and a line feed. It stands once after a and twice after
    // b, and all three go.
    EXPECT_EQ(NSStringEx::filterSpecialChar(bytes("a\n\n \nb\n\n \n\n\n \nc")), bytes("abc"));
    EXPECT_EQ(NSStringEx::filterSpecialChar(bytes("a\n\nb \n")), bytes("a\n\nb \n"));
    EXPECT_EQ(NSStringEx::filterSpecialChar(bytes("你\n\n \n好")), bytes("你好"));
    EXPECT_EQ(NSStringEx::filterSpecialChar(bytes("")), bytes(""));
    // Bytes that are not UTF-8 give no result, even though the run is present.
    EXPECT_EQ(NSStringEx::filterSpecialChar(bytes("\xff\n\n \n")), std::nullopt);
}

TEST(NSStringValid, IsChineseTakesOnlyTheUnifiedIdeographs) {
    // The single characters that pass are U+4E00 and U+9FA5, the two ends of the range. One
    // character outside it refuses the whole text.
    const CheckCase cases[] = {
        {"中文", true},   {"一", true},     {"龥", true},   {"中文a", false}, {"a中文", false},
        {"中 文", false}, {"中文，", false}, {"", false},    {"\xe9\xbe\xa6", false},  // U+9FA6
    };
    for (const auto& c : cases) EXPECT_EQ(NSStringValid::isChinese(c.text), c.valid) << c.text;
}

TEST(NSStringEx, DateMethodsParseTheTimestampForm) {
    const std::string zone = platform::defaultTimeZone();
    ASSERT_TRUE(platform::setDefaultTimeZone("Asia/Shanghai"));
    // Shanghai is 8 hours ahead of UTC, so this is 07:05:09 UTC. It lies 15 * 3600 + 5 * 60 + 9 =
    // 54309 seconds after the midnight in the next check.
    EXPECT_EQ(NSStringEx::dateFromString("2024-12-31 15:05:09"), 1735628709.0);
    EXPECT_EQ(NSStringEx::dateFromStringWithFormat("2024/12/31", "yyyy/MM/dd"), 1735574400.0);
    EXPECT_EQ(NSStringEx::dateFromString("2024-12-31"), std::nullopt);
    EXPECT_EQ(NSStringEx::dateFromStringWithFormat("31.12.2024", "yyyy/MM/dd"), std::nullopt);

    // The answer is in milliseconds, 1000 times the seconds above.
    EXPECT_DOUBLE_EQ(NSStringEx::timeIntervalSince1970FromString("2024-12-31 15:05:09"), 1735628709000.0);
    // A caller cannot tell this 0 from the epoch itself. 30 February is refused, not rolled over
    // into March.
    for (const char* other : {"2024/12/31 15:05:09", "2024-12-31", "2024-12-31T15:05:09", "2024-02-30 10:00:00", ""}) {
        EXPECT_EQ(NSStringEx::timeIntervalSince1970FromString(other), 0.0) << other;
    }
    platform::setDefaultTimeZone(zone);
}
