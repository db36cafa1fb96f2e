#pragma once

#include <optional>
#include <string_view>

// Whether the text holds the needle somewhere. An empty or missing needle is
// contained in nothing (NO), unlike the plain substring search.
bool containsString(std::string_view text, std::optional<std::string_view> needle);
