#pragma once

// ICU helpers shared by the date sources; not part of the public API.

#include <memory>
#include <optional>
#include <string_view>

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

namespace platform::icu_support {

// nullptr for an unknown zone.
std::unique_ptr<icu::TimeZone> makeTimeZone(std::string_view id);
// nullopt for an empty or malformed id.
std::optional<icu::Locale> makeLocale(std::string_view id);
// A Gregorian calendar in the zone and locale, or nullptr when either is
// invalid (an empty id means the process default).
std::unique_ptr<icu::Calendar> makeCalendar(std::string_view zoneId, std::string_view localeId);

}  // namespace platform::icu_support
