#pragma once

#include <string_view>

#include "platform/crypto/bytes.h"

namespace platform {

// The bytes of a text, as the crypto functions take them.
inline Bytes bytesOf(std::string_view s) { return Bytes(s.begin(), s.end()); }

}  // namespace platform
