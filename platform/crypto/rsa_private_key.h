#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/crypto/bytes.h"

namespace platform {

// An RSA private key: made here or read back from its PKCS#8 DER, it
// deciphers PKCS#1 v1.5 blocks and hands out its public half. Copies share
// the parsed key and may be used from several threads at once.
class RsaPrivateKey {
public:
    // A new key of `bits` bits (at least 1024); nullopt when OpenSSL fails.
    static std::optional<RsaPrivateKey> generate(unsigned bits);
    // PKCS#8 PrivateKeyInfo DER (as toDER() writes it) or a PKCS#1
    // RSAPrivateKey DER; trailing bytes, other key types and malformed data
    // give nullopt.
    static std::optional<RsaPrivateKey> fromDER(std::span<const std::uint8_t> der);

    // PKCS#8 PrivateKeyInfo DER, unencrypted: keep it owner-only.
    Bytes toDER() const;
    // The public half as an X.509 SubjectPublicKeyInfo DER.
    Bytes publicKeyDER() const;

    // Modulus size k in bytes (128 for a 1024-bit key).
    std::size_t sizeInBytes() const { return size_; }

    // One PKCS#1 v1.5 (type 2) block of exactly k bytes: the plain bytes, or
    // nullopt for a block of another size or with bad padding.
    std::optional<Bytes> decryptPKCS1(std::span<const std::uint8_t> block) const;

private:
    struct State;
    RsaPrivateKey(std::shared_ptr<State> state, std::size_t size) : state_(std::move(state)), size_(size) {}

    std::shared_ptr<State> state_;
    std::size_t size_ = 0;
};

}  // namespace platform
