#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/clock.h"

// The date toolkit: fixed text forms of a date, parsing them back, calendar
// parts and arithmetic, and "days ago" texts.
//
// A date is seconds since 1970 (platform::TimeInterval). Functions that act
// on one date take it as their first argument; the rest stand alone. Every
// formatter and calendar is made for the call in the device's current time
// zone and locale (platform/date/date_settings.h), and "now" is
// platform::now(). Weekdays are 1 for Sunday to 7 for Saturday. A date that
// is not a calendar date (not finite, far out of range) gives "" from the
// formatting functions, 0 from the counts and comes back unchanged from the
// arithmetic.
class NSDateAddFormatTime {
public:
    using TimeInterval = platform::TimeInterval;

    // The locale's predefined date and time styles.
    enum class Style { None, Short, Medium, Long, Full };

    static std::string getKTTime(TimeInterval date);            // "yyyy-MM-dd HH:mm:ss"
    static std::string getKTDate(TimeInterval date);            // "yyyy-MM-dd"
    static std::string getKTDateAndTime(TimeInterval date);     // "yyyy-MM-dd HH:mm"
    static std::string getKTDateAndTimeSS(TimeInterval date);   // "yyyy-MM-dd HH:mm:ss"
    static std::string getKTDateTime(TimeInterval date);        // "yyyy/MM/dd HH:mm"
    // "YYMMdd": the week-based year, which around New Year can be the next
    // or the previous year.
    static std::string getFileNameTimeToDay(TimeInterval date);
    static std::string getYearToWeekStr(TimeInterval date);     // "yyyy-MM-w"
    static std::string getYearToMonthStr(TimeInterval date);    // "yyyy-MM"
    static std::string getFormatYearMonthDay(TimeInterval date);  // "20240105"
    static std::string stringWithFormat(TimeInterval date, std::string_view format);
    // In dbFormatString().
    static std::string string(TimeInterval date);
    // "" when both styles are None.
    static std::string stringWithDateStyle(TimeInterval date, Style dateStyle, Style timeStyle);

    // Parsing; nullopt unless the whole text is a date in the format.
    static std::optional<TimeInterval> getDateFromKTDateString(std::string_view text);  // "yyyy-MM-dd HH:mm"
    static std::optional<TimeInterval> getDateFromDateSSString(std::string_view text);  // "… HH:mm:ss"
    static std::optional<TimeInterval> dateFromString(std::string_view text);           // dbFormatString()
    static std::optional<TimeInterval> dateFromStringWithFormat(std::string_view text, std::string_view format);
    static std::string stringFromDate(TimeInterval date);
    static std::string stringFromDateWithFormat(TimeInterval date, std::string_view format);

    // The time for a date of today ("3:05 PM", prefixed "at 3:05 PM"), the
    // weekday name within the last seven days, else month and day, with the
    // year when it is not this year; prefixed forms of the latter put "on "
    // in front.
    static std::string stringForDisplayFromDate(TimeInterval date);
    static std::string stringForDisplayFromDatePrefixed(TimeInterval date, bool prefixed);

    static std::string dateFormatString();       // "yyyy-MM-dd"
    static std::string timeFormatString();       // "HH:mm:ss"
    static std::string timestampFormatString();  // "yyyy-MM-dd HH:mm:ss"
    static std::string dbFormatString();         // timestampFormatString()

    // Today (whatever date is at hand) at 00:00:00 and at 23:59:59.
    static TimeInterval dateByMovingToBeginningOfDay();
    static TimeInterval dateByMovingToEndOfDay();

    static int getYear(TimeInterval date);
    static int getMonth(TimeInterval date);  // 1 … 12
    static int getDay(TimeInterval date);
    static int getHour(TimeInterval date);   // 0 … 23
    static int getMinute(TimeInterval date);
    // Of `date`; the receiver is not used.
    static int getHour(TimeInterval receiver, TimeInterval date);
    static int getMinute(TimeInterval receiver, TimeInterval date);
    static int weekday(TimeInterval date);

    // Calendar steps that keep the time of day; negative counts move back.
    static TimeInterval dateAfterDay(TimeInterval date, int days);
    static TimeInterval dateafterMonth(TimeInterval date, int months);
    static TimeInterval beginningOfDay(TimeInterval date);
    // 00:00 of the first day of the locale's week that holds the date.
    static TimeInterval beginningOfWeek(TimeInterval date);
    // The Saturday (weekday 7) of the date's week, time of day kept.
    static TimeInterval endOfWeek(TimeInterval date);
    // Day 1 and the last day of the date's month, time of day kept.
    static TimeInterval beginningOfMonth(TimeInterval date);
    static TimeInterval endOfMonth(TimeInterval date);
    // Weeks back from the end of the date's week until the year is left.
    static int getWeekOfYear(TimeInterval date);
    // The number of weeks the date's month touches.
    static int getWeekNumOfMonth(TimeInterval date);

    // Whole calendar days from the date to now (negative for a later date).
    static long daysAgo(TimeInterval date);
    // Whole 24-hour periods from the date's midnight to now.
    static long daysAgoAgainstMidnight(TimeInterval date);
    // "Today", "Yesterday" or "3 days ago", counted against midnight.
    static std::string stringDaysAgo(TimeInterval date);
    // Counted by daysAgoAgainstMidnight when `againstMidnight`, else by daysAgo.
    static std::string stringDaysAgoAgainstMidnight(TimeInterval date, bool againstMidnight);
};
