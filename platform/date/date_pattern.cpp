/*
 * Turns a skeleton into the locale's own date pattern and keeps the answers for the whole process.
 * A request first settles which locale it means, then looks in a mutex-guarded map, and only a
 * miss reaches ICU through bestPattern. The twelve-hour test takes the same path and just searches
 * the pattern it gets back.
 */
#include "platform/date/date_pattern.h"

#include <map>
#include <mutex>
#include <utility>

#include <unicode/dtptngen.h>
#include <unicode/unistr.h>

#include "platform/date/date_settings.h"
#include "platform/date/icu_support.h"

namespace platform {

namespace {

std::string bestPattern(std::string_view skeleton, const std::string& id) {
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

}  // namespace

std::string localizedDatePattern(std::string_view skeleton, std::string_view localeId) {
    // A pattern generator loads much of the locale's data: each locale's
    // answer for a skeleton is worked out once.
    static constexpr std::size_t kMaxPatterns = 256;
    static std::mutex mutex;
    static std::map<std::pair<std::string, std::string>, std::string, std::less<>> patterns;
    // The default locale is resolved before the lookup, so after a change of default the key
    // differs and an old answer is not reused.
    std::pair<std::string, std::string> key(localeId.empty() ? defaultLocale() : std::string(localeId), skeleton);
    {
        std::lock_guard lock(mutex);
        if (auto found = patterns.find(key); found != patterns.end()) return found->second;
    }
    // Runs unlocked, so slow loading does not hold up cached lookups. Two threads may work out the
    // same key; emplace then keeps the first entry. Failures are cached too, as "".
    std::string pattern = bestPattern(skeleton, key.first);
    std::lock_guard lock(mutex);
    if (patterns.size() >= kMaxPatterns) patterns.clear();
    patterns.emplace(std::move(key), pattern);
    return pattern;
}

bool localeUsesTwelveHourClock(std::string_view localeId) {
    // A quoted literal could hold an "a"; patterns of "j" never quote one.
    return localizedDatePattern("j", localeId).find('a') != std::string::npos;
}

}  // namespace platform
