/*
 * Checks RSA encryption, public key import and signature checking against OpenSSL used directly:
 * text enciphered by the wrapper is deciphered with the private half, and signatures made here are
 * verified by the wrapper. The cases share one process-wide key store, emptied before and after
 * each test. Several of them count the items under the encryption tag, because encrypt must leave
 * none there whether it succeeds or fails.
 */
#include "app/common/sec_key_wrapper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include "app/common/xbase64.h"
#include "platform/crypto/hex.h"
#include "platform/crypto/openssl_handles.h"
#include "tests/support/rsa_test_key.h"

namespace {

using platform::Bytes;


// Raw PKCS#1 v1.5 signature (type 1 padding) of exactly the given bytes.
Bytes signRaw(EVP_PKEY* pair, std::span<const std::uint8_t> tbs) {
    platform::EvpPkeyCtxPtr ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, pair, nullptr));
    Bytes sig(static_cast<std::size_t>(EVP_PKEY_get_size(pair)));
    // Goes in as the room in the buffer and comes back as the bytes written, hence the resize at
    // the end.
    std::size_t size = sig.size();
    // No digest is set on the context, so OpenSSL pads the input as it stands instead of wrapping
    // it in a DigestInfo. A failure at any step gives an empty result.
    if (!ctx || EVP_PKEY_sign_init(ctx.get()) != 1 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1 ||
        EVP_PKEY_sign(ctx.get(), sig.data(), &size, tbs.data(), tbs.size()) != 1)
        return {};
    sig.resize(size);
    return sig;
}

// The standard form: SHA-1 DigestInfo inside the padding.
Bytes signWithDigestInfo(EVP_PKEY* pair, std::span<const std::uint8_t> message) {
    platform::EvpMdCtxPtr ctx(EVP_MD_CTX_new());
    Bytes sig(static_cast<std::size_t>(EVP_PKEY_get_size(pair)));
    std::size_t size = sig.size();
    // RSA padding stays at OpenSSL's default, PKCS#1 v1.5. Compared with signRaw over the SHA-1
    // hash, the DigestInfo around the hash is therefore the one difference.
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha1(), nullptr, pair) != 1 ||
        EVP_DigestSign(ctx.get(), sig.data(), &size, message.data(), message.size()) != 1)
        return {};
    sig.resize(size);
    return sig;
}

// Gives 3, 10, 17 and so on, modulo 256. As 7 is odd, the pattern repeats only after 256 bytes, so
// 117-byte pieces that were swapped or sent twice would not decipher to the same text.
Bytes patterned(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return b;
}

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

class SecKeyWrapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the cases use both
        // shared pairs without checking them again.
        ASSERT_TRUE(key1024A().pair && key1024B().pair);
        SecKeyStore::shared().clear();
    }
    void TearDown() override { SecKeyStore::shared().clear(); }

    static std::size_t taggedItems() { return SecKeyStore::shared().count(SecKeyWrapper::kEncryptionKeyTag); }
};

TEST_F(SecKeyWrapperTest, EnciphersOneBlockPer117BytesAndRoundTrips) {
    struct Case {
        std::size_t plain;
        std::size_t cipher;
    };
    // PKCS#1 v1.5 padding takes at least 11 bytes, which leaves 117 of a 128-byte block. The
    // cipher size is the number of pieces, rounded up, times 128: 234 bytes fill two pieces, 235
    // need a third, and 4096 are 35 full pieces (4095 bytes) plus one byte, so 36 blocks.
    for (Case c : {Case{0, 0}, Case{1, 128}, Case{116, 128}, Case{117, 128}, Case{118, 256}, Case{234, 256},
                   Case{235, 384}, Case{4096, 36 * 128}}) {
        SCOPED_TRACE(c.plain);
        Bytes plain = patterned(c.plain);
        auto cipher = SecKeyWrapper::encrypt(plain, key1024A().spki);
        ASSERT_TRUE(cipher.has_value());  // empty plain: empty bytes, not none
        EXPECT_EQ(cipher->size(), c.cipher);
        EXPECT_EQ(decryptAll(key1024A().pair.get(), *cipher, 128), plain);
        EXPECT_EQ(taggedItems(), 0u);
    }
}

TEST_F(SecKeyWrapperTest, PiecesStay117BytesWithABiggerKeyAndBlocksFollowTheKey) {
    TestKey big = makeTestKey(2048);
    ASSERT_TRUE(big.pair);
    Bytes plain = patterned(118);
    auto cipher = SecKeyWrapper::encrypt(plain, big.spki);
    ASSERT_TRUE(cipher.has_value());
    // One 256-byte block could hold 245 bytes, so all 118 would fit into it. Two blocks show that
    // the piece size does not grow with the key.
    EXPECT_EQ(cipher->size(), 2u * 256);
    auto first = decryptBlock(big.pair.get(), std::span(*cipher).first(256));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->size(), 117u);
    EXPECT_EQ(decryptAll(big.pair.get(), *cipher, 256), plain);
}

