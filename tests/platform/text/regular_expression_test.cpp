/*
 * Checks regular expressions over UTF-8 text. matchesRegex and matchesEntirely accept a text only
 * if the pattern covers all of it, while matches and firstMatch search inside it and report ranges
 * counted in UTF-16 units. A pattern that does not compile gives no expression and an error text.
 */
#include "platform/text/regular_expression.h"

#include <gtest/gtest.h>

#include "platform/text/utf16.h"

namespace platform {
namespace {

TEST(Regex, MatchesWholeTextOnly) {
    struct Case {
        const char* text;
        const char* pattern;
        bool matches;
    };
    // Anchors make no difference to the rule: "abc123!" fails without them because "!" is left
    // over, and "abc12" fails because 5 characters are fewer than 6.
    const Case cases[] = {
        {"abc123", "^[A-Za-z0-9]{6,16}$", true},
        {"abc12", "^[A-Za-z0-9]{6,16}$", false},
        {"abc123!", "[A-Za-z0-9]{6,16}", false},  // partial match is not enough
        {"xx13812345678xx", "1[0-9]{10}", false},
        {"13812345678", "1[0-9]{10}", true},
        {"北京", "[\\u4e00-\\u9fa5]+", true},
        {"北京a", "[\\u4e00-\\u9fa5]+", false},
        {"😀", ".", true},  // one character, two units
        {"", "a*", true},
        {"ABC", "abc", false},
        {"a\nb", "a.b", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(matchesRegex(c.text, c.pattern), c.matches) << c.text << " ~ " << c.pattern;
    }
}

TEST(Regex, InvalidPatternMatchesNothing) {
    for (const char* bad : {"(", "[a-", "*", "a{2,1}", "\\"}) {
        // The text equals the first bad pattern, so falling back to a literal comparison would be
        // noticed here.
        EXPECT_FALSE(matchesRegex("(", bad)) << bad;
        std::string error;
        EXPECT_FALSE(RegularExpression::make(bad, false, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(Regex, FindAllGivesUtf16RangesAndGroups) {
    const auto re = RegularExpression::make("\\[(\\w+)\\]|(x)");
    ASSERT_TRUE(re);
    // In UTF-16 units the emoji takes 0 and 1, "[smile]" 2 to 8, " and " 9 to 13, "[北京]" 14 to 17
    // and "x" 18. Byte offsets would differ from the emoji on.
    const std::string text = "😀[smile] and [北京]x";
    const auto found = re->matches(text);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].range, (TextRange{2, 7}));
    EXPECT_EQ(utf16Substring(text, found[0].range.location, found[0].range.length), "[smile]");
    // The pattern has two capture groups, and index 1 is the first of them. A group that took no
    // part keeps its place with the location kNotFound.
    ASSERT_EQ(found[0].groups.size(), 3u);
    EXPECT_EQ(found[0].groups[1], (TextRange{3, 5}));
    EXPECT_EQ(found[0].groups[2].location, kNotFound);
    EXPECT_EQ(found[1].range, (TextRange{14, 4}));
    EXPECT_EQ(found[2].range, (TextRange{18, 1}));
    EXPECT_EQ(found[2].groups[2], (TextRange{18, 1}));

    const auto first = re->firstMatch(text);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->range, found[0].range);
    EXPECT_FALSE(re->firstMatch("nothing here"));
}

TEST(Regex, EmptyMatchesAdvanceAndCaseOption) {
    const auto star = RegularExpression::make("a*");
    ASSERT_TRUE(star);
    const auto found = star->matches("baab");
    ASSERT_FALSE(found.empty());
    // "baab" has 5 positions, 0 to 4, where a match can start. The bound shows that the search
    // moves on after an empty match instead of finding it again and again.
    EXPECT_LE(found.size(), 5u);
    EXPECT_EQ(found[1].range, (TextRange{1, 2}));

    const auto re = RegularExpression::make("abc", true);
    ASSERT_TRUE(re);
    EXPECT_TRUE(re->matchesEntirely("ABC"));
    EXPECT_FALSE(re->matchesEntirely("ABCD"));
    // The copy has to carry the ignore-case option along with the pattern.
    const RegularExpression copy = *re;
    EXPECT_TRUE(copy.matchesEntirely("aBc"));
}

}  // namespace
}  // namespace platform
