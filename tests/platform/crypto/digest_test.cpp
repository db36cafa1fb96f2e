#include <gtest/gtest.h>

#include <string>

#include "platform/crypto/digest.h"
#include "platform/crypto/hex.h"
#include "platform/crypto/random_bytes.h"

namespace platform {
namespace {

struct DigestVector {
    const char* input;
    const char* md5;
    const char* sha1;
};

TEST(Digest, KnownVectorsOfText) {
    const DigestVector vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6",
         "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12"},
        {"\xe4\xb8\xad\xe6\x96\x87", "a7bac2239fcdcb3a067903d8077c4a07", "7be2d2d20c106eee0836c9bc2b939890a78e8fb3"},
    };
    for (const auto& v : vectors) {
        SCOPED_TRACE(v.input);
        EXPECT_EQ(md5Hex(v.input), v.md5);
        EXPECT_EQ(sha1Hex(v.input), v.sha1);
    }
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Digest, RawDigestOfBytesIncludingZeros) {
    // Embedded NULs must be digested, not treated as the end of a string.
    Bytes data = {'a', 0, 'b'};
    std::string text("a\0b", 3);
    EXPECT_EQ(md5(data), md5(text));
    EXPECT_NE(md5Hex(data), md5Hex("a"));
    Bytes raw = sha1("abc");
    ASSERT_EQ(raw.size(), 20u);
    EXPECT_EQ(raw[0], 0xa9);
    EXPECT_EQ(raw[19], 0x9d);
    EXPECT_EQ(md5("").size(), 16u);
    EXPECT_EQ(sha256(Bytes{}).size(), 32u);
}

TEST(Hex, EncodesLowerCaseAndDecodesEitherCase) {
    Bytes data = {0x00, 0x0f, 0xa5, 0xff};
    EXPECT_EQ(hexEncode(data), "000fa5ff");
    EXPECT_EQ(hexDecode("000fa5ff"), data);
    EXPECT_EQ(hexDecode("000FA5fF"), data);
    EXPECT_EQ(hexDecode(""), Bytes{});
}

TEST(Hex, RejectsOddLengthAndBadDigits) {
    for (const char* bad : {"abc", "0g", "zz", " 00", "0x00", "00-1"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(hexDecode(bad).has_value());
    }
}

TEST(RandomBytes, GivesRequestedLengthAndVaries) {
    auto a = randomBytes(32);
    auto b = randomBytes(32);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->size(), 32u);
    EXPECT_NE(*a, *b);
    EXPECT_EQ(randomBytes(0), Bytes{});
}

}  // namespace
}  // namespace platform
