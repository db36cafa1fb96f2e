#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Conversion between UTF-8 and GB18030, the Chinese national encoding that
// covers all of Unicode. Bytes that are not valid in the source encoding
// give nullopt rather than replacement characters.
std::optional<std::string> utf8FromGB18030(std::span<const std::uint8_t> bytes);
std::optional<std::vector<std::uint8_t>> gb18030FromUtf8(std::string_view text);

}  // namespace platform
