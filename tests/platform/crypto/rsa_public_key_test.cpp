#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include "platform/crypto/base64.h"
#include "platform/crypto/openssl_handles.h"
#include "platform/crypto/rsa_public_key.h"

namespace platform {
namespace {

// One 1024-bit key pair for the suite, generated here with OpenSSL; the
// private half decrypts and signs on the test's side.
class RsaPublicKeyTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        privateKey_ = EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(1024));
        ASSERT_NE(privateKey_, nullptr);
    }
    static void TearDownTestSuite() {
        EVP_PKEY_free(privateKey_);
        privateKey_ = nullptr;
    }

    static Bytes spkiDER() {
        unsigned char* out = nullptr;
        int n = i2d_PUBKEY(privateKey_, &out);
        Bytes der(out, out + n);
        OPENSSL_free(out);
        return der;
    }
    static Bytes pkcs1DER() {
        unsigned char* out = nullptr;
        int n = i2d_PublicKey(privateKey_, &out);
        Bytes der(out, out + n);
        OPENSSL_free(out);
        return der;
    }
    static std::string pem(bool pkcs1) {
        BioPtr bio(BIO_new(BIO_s_mem()));
        if (pkcs1) return "-----BEGIN RSA PUBLIC KEY-----\n" + wrapped(pkcs1DER()) + "-----END RSA PUBLIC KEY-----\n";
        PEM_write_bio_PUBKEY(bio.get(), privateKey_);
        char* data = nullptr;
        long n = BIO_get_mem_data(bio.get(), &data);
        return std::string(data, static_cast<std::size_t>(n));
    }
    static std::string wrapped(const Bytes& der) {
        std::string body = base64Encode(der);
        std::string out;
        for (std::size_t i = 0; i < body.size(); i += 64) out += body.substr(i, 64) + "\r\n";
        return out;
    }
    static std::optional<Bytes> decrypt(const Bytes& ciphertext) {
        EvpPkeyCtxPtr ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, privateKey_, nullptr));
        Bytes out(256);
        std::size_t n = out.size();
        if (EVP_PKEY_decrypt_init(ctx.get()) != 1 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1 ||
            EVP_PKEY_decrypt(ctx.get(), out.data(), &n, ciphertext.data(), ciphertext.size()) != 1)
            return std::nullopt;
        out.resize(n);
        return out;
    }
    static Bytes sign(const Bytes& message, const EVP_MD* md) {
        EvpMdCtxPtr ctx(EVP_MD_CTX_new());
        Bytes sig(256);
        std::size_t n = sig.size();
        EVP_DigestSignInit(ctx.get(), nullptr, md, nullptr, privateKey_);
        EVP_DigestSign(ctx.get(), sig.data(), &n, message.data(), message.size());
        sig.resize(n);
        return sig;
    }

    static Bytes payload(std::size_t n) {
        Bytes b(n);
        for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 31 + 1);
        return b;
    }

    static inline EVP_PKEY* privateKey_ = nullptr;
};

TEST_F(RsaPublicKeyTest, EncryptsUpToKMinus11BytesForThePrivateKey) {
    auto key = RsaPublicKey::fromDER(spkiDER());
    ASSERT_TRUE(key);
    EXPECT_EQ(key->sizeInBytes(), 128u);
    EXPECT_EQ(key->maxPKCS1PlaintextSize(), 117u);
    for (std::size_t n : {0u, 1u, 50u, 117u}) {
        SCOPED_TRACE(n);
        auto ciphertext = rsaEncryptPKCS1(*key, payload(n));
        ASSERT_TRUE(ciphertext);
        EXPECT_EQ(ciphertext->size(), 128u);
        EXPECT_EQ(decrypt(*ciphertext), payload(n));
    }
    EXPECT_FALSE(key->encryptPKCS1(payload(118)));
    EXPECT_FALSE(key->encryptPKCS1(payload(200)));
}

TEST_F(RsaPublicKeyTest, PaddingIsRandomSoCiphertextsDiffer) {
    auto key = RsaPublicKey::fromDER(spkiDER());
    ASSERT_TRUE(key);
    EXPECT_NE(key->encryptPKCS1(payload(16)), key->encryptPKCS1(payload(16)));
}

