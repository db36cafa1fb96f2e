#pragma once

#include <string_view>

namespace platform::im {

// Account names become part of file names (the per-account store folder), so
// only plain names are accepted: letters, digits, "_", "-" and ".", not "."
// or "..", at most kMaxAccountNameLength bytes.
inline constexpr std::size_t kMaxAccountNameLength = 64;
bool isValidAccountName(std::string_view name);

}  // namespace platform::im
