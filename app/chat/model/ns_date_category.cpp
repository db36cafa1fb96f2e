/*
 * Turns moments, held as seconds since 1970, into display texts and answers calendar questions
 * about them. The text methods first measure a moment against the current time or the start of
 * today, then pick a localised text, a number to put into one, or a date pattern. Day, week, month
 * and year tests go through the calendar, while adding, subtracting and counting elapsed units is
 * plain arithmetic on seconds with fixed unit lengths. No state is kept between calls, so the
 * clock and calendar are asked anew where needed, and one method may read the clock more than
 * once.
 */
#include "app/chat/model/ns_date_category.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/bundle/localization.h"
#include "platform/date/date_formatter.h"
#include "platform/date/date_pattern.h"
#include "platform/text/text_utils.h"

namespace {

using TimeInterval = platform::TimeInterval;

// Unit lengths in seconds, the unit of TimeInterval. They are doubles, so an int count multiplied
// by one is computed in floating point and can't overflow an int.
constexpr double kMinute = 60;
constexpr double kHour = 3600;
constexpr double kDay = 86400;
constexpr double kWeek = 604800;

std::string text(std::string_view key) { return platform::localizedString(key); }

std::string formatted(TimeInterval date, std::string_view pattern) {
    return platform::DateFormatter(std::string(pattern)).string(date);
}

// A number as the descriptions show it: whole when it is whole, else with
// one decimal.
std::string number(double value) {
    // An age of 125 seconds in minutes is 2.083 and shows as "2.1"; 120 seconds gives exactly 2
    // and shows as "2". A NaN equals nothing, so it takes the second branch, and snprintf never
    // writes past the buffer.
    char buffer[64];
    if (std::nearbyint(value) == value && std::fabs(value) < 1e15)
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
    else
        std::snprintf(buffer, sizeof buffer, "%.1f", value);
    return buffer;
}

std::string withNumber(std::string_view key, double value) {
    return platform::formatWithObjects(text(key), {number(value)});
}

// Truncated toward zero; 0 for a difference that is no finite number and
// clamped where it leaves the integer range.
long long wholeUnits(double seconds, double unit) {
    // Dividing first and truncating after makes 90 seconds one minute and −90 seconds minus one
    // minute.
    const double units = std::trunc(seconds / unit);
    if (!std::isfinite(units)) return std::isnan(units) ? 0 : (units > 0 ? std::numeric_limits<long long>::max()
                                                                           : std::numeric_limits<long long>::min());
    // The bound lies just under 2^63, about 9.223e18. Casting a double outside the range of long
    // long is undefined behaviour, so such values must be caught before the cast.
    if (units >= 9.2e18) return std::numeric_limits<long long>::max();
    if (units <= -9.2e18) return std::numeric_limits<long long>::min();
    return static_cast<long long>(units);
}

platform::Calendar calendar() { return platform::Calendar::current(); }

}  // namespace

// --- the chat's texts -------------------------------------------------------

std::string NSDateCategory::formattedTime(TimeInterval date) {
    // Midnight today is the reference, not the present moment, so the label depends on the
    // calendar day and not on the message's age.
    const TimeInterval start = calendar().startOfDay(platform::now());
    // Rounded down: 30 minutes before midnight is hour −1, yesterday.
    const double h = std::floor((date - start) / kHour);
    // Stays in force for hours outside −24 to 24, that is, for older dates and for those further
    // ahead.
    std::string pattern = "yyyy-MM-dd";
    // Since h is a whole number, the bands leave no gaps: 06:59 is 6.98 hours, floored to 6, and
    // still falls in the first band. Hour 24, the first one after a 24-hour day, keeps a time-only
    // pattern.
    if (platform::localeUsesTwelveHourClock()) {
        if (h >= 0 && h <= 6)
            pattern = text("NSDateCategory.text9");
        else if (h >= 7 && h <= 11)
            pattern = text("NSDateCategory.text10");
        else if (h >= 12 && h <= 17)
            pattern = text("NSDateCategory.text11");
        else if (h >= 18 && h <= 24)
            pattern = text("NSDateCategory.text12");
        else if (h >= -24 && h <= -1)
            pattern = text("NSDateCategory.text13");
    } else {
        // The same limits as above, but one pattern serves the whole day because a 24-hour time
        // needs no part-of-day wording.
        if (h >= 0 && h <= 24)
            pattern = "HH:mm";
        else if (h >= -24 && h <= -1)
            pattern = text("NSDateCategory.text8");
    }
    // The localised entries chosen above are date patterns, not finished texts, so they pass
    // through the formatter like the literal ones.
    return formatted(date, pattern);
}

