#include <gtest/gtest.h>

#include <string>

#include "platform/crypto/base64.h"
#include "tests/platform/crypto/bytes_of.h"

namespace platform {
namespace {

TEST(Base64, Rfc4648Vectors) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},         {"f", "Zg=="},        {"fo", "Zm8="},        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        SCOPED_TRACE(plain);
        EXPECT_EQ(base64Encode(std::string_view(plain)), encoded);
        EXPECT_EQ(base64Decode(encoded), bytesOf(plain));
        EXPECT_EQ(base64DecodeLenient(encoded), bytesOf(plain));
    }
}

TEST(Base64, AllByteValuesRoundTripOnOneLine) {
    Bytes all;
    for (int round = 0; round < 4; ++round)
        for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(i));
    std::string encoded = base64Encode(all);
    EXPECT_EQ(encoded.find('\n'), std::string::npos);
    EXPECT_EQ(encoded.size(), (all.size() + 2) / 3 * 4);
    EXPECT_NE(encoded.find('+'), std::string::npos);
    EXPECT_NE(encoded.find('/'), std::string::npos);
    EXPECT_EQ(base64Decode(encoded), all);
}

TEST(Base64, StrictDecodeRejectsBadInput) {
    for (const char* bad : {"Zg", "Zg=", "Zg===", "Z===", "====", "Zm9v\n", "Zm 9v", "Zm9-", "Zm9_", "Z=g=",
                            "Zm=v", "=Zm9", "Zm9vY", "Zm9v\x80\x80\x80\x80"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(base64Decode(bad).has_value());
    }
}

TEST(Base64, LenientDecodeSkipsLineBreaksButNotGarbage) {
    EXPECT_EQ(base64DecodeLenient("Zm9v\r\nYmFy\n"), bytesOf("foobar"));
    EXPECT_EQ(base64DecodeLenient(" Zm9v Ym E= "), bytesOf("fooba"));
    EXPECT_EQ(base64DecodeLenient("Zm9vYg"), bytesOf("foob"));  // padding left off
    for (const char* bad : {"Zm9v!", "Zg=", "Z", "Zm9vY", "Zg==Zg==", "Zm9-"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(base64DecodeLenient(bad).has_value());
    }
}

}  // namespace
}  // namespace platform
