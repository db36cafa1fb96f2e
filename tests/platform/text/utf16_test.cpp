/*
 * Checks functions that take UTF-8 text but count positions in UTF-16 units. Slices keep surrogate
 * pairs whole, while characterAt returns single units and so can give half a pair. Ill-formed
 * input is read as if each bad part were U+FFFD, and the functions have to agree on that reading.
 */
#include "platform/text/utf16.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Utf16, LengthsInUtf16Units) {
    EXPECT_EQ(utf16Length(""), 0u);
    EXPECT_EQ(utf16Length("abc"), 3u);
    EXPECT_EQ(utf16Length("a😀b"), 4u);
    EXPECT_EQ(utf16Length("北京市"), 3u);
    EXPECT_EQ(utf16Length("é"), 1u);
    EXPECT_EQ(utf16Length("👍🏽"), 4u);  // a modifier is a character of its own
}

TEST(Utf16, SlicesNeverSplitASurrogatePair) {
    // Four units: "a" is 0, the emoji's pair is 1 and 2, "b" is 3.
    const std::string t = "a😀b";
    struct Case {
        size_t location, length;
        const char* expected;
    };
    // The end is worked out from the requested start, before that start is moved. For {2, 1} the
    // end is 3 and the start moves back to 1, giving the whole emoji. With the largest size_t as
    // length, location + length would wrap around, so it has to be limited to the text.
    const Case cases[] = {
        {0, 1, "a"},
        {1, 2, "😀"},
        {0, 4, "a😀b"},
        {3, 1, "b"},
        {2, 1, "😀"},    // start inside the pair moves back to it
        {1, 1, ""},      // end inside the pair moves back to its start
        {2, 2, "😀b"},
        {0, 100, "a😀b"},
        {4, 1, ""},
        {9, 3, ""},
        {1, static_cast<size_t>(-1), "😀b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf16Substring(t, c.location, c.length), c.expected) << c.location << "," << c.length;
    }
    // Both halves must move a cut inside the pair to the same place, or the emoji would be lost or
    // doubled. Index 5 lies past the end.
    for (size_t i = 0; i <= 5; ++i) {
        EXPECT_EQ(substringToIndex(t, i) + substringFromIndex(t, i), t) << i;
    }
    EXPECT_EQ(substringToIndex(t, 2), "a");
    EXPECT_EQ(substringFromIndex(t, 2), "😀b");
    EXPECT_EQ(substringFromIndex("北京市", 1), "京市");
    EXPECT_EQ(substringToIndex("北京市", 2), "北京");
}

TEST(Utf16, CharacterAtGivesUnits) {
    const std::string t = "a😀b";
    EXPECT_EQ(characterAt(t, 0), u'a');
    // U+1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, give 0xD83D and its lower ten,
    // 0x200, give 0xDE00.
    EXPECT_EQ(characterAt(t, 1), 0xD83D);
    EXPECT_EQ(characterAt(t, 2), 0xDE00);
    EXPECT_EQ(characterAt(t, 3), u'b');
    // An index at the end gives 0 instead of failing.
    EXPECT_EQ(characterAt(t, 4), 0);
    EXPECT_EQ(characterAt("京", 0), u'京');
}

TEST(Utf16, ConversionsBothWays) {
    const std::string t = "aé北😀";
    const std::u16string u = utf8ToUtf16(t);
    EXPECT_EQ(u, u"aé北😀");
    EXPECT_EQ(utf16ToUtf8(u), t);
    // A surrogate without its partner becomes U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_EQ(utf16ToUtf8(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
    EXPECT_EQ(utf16ToUtf8(u"x" + std::u16string(1, char16_t(0xDC00))), "x\xEF\xBF\xBD");
}

TEST(Utf16, IllFormedBytesReadAsReplacementCharacters) {
    const char* cases[] = {
        "\xFF",              // never valid
        "\xC0\xAF",          // overlong "/"
        "\xED\xA0\x80",      // encoded surrogate
        "\xF4\x90\x80\x80",  // past U+10FFFF
        "\xE4\xBA",          // truncated
    };
    for (const char* bad : cases) {
        // The letters on both sides show that a bad sequence takes nothing with it, not even the
        // "b" after a truncated one.
        const std::string text = std::string("a") + bad + "b";
        EXPECT_FALSE(isValidUtf8(text)) << text;
        const std::string clean = sanitizeUtf8(text);
        EXPECT_TRUE(isValidUtf8(clean));
        EXPECT_EQ(clean.front(), 'a');
        EXPECT_EQ(clean.back(), 'b');
        // Length, conversion and slicing of the raw text must give the same as for the sanitized
        // text, or positions would not fit between them.
        EXPECT_EQ(utf16Length(text), utf16Length(clean)) << text;
        EXPECT_EQ(utf16ToUtf8(utf8ToUtf16(text)), clean);
        EXPECT_EQ(utf16Substring(text, 0, 100), clean);
    }
    // The two bytes of the cut-off character give two replacement characters. The literal is split
    // because "b" would otherwise be read as another hex digit of the escape.
    EXPECT_EQ(sanitizeUtf8("\xE4\xBA" "b"), "\xEF\xBF\xBD\xEF\xBF\xBD" "b");
    EXPECT_TRUE(isValidUtf8("a😀北"));
}

}  // namespace
}  // namespace platform
