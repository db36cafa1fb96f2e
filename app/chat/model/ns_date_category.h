#pragma once

#include <string>
#include <string_view>

#include "platform/date/calendar.h"
#include "platform/runtime/clock.h"

namespace platform {
class DateFormatter;
}

// The chat's date texts and the date helpers of the NSDate(Category)
// category: a date is seconds since 1970 (platform::TimeInterval), "now" is
// platform::now(), and the calendar is the device's current one (the
// process's default zone and locale). Texts and patterns named by a key
// ("NSDateCategory.text1" ...) come from the localisation table.
class NSDateCategory {
public:
    using TimeInterval = platform::TimeInterval;

    // --- the chat's texts ---
    // The time row text of a message date: "HH:mm" (or a 12-hour band
    // pattern) for today, the "yesterday" pattern for the day before, else
    // "yyyy-MM-dd". Hours are counted from the start of today and rounded
    // down, so the last hour before midnight belongs to yesterday.
    static std::string formattedTime(TimeInterval date);
    static std::string formattedTimeFromTimeInterval(long long timestamp);
    // A value above 140000000000 is milliseconds; one up to it is seconds.
    static TimeInterval dateWithTimeIntervalInMilliSecondSince1970(double value);
    static double timeIntervalSince1970InMilliSecond(TimeInterval date);

    // Further texts (no caller in the application).
    static std::string timeIntervalDescription(TimeInterval date);
    static std::string minuteDescription(TimeInterval date);
    static std::string formattedDateDescription(TimeInterval date);

    // --- calendar tests and arithmetic ---
    static TimeInterval dateWithDaysFromNow(int days);
    static TimeInterval dateWithDaysBeforeNow(int days);
    static TimeInterval dateTomorrow();
    static TimeInterval dateYesterday();
    static TimeInterval dateWithHoursFromNow(int hours);
    static TimeInterval dateWithHoursBeforeNow(int hours);
    static TimeInterval dateWithMinutesFromNow(int minutes);
    static TimeInterval dateWithMinutesBeforeNow(int minutes);
    static TimeInterval dateByAddingDays(TimeInterval date, int days);
    static TimeInterval dateBySubtractingDays(TimeInterval date, int days);
    static TimeInterval dateByAddingHours(TimeInterval date, int hours);
    static TimeInterval dateBySubtractingHours(TimeInterval date, int hours);
    static TimeInterval dateByAddingMinutes(TimeInterval date, int minutes);
    static TimeInterval dateBySubtractingMinutes(TimeInterval date, int minutes);

    static bool isEqualToDateIgnoringTime(TimeInterval date, TimeInterval other);
    static bool isToday(TimeInterval date);
    static bool isTomorrow(TimeInterval date);
    static bool isYesterday(TimeInterval date);
    static bool isSameWeekAsDate(TimeInterval date, TimeInterval other);
    static bool isThisWeek(TimeInterval date);
    static bool isNextWeek(TimeInterval date);
    static bool isLastWeek(TimeInterval date);
    static bool isSameMonthAsDate(TimeInterval date, TimeInterval other);
    static bool isThisMonth(TimeInterval date);
    static bool isSameYearAsDate(TimeInterval date, TimeInterval other);
    static bool isThisYear(TimeInterval date);
    static bool isNextYear(TimeInterval date);
    static bool isLastYear(TimeInterval date);
    static bool isEarlierThanDate(TimeInterval date, TimeInterval other);
    static bool isLaterThanDate(TimeInterval date, TimeInterval other);
    static bool isInFuture(TimeInterval date);
    static bool isInPast(TimeInterval date);
    static bool isTypicallyWeekend(TimeInterval date);
    static bool isTypicallyWorkday(TimeInterval date);

    static TimeInterval dateAtStartOfDay(TimeInterval date);
    // Calendar differences from `other` to `date` (years down to seconds).
    static platform::DateComponents componentsWithOffsetFromDate(TimeInterval date, TimeInterval other);
    // (date − other) or (other − date) in whole units, truncated toward zero.
    static long long minutesAfterDate(TimeInterval date, TimeInterval other);
    static long long minutesBeforeDate(TimeInterval date, TimeInterval other);
    static long long hoursAfterDate(TimeInterval date, TimeInterval other);
    static long long hoursBeforeDate(TimeInterval date, TimeInterval other);
    static long long daysAfterDate(TimeInterval date, TimeInterval other);
    static long long daysBeforeDate(TimeInterval date, TimeInterval other);
    static long distanceInDaysToDate(TimeInterval date, TimeInterval other);

    // The hour of the moment 30 minutes from now.
    static int nearestHour();
    static int hour(TimeInterval date);
    static int minute(TimeInterval date);
    static int seconds(TimeInterval date);
    static int day(TimeInterval date);
    static int month(TimeInterval date);
    static int week(TimeInterval date);
    static int weekday(TimeInterval date);
    static int nthWeekday(TimeInterval date);
    static int year(TimeInterval date);
};

// NSDateFormatter(Category): a new formatter at every call.
class NSDateFormatterCategory {
public:
    static platform::DateFormatter dateFormatterWithFormat(std::string_view format);
    static platform::DateFormatter dateFormatter();
    // "yyyy-MM-dd HH:mm:ss".
    static platform::DateFormatter defaultDateFormatter();
};
