#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/crypto/bytes.h"

namespace platform {

// Cryptographically strong random bytes from OpenSSL's generator; nullopt
// (or false) if it cannot be seeded.
std::optional<Bytes> randomBytes(std::size_t count);
bool fillRandom(std::span<std::uint8_t> out);

}  // namespace platform
