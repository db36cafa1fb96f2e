#include "platform/date/date_formatter.h"

#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

#include <unicode/smpdtfmt.h>

#include "platform/date/date_settings.h"
#include "platform/date/icu_support.h"

namespace platform {

// The ICU formatter for one combination of pattern, zone, locale and
// defaults; rebuilt when any of them changes.
struct DateFormatter::Impl {
    std::unique_ptr<icu::SimpleDateFormat> format;  // null: invalid
    std::uint64_t defaultsGeneration = 0;
    // The "now" the two-digit year window was last set from.
    double twoDigitWindowFrom = std::nan("");
};

namespace {

icu::UnicodeString unicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

// ICU prints nothing for a letter that is no pattern field and lets an
// unclosed quote run to the end; both are mistakes in the pattern, so such a
// pattern is refused instead of giving half a date.
bool isWellFormedPattern(std::string_view pattern) {
    static constexpr std::string_view kFields = "GyMdkHmsSEDFwWahKzYeugAZvcLQqVUOXxrbB";
    bool quoted = false;
    for (char c : pattern) {
        if (c == '\'') {
            quoted = !quoted;  // "''" toggles twice: a literal quote
        } else if (!quoted && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) &&
                   kFields.find(c) == std::string_view::npos) {
            return false;
        }
    }
    return !quoted;
}

std::unique_ptr<icu::SimpleDateFormat> create(const std::string& pattern, const std::string& zone,
                                              const std::string& locale) {
    if (!isWellFormedPattern(pattern)) return nullptr;
    auto calendar = icu_support::makeCalendar(zone, locale);
    auto loc = icu_support::makeLocale(locale.empty() ? defaultLocale() : locale);
    if (!calendar || !loc) return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(unicode(pattern), *loc, status);
    if (U_FAILURE(status)) return nullptr;
    format->adoptCalendar(calendar.release());
    format->setLenient(false);
    for (auto attribute : {UDAT_PARSE_ALLOW_WHITESPACE, UDAT_PARSE_ALLOW_NUMERIC,
                           UDAT_PARSE_PARTIAL_LITERAL_MATCH, UDAT_PARSE_MULTIPLE_PATTERNS_FOR_MATCH}) {
        format->setBooleanAttribute(attribute, false, status);
    }
    if (U_FAILURE(status)) return nullptr;
    return format;
}

// Building a formatter loads the locale's symbols and number formats; a copy
// of one already built costs a fraction of that. So each combination of
// pattern, zone, locale and defaults is built once and later formatters are
// copies of it (each formatter keeps its own: ICU formatters are not shared
// between threads).
class PrototypeCache {
public:
    std::unique_ptr<icu::SimpleDateFormat> build(const std::string& pattern, const std::string& zone,
                                                 const std::string& locale, std::uint64_t generation) {
        Key key{pattern, zone, locale, generation};
        std::lock_guard lock(mutex_);
        auto found = prototypes_.find(key);
        if (found == prototypes_.end()) {
            // Kept small: the patterns are the program's own, but the zone and
            // locale settings may change.
            if (prototypes_.size() >= kMaxPrototypes) prototypes_.clear();
            found = prototypes_.emplace(std::move(key), create(pattern, zone, locale)).first;
        }
        if (!found->second) return nullptr;
        return std::unique_ptr<icu::SimpleDateFormat>(found->second->clone());
    }

private:
    static constexpr std::size_t kMaxPrototypes = 128;
    using Key = std::tuple<std::string, std::string, std::string, std::uint64_t>;
    std::mutex mutex_;
    std::map<Key, std::unique_ptr<icu::SimpleDateFormat>> prototypes_;  // null: the pattern is invalid
};

std::unique_ptr<icu::SimpleDateFormat> build(const std::string& pattern, const std::string& zone,
                                             const std::string& locale, std::uint64_t generation) {
    static PrototypeCache cache;
    return cache.build(pattern, zone, locale, generation);
}

}  // namespace

