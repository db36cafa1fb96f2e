/*
 * Checks small helpers for UTF-8 text: trimming, prefix and suffix tests, splitting, replacing,
 * ASCII case changes and a formatter for "%@". Much of it pins down the edge cases, above all what
 * an empty argument means.
 */
#include "platform/text/text_utils.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(TextUtils, TrimWhitespace) {
    struct Case {
        const char* input;
        const char* trimmed;
    };
    // White space includes the ideographic space, the no-break space and the line separator. An
    // ill-formed byte is neither trimmed nor replaced.
    const Case cases[] = {
        {"", ""},
        {"   ", ""},
        {" \t\r\n a b \n", "a b"},
        {"\u3000北京\u3000", "北京"},
        {"\u00A0x\u2028", "x"},
        {"x", "x"},
        {"😀 ", "😀"},
        {"\xFF ", "\xFF"},
        {"\u3001", "\u3001"},  // an ideographic comma is not a space
    };
    for (const auto& c : cases) EXPECT_EQ(trimWhitespace(c.input), c.trimmed) << c.input;
}

TEST(TextUtils, PrefixAndSuffix) {
    EXPECT_TRUE(hasPrefix("http://x", "http://"));
    EXPECT_FALSE(hasPrefix("http", "http://"));
    // An empty prefix counts as not present, unlike in std::string::starts_with; the suffix test
    // follows the same rule.
    EXPECT_FALSE(hasPrefix("abc", ""));
    EXPECT_TRUE(hasSuffix("photo.png", ".png"));
    EXPECT_FALSE(hasSuffix("photo.png", ".jpg"));
    EXPECT_FALSE(hasSuffix("abc", ""));
}

TEST(TextUtils, Split) {
    using V = std::vector<std::string>;
    // Empty pieces are kept, so n separators give n + 1 pieces: ",a," has two commas and gives
    // three. An empty separator leaves the text whole.
    EXPECT_EQ(split("a,,b", ","), (V{"a", "", "b"}));
    EXPECT_EQ(split("", ","), (V{""}));
    EXPECT_EQ(split(",a,", ","), (V{"", "a", ""}));
    EXPECT_EQ(split("k1=v1&&k2=v2", "&&"), (V{"k1=v1", "k2=v2"}));
    EXPECT_EQ(split("abc", ""), (V{"abc"}));
    EXPECT_EQ(split("北京,上海", ","), (V{"北京", "上海"}));
}

TEST(TextUtils, ReplaceAll) {
    EXPECT_EQ(replaceAll("a\\ub\\uc", "\\u", "\\U"), "a\\Ub\\Uc");
    // Works from left to right without overlap: the first two letters become "b" and the third
    // stays, giving "ba".
    EXPECT_EQ(replaceAll("aaa", "aa", "b"), "ba");
    EXPECT_EQ(replaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(replaceAll("abc", "abc", ""), "");
    EXPECT_EQ(replaceAll("x", "y", "z"), "x");
}

TEST(TextUtils, AsciiCase) {
    // Only A to Z change. Letters outside ASCII, such as "Ä", keep their case.
    EXPECT_EQ(toLowerAscii("AbC-Ä北"), "abc-Ä北");
    EXPECT_EQ(toUpperAscii("abc-ä北"), "ABC-ä北");
}

}  // namespace
}  // namespace platform

TEST(TextUtils, FormatWithObjects) {
    EXPECT_EQ(platform::formatWithObjects("%@(%@)", {"李雷", "邻里群"}), "李雷(邻里群)");
    EXPECT_EQ(platform::formatWithObjects("100%% %@", {"done"}), "100% done");
    // An argument's own "%@" is not read; a missing argument is "(null)".
    EXPECT_EQ(platform::formatWithObjects("%@ asks %@", {"%@%%"}), "%@%% asks (null)");
    EXPECT_EQ(platform::formatWithObjects("trailing %", {}), "trailing %");
    // Only "%@" and "%%" are read. "%d" is copied and uses up no argument, so "x" still goes to
    // the "%@".
    EXPECT_EQ(platform::formatWithObjects("%d %@", {"x"}), "%d x");
}