TEST_F(SecKeyWrapperTest, AKeyTooSmallForA117BytePieceFailsAndStillClearsTheTag) {
    TestKey small = makeTestKey(512);  // 53-byte pieces at most
    ASSERT_TRUE(small.pair);
    // Another key is put under the tag first, so that the call has something to clear.
    ASSERT_TRUE(SecKeyStore::shared().add(SecKeyWrapper::kEncryptionKeyTag, key1024B().pkcs1));
    EXPECT_TRUE(SecKeyWrapper::encrypt(patterned(53), small.spki).has_value());
    // Planted again for the failing call: the zero count below then shows that the tag is cleared
    // on the error path too. A 512-bit key has 64-byte blocks, and 64 - 11 = 53 is less than the
    // 117 bytes asked for.
    ASSERT_TRUE(SecKeyStore::shared().add(SecKeyWrapper::kEncryptionKeyTag, key1024B().pkcs1));
    EXPECT_EQ(SecKeyWrapper::encrypt(patterned(117), small.spki), std::nullopt);
    EXPECT_EQ(taggedItems(), 0u);
}

TEST_F(SecKeyWrapperTest, AKeyLeftUnderTheTagIsNeverUsedInPlaceOfTheCallersKey) {
    ASSERT_TRUE(SecKeyWrapper::addPublicKey(SecKeyWrapper::kEncryptionKeyTag, key1024B().pkcs1));
    Bytes plain = bytesOf("cardNum=6222020200112233445&txAmt=100");
    auto cipher = SecKeyWrapper::encrypt(plain, key1024A().spki);
    ASSERT_TRUE(cipher.has_value());
    EXPECT_EQ(decryptAll(key1024A().pair.get(), *cipher, 128), plain);
    // Only inequality is asked for; what deciphering with the wrong key gives does not matter
    // here.
    EXPECT_NE(decryptAll(key1024B().pair.get(), *cipher, 128), plain);
    EXPECT_EQ(taggedItems(), 0u);
}

TEST_F(SecKeyWrapperTest, EachCallEnciphersWithItsOwnKeyWhenKeysAlternate) {
    // Keys imported once are kept for the next calls; whichever comes next,
    // only that call's key may be used, also once more keys were seen than
    // are kept.
    std::vector<TestKey> more;
    for (int i = 0; i < 3; ++i) more.push_back(makeTestKey(1024));
    std::vector<const TestKey*> order{&key1024A(), &key1024B(), &key1024A()};
    // Stores pointers into the vector, so all its keys must be in place before this loop; a later
    // push_back could move them and leave the pointers dangling.
    for (const TestKey& k : more) order.push_back(&k);
    // B and the first extra key come back after other keys were used in between. That makes eight
    // calls with five different keys.
    order.push_back(&key1024B());
    order.push_back(&more.front());
    Bytes plain = bytesOf("cardNum=6222020200112233445&txAmt=100");
    for (std::size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(order[i]->pair);
        auto cipher = SecKeyWrapper::encrypt(plain, order[i]->spki);
        ASSERT_TRUE(cipher.has_value());
        EXPECT_EQ(decryptAll(order[i]->pair.get(), *cipher, 128), plain);
    }
}

