/*
 * Formats, parses and shifts times held as a count of seconds. Text goes through format and parse,
 * which build a formatter for the given pattern on each call. Date arithmetic takes the current
 * calendar and moves by calendar days or months, so a day of 23 or 25 hours still counts as one.
 * The month and week numbers build on each other: getWeekNumOfMonth needs getWeekOfYear, which
 * needs endOfWeek. A time the calendar cannot represent gives all-zero components, and several
 * functions test for that before calculating.
 */
#include "app/common/date_format_time.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

#include "platform/date/calendar.h"
#include "platform/date/date_formatter.h"
#include "platform/date/date_settings.h"

namespace {

using platform::Calendar;
using platform::DateComponents;
using platform::DateFormatter;
using TimeInterval = platform::TimeInterval;

// A nominal day, used for estimates and rolling spans; a calendar day can be an hour shorter or
// longer at a clock change.
constexpr TimeInterval kSecondsPerDay = 86400;

std::string format(TimeInterval date, std::string_view pattern) {
    return DateFormatter(std::string(pattern)).string(date);
}

std::optional<TimeInterval> parse(std::string_view text, std::string_view pattern) {
    return DateFormatter(std::string(pattern)).date(text);
}

// Out-of-range and non-finite times give all-zero components.
bool isCalendarDate(const Calendar& calendar, TimeInterval date) {
    return calendar.components(date) != DateComponents{};
}

icu::DateFormat::EStyle icuStyle(NSDateAddFormatTime::Style style) {
    switch (style) {
        case NSDateAddFormatTime::Style::Short: return icu::DateFormat::kShort;
        case NSDateAddFormatTime::Style::Medium: return icu::DateFormat::kMedium;
        case NSDateAddFormatTime::Style::Long: return icu::DateFormat::kLong;
        case NSDateAddFormatTime::Style::Full: return icu::DateFormat::kFull;
        case NSDateAddFormatTime::Style::None: break;
    }
    // Reached for None, and for a value outside the enumeration.
    return icu::DateFormat::kNone;
}

// The locale's pattern for the styles, so that the formatting itself goes
// through the same formatter as every other form.
std::optional<std::string> stylePattern(NSDateAddFormatTime::Style dateStyle, NSDateAddFormatTime::Style timeStyle) {
    const icu::Locale locale = icu::Locale::createCanonical(platform::defaultLocale().c_str());
    std::unique_ptr<icu::DateFormat> formatter(
        icu::DateFormat::createDateTimeInstance(icuStyle(dateStyle), icuStyle(timeStyle), locale));
    // Only SimpleDateFormat can give its pattern. The cast of a null pointer is null, so a
    // formatter that could not be created ends here as well.
    auto* simple = dynamic_cast<icu::SimpleDateFormat*>(formatter.get());
    if (!simple) return std::nullopt;
    icu::UnicodeString pattern;
    simple->toPattern(pattern);
    std::string text;
    pattern.toUTF8String(text);
    return text;
}

// The largest n ≥ 0 for which `from` moved n calendar days is not later than
// `to` (which is not earlier than `from`).
long wholeDaysBetween(const Calendar& calendar, TimeInterval from, TimeInterval to) {
    const double estimate = std::floor((to - from) / kSecondsPerDay);
    // The day count is handed to the calendar as an int, so a larger estimate is returned
    // uncorrected. The margin of 2 keeps n + 1 below from overflowing.
    if (estimate >= INT_MAX - 2) return static_cast<long>(estimate);
    int n = static_cast<int>(estimate);
    // Daylight saving changes move the estimate by at most one day.
    for (int i = 0; i < 3 && n > 0 && calendar.addingDays(from, n) > to; ++i) --n;
    // When clocks go forward overnight, noon to noon is 23 hours and the estimate is 0; moving
    // `from` one calendar day lands exactly on `to`, so n becomes 1.
    for (int i = 0; i < 3 && calendar.addingDays(from, n + 1) <= to; ++i) ++n;
    return n;
}

}  // namespace

std::string NSDateAddFormatTime::getKTTime(TimeInterval date) { return format(date, "yyyy-MM-dd HH:mm:ss"); }

std::string NSDateAddFormatTime::getKTDate(TimeInterval date) { return format(date, "yyyy-MM-dd"); }

