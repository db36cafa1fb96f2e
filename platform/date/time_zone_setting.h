#pragma once

#include <string_view>

namespace platform {

// The device has one time zone, the setting "timeZone" (an Olson name such
// as "Asia/Shanghai"): applied at start as the process default, every clock,
// formatter, calendar and date picker reads it through defaultTimeZone().
inline constexpr std::string_view kTimeZoneSetting = "timeZone";

// Makes the setting the default zone. An absent setting keeps the default;
// one that names no zone keeps it too, says so in the log and gives false.
bool applyTimeZoneSetting();

}  // namespace platform