// Accepts seconds or milliseconds, as the conversion decides the unit by size before the text is
// built.
std::string NSDateCategory::formattedTimeFromTimeInterval(long long timestamp) {
    return formattedTime(dateWithTimeIntervalInMilliSecondSince1970(static_cast<double>(timestamp)));
}

// 1700000000000 is divided to 1700000000, while 1700000000 comes back unchanged, so applying this
// twice to a present-day timestamp does no harm.
NSDateCategory::TimeInterval NSDateCategory::dateWithTimeIntervalInMilliSecondSince1970(double value) {
    return value > 140000000000.0 ? value / 1000.0 : value;
}

double NSDateCategory::timeIntervalSince1970InMilliSecond(TimeInterval date) { return date * 1000.0; }

// The first limit that exceeds the age wins, so the order of the tests matters. Quotients are not
// truncated: 5400 seconds reads as 1.5 hours. A date in the future has a negative age and gets the
// first text.
std::string NSDateCategory::timeIntervalDescription(TimeInterval date) {
    const double age = platform::now() - date;
    if (age < kMinute) return text("NSDateCategory.text1");
    if (age < kHour) return withNumber("NSDateCategory.text2", age / kMinute);
    if (age < kDay) return withNumber("NSDateCategory.text3", age / kHour);
    if (age < 2592000) return withNumber("NSDateCategory.text4", age / kDay);
    // From 30 days up to 365 days the date itself is shown; beyond that, the age in years of 365
    // days.
    if (age < 31536000) return formatted(date, text("NSDateCategory.text5"));
    return withNumber("NSDateCategory.text6", age / 31536000);
}

std::string NSDateCategory::minuteDescription(TimeInterval date) {
    const TimeInterval now = platform::now();
    if (formatted(date, "yyyy-MM-dd") == formatted(now, "yyyy-MM-dd")) return formatted(date, "ah:mm");
    // Starts of day are compared rather than the moments: 23:00 seen at 01:00 the next morning is
    // only two hours old, yet one day apart.
    const double between = dateAtStartOfDay(now) - dateAtStartOfDay(date);
    if (between == kDay) return platform::formatWithObjects(text("NSDateCategory.text7"), {formatted(date, "ah:mm")});
    if (between < kWeek) return formatted(date, "EEEE ah:mm");
    return formatted(date, "yyyy-MM-dd ah:mm");
}

// Whole units only, unlike timeIntervalDescription: 5400 seconds gives 1 hour, as the integer
// division drops the rest. Future dates get the first text here too.
std::string NSDateCategory::formattedDateDescription(TimeInterval date) {
    const long long age = wholeUnits(platform::now() - date, 1);
    if (age <= 59) return text("NSDateCategory.text1");
    if (age <= 3599) return withNumber("NSDateCategory.text2", static_cast<double>(age / 60));
    // Ages under six hours are settled before the day is looked at, so 23:00 seen at 02:00 reads
    // as 3 hours ago rather than yesterday.
    if (age <= 21599) return withNumber("NSDateCategory.text3", static_cast<double>(age / 3600));
    if (isToday(date)) return platform::formatWithObjects(text("NSDateCategory.text14"), {formatted(date, "HH:mm")});
    if (isYesterday(date)) return platform::formatWithObjects(text("NSDateCategory.text7"), {formatted(date, "HH:mm")});
    return formatted(date, "yyyy-MM-dd HH:mm");
}

