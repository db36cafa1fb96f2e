/*
 * Checks the conversion between UTF-8 and GB18030 bytes in both directions. Each function gives a
 * result that may be empty: ill-formed input yields nothing at all instead of a partly converted
 * text.
 */
#include "platform/text/gb18030.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(GB18030, KnownEncodingsBothWays) {
    struct Case {
        const char* utf8;
        Bytes gb;
    };
    // The Chinese characters and the euro sign take two bytes each, ASCII stays one byte.
    const Case cases[] = {
        {"", {}},
        {"abc", {'a', 'b', 'c'}},
        {"中文", {0xD6, 0xD0, 0xCE, 0xC4}},
        {"北京", {0xB1, 0xB1, 0xBE, 0xA9}},
        {"€", {0xA2, 0xE3}},
        {"😀", {0x94, 0x39, 0xFC, 0x36}},  // four-byte form outside the BMP
    };
    for (const auto& c : cases) {
        const auto gb = gb18030FromUtf8(c.utf8);
        ASSERT_TRUE(gb) << c.utf8;
        EXPECT_EQ(*gb, c.gb) << c.utf8;
        const auto back = utf8FromGB18030(c.gb);
        ASSERT_TRUE(back) << c.utf8;
        EXPECT_EQ(*back, c.utf8);
    }
}

TEST(GB18030, RoundTripOfChineseText) {
    const std::string text = "城市服务：政务厅、网络不太给力哦~~ 繁體字 ㈠ 123 😀";
    const auto gb = gb18030FromUtf8(text);
    ASSERT_TRUE(gb);
    // Without this, a converter that merely copied its input would pass the round trip.
    EXPECT_NE(std::string(gb->begin(), gb->end()), text);
    const auto back = utf8FromGB18030(*gb);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, text);
}

TEST(GB18030, InvalidInputGivesNothing) {
    EXPECT_FALSE(utf8FromGB18030(Bytes{0xD6}));              // truncated pair
    // The valid letters around the bad byte do not help: one such byte voids the whole text.
    EXPECT_FALSE(utf8FromGB18030(Bytes{'a', 0xFF, 'b'}));    // never a lead byte
    EXPECT_FALSE(utf8FromGB18030(Bytes{0x81, 0x30, 0x81}));  // truncated four-byte form
    EXPECT_FALSE(gb18030FromUtf8("bad\xFF"));
}

}  // namespace
}  // namespace platform
