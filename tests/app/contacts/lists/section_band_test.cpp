/*
 * Checks the band that makeSectionBand builds for a list section: its frame, grey fill and single
 * inset title label, first without a font and then with a given one.
 */
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "app/contacts/lists/section_band.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

namespace {

// Gives null unless the band has exactly one subview and it is a label, so a later ASSERT_TRUE
// also proves that nothing else was added.
std::shared_ptr<ui::Label> sectionBandLabel(const ui::View& band) {
    if (band.subviews().size() != 1) return nullptr;
    return std::dynamic_pointer_cast<ui::Label>(band.subviews().front());
}

TEST(SectionBandTest, AGreyBandWithItsTitleInsetAndTheGivenFontOnly) {
    const auto plain = makeSectionBand("A", 375, 22);
    EXPECT_EQ(plain->frame(), ui::Rect(0, 0, 375, 22));
    EXPECT_EQ(plain->backgroundColor(), ui::Color::rgba(0.88, 0.88, 0.88));
    auto label = sectionBandLabel(*plain);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->frame(), ui::Rect(10, 0, 100, 22));
    EXPECT_EQ(label->text(), "A");
    EXPECT_EQ(label->backgroundColor(), ui::Color::clear());
    // A fresh label supplies the expected value, so the check holds whatever the default font is.
    EXPECT_EQ(label->font(), ui::Label().font());

    const auto styled = makeSectionBand("#", 320, 30, ui::Font::systemFont(14));
    EXPECT_EQ(styled->frame(), ui::Rect(0, 0, 320, 30));
    label = sectionBandLabel(*styled);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->frame(), ui::Rect(10, 0, 100, 30));
    EXPECT_EQ(label->text(), "#");
    EXPECT_EQ(label->font(), ui::Font::systemFont(14));
}

}  // namespace
