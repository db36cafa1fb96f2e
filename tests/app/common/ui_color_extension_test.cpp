/*
 * Checks the conversions between colours and their number and text forms: a 24-bit number with
 * alpha given separately, a 32-bit number with alpha in its lowest byte, and a lower-case hex text
 * without alpha. Components are fractions, so the checks either round them back to bytes or
 * compare exact quotients. The last case sends numbers through a colour into text.
 */
#include "app/common/ui_color_extension.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "platform/ui/color.h"

namespace {

struct Bytes {
    int r, g, b;
};

// The 8-bit components as a colour holds them (rounded).
Bytes bytesOf(const ui::Color& c) {
    return {ui::Color::toByte(c.r), ui::Color::toByte(c.g), ui::Color::toByte(c.b)};
}

}  // namespace

TEST(UIColorExtension, TwentyFourBitLayoutIsRedGreenBlueAndIgnoresHigherBits) {
    struct Case {
        // Sixty-four bits wide, so that a row can also set bits far above the colour: the one
        // starting with 0x7F still gives pure red.
        std::int64_t hex;
        Bytes expected;
    } cases[] = {
        {0x47CABB, {71, 202, 187}},
        {0xFF47CABB, {71, 202, 187}},  // bits above 24 ignored
        {0x7F000000'00FF0000LL, {255, 0, 0}},
        {0x00FF00, {0, 255, 0}},
        {0x0000FF, {0, 0, 255}},
        {0x000000, {0, 0, 0}},
        {0x5C93DD, {92, 147, 221}},
    };
    for (const Case& c : cases) {
        const ui::Color color = UIColorExtension::colorWithHex(c.hex);
        const Bytes got = bytesOf(color);
        EXPECT_EQ(got.r, c.expected.r) << std::hex << c.hex;
        EXPECT_EQ(got.g, c.expected.g) << std::hex << c.hex;
        EXPECT_EQ(got.b, c.expected.b) << std::hex << c.hex;
        EXPECT_DOUBLE_EQ(color.a, 1.0);
    }
    // Components are single-precision quotients.
    EXPECT_DOUBLE_EQ(UIColorExtension::colorWithHex(0x47CABB).r, static_cast<double>(71.0f / 255.0f));
}

TEST(UIColorExtension, AlphaIsTakenAsGiven) {
    EXPECT_DOUBLE_EQ(UIColorExtension::colorWithHex(0x47CABB, 0.25).a, 0.25);
    EXPECT_EQ(UIColorExtension::colorWithHex(0x47CABB, 0.25).withAlpha(1), UIColorExtension::colorWithHex(0x47CABB));
}

TEST(UIColorExtension, ThirtyTwoBitLayoutCarriesAlphaInTheLowestByte) {
    const ui::Color red = UIColorExtension::getColrWithNumber(0xFF000080);
    EXPECT_DOUBLE_EQ(red.r, 1.0);
    EXPECT_DOUBLE_EQ(red.g, 0.0);
    EXPECT_DOUBLE_EQ(red.b, 0.0);
    // The lowest byte, 0x80, is 128, so alpha comes to about 0.502.
    EXPECT_DOUBLE_EQ(red.a, 128.0 / 255.0);
    // Four different bytes, so any two channels swapped on the way would show.
    EXPECT_EQ(UIColorExtension::getColrWithNumber(0x11223344).rgba32(), 0x11223344u);
    EXPECT_EQ(UIColorExtension::getColrWithNumber(0x00000000), ui::Color::clear());
}

TEST(UIColorExtension, HexTextIsLowerCaseRgbAndTruncates) {
    // 5 must come out as 05: each component keeps two digits.
    EXPECT_EQ(UIColorExtension::hexFromUIColor(ui::Color::rgb(5, 160, 0)), "#05a000");
    EXPECT_EQ(UIColorExtension::hexFromUIColor(ui::Color::white()), "#ffffff");
    EXPECT_EQ(UIColorExtension::hexFromUIColor(ui::Color::black()), "#000000");
    // A grey gives its value three times; 0.5 × 255 = 127.5 truncates to 7f.
    EXPECT_EQ(UIColorExtension::hexFromUIColor(ui::Color::withWhite(0.5, 0.3)), "#7f7f7f");
    // Alpha plays no part.
    EXPECT_EQ(UIColorExtension::hexFromUIColor(ui::Color::rgb(71, 202, 187, 0.1)), "#47cabb");
}

TEST(UIColorExtension, EveryByteSurvivesTheRoundTrip) {
    for (int v = 0; v < 256; ++v) {
        // Red climbs, green falls and blue steps by 7, so each channel takes all 256 values; v = 1
        // gives #01fe07. The text form truncates, so a component held slightly too low would come
        // out one less.
        const std::int64_t hex = (std::int64_t{v} << 16) | (std::int64_t{255 - v} << 8) | ((v * 7) & 0xff);
        // Room for the hash sign, six digits and the terminating zero.
        char expected[8];
        // The cast matches the type that %llx reads; a signed 64-bit value need not have it.
        std::snprintf(expected, sizeof expected, "#%06llx", static_cast<unsigned long long>(hex));
        ASSERT_EQ(UIColorExtension::hexFromUIColor(UIColorExtension::colorWithHex(hex)), expected) << v;
    }
}
