/*
 * Makes, loads, writes out and uses RSA private keys through OpenSSL. generate and fromDER both
 * end in a State holding the parsed key, stored beside the modulus size that decryptPKCS1 checks
 * blocks against. The State is filled before the object is built and only read afterwards, and
 * each decryption sets up its own context, so copies share nothing that changes.
 */
#include "platform/crypto/rsa_private_key.h"

#include <climits>

#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include "platform/crypto/openssl_handles.h"

namespace platform {

// Defined here so that the header needs no OpenSSL types. The key is freed when the last copy
// sharing this State goes.
struct RsaPrivateKey::State {
    EvpPkeyPtr key;
};

namespace {

// Returns a key the caller must free, or null. The d2i calls move p past what they read, so a p
// short of the end means trailing bytes, and the key is dropped.
EVP_PKEY* parseWhole(std::span<const std::uint8_t> der, bool pkcs8) {
    if (der.empty() || der.size() > static_cast<std::size_t>(LONG_MAX)) return nullptr;
    const unsigned char* p = der.data();
    const long length = static_cast<long>(der.size());
    EVP_PKEY* key = nullptr;
    if (pkcs8) {
        PKCS8_PRIV_KEY_INFO* info = d2i_PKCS8_PRIV_KEY_INFO(nullptr, &p, length);
        if (info) {
            key = EVP_PKCS82PKEY(info);
            PKCS8_PRIV_KEY_INFO_free(info);
        }
    } else {
        key = d2i_PrivateKey(EVP_PKEY_RSA, nullptr, &p, length);
    }
    if (key && p != der.data() + der.size()) {
        EVP_PKEY_free(key);
        return nullptr;
    }
    return key;
}

// Given a pointer to null, an OpenSSL i2d function allocates the buffer itself and returns its
// length. The buffer is wiped as it is freed because it may hold a private key.
template <typename Write>
Bytes written(Write write) {
    unsigned char* out = nullptr;
    const int n = write(&out);
    if (n <= 0 || !out) return {};
    Bytes bytes(out, out + n);
    OPENSSL_clear_free(out, static_cast<std::size_t>(n));
    return bytes;
}

}  // namespace

std::optional<RsaPrivateKey> RsaPrivateKey::generate(unsigned bits) {
    if (bits < 1024) return std::nullopt;
    // The bit count is a variadic argument that OpenSSL reads as a size_t, so the cast must stay.
    EvpPkeyPtr key(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<std::size_t>(bits)));
    if (!key) {
        ERR_clear_error();
        return std::nullopt;
    }
    auto state = std::make_shared<State>();
    state->key = std::move(key);
    const int size = EVP_PKEY_get_size(state->key.get());
    return RsaPrivateKey(std::move(state), static_cast<std::size_t>(size));
}

std::optional<RsaPrivateKey> RsaPrivateKey::fromDER(std::span<const std::uint8_t> der) {
    EvpPkeyPtr key(parseWhole(der, true));
    if (!key) key.reset(parseWhole(der, false));
    // Cleared on success too, since a failed PKCS#8 attempt may leave entries before the second
    // form parses.
    ERR_clear_error();
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA) return std::nullopt;
    const int size = EVP_PKEY_get_size(key.get());
    // 64 bytes is 512 bits: a key of that size can be loaded, though generate will not make one.
    if (size < 64) return std::nullopt;
    auto state = std::make_shared<State>();
    state->key = std::move(key);
    return RsaPrivateKey(std::move(state), static_cast<std::size_t>(size));
}

Bytes RsaPrivateKey::toDER() const {
    if (!state_) return {};
    PKCS8_PRIV_KEY_INFO* info = EVP_PKEY2PKCS8(state_->key.get());
    if (!info) return {};
    Bytes der = written([&](unsigned char** out) { return i2d_PKCS8_PRIV_KEY_INFO(info, out); });
    PKCS8_PRIV_KEY_INFO_free(info);
    return der;
}

Bytes RsaPrivateKey::publicKeyDER() const {
    if (!state_) return {};
    return written([&](unsigned char** out) { return i2d_PUBKEY(state_->key.get(), out); });
}

std::optional<Bytes> RsaPrivateKey::decryptPKCS1(std::span<const std::uint8_t> block) const {
    if (!state_ || block.size() != size_) return std::nullopt;
    EvpPkeyCtxPtr ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, state_->key.get(), nullptr));
    bool ok = ctx && EVP_PKEY_decrypt_init(ctx.get()) == 1 &&
              EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) == 1;
#ifdef OSSL_ASYM_CIPHER_PARAM_IMPLICIT_REJECTION
    // Bad padding must fail, not decipher to random bytes.
    if (ok) {
        // Zero turns the feature off. params holds a pointer to this variable, so it must live
        // until the set call returns.
        unsigned int implicit = 0;
        OSSL_PARAM params[] = {OSSL_PARAM_construct_uint(OSSL_ASYM_CIPHER_PARAM_IMPLICIT_REJECTION, &implicit),
                               OSSL_PARAM_construct_end()};
        ok = EVP_PKEY_CTX_set_params(ctx.get(), params) == 1;
    }
#endif
    Bytes out(size_);
    // Goes in as the capacity and comes back as the plaintext length, at most 128 - 11 = 117 for a
    // 128-byte block.
    std::size_t length = out.size();
    ok = ok && EVP_PKEY_decrypt(ctx.get(), out.data(), &length, block.data(), block.size()) == 1;
    ERR_clear_error();
    if (!ok) return std::nullopt;
    out.resize(length);
    return out;
}

}  // namespace platform
