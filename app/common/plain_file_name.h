#pragma once

#include <string_view>

// Whether a text from outside may name a file or a resource as it is:
// letters, digits, "_" and "-" only, and not empty (no folder, no dot).
bool isPlainFileName(std::string_view name);
