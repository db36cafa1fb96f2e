#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/clock.h"

namespace platform {

// A date's fields in one time zone.
struct DateComponents {
    int year = 0;
    int month = 0;    // 1 … 12
    int day = 0;      // 1 … 31
    int hour = 0;     // 0 … 23
    int minute = 0;
    int second = 0;
    int weekday = 0;  // 1 = Sunday … 7 = Saturday
    bool operator==(const DateComponents&) const = default;
};

// Gregorian calendar arithmetic in a time zone; the week rules (first
// weekday) come from the locale. Zone and locale follow the process defaults
// (date_settings.h) unless set. Times are seconds since 1970 and keep their
// fractions of a second. A time outside the calendar's range (or not finite)
// comes back unchanged from the arithmetic and gives zero components.
class Calendar {
public:
    Calendar() = default;
    // The device's current calendar (following the defaults).
    static Calendar current() { return Calendar(); }

    // False, and no change, for an unknown zone or malformed locale; an empty
    // id goes back to following the default.
    bool setTimeZone(std::string_view zoneId);
    bool setLocale(std::string_view localeId);
    std::string timeZone() const;
    std::string locale() const;

    DateComponents components(TimeInterval t) const;
    // The time of a wall-clock date; nullopt for a date that does not exist
    // (31 April, hour 24, a wall time skipped by a daylight saving change).
    // Weekday is ignored.
    std::optional<TimeInterval> date(int year, int month, int day, int hour = 0, int minute = 0,
                                     int second = 0) const;

    // Calendar steps that keep the wall-clock time of day (across daylight
    // saving changes). Adding a month to 31 January gives the last day of
    // February.
    TimeInterval addingDays(TimeInterval t, int days) const;
    TimeInterval addingMonths(TimeInterval t, int months) const;
    TimeInterval addingYears(TimeInterval t, int years) const;

    // The first instant of t's day.
    TimeInterval startOfDay(TimeInterval t) const;
    // Calendar days from `from`'s day to `to`'s day (negative when `to` is
    // earlier): 23:59 to 00:01 the next morning is one day.
    long daysBetween(TimeInterval from, TimeInterval to) const;
    bool isSameDay(TimeInterval a, TimeInterval b) const;
    // Against the process clock, platform::now().
    bool isDateInToday(TimeInterval t) const;

    // 1 = Sunday … 7 = Saturday, from the locale.
    int firstWeekday() const;
    // The week of the year (by the locale's week rules) and the weekday's
    // ordinal in its month (the 2nd Tuesday gives 2); 0 outside the range.
    int weekOfYear(TimeInterval t) const;
    int weekdayOrdinal(TimeInterval t) const;
    // Whole calendar units from `from` to `to`, largest first (years, then
    // the months left, ... down to seconds); negative when `to` is earlier.
    DateComponents difference(TimeInterval from, TimeInterval to) const;

private:
    TimeInterval adding(TimeInterval t, int field, int amount) const;

    std::string zone_;    // empty: follow the default
    std::string locale_;  // empty: follow the default
};

}  // namespace platform
