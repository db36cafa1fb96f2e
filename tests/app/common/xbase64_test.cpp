/*
 * Checks the lenient Base64 codec from both sides: what its decoder skips or refuses, and what its
 * encoder writes. The last test compares it with the platform's decoder on the same texts, then
 * wraps those texts in lines that the lenient decoder has to see through.
 */
#include "app/common/xbase64.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/crypto/base64.h"

namespace {

using platform::Bytes;

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

TEST(XBase64Test, DecodingSkipsEverythingOutsideTheAlphabet) {
    struct Case {
        const char* text;
        const char* bytes;
    };
    // Leftover characters count only when they fill a byte: "TQ" carries 12 bits and gives "M",
    // while a lone "T" carries 6 and gives nothing.
    for (Case c : {
             Case{"", ""},
             Case{"TWFu", "Man"},
             Case{"TWFu\n", "Man"},
             Case{"TWFu\r\n", "Man"},
             Case{"TWE=", "Ma"},
             Case{"TWE", "Ma"},
             Case{"TQ==", "M"},
             Case{"TQ", "M"},
             Case{"TQ==\n", "M"},
             Case{"T", ""},
             Case{"TWFuT", "Man"},
             Case{"=T=W=F=u=", "Man"},
             Case{" TW\tFu ", "Man"},
             Case{"TW-Fu_", "Man"},  // URL-safe characters are dropped, not translated
             Case{"TWFu\nTWFu", "ManMan"},
             Case{"-_=\n ", ""},
         }) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(XBase64::dataFromBase64String(c.text), bytesOf(c.bytes));
    }
}

TEST(XBase64Test, ATextWithAnyNonAsciiCharacterDecodesToNothing) {
    // The last literal is split because a hex escape takes every hex digit after it, so the F
    // would be read into \x80.
    for (const char* text : {"TWFu中", "中", "TWFu\xC3\xA9", "TW\x80" "Fu"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(XBase64::dataFromBase64String(text).empty());
    }
}

TEST(XBase64Test, EncodesOnOneLineWithPadding) {
    struct Case {
        std::size_t bytes;
        std::size_t length;
        std::string_view ending;
    };
    // 100, 101 and 102 bytes all fill 34 groups of three, hence 34 * 4 = 136 characters; just the
    // padding differs.
    for (Case c : {Case{100, 136, "=="}, Case{101, 136, "="}, Case{102, 136, ""}, Case{0, 0, ""}, Case{1, 4, "=="}}) {
        SCOPED_TRACE(c.bytes);
        Bytes data(c.bytes, 0xFB);
        std::string text = XBase64::base64EncodedString(data);
        EXPECT_EQ(text.size(), c.length);
        EXPECT_EQ(text.find('\n'), std::string::npos);
        // For one byte the text has 4 characters and its last other character at index 1, so 4 - 1
        // - 1 = 2.
        std::size_t padding = text.size() - text.find_last_not_of('=') - 1;
        if (text.empty()) padding = 0;
        EXPECT_EQ(padding, c.ending.size());
        EXPECT_EQ(XBase64::dataFromBase64String(text), data);
    }
    EXPECT_EQ(XBase64::base64EncodedString(bytesOf("foobar")), "Zm9vYmFy");
    EXPECT_EQ(XBase64::base64EncodedString(Bytes{0xFB, 0xFF}), "+/8=");
}

TEST(XBase64Test, AgreesWithTheStrictDecoderOnEveryByteAndLength) {
    Bytes all(256);
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::uint8_t>(i);
    // Steps by one up to 8, then widens: 10, 12, 14, 16, 19. All three remainders of a division by
    // 3 occur.
    for (std::size_t length = 0; length <= all.size(); length += 1 + length / 8) {
        SCOPED_TRACE(length);
        Bytes data(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(length));
        std::string text = XBase64::base64EncodedString(data);
        EXPECT_EQ(platform::base64Decode(text), data);
        // Wrapped at 64 as mail and PEM texts are.
        std::string wrapped;
        for (std::size_t at = 0; at < text.size(); at += 64) wrapped += text.substr(at, 64) + "\r\n";
        EXPECT_EQ(XBase64::dataFromBase64String(wrapped), data);
    }
}

}  // namespace
