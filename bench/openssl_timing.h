// Shared by the crypto benchmarks: the inputs they encipher and encode, and
// the same work done directly with OpenSSL's EVP calls in this process, timed
// side by side with ours.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include "bench/side_by_side.h"
#include "platform/crypto/bytes.h"
#include "platform/crypto/openssl_handles.h"

namespace benchtool {

using platform::Bytes;

// Plain bytes per RSA block, as the application enciphers them.
inline constexpr std::size_t kBlock = 117;

struct CryptoInputs {
    platform::EvpPkeyPtr privateKey;  // 1024-bit RSA
    Bytes publicDER;                  // SubjectPublicKeyInfo
    std::string publicPEM;
    Bytes text4k;   // readable text, 4096 bytes
    Bytes data64k;  // pseudo-random bytes, 64 KiB
};

// False when the key cannot be generated.
inline bool makeCryptoInputs(CryptoInputs& in) {
    in.privateKey.reset(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(1024)));
    if (!in.privateKey) return false;
    unsigned char* der = nullptr;
    int n = i2d_PUBKEY(in.privateKey.get(), &der);
    if (n <= 0) return false;
    in.publicDER.assign(der, der + n);
    OPENSSL_free(der);
    platform::BioPtr bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_PUBKEY(bio.get(), in.privateKey.get()) != 1) return false;
    char* pem = nullptr;
    long pemLength = BIO_get_mem_data(bio.get(), &pem);
    in.publicPEM.assign(pem, static_cast<std::size_t>(pemLength));
    std::string text;
    while (text.size() < 4096) text += "Vimbo city services: bus lines, parking, permits and payments. ";
    text.resize(4096);
    in.text4k.assign(text.begin(), text.end());
    in.data64k.resize(64 * 1024);
    std::uint32_t state = 2463534242u;
    for (auto& b : in.data64k) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        b = static_cast<std::uint8_t>(state);
    }
    return true;
}

// Our side of the comparison.
struct OurWork {
    std::size_t cipherBlockSize = 0;                           // bytes per RSA block
    std::function<std::size_t()> encipherText;                 // all of text4k: cipher bytes, 0 on failure
    std::function<std::string(const Bytes&)> base64Encode;     // one line
    std::function<std::optional<Bytes>(const std::string&)> base64Decode;
    // Whether each encipherment reads the key from its DER form again (as
    // SecKeyWrapper does per call); the anchor then does too.
    bool importsKeyPerCall = false;
};

// text4k enciphered with EVP in 117-byte blocks (PKCS#1 v1.5): cipher bytes,
// 0 on failure.
inline std::size_t evpEncipher(const CryptoInputs& in, EVP_PKEY* key) {
    platform::EvpPkeyCtxPtr ctx(EVP_PKEY_CTX_new(key, nullptr));
    if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1)
        return 0;
    std::size_t total = 0;
    unsigned char out[1024];
    for (std::size_t at = 0; at < in.text4k.size(); at += kBlock) {
        std::size_t length = sizeof out;
        if (EVP_PKEY_encrypt(ctx.get(), out, &length, in.text4k.data() + at, std::min(kBlock, in.text4k.size() - at)) != 1)
            return 0;
        total += length;
    }
    return total;
}

inline platform::EvpPkeyPtr evpPublicKey(const Bytes& der) {
    const unsigned char* p = der.data();
    return platform::EvpPkeyPtr(d2i_PUBKEY(nullptr, &p, static_cast<long>(der.size())));
}

inline std::string evpBase64Encode(const Bytes& data) {
    std::string text(4 * ((data.size() + 2) / 3), '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), data.data(), static_cast<int>(data.size()));
    text.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    return text;
}

inline std::optional<Bytes> evpBase64Decode(const std::string& text) {
    Bytes data(3 * (text.size() / 4));
    const int n = EVP_DecodeBlock(data.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    // EVP_DecodeBlock counts the padding's bytes as data.
    std::size_t padding = 0;
    for (auto it = text.rbegin(); it != text.rend() && *it == '=' && padding < 2; ++it) ++padding;
    data.resize(static_cast<std::size_t>(n) - padding);
    return data;
}

// Times our encipherment of text4k and Base64 round trip of data64k against
// the same work with EVP in this process, after checking that both give the
// same sizes and the same text.
inline void compareWithEvp(const CryptoInputs& in, const OurWork& ours) {
    std::printf("\n== Side by side with OpenSSL's EVP calls ==\n");
    note();
    platform::EvpPkeyPtr key = evpPublicKey(in.publicDER);
    const std::size_t blocks = (in.text4k.size() + kBlock - 1) / kBlock;
    if (!key || evpEncipher(in, key.get()) != blocks * ours.cipherBlockSize ||
        ours.encipherText() != blocks * ours.cipherBlockSize) {
        std::printf("RSA comparison skipped: the two sides do not give %zu blocks of %zu bytes.\n", blocks,
                    ours.cipherBlockSize);
    } else {
        const std::string what = "RSA 4 KB in " + std::to_string(blocks) + " blocks of <=117 B";
        std::size_t sink = 0;
        compare({.what = what.c_str(),
                 .rounds = 51,
                 .prepare = {},
                 .ours = [&] { sink += ours.encipherText(); },
                 .anchor =
                     [&] {
                         if (!ours.importsKeyPerCall) {
                             sink += evpEncipher(in, key.get());
                             return;
                         }
                         platform::EvpPkeyPtr fresh = evpPublicKey(in.publicDER);
                         sink += fresh ? evpEncipher(in, fresh.get()) : 0;
                     },
                 .anchorName = "EVP",
                 .goal = 0});
    }

    const std::string ourText = ours.base64Encode(in.data64k);
    const auto theirBack = evpBase64Decode(evpBase64Encode(in.data64k));
    if (ourText != evpBase64Encode(in.data64k) || !theirBack || *theirBack != in.data64k) {
        std::printf("Base64 comparison skipped: the two sides differ.\n");
        return;
    }
    std::size_t sink = 0;
    compare({.what = "Base64 round trip of 64 KB",
             .rounds = 51,
             .prepare = {},
             .ours = [&] { sink += ours.base64Decode(ours.base64Encode(in.data64k))->size(); },
             .anchor = [&] { sink += evpBase64Decode(evpBase64Encode(in.data64k))->size(); },
             .anchorName = "EVP",
             .goal = 0});
}

}  // namespace benchtool