TEST_F(SecKeyWrapperTest, UnrecognisedHeadersGiveNoneAndLeaveOtherItemsAlone) {
    const Bytes& good = key1024A().spki;
    // The header takes 3 + 15 + 4 = 22 bytes: offsets 3 to 17 hold the algorithm, 18 the bit
    // string's tag, 19 and 20 its length, and 21 its count of unused bits. The edits below rely on
    // these offsets, so the size is asserted first.
    ASSERT_EQ(good.size(), 162u);  // 30 81 9F | algorithm | 03 81 8D 00 | 140 key bytes
    Bytes notSequence = good;
    notSequence[0] = 0x31;
    Bytes wrongAlgorithm = good;
    wrongAlgorithm[3 + 12] ^= 0x01;  // last arc of the object identifier
    Bytes notBitString = good;
    notBitString[18] = 0x04;
    Bytes spareBits = good;
    // Claims one unused bit at the end of the key, where whole bytes need a count of zero.
    spareBits[21] = 0x01;
    // Read as a long-form length, 0xFF announces 127 length bytes, but only two follow. The parser
    // must notice this before it reads past the end.
    Bytes hugeOuterLength = {0x30, 0xFF, 0x01, 0x02};
    // Keeps the valid first 18 bytes, so that parsing gets as far as the bit string before it
    // meets the same kind of length.
    Bytes hugeBitStringLength(good.begin(), good.begin() + 18);
    hugeBitStringLength.insert(hugeBitStringLength.end(), {0x03, 0xFF, 0x00});

    // An EC key is a well-formed SubjectPublicKeyInfo of another algorithm.
    platform::EvpPkeyPtr ec(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    ASSERT_TRUE(ec);
    unsigned char* der = nullptr;
    // Given a null pointer, i2d_PUBKEY allocates the buffer itself. The bytes are copied out and
    // the buffer is returned with OPENSSL_free.
    int n = i2d_PUBKEY(ec.get(), &der);
    ASSERT_GT(n, 0);
    Bytes ecKey(der, der + n);
    OPENSSL_free(der);

    // A bystander item: after each refused key it must still be the only one in the store.
    ASSERT_TRUE(SecKeyWrapper::addPublicKey("other", key1024B().pkcs1));
    // The last entry is a valid key given as bare bits, without the header that both calls expect.
    for (const Bytes& bad :
         {Bytes{}, notSequence, wrongAlgorithm, notBitString, spareBits, hugeOuterLength, hugeBitStringLength, ecKey,
          key1024A().pkcs1}) {
        // Labels a failure with the first bytes in hex. The minimum is needed because asking a
        // span for more bytes than it has is undefined, and the first entry is empty.
        SCOPED_TRACE(platform::hexEncode(std::span(bad).first(std::min<std::size_t>(bad.size(), 24))));
        EXPECT_EQ(SecKeyWrapper::stripPublicKeyHeader(bad), std::nullopt);
        EXPECT_EQ(SecKeyWrapper::encrypt(patterned(10), bad), std::nullopt);
        EXPECT_EQ(SecKeyStore::shared().size(), 1u);
        EXPECT_TRUE(SecKeyStore::shared().keyForTag("other"));
    }
}

TEST_F(SecKeyWrapperTest, StripsTheHeaderToTheKeyBitsAndRejectsEveryTruncation) {
    const Bytes& spki = key1024A().spki;
    EXPECT_EQ(SecKeyWrapper::stripPublicKeyHeader(spki), key1024A().pkcs1);
    // Short-form lengths are walked as well as long ones.
    Bytes shortForm = {0x30, 0x18, 0x30, 0x0D, 0x06, 0x09, 0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D,
                       0x01, 0x01, 0x01, 0x05, 0x00, 0x03, 0x04, 0x00, 0xAA, 0xBB, 0xCC};
    // The bit string's length of 4 counts the unused-bits byte as well, so three key bytes remain.
    EXPECT_EQ(SecKeyWrapper::stripPublicKeyHeader(shortForm), (Bytes{0xAA, 0xBB, 0xCC}));

    // Lengths 0 to 21 all stop inside the 22-byte header.
    for (std::size_t length = 0; length < 22; ++length) {
        SCOPED_TRACE(length);
        Bytes cut(spki.begin(), spki.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(SecKeyWrapper::stripPublicKeyHeader(cut), std::nullopt);
    }
    // Past the header, a cut key strips but does not import.
    for (std::size_t length : {22u, 23u, 100u, 161u}) {
        SCOPED_TRACE(length);
        Bytes cut(spki.begin(), spki.begin() + static_cast<std::ptrdiff_t>(length));
        // Stripping does not compare the declared lengths with the bytes present: at 22 it
        // succeeds with no key bytes left, and at 161 just one is missing. It is the import inside
        // encrypt that refuses such keys.
        EXPECT_TRUE(SecKeyWrapper::stripPublicKeyHeader(cut).has_value());
        EXPECT_EQ(SecKeyWrapper::encrypt(patterned(10), cut), std::nullopt);
    }
    EXPECT_EQ(SecKeyStore::shared().size(), 0u);
}

TEST_F(SecKeyWrapperTest, ImportLookupAndRemovalThroughTheStore) {
    SecKeyRef first = SecKeyWrapper::addPublicKey("wallet", key1024A().pkcs1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->keyBits(), key1024A().pkcs1);
    EXPECT_EQ(first->blockSize(), 128u);

    // The store's own add answers a persistent reference rather than a key. The reference can
    // outlive its item, which the checks after the removal depend on.
    auto ref = SecKeyStore::shared().add("bike", key1024B().pkcs1);
    ASSERT_TRUE(ref.has_value());
    SecKeyRef bike = SecKeyWrapper::getKeyRefWithPersistentKeyRef(*ref);
    ASSERT_TRUE(bike);
    EXPECT_EQ(bike->keyBits(), key1024B().pkcs1);

    // A second import under a taken tag answers the key already there.
    SecKeyRef again = SecKeyWrapper::addPublicKey("wallet", key1024B().pkcs1);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->keyBits(), key1024A().pkcs1);

    SecKeyWrapper::removePublicKey("bike");
    EXPECT_FALSE(SecKeyWrapper::getKeyRefWithPersistentKeyRef(*ref));
    EXPECT_FALSE(SecKeyStore::shared().keyForTag("bike"));
    EXPECT_TRUE(SecKeyStore::shared().keyForTag("wallet"));
    // A reference is never handed to a later item.
    auto later = SecKeyStore::shared().add("bike", key1024B().pkcs1);
    ASSERT_TRUE(later.has_value());
    EXPECT_NE(later->id, ref->id);
    EXPECT_FALSE(SecKeyWrapper::getKeyRefWithPersistentKeyRef(*ref));

    // Bits that are not a key are neither stored nor answered.
    EXPECT_FALSE(SecKeyWrapper::addPublicKey("junk", bytesOf("not a key")));
    EXPECT_FALSE(SecKeyWrapper::addPublicKey("junk", key1024A().spki));  // bits, not the whole record
    EXPECT_EQ(SecKeyStore::shared().count("junk"), 0u);
}

TEST_F(SecKeyWrapperTest, ImportsFromTheBase64TextOfTheKey) {
    std::string text = XBase64::base64EncodedString(key1024A().spki);
    std::string wrapped;
    // Breaks the text into lines of 64 characters, each with a newline, the last one too. The
    // 162-byte record makes 216 characters, so three full lines and one of 24, and decoding has to
    // skip the breaks.
    for (std::size_t at = 0; at < text.size(); at += 64) wrapped += text.substr(at, 64) + "\n";

    // The text form takes the whole record and strips its header before storing; the byte form
    // used in the other cases takes the key bits alone.
    SecKeyRef key = SecKeyWrapper::addPublicKey("pem", wrapped);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->keyBits(), key1024A().pkcs1);
    EXPECT_EQ(SecKeyStore::shared().count("pem"), 1u);  // stays stored

    EXPECT_FALSE(SecKeyWrapper::addPublicKey("bad", std::string_view("bm90IGEga2V5")));
    EXPECT_FALSE(SecKeyWrapper::addPublicKey("bad", std::string_view("")));
    EXPECT_EQ(SecKeyStore::shared().count("bad"), 0u);
}

