#pragma once

#include <string>
#include <string_view>

namespace platform {

// The region of the device's locale (defaultLocale()) as its ISO 3166 code
// ("CN"), or "" when the locale names none.
std::string currentRegionCode();
// The region's name in the device's language ("中国" for "CN" under zh_CN),
// or "" for an unknown code.
std::string regionDisplayName(std::string_view regionCode);

}  // namespace platform