std::string NSDateAddFormatTime::getKTDateAndTime(TimeInterval date) { return format(date, "yyyy-MM-dd HH:mm"); }

std::string NSDateAddFormatTime::getKTDateAndTimeSS(TimeInterval date) {
    return format(date, "yyyy-MM-dd HH:mm:ss");
}

std::string NSDateAddFormatTime::getKTDateTime(TimeInterval date) { return format(date, "yyyy/MM/dd HH:mm"); }

std::string NSDateAddFormatTime::getFileNameTimeToDay(TimeInterval date) { return format(date, "YYMMdd"); }

std::string NSDateAddFormatTime::getYearToWeekStr(TimeInterval date) { return format(date, "yyyy-MM-w"); }

std::string NSDateAddFormatTime::getYearToMonthStr(TimeInterval date) { return format(date, "yyyy-MM"); }

std::string NSDateAddFormatTime::getFormatYearMonthDay(TimeInterval date) {
    const Calendar calendar = Calendar::current();
    // Without this test such a time would be written as "00000".
    if (!isCalendarDate(calendar, date)) return {};
    const DateComponents c = calendar.components(date);
    char text[48];
    // Month and day are padded, the year is not: 5 March 2024 gives "20240305". Three ints of any
    // value take at most 33 characters, so the buffer cannot cut the text.
    std::snprintf(text, sizeof text, "%d%02d%02d", c.year, c.month, c.day);
    return text;
}

std::string NSDateAddFormatTime::stringWithFormat(TimeInterval date, std::string_view pattern) {
    return format(date, pattern);
}

std::string NSDateAddFormatTime::string(TimeInterval date) { return format(date, dbFormatString()); }

std::string NSDateAddFormatTime::stringWithDateStyle(TimeInterval date, Style dateStyle, Style timeStyle) {
    // With both styles None there is nothing to write; with one None, only the other part appears.
    if (dateStyle == Style::None && timeStyle == Style::None) return {};
    const auto pattern = stylePattern(dateStyle, timeStyle);
    return pattern ? format(date, *pattern) : std::string();
}

std::optional<TimeInterval> NSDateAddFormatTime::getDateFromKTDateString(std::string_view text) {
    return parse(text, "yyyy-MM-dd HH:mm");
}

std::optional<TimeInterval> NSDateAddFormatTime::getDateFromDateSSString(std::string_view text) {
    return parse(text, "yyyy-MM-dd HH:mm:ss");
}

// Reads the same pattern that string writes, so a time written there comes back to the whole
// second.
std::optional<TimeInterval> NSDateAddFormatTime::dateFromString(std::string_view text) {
    return parse(text, dbFormatString());
}

std::optional<TimeInterval> NSDateAddFormatTime::dateFromStringWithFormat(std::string_view text,
                                                                          std::string_view pattern) {
    return parse(text, pattern);
}

std::string NSDateAddFormatTime::stringFromDate(TimeInterval date) { return string(date); }

std::string NSDateAddFormatTime::stringFromDateWithFormat(TimeInterval date, std::string_view pattern) {
    return stringWithFormat(date, pattern);
}

std::string NSDateAddFormatTime::stringForDisplayFromDate(TimeInterval date) {
    return stringForDisplayFromDatePrefixed(date, false);
}

std::string NSDateAddFormatTime::stringForDisplayFromDatePrefixed(TimeInterval date, bool prefixed) {
    // Read once, so that midnight, the week limit and the year are all measured from the same
    // moment.
    const TimeInterval now = platform::now();
    const Calendar calendar = Calendar::current();
    const TimeInterval midnight = calendar.startOfDay(now);
    const TimeInterval weekAgo = now - 7 * kSecondsPerDay;

    std::string pattern;
    // Strictly later: a time of exactly midnight today falls through to the weekday name. There is
    // no upper limit, so a time after today is also shown by its hour alone.
    if (date > midnight) {
        pattern = prefixed ? "'at' h:mm a" : "h:mm a";
    } else {
        // A rolling 168 hours, not calendar days. On a Wednesday at 15:00, the previous Wednesday
        // at 16:00 still shows as a weekday name, while 14:00 that day shows as month and day.
        if (date > weekAgo) {
            pattern = "EEEE";
        } else if (calendar.components(date).year < calendar.components(now).year) {
            pattern = "MMM d, yyyy";
        } else {
            pattern = "MMM d";
        }
        // Unquoted letters in a pattern are field symbols, so the literal word needs its quotes.
        if (prefixed) pattern = "'on' " + pattern;
    }
    return format(date, pattern);
}

