#pragma once

#include <string>

namespace platform {

// A new random (version 4) UUID as the platform writes it: 36 characters,
// upper-case hex in groups of 8-4-4-4-12.
std::string uuidString();

}  // namespace platform