TEST_F(SecKeyWrapperTest, VerifiesRawSignaturesOverTheSha1Digest) {
    SecKeyRef key = SecKeyWrapper::addPublicKey("sig", key1024A().pkcs1);
    ASSERT_TRUE(key);
    Bytes plain = bytesOf("order=20240102&amount=100");
    // The hash is signed without a DigestInfo, the form verifySignature expects inside the
    // padding.
    Bytes signature = signRaw(key1024A().pair.get(), SecKeyWrapper::getHashBytes(plain));
    ASSERT_EQ(signature.size(), 128u);
    EXPECT_TRUE(SecKeyWrapper::verifySignature(plain, key, signature));

    Bytes otherPlain = bytesOf("order=20240102&amount=900");
    Bytes flipped = signature;
    // Flips a single bit in the middle and keeps the length, so only the RSA check itself can tell
    // the difference.
    flipped[64] ^= 0x10;
    Bytes otherKeysSignature = signRaw(key1024B().pair.get(), SecKeyWrapper::getHashBytes(plain));
    EXPECT_FALSE(SecKeyWrapper::verifySignature(otherPlain, key, signature));
    EXPECT_FALSE(SecKeyWrapper::verifySignature(plain, key, flipped));
    EXPECT_FALSE(SecKeyWrapper::verifySignature(plain, key, otherKeysSignature));
    EXPECT_FALSE(SecKeyWrapper::verifySignature(plain, key, std::span(signature).first(127)));
    EXPECT_FALSE(SecKeyWrapper::verifySignature(plain, key, Bytes{}));
    EXPECT_FALSE(SecKeyWrapper::verifySignature(plain, nullptr, signature));
    // The usual DigestInfo-wrapped signature is not what this check accepts.
    EXPECT_FALSE(SecKeyWrapper::verifySignature(plain, key, signWithDigestInfo(key1024A().pair.get(), plain)));
}

TEST_F(SecKeyWrapperTest, HashBytesAreTheRawSha1Digest) {
    // Both expected values are the well-known SHA-1 results, for a short text and for no input at
    // all.
    EXPECT_EQ(platform::hexEncode(SecKeyWrapper::getHashBytes(bytesOf("abc"))),
              "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(platform::hexEncode(SecKeyWrapper::getHashBytes(Bytes{})), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

}  // namespace
