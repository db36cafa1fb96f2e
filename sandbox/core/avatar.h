#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sandbox {

// A small round avatar (a head and shoulders on a disc of the given colour,
// 0xRRGGBB) as PNG bytes, for the sample residents.
std::optional<std::string> drawAvatar(std::uint32_t rgb, int size = 96);

}  // namespace sandbox
