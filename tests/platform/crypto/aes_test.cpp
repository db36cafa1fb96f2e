#include <gtest/gtest.h>

#include <openssl/evp.h>

#include "platform/crypto/aes.h"
#include "platform/crypto/hex.h"
#include "tests/platform/crypto/bytes_of.h"

namespace platform {
namespace {

Bytes fromHex(std::string_view hex) { return hexDecode(hex).value(); }

// Encrypts whole blocks with no padding, to forge ciphertexts whose
// plaintext ends in chosen (bad) padding.
Bytes encryptRaw(const Bytes& key, const Bytes& blocks) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    Bytes out(blocks.size() + 16);
    int n = 0, m = 0;
    EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, key.data(), nullptr);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_EncryptUpdate(ctx, out.data(), &n, blocks.data(), static_cast<int>(blocks.size()));
    EVP_EncryptFinal_ex(ctx, out.data() + n, &m);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(static_cast<std::size_t>(n + m));
    return out;
}

const Bytes kKey = fromHex("000102030405060708090a0b0c0d0e0f");

TEST(Aes128Ecb, KnownAnswerWithPadding) {
    // FIPS-197 block, followed by the block of sixteen 0x10 pad bytes.
    auto encrypted = aes128EcbEncrypt(kKey, fromHex("00112233445566778899aabbccddeeff"));
    ASSERT_TRUE(encrypted);
    EXPECT_EQ(hexEncode(*encrypted), "69c4e0d86a7b0430d8cdb78070b4c55a954f64f2e4e86e9eee82d20216684899");

    auto shortText = aes128EcbEncrypt(fromHex("2b7e151628aed2a6abf7158809cf4f3c"), bytesOf("Vimbo"));
    ASSERT_TRUE(shortText);
    EXPECT_EQ(hexEncode(*shortText), "cf6e6c71eace309af99c0bd6e1f89c66");
    EXPECT_EQ(aes128EcbDecrypt(fromHex("2b7e151628aed2a6abf7158809cf4f3c"), *shortText), bytesOf("Vimbo"));
}

TEST(Aes128Ecb, RoundTripsEveryLengthAroundABlock) {
    for (std::size_t n : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 100u}) {
        SCOPED_TRACE(n);
        Bytes plain(n);
        for (std::size_t i = 0; i < n; ++i) plain[i] = static_cast<std::uint8_t>(i * 7 + 3);
        auto encrypted = aes128EcbEncrypt(kKey, plain);
        ASSERT_TRUE(encrypted);
        EXPECT_EQ(encrypted->size(), (n / 16 + 1) * 16);
        EXPECT_EQ(aes128EcbDecrypt(kKey, *encrypted), plain);
    }
}

TEST(Aes128Ecb, RejectsBadPadding) {
    Bytes block(16, 0x41);
    const std::pair<const char*, Bytes> cases[] = {
        {"pad byte zero", [&] { Bytes b = block; b[15] = 0x00; return b; }()},
        {"pad byte above 16", [&] { Bytes b = block; b[15] = 0x11; return b; }()},
        {"inconsistent pad bytes", [&] { Bytes b = block; b[15] = 0x03; b[14] = 0x03; b[13] = 0x02; return b; }()},
    };
    for (const auto& [name, plain] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(aes128EcbDecrypt(kKey, encryptRaw(kKey, plain)).has_value());
    }
    Bytes good = block;
    good[15] = 0x02;
    good[14] = 0x02;
    EXPECT_EQ(aes128EcbDecrypt(kKey, encryptRaw(kKey, good)), Bytes(14, 0x41));
}

TEST(Aes128Ecb, RejectsBadKeySizeAndLength) {
    auto encrypted = aes128EcbEncrypt(kKey, bytesOf("hello"));
    ASSERT_TRUE(encrypted);
    EXPECT_FALSE(aes128EcbEncrypt(Bytes(15, 1), bytesOf("hello")));
    EXPECT_FALSE(aes128EcbEncrypt(Bytes(32, 1), bytesOf("hello")));
    EXPECT_FALSE(aes128EcbDecrypt(Bytes(24, 1), *encrypted));
    EXPECT_FALSE(aes128EcbDecrypt(kKey, Bytes{}));
    EXPECT_FALSE(aes128EcbDecrypt(kKey, Bytes(encrypted->begin(), encrypted->end() - 1)));
    Bytes longer = *encrypted;
    longer.push_back(0);
    EXPECT_FALSE(aes128EcbDecrypt(kKey, longer));
}

}  // namespace
}  // namespace platform
