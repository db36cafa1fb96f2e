#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/crypto/bytes.h"

namespace platform {

enum class DigestAlgorithm { MD5, SHA1, SHA256 };

// Raw digest of the bytes. Empty only if OpenSSL itself fails (for example a
// provider that refuses the algorithm); callers may treat that as failure.
Bytes digest(DigestAlgorithm algorithm, std::span<const std::uint8_t> data);

// The *Hex forms give lower-case hex; the string_view overloads digest the
// text's UTF-8 bytes as given.
Bytes md5(std::span<const std::uint8_t> data);
Bytes md5(std::string_view text);
std::string md5Hex(std::span<const std::uint8_t> data);
std::string md5Hex(std::string_view text);

Bytes sha1(std::span<const std::uint8_t> data);
Bytes sha1(std::string_view text);
std::string sha1Hex(std::span<const std::uint8_t> data);
std::string sha1Hex(std::string_view text);

Bytes sha256(std::span<const std::uint8_t> data);
Bytes sha256(std::string_view text);
std::string sha256Hex(std::span<const std::uint8_t> data);
std::string sha256Hex(std::string_view text);

}  // namespace platform