DateFormatter::Impl& DateFormatter::prepareLocked() const {
    std::uint64_t generation = dateSettingsGeneration();
    if (!impl_ || impl_->defaultsGeneration != generation) {
        impl_ = std::make_unique<Impl>();
        impl_->format = build(format_, zone_, locale_, generation);
        impl_->defaultsGeneration = generation;
    }
    return *impl_;
}

DateFormatter::DateFormatter() = default;
DateFormatter::DateFormatter(std::string format) : format_(std::move(format)) {}

DateFormatter::DateFormatter(const DateFormatter& other) {
    std::lock_guard lock(other.mutex_);
    format_ = other.format_;
    zone_ = other.zone_;
    locale_ = other.locale_;
}

DateFormatter& DateFormatter::operator=(const DateFormatter& other) {
    if (this == &other) return *this;
    std::scoped_lock lock(mutex_, other.mutex_);
    format_ = other.format_;
    zone_ = other.zone_;
    locale_ = other.locale_;
    impl_.reset();
    return *this;
}

DateFormatter::~DateFormatter() = default;

void DateFormatter::setFormat(std::string format) {
    std::lock_guard lock(mutex_);
    format_ = std::move(format);
    impl_.reset();
}

std::string DateFormatter::format() const {
    std::lock_guard lock(mutex_);
    return format_;
}

bool DateFormatter::setTimeZone(std::string_view zoneId) {
    if (!zoneId.empty() && !icu_support::makeTimeZone(zoneId)) return false;
    std::lock_guard lock(mutex_);
    zone_ = std::string(zoneId);
    impl_.reset();
    return true;
}

bool DateFormatter::setLocale(std::string_view localeId) {
    if (!localeId.empty() && !icu_support::makeLocale(localeId)) return false;
    std::lock_guard lock(mutex_);
    locale_ = std::string(localeId);
    impl_.reset();
    return true;
}

std::string DateFormatter::timeZone() const {
    std::lock_guard lock(mutex_);
    return zone_.empty() ? defaultTimeZone() : zone_;
}

std::string DateFormatter::locale() const {
    std::lock_guard lock(mutex_);
    return locale_.empty() ? defaultLocale() : locale_;
}

std::string DateFormatter::string(TimeInterval secondsSince1970) const {
    if (!std::isfinite(secondsSince1970)) return {};
    std::lock_guard lock(mutex_);
    icu::SimpleDateFormat* format = prepareLocked().format.get();
    if (!format) return {};
    icu::UnicodeString out;
    icu::FieldPosition position;
    UErrorCode status = U_ZERO_ERROR;
    // Through the calendar, so that a time outside its range fails instead of
    // printing a clamped date.
    std::unique_ptr<icu::Calendar> calendar(format->getCalendar()->clone());
    calendar->setTime(secondsSince1970 * 1000.0, status);
    if (U_FAILURE(status)) return {};
    format->format(*calendar, out, position);
    std::string text;
    out.toUTF8String(text);
    return text;
}

std::string DateFormatter::stringForNow() const { return string(platform::now()); }

std::optional<TimeInterval> DateFormatter::date(std::string_view text) const {
    std::lock_guard lock(mutex_);
    icu::SimpleDateFormat* format = prepareLocked().format.get();
    if (!format) return std::nullopt;

    // Two-digit years are read around the process clock's "now".
    double now = platform::now();
    if (impl_->twoDigitWindowFrom != now) {
        std::unique_ptr<icu::Calendar> c(format->getCalendar()->clone());
        UErrorCode status = U_ZERO_ERROR;
        c->setTime(now * 1000.0, status);
        c->add(UCAL_YEAR, -80, status);
        if (U_SUCCESS(status)) {
            UDate start = c->getTime(status);
            if (U_SUCCESS(status)) format->set2DigitYearStart(start, status);
        }
        impl_->twoDigitWindowFrom = now;
    }

    icu::UnicodeString input = unicode(text);
    if (input.isEmpty()) return std::nullopt;
    icu::ParsePosition position(0);
    UDate parsed = format->parse(input, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) return std::nullopt;
    return parsed / 1000.0;
}

}  // namespace platform
