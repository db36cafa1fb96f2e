#pragma once

#include <string_view>

// Application versions are compared as texts in which every run of digits
// counts as a number: "1.10" is newer than "1.9", "2.0" newer than "1.9.9",
// "2.0.10" newer than "2.0.1". Other characters compare one by one.

// Negative when a is older than b, 0 when equal, positive when newer.
int compareVersions(std::string_view a, std::string_view b);

inline bool isVersionNewer(std::string_view candidate, std::string_view current) {
    return compareVersions(candidate, current) > 0;
}
