#include <gtest/gtest.h>

#include "platform/crypto/rsa_private_key.h"
#include "platform/crypto/rsa_public_key.h"
#include "tests/platform/crypto/bytes_of.h"

namespace platform {
namespace {

class RsaPrivateKeyTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { key_ = new RsaPrivateKey(*RsaPrivateKey::generate(1024)); }
    static void TearDownTestSuite() {
        delete key_;
        key_ = nullptr;
    }
    static RsaPrivateKey* key_;
};
RsaPrivateKey* RsaPrivateKeyTest::key_ = nullptr;

TEST_F(RsaPrivateKeyTest, DeciphersWhatItsPublicHalfEnciphers) {
    EXPECT_EQ(key_->sizeInBytes(), 128u);
    auto publicKey = RsaPublicKey::fromDER(key_->publicKeyDER());
    ASSERT_TRUE(publicKey);
    for (std::size_t size : {0u, 1u, 117u}) {
        const Bytes plain(size, 0x5a);
        auto block = publicKey->encryptPKCS1(plain);
        ASSERT_TRUE(block);
        EXPECT_EQ(key_->decryptPKCS1(*block), plain);
    }
}

TEST_F(RsaPrivateKeyTest, ReadsBackFromItsDERAndRefusesOtherBytes) {
    const Bytes der = key_->toDER();
    auto again = RsaPrivateKey::fromDER(der);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->publicKeyDER(), key_->publicKeyDER());
    Bytes trailing = der;
    trailing.push_back(0);
    Bytes cut(der.begin(), der.begin() + static_cast<long>(der.size() / 2));
    for (const Bytes& bad : {trailing, cut, bytesOf("not a key"), Bytes{}, key_->publicKeyDER()})
        EXPECT_FALSE(RsaPrivateKey::fromDER(bad));
    EXPECT_FALSE(RsaPrivateKey::generate(512));
}

TEST_F(RsaPrivateKeyTest, BlocksOfAnotherSizeOrWithBadPaddingGiveNothing) {
    auto publicKey = RsaPublicKey::fromDER(key_->publicKeyDER());
    auto block = publicKey->encryptPKCS1(bytesOf("hello"));
    ASSERT_TRUE(block);
    Bytes flipped = *block;
    flipped[10] ^= 0x40;
    auto other = RsaPrivateKey::generate(1024);
    ASSERT_TRUE(other);
    EXPECT_FALSE(key_->decryptPKCS1(flipped));
    EXPECT_FALSE(other->decryptPKCS1(*block));
    EXPECT_FALSE(key_->decryptPKCS1(Bytes(block->begin(), block->end() - 1)));
    EXPECT_FALSE(key_->decryptPKCS1(Bytes(128, 0)));
}

}  // namespace
}  // namespace platform