// --- calendar tests and arithmetic -------------------------------------------

using T = NSDateCategory::TimeInterval;

// Days here are always 86400 seconds. Across a daylight-saving change the result therefore lands
// an hour off on the clock, and dateTomorrow and dateYesterday keep the current time of day
// instead of starting at midnight.
T NSDateCategory::dateWithDaysFromNow(int days) { return platform::now() + days * kDay; }
T NSDateCategory::dateWithDaysBeforeNow(int days) { return platform::now() - days * kDay; }
T NSDateCategory::dateTomorrow() { return dateWithDaysFromNow(1); }
T NSDateCategory::dateYesterday() { return dateWithDaysBeforeNow(1); }
T NSDateCategory::dateWithHoursFromNow(int hours) { return platform::now() + hours * kHour; }
T NSDateCategory::dateWithHoursBeforeNow(int hours) { return platform::now() - hours * kHour; }
T NSDateCategory::dateWithMinutesFromNow(int minutes) { return platform::now() + minutes * kMinute; }
T NSDateCategory::dateWithMinutesBeforeNow(int minutes) { return platform::now() - minutes * kMinute; }
T NSDateCategory::dateByAddingDays(T date, int days) { return date + days * kDay; }
T NSDateCategory::dateBySubtractingDays(T date, int days) { return date - days * kDay; }
T NSDateCategory::dateByAddingHours(T date, int hours) { return date + hours * kHour; }
T NSDateCategory::dateBySubtractingHours(T date, int hours) { return date - hours * kHour; }
T NSDateCategory::dateByAddingMinutes(T date, int minutes) { return date + minutes * kMinute; }
T NSDateCategory::dateBySubtractingMinutes(T date, int minutes) { return date - minutes * kMinute; }

// All three parts must match, as the day number alone recurs each month and the month each year.
bool NSDateCategory::isEqualToDateIgnoringTime(T date, T other) {
    auto a = calendar().components(date);
    auto b = calendar().components(other);
    return a.year == b.year && a.month == b.month && a.day == b.day;
}
bool NSDateCategory::isToday(T date) { return isEqualToDateIgnoringTime(date, platform::now()); }
bool NSDateCategory::isTomorrow(T date) { return isEqualToDateIgnoringTime(date, dateTomorrow()); }
bool NSDateCategory::isYesterday(T date) { return isEqualToDateIgnoringTime(date, dateYesterday()); }

// Week numbers repeat every year, so equal numbers aren't enough: week 10 of two successive years
// matches by number but fails the distance test. Distance alone would also accept neighbouring
// weeks.
bool NSDateCategory::isSameWeekAsDate(T date, T other) {
    if (calendar().weekOfYear(date) != calendar().weekOfYear(other)) return false;
    return std::fabs(date - other) < kWeek;
}
bool NSDateCategory::isThisWeek(T date) { return isSameWeekAsDate(date, platform::now()); }
// Moving the present by seven days keeps the weekday and lands in the neighbouring week, so the
// same test can be reused.
bool NSDateCategory::isNextWeek(T date) { return isSameWeekAsDate(date, platform::now() + kWeek); }
bool NSDateCategory::isLastWeek(T date) { return isSameWeekAsDate(date, platform::now() - kWeek); }

