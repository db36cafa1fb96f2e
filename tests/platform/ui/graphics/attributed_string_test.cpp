/*
 * Checks that attributed text keeps its attributes in runs which together cover the string,
 * splitting and merging as attributes change. A Range is a start and a length in UTF-16 units, so
 * an emoji outside the basic plane counts as two.
 */
#include "platform/ui/attributed_string.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(AttributedStringTest, RunsSplitMergeAndCoverTheText) {
    AttributedString s("Hello 世界!");  // 9 UTF-16 units
    EXPECT_EQ(s.length(), 9u);
    ASSERT_EQ(s.runs().size(), 1u);

    s.addForegroundColor(Range{0, 5}, Color::red());
    s.addFont(Range{3, 4}, Font::boldSystemFont(20));
    ASSERT_EQ(s.runs().size(), 4u);  // [0,3) red, [3,5) red+bold, [5,7) bold, [7,9) plain
    Range effective;
    const TextAttributes mid = s.attributesAt(4, &effective);
    EXPECT_EQ(effective, (Range{3, 2}));
    // Index 4 lies in both ranges: adding the font joined the colour already there and did not
    // replace it.
    EXPECT_EQ(mid.foregroundColor, Color::red());
    EXPECT_EQ(mid.font, Font::boldSystemFont(20));
    EXPECT_FALSE(s.attributesAt(8).font.has_value());
    // An index past the end yields empty attributes instead of failing.
    EXPECT_TRUE(s.attributesAt(99).empty());

    // Setting equal attributes again merges runs back.
    s.setAttributes(Range{0, 100}, TextAttributes{});  // clamped to the text
    ASSERT_EQ(s.runs().size(), 1u);
    EXPECT_EQ(s.runs()[0].range, (Range{0, 9}));
    EXPECT_TRUE(s.runs()[0].attributes.empty());
}

TEST(AttributedStringTest, RangesNeverSplitASurrogatePair) {
    AttributedString s("a😀b");  // a, two units, b
    ASSERT_EQ(s.length(), 4u);
    s.addUnderline(Range{2, 2});  // starts inside the pair: moves back to 1
    Range effective;
    EXPECT_TRUE(s.attributesAt(1, &effective).underline.has_value());
    // The start moves from 2 back to 1 while the end stays at 4, so the length grows from 2 to 3.
    EXPECT_EQ(effective, (Range{1, 3}));
    EXPECT_EQ(s.substring(Range{2, 1}).string(), "😀");
}

TEST(AttributedStringTest, AppendAndSubstringKeepAttributes) {
    TextAttributes red;
    red.foregroundColor = Color::red();
    AttributedString s("价格 ");
    s.append("128", red);
    s.append(" 元");
    EXPECT_EQ(s.string(), "价格 128 元");
    EXPECT_EQ(s.attributesAt(4).foregroundColor, Color::red());
    EXPECT_FALSE(s.attributesAt(2).foregroundColor.has_value());

    const AttributedString part = s.substring(Range{4, 4});
    EXPECT_EQ(part.string(), "28 元");
    ASSERT_EQ(part.runs().size(), 2u);
    // Runs are counted from the start of the substring: "28" stood at 4 to 6 and now covers 0 to
    // 2.
    EXPECT_EQ(part.runs()[0].range, (Range{0, 2}));
    EXPECT_EQ(part.runs()[0].attributes.foregroundColor, Color::red());
    EXPECT_EQ(AttributedString().substring(Range{0, 3}), AttributedString());
}

}  // namespace
}  // namespace ui
