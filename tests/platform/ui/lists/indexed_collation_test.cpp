/*
 * Checks the shared collation behind an indexed list: its 27 titles, and the section number that
 * each kind of text is given.
 */
#include "platform/ui/indexed_collation.h"

#include <gtest/gtest.h>

namespace {

TEST(IndexedCollationTest, TitlesAreTheLettersThenHash) {
    const auto& collation = ui::IndexedCollation::currentCollation();
    ASSERT_EQ(collation.sectionTitles().size(), 27u);
    EXPECT_EQ(collation.sectionTitles().front(), "A");
    EXPECT_EQ(collation.sectionTitles()[25], "Z");
    EXPECT_EQ(collation.sectionTitles().back(), "#");
    EXPECT_EQ(collation.sectionIndexTitles(), collation.sectionTitles());
}

TEST(IndexedCollationTest, ATextGoesToItsFirstBaseLetterElseHash) {
    const auto& collation = ui::IndexedCollation::currentCollation();
    // Sections are zero-based positions in the titles, so "éclair" files under E at 4 and a
    // full-width W at 22. Everything without a base letter, even empty text or a byte that is not
    // valid UTF-8, lands in 26.
    const std::pair<std::string, int> cases[] = {
        {"Anna", 0}, {"anna", 0}, {"Zhang", 25}, {"éclair", 4}, {"Ｗ", 22}, {"8 ball", 26},
        {"", 26},    {"#", 26},   {"张", 26},    {"😀", 26},    {"\xff", 26},
    };
    for (const auto& [text, section] : cases) EXPECT_EQ(collation.sectionForString(text), section) << text;
}

}  // namespace
