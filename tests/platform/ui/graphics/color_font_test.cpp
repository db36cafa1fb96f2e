/*
 * Checks the value types for colour and font: different ways to build the same value must compare
 * equal, and input out of range is clamped or replaced by a default. Hex strings are read strictly
 * and give nullopt when malformed, whereas fonts fall back to something usable. The metrics are
 * compared between sizes, so few fixed numbers are needed.
 */
#include <gtest/gtest.h>

#include "platform/ui/color.h"
#include "platform/ui/font.h"

namespace ui {
namespace {

TEST(ColorTest, ConstructorsAgree) {
    // The bytes 0x47, 0xCA and 0xBB are 71, 202 and 187 in decimal.
    EXPECT_EQ(Color::hex(0x47CABB), Color::rgb(71, 202, 187));
    EXPECT_EQ(Color::hex(0xFF47CABB), Color::hex(0x47CABB));  // bits above 24 ignored
    EXPECT_EQ(Color::hex(0x000000, 0.5).a, 0.5);
    EXPECT_EQ(Color::rgba(2, -1, 0.5, 1), Color::rgba(1, 0, 0.5, 1));  // clamped
    EXPECT_EQ(Color::white(), Color::withWhite(1));
    EXPECT_EQ(Color::red().withAlpha(0.25), Color::rgba(1, 0, 0, 0.25));
    EXPECT_TRUE(Color::clear().isClear());
    // Alpha sits in the lowest byte here, so an opaque colour ends in FF.
    EXPECT_EQ(Color::rgb(71, 202, 187).rgba32(), 0x47CABBFFu);
    EXPECT_EQ(Color::rgb(71, 202, 187).description(), "#47CABBFF");
}

TEST(ColorTest, HexStrings) {
    const Color teal = Color::rgb(71, 202, 187);
    for (const char* good : {"#47CABB", "47cabb", "0x47CaBb", "0X47CABB"}) {
        SCOPED_TRACE(good);
        EXPECT_EQ(Color::fromHexString(good), teal);
    }
    // Eight digits carry alpha last: 0x80 is 128, hence 128 / 255.
    EXPECT_EQ(Color::fromHexString("#47CABB80"), teal.withAlpha(128 / 255.0));
    // Five or seven digits, a letter beyond F, a space anywhere or a doubled prefix are all
    // refused; nothing is trimmed or padded.
    for (const char* bad : {"", "#", "47CAB", "#47CABB0", "47CABG", " 47CABB", "47 CAB", "##47CABB", "0x"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(Color::fromHexString(bad), std::nullopt);
    }
}

TEST(FontTest, SystemFacesAndNamedWeights) {
    EXPECT_EQ(Font::systemFont(14).weight(), FontWeight::Regular);
    EXPECT_EQ(Font::boldSystemFont(14).weight(), FontWeight::Bold);
    EXPECT_EQ(Font::lightSystemFont(14).weight(), FontWeight::Light);
    EXPECT_TRUE(Font::boldSystemFont(14).isSystemFont());
    EXPECT_NE(Font::systemFont(14), Font::boldSystemFont(14));
    EXPECT_EQ(Font().pointSize(), 17);

    struct Case {
        const char* name;
        FontWeight weight;
        const char* family;
    };
    // Weight and family both come from the name: "Arial-BoldMT" gives Bold and "Arial", and a name
    // without a suffix is Regular. The full name is still returned unchanged by fontName().
    for (const Case& c : {Case{"Helvetica", FontWeight::Regular, "Helvetica"},
                          Case{"Helvetica-Bold", FontWeight::Bold, "Helvetica"},
                          Case{"HelveticaNeue-Light", FontWeight::Light, "HelveticaNeue"},
                          Case{"STHeitiSC-Light", FontWeight::Light, "STHeitiSC"},
                          Case{"STHeitiSC-Medium", FontWeight::Medium, "STHeitiSC"},
                          Case{"Arial-BoldMT", FontWeight::Bold, "Arial"}, Case{"Arial", FontWeight::Regular, "Arial"}}) {
        SCOPED_TRACE(c.name);
        const Font f = Font::named(c.name, 15);
        EXPECT_EQ(f.weight(), c.weight);
        EXPECT_EQ(f.fontName(), c.name);
        EXPECT_EQ(f.familyName(), c.family);
        EXPECT_EQ(f.pointSize(), 15);
    }
    EXPECT_TRUE(Font::named("", 12).isSystemFont());
    // A size that makes no sense falls back rather than reaching the engine.
    EXPECT_EQ(Font::systemFont(-3).pointSize(), Font::kDefaultSize);
    EXPECT_EQ(Font::systemFont(12).withSize(20), Font::systemFont(20));
}

TEST(FontTest, MetricsScaleWithSize) {
    const Font small = Font::systemFont(10);
    const Font large = Font::systemFont(20);
    EXPECT_GT(small.ascender(), 0);
    EXPECT_LT(small.descender(), 0);
    // The descender is negative, below the baseline, so subtracting it adds its depth to the
    // height.
    EXPECT_NEAR(small.lineHeight(), small.ascender() - small.descender(), 1e-9);
    // Unhinted metrics are linear in the size.
    EXPECT_NEAR(large.lineHeight(), 2 * small.lineHeight(), 0.01);
    // The line of a CJK face is taller than its em.
    EXPECT_GT(large.lineHeight(), 20);
    EXPECT_LT(large.lineHeight(), 30);
}

}  // namespace
}  // namespace ui
