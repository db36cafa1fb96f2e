#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "platform/crypto/bytes.h"
#include "platform/crypto/digest.h"

namespace platform {

// An RSA public key, parsed once and reused for any number of operations.
// Copies are cheap and share the parsed key; any of them may be used from
// several threads at once.
class RsaPublicKey {
public:
    // DER as SubjectPublicKeyInfo ("BEGIN PUBLIC KEY") or as a PKCS#1
    // RSAPublicKey ("BEGIN RSA PUBLIC KEY"). Trailing bytes, other key types
    // and malformed data give nullopt.
    static std::optional<RsaPublicKey> fromDER(std::span<const std::uint8_t> der);
    // PEM text with either of the two headers above.
    static std::optional<RsaPublicKey> fromPEM(std::string_view pem);
    // Base64 of either DER form, as keys are usually handed over; line
    // breaks and spaces in the text are ignored.
    static std::optional<RsaPublicKey> fromBase64DER(std::string_view base64);

    // Modulus size k in bytes (128 for a 1024-bit key).
    std::size_t sizeInBytes() const { return size_; }
    // The longest plaintext one PKCS#1 v1.5 block can carry: k - 11.
    std::size_t maxPKCS1PlaintextSize() const { return size_ - 11; }

    // One block of PKCS#1 v1.5 (type 2, random padding) encryption: gives k
    // bytes, or nullopt if the input is longer than maxPKCS1PlaintextSize().
    std::optional<Bytes> encryptPKCS1(std::span<const std::uint8_t> plaintext) const;

    // Checks a PKCS#1 v1.5 signature of message made with the given digest.
    bool verifyPKCS1(std::span<const std::uint8_t> message, std::span<const std::uint8_t> signature,
                     DigestAlgorithm algorithm) const;

private:
    struct State;
    RsaPublicKey(std::shared_ptr<State> state, std::size_t size);

    std::shared_ptr<State> state_;
    std::size_t size_ = 0;
};

// The same as key.encryptPKCS1(plaintext).
std::optional<Bytes> rsaEncryptPKCS1(const RsaPublicKey& key, std::span<const std::uint8_t> plaintext);

}  // namespace platform