TEST_F(RsaPublicKeyTest, AcceptsEveryKeyEncoding) {
    const std::pair<const char*, std::optional<RsaPublicKey>> keys[] = {
        {"SubjectPublicKeyInfo DER", RsaPublicKey::fromDER(spkiDER())},
        {"PKCS#1 DER", RsaPublicKey::fromDER(pkcs1DER())},
        {"PUBLIC KEY PEM", RsaPublicKey::fromPEM(pem(false))},
        {"RSA PUBLIC KEY PEM", RsaPublicKey::fromPEM(pem(true))},
        {"Base64 of DER", RsaPublicKey::fromBase64DER(base64Encode(spkiDER()))},
        {"wrapped Base64 of PKCS#1", RsaPublicKey::fromBase64DER(wrapped(pkcs1DER()))},
    };
    for (const auto& [name, key] : keys) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(key);
        auto ciphertext = key->encryptPKCS1(payload(117));
        ASSERT_TRUE(ciphertext);
        EXPECT_EQ(decrypt(*ciphertext), payload(117));
    }
}

TEST_F(RsaPublicKeyTest, RejectsMalformedKeys) {
    Bytes der = spkiDER();
    Bytes truncated(der.begin(), der.end() - 1);
    Bytes trailing = der;
    trailing.push_back(0);
    Bytes flipped = der;
    flipped[1] ^= 0x40;
    EvpPkeyPtr ec(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    unsigned char* ecOut = nullptr;
    int ecLen = i2d_PUBKEY(ec.get(), &ecOut);
    Bytes ecDER(ecOut, ecOut + ecLen);
    OPENSSL_free(ecOut);

    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}}, {"garbage", Bytes(140, 0x5a)}, {"truncated", truncated},
        {"trailing byte", trailing}, {"bad length", flipped}, {"EC key", ecDER},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(RsaPublicKey::fromDER(bytes));
    }
    std::string goodPem = pem(false);
    EXPECT_FALSE(RsaPublicKey::fromPEM(""));
    EXPECT_FALSE(RsaPublicKey::fromPEM(goodPem.substr(0, goodPem.size() / 2)));
    EXPECT_FALSE(RsaPublicKey::fromPEM("-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n"));
    EXPECT_FALSE(RsaPublicKey::fromBase64DER("not base64!"));
}

TEST_F(RsaPublicKeyTest, VerifiesPkcs1Signatures) {
    auto key = RsaPublicKey::fromDER(spkiDER());
    ASSERT_TRUE(key);
    Bytes message = payload(300);
    Bytes sha256Sig = sign(message, EVP_sha256());
    Bytes sha1Sig = sign(message, EVP_sha1());
    EXPECT_TRUE(key->verifyPKCS1(message, sha256Sig, DigestAlgorithm::SHA256));
    EXPECT_TRUE(key->verifyPKCS1(message, sha1Sig, DigestAlgorithm::SHA1));

    EXPECT_FALSE(key->verifyPKCS1(message, sha256Sig, DigestAlgorithm::SHA1));
    Bytes changed = message;
    changed[7] ^= 1;
    EXPECT_FALSE(key->verifyPKCS1(changed, sha256Sig, DigestAlgorithm::SHA256));
    Bytes badSig = sha256Sig;
    badSig[100] ^= 1;
    EXPECT_FALSE(key->verifyPKCS1(message, badSig, DigestAlgorithm::SHA256));
    EXPECT_FALSE(key->verifyPKCS1(message, Bytes(sha256Sig.begin(), sha256Sig.end() - 1), DigestAlgorithm::SHA256));
    EXPECT_FALSE(key->verifyPKCS1(message, {}, DigestAlgorithm::SHA256));
}

TEST_F(RsaPublicKeyTest, CopiesShareTheKeyAcrossThreads) {
    auto original = RsaPublicKey::fromDER(spkiDER());
    ASSERT_TRUE(original);
    RsaPublicKey copy = *original;
    original.reset();  // the copy must keep the key alive
    std::vector<std::optional<Bytes>> results(4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < results.size(); ++t)
        threads.emplace_back([&, t] { results[t] = copy.encryptPKCS1(payload(40 + t)); });
    for (auto& th : threads) th.join();
    for (std::size_t t = 0; t < results.size(); ++t) {
        ASSERT_TRUE(results[t]);
        EXPECT_EQ(decrypt(*results[t]), payload(40 + t));
    }
}

}  // namespace
}  // namespace platform
