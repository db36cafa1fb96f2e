/*
 * Reads the region out of the default locale and names regions in that locale's language, looking
 * the default up afresh on each call.
 */
#include "platform/date/locale_region.h"

#include <unicode/unistr.h>

#include "platform/date/date_settings.h"
#include "platform/date/icu_support.h"

namespace platform {

std::string currentRegionCode() {
    auto locale = icu_support::makeLocale(defaultLocale());
    return locale ? std::string(locale->getCountry()) : std::string();
}

std::string regionDisplayName(std::string_view regionCode) {
    if (regionCode.empty()) return {};
    auto locale = icu_support::makeLocale(defaultLocale());
    if (!locale) return {};
    // The empty language makes "CN" count as a country; as a single argument it would be taken for
    // a language.
    const icu::Locale region("", std::string(regionCode).c_str());
    icu::UnicodeString name;
    region.getDisplayCountry(*locale, name);
    std::string text;
    name.toUTF8String(text);
    // ICU answers an unknown code with the code itself.
    return text == regionCode ? std::string() : text;
}

}  // namespace platform
