#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/crypto/bytes.h"

namespace platform {

// Lower-case hex, two digits per byte.
std::string hexEncode(std::span<const std::uint8_t> data);

// Accepts either case. An odd length or any non-hex character gives nullopt.
std::optional<Bytes> hexDecode(std::string_view text);

}  // namespace platform
