/*
 * Makes RSA key pairs with OpenSSL, encodes their public halves, and deciphers what code under
 * test encrypted with them. decryptAll() cuts the input into blocks and joins what decryptBlock()
 * returns.
 */
#include "tests/support/rsa_test_key.h"

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

using platform::Bytes;

TestKey makeTestKey(unsigned bits) {
    TestKey key;
    key.pair.reset(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(bits)));
    if (!key.pair) return key;
    unsigned char* der = nullptr;
    // Given a null pointer, OpenSSL allocates the buffer and leaves der at its start, so der to
    // der + n is the whole encoding.
    int n = i2d_PUBKEY(key.pair.get(), &der);
    if (n > 0) key.spki.assign(der, der + n);
    OPENSSL_free(der);
    // Must be null again, or the next call would write into the freed buffer.
    der = nullptr;
    n = i2d_PublicKey(key.pair.get(), &der);
    if (n > 0) key.pkcs1.assign(der, der + n);
    OPENSSL_free(der);
    return key;
}

const TestKey& key1024A() {
    static TestKey key = makeTestKey(1024);
    return key;
}
const TestKey& key1024B() {
    static TestKey key = makeTestKey(1024);
    return key;
}

std::optional<Bytes> decryptBlock(EVP_PKEY* pair, std::span<const std::uint8_t> block) {
    platform::EvpPkeyCtxPtr ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, pair, nullptr));
    if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1)
        return std::nullopt;
    // The plain text is shorter than its block: with a 1024-bit key, 128 bytes hold at most 117.
    // The real size is set afterwards.
    Bytes out(block.size());
    std::size_t size = out.size();
    if (EVP_PKEY_decrypt(ctx.get(), out.data(), &size, block.data(), block.size()) != 1) return std::nullopt;
    out.resize(size);
    return out;
}

std::optional<Bytes> decryptAll(EVP_PKEY* pair, const Bytes& cipher, std::size_t blockSize) {
    // An empty cipher passes and gives empty plain text, not nullopt; blockSize must not be zero.
    if (cipher.size() % blockSize != 0) return std::nullopt;
    Bytes plain;
    for (std::size_t at = 0; at < cipher.size(); at += blockSize) {
        auto piece = decryptBlock(pair, std::span(cipher).subspan(at, blockSize));
        if (!piece) return std::nullopt;
        plain.insert(plain.end(), piece->begin(), piece->end());
    }
    return plain;
}
