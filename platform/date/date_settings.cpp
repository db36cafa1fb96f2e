/*
 * Holds the process-wide zone and locale and builds the ICU objects that depend on them. Setters
 * try the id through the icu_support helpers first and store it only if an object could be made,
 * so the stored defaults stay usable. One mutex guards both texts and the generation number, which
 * lets holders of built formatters notice that they are out of date.
 */
#include "platform/date/date_settings.h"

#include <mutex>

#include "platform/date/icu_support.h"

namespace platform {
namespace {

struct DateSettings {
    std::mutex mutex;
    std::string zone = "Asia/Shanghai";
    std::string locale = "zh_CN";
    std::uint64_t generation = 1;
};

DateSettings& settings() {
    // Built on first call, so static initializers elsewhere can already use it.
    static DateSettings s;
    return s;
}

}  // namespace

bool setDefaultTimeZone(std::string_view zoneId) {
    if (!icu_support::makeTimeZone(zoneId)) return false;
    DateSettings& s = settings();
    std::lock_guard lock(s.mutex);
    s.zone = std::string(zoneId);
    // Raised under the same lock as the text. Setting the same zone again raises it too, which
    // costs formatters a needless rebuild but no error.
    ++s.generation;
    return true;
}

std::string defaultTimeZone() {
    DateSettings& s = settings();
    std::lock_guard lock(s.mutex);
    return s.zone;
}

bool setDefaultLocale(std::string_view localeId) {
    if (!icu_support::makeLocale(localeId)) return false;
    DateSettings& s = settings();
    std::lock_guard lock(s.mutex);
    s.locale = std::string(localeId);
    ++s.generation;
    return true;
}

std::string defaultLocale() {
    DateSettings& s = settings();
    std::lock_guard lock(s.mutex);
    return s.locale;
}

std::uint64_t dateSettingsGeneration() {
    DateSettings& s = settings();
    std::lock_guard lock(s.mutex);
    return s.generation;
}

namespace icu_support {

std::unique_ptr<icu::TimeZone> makeTimeZone(std::string_view id) {
    if (id.empty()) return nullptr;
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(
        icu::UnicodeString::fromUTF8(icu::StringPiece(id.data(), static_cast<int32_t>(id.size())))));
    // ICU answers an unknown id with its "unknown" zone, which behaves as GMT, not with null.
    // Without this comparison a misspelled name would pass as GMT.
    if (!zone || *zone == icu::TimeZone::getUnknown()) return nullptr;
    return zone;
}

std::optional<icu::Locale> makeLocale(std::string_view id) {
    if (id.empty()) return std::nullopt;
    icu::Locale locale;
    // A hyphen marks a language tag: "zh-Hans-CN" is parsed as one, while "zh_CN" goes to the
    // plain constructor.
    if (id.find('-') != std::string_view::npos) {
        UErrorCode status = U_ZERO_ERROR;
        locale = icu::Locale::forLanguageTag(
            icu::StringPiece(id.data(), static_cast<int32_t>(id.size())), status);
        if (U_FAILURE(status)) return std::nullopt;
    } else {
        locale = icu::Locale(std::string(id).c_str());
    }
    // An id without a language, such as "_CN", is refused as well.
    if (locale.isBogus() || *locale.getLanguage() == '\0') return std::nullopt;
    return locale;
}

std::unique_ptr<icu::Calendar> makeCalendar(std::string_view zoneId, std::string_view localeId) {
    std::string zoneText = zoneId.empty() ? defaultTimeZone() : std::string(zoneId);
    std::string localeText = localeId.empty() ? defaultLocale() : std::string(localeId);
    auto zone = makeTimeZone(zoneText);
    auto locale = makeLocale(localeText);
    if (!zone || !locale) return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    // The calendar takes ownership of the zone, hence release().
    auto calendar = std::make_unique<icu::GregorianCalendar>(zone.release(), *locale, status);
    if (U_FAILURE(status)) return nullptr;
    return calendar;
}

}  // namespace icu_support
}  // namespace platform
