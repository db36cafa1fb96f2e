#include "platform/date/date_pattern.h"

#include <unicode/dtptngen.h>
#include <unicode/unistr.h>

#include "platform/date/date_settings.h"
#include "platform/date/icu_support.h"

namespace platform {

std::string localizedDatePattern(std::string_view skeleton, std::string_view localeId) {
    const std::string id = localeId.empty() ? defaultLocale() : std::string(localeId);
    auto locale = icu_support::makeLocale(id);
    if (!locale || skeleton.empty()) return {};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(*locale, status));
    if (U_FAILURE(status) || !generator) return {};
    icu::UnicodeString pattern = generator->getBestPattern(
        icu::UnicodeString::fromUTF8(icu::StringPiece(skeleton.data(), static_cast<int32_t>(skeleton.size()))),
        status);
    if (U_FAILURE(status)) return {};
    std::string out;
    pattern.toUTF8String(out);
    return out;
}

bool localeUsesTwelveHourClock(std::string_view localeId) {
    // A quoted literal could hold an "a"; patterns of "j" never quote one.
    return localizedDatePattern("j", localeId).find('a') != std::string::npos;
}

}  // namespace platform
