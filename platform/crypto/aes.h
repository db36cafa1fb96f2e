#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/crypto/bytes.h"

namespace platform {

// AES-128 in ECB mode with PKCS#7 padding. The key must be exactly 16 bytes.
// Encryption of n bytes gives (n / 16 + 1) * 16 bytes.
std::optional<Bytes> aes128EcbEncrypt(std::span<const std::uint8_t> key,
                                      std::span<const std::uint8_t> plaintext);

// nullopt for a wrong key size, a length that is not a positive multiple of
// 16, or padding that does not check out (which is also what a wrong key
// usually produces).
std::optional<Bytes> aes128EcbDecrypt(std::span<const std::uint8_t> key,
                                      std::span<const std::uint8_t> ciphertext);

}  // namespace platform