bool NSDateCategory::isSameMonthAsDate(T date, T other) {
    auto a = calendar().components(date);
    auto b = calendar().components(other);
    return a.month == b.month && a.year == b.year;
}
bool NSDateCategory::isThisMonth(T date) { return isSameMonthAsDate(date, platform::now()); }
bool NSDateCategory::isSameYearAsDate(T date, T other) {
    return calendar().components(date).year == calendar().components(other).year;
}
bool NSDateCategory::isThisYear(T date) { return isSameYearAsDate(date, platform::now()); }
// Compares year numbers, not elapsed time: on 31 December, the following day already counts as
// next year.
bool NSDateCategory::isNextYear(T date) { return year(date) == year(platform::now()) + 1; }
bool NSDateCategory::isLastYear(T date) { return year(platform::now()) == year(date) + 1; }
// Both comparisons are strict, so equal moments are neither earlier nor later.
bool NSDateCategory::isEarlierThanDate(T date, T other) { return date < other; }
bool NSDateCategory::isLaterThanDate(T date, T other) { return date > other; }
bool NSDateCategory::isInFuture(T date) { return date > platform::now(); }
bool NSDateCategory::isInPast(T date) { return date < platform::now(); }
// The two weekday numbers are fixed and don't follow the region's own days of rest.
bool NSDateCategory::isTypicallyWeekend(T date) {
    const int weekday = calendar().components(date).weekday;
    return weekday == 1 || weekday == 7;
}
bool NSDateCategory::isTypicallyWorkday(T date) { return !isTypicallyWeekend(date); }

T NSDateCategory::dateAtStartOfDay(T date) { return calendar().startOfDay(date); }
platform::DateComponents NSDateCategory::componentsWithOffsetFromDate(T date, T other) {
    return calendar().difference(other, date);
}
// Elapsed time, not calendar boundaries: 23:00 to 01:00 is 0 days in the methods below, though the
// date changes. Swapping the two dates flips the sign.
long long NSDateCategory::minutesAfterDate(T date, T other) { return wholeUnits(date - other, kMinute); }
long long NSDateCategory::minutesBeforeDate(T date, T other) { return wholeUnits(other - date, kMinute); }
long long NSDateCategory::hoursAfterDate(T date, T other) { return wholeUnits(date - other, kHour); }
long long NSDateCategory::hoursBeforeDate(T date, T other) { return wholeUnits(other - date, kHour); }
long long NSDateCategory::daysAfterDate(T date, T other) { return wholeUnits(date - other, kDay); }
long long NSDateCategory::daysBeforeDate(T date, T other) { return wholeUnits(other - date, kDay); }
// Left to the calendar instead of dividing seconds, so it may differ from daysAfterDate and
// daysBeforeDate.
long NSDateCategory::distanceInDaysToDate(T date, T other) { return calendar().daysBetween(date, other); }

// Adding half an hour before taking the hour rounds it: 14:29 gives 14, 14:30 gives 15, and 23:40
// wraps to 0.
int NSDateCategory::nearestHour() { return hour(platform::now() + 30 * kMinute); }
int NSDateCategory::hour(T date) { return calendar().components(date).hour; }
int NSDateCategory::minute(T date) { return calendar().components(date).minute; }
int NSDateCategory::seconds(T date) { return calendar().components(date).second; }
int NSDateCategory::day(T date) { return calendar().components(date).day; }
int NSDateCategory::month(T date) { return calendar().components(date).month; }
int NSDateCategory::week(T date) { return calendar().weekOfYear(date); }
int NSDateCategory::weekday(T date) { return calendar().components(date).weekday; }
int NSDateCategory::nthWeekday(T date) { return calendar().weekdayOrdinal(date); }
int NSDateCategory::year(T date) { return calendar().components(date).year; }

platform::DateFormatter NSDateFormatterCategory::dateFormatterWithFormat(std::string_view format) {
    return platform::DateFormatter(std::string(format));
}
platform::DateFormatter NSDateFormatterCategory::dateFormatter() { return platform::DateFormatter(); }
platform::DateFormatter NSDateFormatterCategory::defaultDateFormatter() {
    return platform::DateFormatter("yyyy-MM-dd HH:mm:ss");
}