std::string NSDateAddFormatTime::dateFormatString() { return "yyyy-MM-dd"; }

std::string NSDateAddFormatTime::timeFormatString() { return "HH:mm:ss"; }

std::string NSDateAddFormatTime::timestampFormatString() { return "yyyy-MM-dd HH:mm:ss"; }

// Shared by string and dateFromString; changing it changes what is written and what can be read
// back.
std::string NSDateAddFormatTime::dbFormatString() { return timestampFormatString(); }

TimeInterval NSDateAddFormatTime::dateByMovingToBeginningOfDay() {
    return Calendar::current().startOfDay(platform::now());
}

TimeInterval NSDateAddFormatTime::dateByMovingToEndOfDay() {
    const Calendar calendar = Calendar::current();
    const TimeInterval now = platform::now();
    const DateComponents today = calendar.components(now);
    if (auto end = calendar.date(today.year, today.month, today.day, 23, 59, 59)) return *end;
    // 23:59:59 skipped by a clock change: the last second before tomorrow.
    return calendar.startOfDay(calendar.addingDays(calendar.startOfDay(now), 1)) - 1;
}

// This and the single-field getters below give 0 for a time the calendar cannot represent. For
// hour and minute, 0 is also an ordinary value, so it does not reveal such a time.
int NSDateAddFormatTime::getYear(TimeInterval date) { return Calendar::current().components(date).year; }

int NSDateAddFormatTime::getMonth(TimeInterval date) { return Calendar::current().components(date).month; }

int NSDateAddFormatTime::getDay(TimeInterval date) { return Calendar::current().components(date).day; }

int NSDateAddFormatTime::getHour(TimeInterval date) { return Calendar::current().components(date).hour; }

int NSDateAddFormatTime::getMinute(TimeInterval date) { return Calendar::current().components(date).minute; }

// The first time is ignored; the result depends on the second alone. The same holds for the
// two-argument getMinute.
int NSDateAddFormatTime::getHour(TimeInterval, TimeInterval date) { return getHour(date); }

int NSDateAddFormatTime::getMinute(TimeInterval, TimeInterval date) { return getMinute(date); }

int NSDateAddFormatTime::weekday(TimeInterval date) { return Calendar::current().components(date).weekday; }

TimeInterval NSDateAddFormatTime::dateAfterDay(TimeInterval date, int days) {
    return Calendar::current().addingDays(date, days);
}

TimeInterval NSDateAddFormatTime::dateafterMonth(TimeInterval date, int months) {
    return Calendar::current().addingMonths(date, months);
}

TimeInterval NSDateAddFormatTime::beginningOfDay(TimeInterval date) { return Calendar::current().startOfDay(date); }

TimeInterval NSDateAddFormatTime::beginningOfWeek(TimeInterval date) {
    const Calendar calendar = Calendar::current();
    const int day = calendar.components(date).weekday;
    // Weekdays run from 1 to 7, so 0 means the calendar has no such date and the time is returned
    // unchanged.
    if (day == 0) return date;
    int first = calendar.firstWeekday();
    // A locale that cannot say where its week starts: weekday 1.
    if (first < 1 || first > 7) first = 1;
    // Adding 7 keeps the dividend from going negative, where % would give a negative result. With
    // a week starting on weekday 2, weekday 1 gives (1 − 2 + 7) % 7 = 6 days back.
    const int back = (day - first + 7) % 7;
    // The days are moved first and the time of day dropped afterwards, so the result is the start
    // of the day reached.
    return calendar.startOfDay(calendar.addingDays(date, -back));
}

TimeInterval NSDateAddFormatTime::endOfWeek(TimeInterval date) {
    const Calendar calendar = Calendar::current();
    const int day = calendar.components(date).weekday;
    if (day == 0) return date;
    // Ends the week at weekday 7 whatever the calendar's first weekday is, and keeps the time of
    // day. Weekday 3 moves four days on, weekday 7 stays. getWeekOfYear counts with this rule.
    return calendar.addingDays(date, 7 - day);
}

