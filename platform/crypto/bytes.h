#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// A run of raw bytes. The same type as Value::Bytes, so the two mix freely.
using Bytes = std::vector<std::uint8_t>;

}  // namespace platform
