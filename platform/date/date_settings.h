#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The device's current time zone and locale, which formatters and calendars
// use unless given their own. Defaults: "Asia/Shanghai" and "zh_CN". Safe from
// any thread.

// An Olson name ("America/New_York") or a GMT offset ("GMT+08:00"). False, and
// no change, for a zone that does not exist.
bool setDefaultTimeZone(std::string_view zoneId);
std::string defaultTimeZone();

// An ICU locale id ("zh_CN", "en_US") or a language tag ("zh-Hans-CN"). False,
// and no change, for an empty or malformed one.
bool setDefaultLocale(std::string_view localeId);
std::string defaultLocale();

// Changes whenever either default changes.
std::uint64_t dateSettingsGeneration();

}  // namespace platform