TimeInterval NSDateAddFormatTime::beginningOfMonth(TimeInterval date) {
    const Calendar calendar = Calendar::current();
    const int day = calendar.components(date).day;
    if (day == 0) return date;
    // Day 15 moves back 14 days to day 1; the time of day is kept, unlike in beginningOfWeek.
    return calendar.addingDays(date, 1 - day);
}

TimeInterval NSDateAddFormatTime::endOfMonth(TimeInterval date) {
    const Calendar calendar = Calendar::current();
    if (!isCalendarDate(calendar, date)) return date;
    // Going to day 1 first matters: 31 January becomes 1 January, then 1 February, then 31
    // January. Adding a month straight to the 31st would aim at a day February does not have.
    return calendar.addingDays(calendar.addingMonths(beginningOfMonth(date), 1), -1);
}

int NSDateAddFormatTime::getWeekOfYear(TimeInterval date) {
    const Calendar calendar = Calendar::current();
    if (!isCalendarDate(calendar, date)) return 0;
    const int year = calendar.components(date).year;
    const TimeInterval end = endOfWeek(date);
    // A year holds at most 54 weeks; the bound keeps a calendar that
    // misbehaves from looping.
    for (int n = 1; n <= 60; ++n) {
        // Steps back from the week's end in whole weeks until the year changes. If the week ends
        // on 13 January, one step gives 6 January and two give 30 December, so the week is 2. The
        // year compared is the date's own, so a week ending after New Year goes on counting in the
        // old year.
        if (calendar.components(calendar.addingDays(end, -7 * n)).year != year) return n;
    }
    return 0;
}

int NSDateAddFormatTime::getWeekNumOfMonth(TimeInterval date) {
    if (!isCalendarDate(Calendar::current(), date)) return 0;
    // Counts the weeks the month touches: a month starting in week 5 and ending in week 9 has 9 −
    // 5 + 1 = 5. December works too, because its last days keep the old year's numbering and do
    // not restart at 1.
    return getWeekOfYear(endOfMonth(date)) - getWeekOfYear(beginningOfMonth(date)) + 1;
}

long NSDateAddFormatTime::daysAgo(TimeInterval date) {
    const Calendar calendar = Calendar::current();
    const TimeInterval now = platform::now();
    if (!isCalendarDate(calendar, date) || !isCalendarDate(calendar, now)) return 0;
    // wholeDaysBetween needs the earlier time first, so a future date swaps the arguments and
    // negates the result: 36 hours ahead gives −1.
    return now >= date ? wholeDaysBetween(calendar, date, now) : -wholeDaysBetween(calendar, now, date);
}

long NSDateAddFormatTime::daysAgoAgainstMidnight(TimeInterval date) {
    const Calendar calendar = Calendar::current();
    if (!isCalendarDate(calendar, date)) return 0;
    // The date's midnight in the current zone, through its day text.
    const DateFormatter day(dateFormatString());
    // If the day text cannot be read back, the calendar's own start of day is used.
    const TimeInterval midnight = day.date(day.string(date)).value_or(calendar.startOfDay(date));
    const double seconds = std::trunc(platform::now() - midnight);
    // Tested before the cast, since converting a double to an integer type that cannot hold it is
    // undefined.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e15) return 0;
    // The division cuts toward zero, so a midnight less than 24 hours ahead gives 0, like today's.
    return static_cast<long>(seconds) / 86400;
}

std::string NSDateAddFormatTime::stringDaysAgo(TimeInterval date) { return stringDaysAgoAgainstMidnight(date, true); }

std::string NSDateAddFormatTime::stringDaysAgoAgainstMidnight(TimeInterval date, bool againstMidnight) {
    // The two counts can differ: for 23:00 yesterday seen at 01:00 today, midnight counting gives
    // 1 and "Yesterday", while elapsed days give 0 and "Today".
    const long days = againstMidnight ? daysAgoAgainstMidnight(date) : daysAgo(date);
    if (days == 0) return "Today";
    if (days == 1) return "Yesterday";
    return std::to_string(days) + " days ago";
}
