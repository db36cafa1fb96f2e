#pragma once

#include <string>
#include <string_view>

namespace platform {

// The locale's preferred date pattern for a skeleton (ICU's pattern
// generator): "j" gives the locale's hour pattern ("h a" in en_US, "HH" in
// de_DE), whose letter "a" tells a 12-hour clock. The locale follows the
// process default (date_settings.h) when none is given. "" for a malformed
// locale or a skeleton the generator refuses.
std::string localizedDatePattern(std::string_view skeleton, std::string_view localeId = {});

// Whether the locale's hour pattern ("j") uses a 12-hour clock.
bool localeUsesTwelveHourClock(std::string_view localeId = {});

}  // namespace platform
