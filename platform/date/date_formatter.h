#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/clock.h"

namespace platform {

// Formats and parses dates (seconds since 1970) with ICU date patterns
// ("yyyy-MM-dd HH:mm:ss", "EEEE ah:mm", "YYMMdd", "MMM d, yyyy", …) on the
// Gregorian calendar. The time zone and locale follow the process defaults
// (date_settings.h) unless set on the formatter. Parsing is strict: the whole
// text must match the pattern and name a real date. Safe from any thread.
class DateFormatter {
public:
    DateFormatter();
    explicit DateFormatter(std::string format);
    DateFormatter(const DateFormatter& other);
    DateFormatter& operator=(const DateFormatter& other);
    ~DateFormatter();

    void setFormat(std::string format);
    std::string format() const;

    // False, and no change, for an unknown zone or malformed locale. An empty
    // id goes back to following the process default.
    bool setTimeZone(std::string_view zoneId);
    bool setLocale(std::string_view localeId);
    // The ids in use (the default's when none was set).
    std::string timeZone() const;
    std::string locale() const;

    // "" when the pattern is invalid (a letter that is no field, an unclosed
    // quote) or the date is not a finite time in the calendar's range.
    std::string string(TimeInterval secondsSince1970) const;
    // The current time (platform::now()) formatted.
    std::string stringForNow() const;
    // nullopt unless the whole text is a date in this pattern (as in ICU,
    // blanks before a numeric field are skipped). Fields the
    // pattern leaves out take their values from 1 January 1970, 00:00:00.
    // Two-digit years fall in the 100 years from 80 years before now.
    std::optional<TimeInterval> date(std::string_view text) const;

private:
    struct Impl;
    Impl& prepareLocked() const;  // caller holds mutex_
    std::string format_;
    std::string zone_;    // empty: follow the default
    std::string locale_;  // empty: follow the default
    mutable std::mutex mutex_;
    mutable std::unique_ptr<Impl> impl_;  // built on demand
};

}  // namespace platform
