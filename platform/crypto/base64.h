#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/crypto/bytes.h"

namespace platform {

// Standard Base64 (RFC 4648 alphabet, '=' padding) on one unbroken line.
std::string base64Encode(std::span<const std::uint8_t> data);
std::string base64Encode(std::string_view text);  // the text's UTF-8 bytes

// Strict: the length must be a multiple of four, padding only at the end and
// only as much as needed, no characters outside the alphabet (no whitespace).
// Bits left over in the last group are ignored, as most decoders do.
std::optional<Bytes> base64Decode(std::string_view text);

// For keys and blobs given wrapped or hand-copied: skips spaces, tabs and
// line breaks anywhere and accepts missing trailing padding. Anything else
// outside the alphabet still gives nullopt.
std::optional<Bytes> base64DecodeLenient(std::string_view text);

}  // namespace platform
