/*
 * Compares the text forms, parsing, calendar steps and age texts of NSDateAddFormatTime with
 * literal results. Tests build their instants with at(), which reads wall-clock fields in the
 * default zone in force at that moment, so a zone change inside a test affects both later at()
 * calls and the code under test. Tests that depend on the present set the virtual clock with
 * setNow() before they ask for anything. Zone and locale are shared settings, so SetUp saves and
 * fixes them and TearDown puts them back.
 */
#include "app/common/date_format_time.h"

#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "platform/date/calendar.h"
#include "platform/date/date_settings.h"
#include "tests/support/main_loop_fixture.h"

using platform::TimeInterval;
using D = NSDateAddFormatTime;

namespace {

// A virtual clock, Shanghai time and an English device; the device's zone and
// locale are put back afterwards.
class DateFormatTimeTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        zone_ = platform::defaultTimeZone();
        locale_ = platform::defaultLocale();
        // The old values must be read before this point. The assertions end the test here if the
        // zone or locale can't be set, since the literals below hold only for these two.
        ASSERT_TRUE(platform::setDefaultTimeZone("Asia/Shanghai"));
        ASSERT_TRUE(platform::setDefaultLocale("en_US"));
    }
    void TearDown() override {
        // GoogleTest calls TearDown even after a fatal failure, so a test may switch zone or
        // locale and stop early without affecting the next one.
        platform::setDefaultTimeZone(zone_);
        platform::setDefaultLocale(locale_);
        MainLoopTest::TearDown();
    }

    // A wall-clock time in the device's zone.
    static TimeInterval at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
        auto t = platform::Calendar::current().date(y, mo, d, h, mi, s);
        // ASSERT can't be used in a function that returns a value, so an impossible date is
        // recorded as a failure and the test goes on with 0.
        EXPECT_TRUE(t) << y << "-" << mo << "-" << d;
        return t.value_or(0);
    }
    void setNow(TimeInterval t) { clock().set(t); }

private:
    std::string zone_, locale_;
};

}  // namespace

TEST_F(DateFormatTimeTest, FixedTextForms) {
    const TimeInterval t = at(2024, 12, 31, 15, 5, 9);
    EXPECT_EQ(D::getKTTime(t), "2024-12-31 15:05:09");
    EXPECT_EQ(D::getKTDate(t), "2024-12-31");
    EXPECT_EQ(D::getKTDateAndTime(t), "2024-12-31 15:05");
    EXPECT_EQ(D::getKTDateAndTimeSS(t), "2024-12-31 15:05:09");
    EXPECT_EQ(D::getKTDateTime(t), "2024/12/31 15:05");
    // The last field is a week number: Tuesday 31 December 2024 lies in week 1 of 2025, while year
    // and month stay those of the day itself.
    EXPECT_EQ(D::getYearToWeekStr(t), "2024-12-1");
    EXPECT_EQ(D::getYearToMonthStr(t), "2024-12");
    EXPECT_EQ(D::getFormatYearMonthDay(t), "20241231");
    EXPECT_EQ(D::getFormatYearMonthDay(at(2024, 1, 5)), "20240105");
    // Quoted letters in a pattern are literal text, so this h is not read as an hour.
    EXPECT_EQ(D::stringWithFormat(t, "HH'h'mm"), "15h05");
    EXPECT_EQ(D::string(t), "2024-12-31 15:05:09");
    EXPECT_EQ(D::stringFromDate(t), "2024-12-31 15:05:09");
    EXPECT_EQ(D::stringFromDateWithFormat(t, "d MMM"), "31 Dec");
    EXPECT_EQ(D::dateFormatString(), "yyyy-MM-dd");
    EXPECT_EQ(D::timeFormatString(), "HH:mm:ss");
    EXPECT_EQ(D::timestampFormatString(), "yyyy-MM-dd HH:mm:ss");
    EXPECT_EQ(D::dbFormatString(), D::timestampFormatString());
    // The instant stays the same and only its reading changes: 15:05 in Shanghai (UTC+8) is 07:05
    // UTC, which is 23:05 on the previous day in Los Angeles (UTC-8).
    ASSERT_TRUE(platform::setDefaultTimeZone("America/Los_Angeles"));
    EXPECT_EQ(D::getKTTime(t), "2024-12-30 23:05:09");
    EXPECT_EQ(D::getFormatYearMonthDay(t), "20241230");
}

TEST_F(DateFormatTimeTest, FileNameDayUsesTheWeekBasedYear) {
    // 31 December 2024 lies in the first week of 2025.
    EXPECT_EQ(D::getFileNameTimeToDay(at(2024, 12, 31, 10)), "251231");
    // This Friday's week ends on Saturday 28 December, so the week's year and the calendar year
    // agree.
    EXPECT_EQ(D::getFileNameTimeToDay(at(2024, 12, 27, 10)), "241227");
    EXPECT_EQ(D::getFileNameTimeToDay(at(2024, 6, 15)), "240615");
}

TEST_F(DateFormatTimeTest, StylesOfTheLocale) {
    const TimeInterval t = at(2024, 12, 31, 15, 5, 9);
    EXPECT_EQ(D::stringWithDateStyle(t, D::Style::Medium, D::Style::None), "Dec 31, 2024");
    EXPECT_EQ(D::stringWithDateStyle(t, D::Style::Full, D::Style::None), "Tuesday, December 31, 2024");
    EXPECT_EQ(D::stringWithDateStyle(t, D::Style::Short, D::Style::None), "12/31/24");
    const std::string time = D::stringWithDateStyle(t, D::Style::None, D::Style::Short);
    // Only the start and the PM mark are compared, because the kind of space between them depends
    // on the locale data.
    EXPECT_EQ(time.rfind("3:05", 0), 0u) << time;
    EXPECT_NE(time.find("PM"), std::string::npos) << time;
    EXPECT_EQ(D::stringWithDateStyle(t, D::Style::None, D::Style::None), "");
    ASSERT_TRUE(platform::setDefaultLocale("zh_CN"));
    EXPECT_EQ(D::stringWithDateStyle(t, D::Style::Long, D::Style::None), "2024年12月31日");
}

TEST_F(DateFormatTimeTest, ParsingTheForms) {
    EXPECT_EQ(D::getDateFromKTDateString("2024-12-31 15:05"), at(2024, 12, 31, 15, 5));
    // Each parser takes its own form alone: text left over after the minutes is refused, as are
    // missing seconds two lines below.
    EXPECT_EQ(D::getDateFromKTDateString("2024-12-31 15:05:09"), std::nullopt);
    EXPECT_EQ(D::getDateFromDateSSString("2024-12-31 15:05:09"), at(2024, 12, 31, 15, 5, 9));
    EXPECT_EQ(D::getDateFromDateSSString("2024-12-31 15:05"), std::nullopt);
    EXPECT_EQ(D::dateFromString("2024-02-29 00:00:00"), at(2024, 2, 29));
    // 2023 has no 29 February, and the day is refused instead of rolling over to 1 March.
    EXPECT_EQ(D::dateFromString("2023-02-29 00:00:00"), std::nullopt);
    EXPECT_EQ(D::dateFromStringWithFormat("31/12/2024", "dd/MM/yyyy"), at(2024, 12, 31));
    EXPECT_EQ(D::dateFromStringWithFormat("", "dd/MM/yyyy"), std::nullopt);
    const TimeInterval t = at(2024, 7, 1, 8, 30, 15);
    // The round trip is exact because t is a whole second; the text has no place for fractions.
    EXPECT_EQ(D::dateFromString(D::stringFromDate(t)), t);
}

TEST_F(DateFormatTimeTest, BeginningAndEndOfDayAreAlwaysToday) {
    setNow(at(2024, 6, 15, 13, 45, 10));
    EXPECT_EQ(D::dateByMovingToBeginningOfDay(), at(2024, 6, 15));
    // The end of a day is its last whole second, not the next midnight.
    EXPECT_EQ(D::dateByMovingToEndOfDay(), at(2024, 6, 15, 23, 59, 59));
    advance(2 * 86400);
    EXPECT_EQ(D::dateByMovingToBeginningOfDay(), at(2024, 6, 17));
    EXPECT_EQ(D::dateByMovingToEndOfDay(), at(2024, 6, 17, 23, 59, 59));
}

TEST_F(DateFormatTimeTest, CalendarParts) {
    const TimeInterval t = at(2024, 12, 31, 15, 5, 9);
    EXPECT_EQ(D::getYear(t), 2024);
    EXPECT_EQ(D::getMonth(t), 12);
    EXPECT_EQ(D::getDay(t), 31);
    EXPECT_EQ(D::getHour(t), 15);
    EXPECT_EQ(D::getMinute(t), 5);
    // Weekdays count from 1 for Sunday to 7 for Saturday, so this Tuesday is 3.
    EXPECT_EQ(D::weekday(t), 3);
    EXPECT_EQ(D::weekday(at(2024, 12, 29)), 1);
    EXPECT_EQ(D::weekday(at(2025, 1, 4)), 7);
    // The receiver is ignored.
    const TimeInterval other = at(2020, 1, 1, 7, 42);
    EXPECT_EQ(D::getHour(t, other), 7);
    EXPECT_EQ(D::getMinute(t, other), 42);
}

TEST_F(DateFormatTimeTest, DayAndMonthSteps) {
    const TimeInterval t = at(2024, 1, 31, 10, 0, 5);
    EXPECT_EQ(D::dateAfterDay(t, 1), at(2024, 2, 1, 10, 0, 5));
    EXPECT_EQ(D::dateAfterDay(t, -31), at(2023, 12, 31, 10, 0, 5));
    // A month step keeps the time and shortens the day where needed: 31 January becomes 29
    // February in a leap year, and two months back it becomes 30 November.
    EXPECT_EQ(D::dateafterMonth(t, 1), at(2024, 2, 29, 10, 0, 5));
    EXPECT_EQ(D::dateafterMonth(t, -2), at(2023, 11, 30, 10, 0, 5));
    EXPECT_EQ(D::beginningOfDay(t), at(2024, 1, 31));

    // Month boundaries move the day and keep the time of day, unlike beginningOfDay and
    // beginningOfWeek, which go to midnight.
    EXPECT_EQ(D::beginningOfMonth(at(2024, 3, 15, 8, 30)), at(2024, 3, 1, 8, 30));
    EXPECT_EQ(D::endOfMonth(at(2024, 1, 31, 10)), at(2024, 1, 31, 10));
    EXPECT_EQ(D::endOfMonth(at(2024, 2, 10, 10)), at(2024, 2, 29, 10));
    EXPECT_EQ(D::endOfMonth(at(2023, 2, 1, 23, 59)), at(2023, 2, 28, 23, 59));
    EXPECT_EQ(D::endOfMonth(at(2024, 12, 1)), at(2024, 12, 31));
}

TEST_F(DateFormatTimeTest, WeekBoundaries) {
    const TimeInterval wednesday = at(2024, 3, 13, 10, 20);
    EXPECT_EQ(D::beginningOfWeek(wednesday), at(2024, 3, 10));   // Sunday starts the week here
    EXPECT_EQ(D::endOfWeek(wednesday), at(2024, 3, 16, 10, 20)); // Saturday, time kept
    EXPECT_EQ(D::beginningOfWeek(at(2024, 3, 10, 0, 0, 1)), at(2024, 3, 10));
    EXPECT_EQ(D::endOfWeek(at(2024, 3, 16, 9)), at(2024, 3, 16, 9));
    ASSERT_TRUE(platform::setDefaultLocale("de_DE"));  // weeks start on Monday
    EXPECT_EQ(D::beginningOfWeek(wednesday), at(2024, 3, 11));
    // 10 March is a Sunday, the last day of a week that starts on Monday 4 March.
    EXPECT_EQ(D::beginningOfWeek(at(2024, 3, 10, 12)), at(2024, 3, 4));
    // The end stays on Saturday although the start has moved to Monday: the start follows the
    // locale, the end does not.
    EXPECT_EQ(D::endOfWeek(wednesday), at(2024, 3, 16, 10, 20));
}

TEST_F(DateFormatTimeTest, WeekOfYearCountsBackFromTheEndOfTheWeek) {
    const struct {
        TimeInterval date;
        int week;
    } cases[] = {
        {at(2024, 1, 1, 9), 1},    // Monday; its Saturday is 6 January
        {at(2024, 1, 6, 23), 1},
        {at(2024, 1, 7), 2},       // Sunday starts the second week
        {at(2023, 1, 1), 1},
        {at(2023, 12, 30), 52},
        {at(2024, 12, 31, 15), 53},  // its Saturday is already in 2025
        {at(2024, 3, 31), 14},
        {at(2024, 3, 1), 9},
    };
    // Each expected number is the day of the year of the week's Saturday, divided by seven and
    // rounded up. For 31 March that is 6 April, day 97, so 14. The count stays in the date's own
    // year: for 31 December 2024 the Saturday is day 371, which gives 53 and not 1.
    for (const auto& c : cases) EXPECT_EQ(D::getWeekOfYear(c.date), c.week) << D::getKTTime(c.date);

    // The result is how many Sunday-to-Saturday weeks the month touches, not which week the day is
    // in. March 2024 begins on a Friday and ends on a Sunday, so it touches six.
    EXPECT_EQ(D::getWeekNumOfMonth(at(2024, 3, 20)), 6);  // 25 Feb – 6 Apr
    EXPECT_EQ(D::getWeekNumOfMonth(at(2015, 2, 10)), 4);  // 1–28 February, Sunday to Saturday
    EXPECT_EQ(D::getWeekNumOfMonth(at(2024, 6, 15)), 6);  // 26 May – 6 July
}

TEST_F(DateFormatTimeTest, DisplayTextByAge) {
    setNow(at(2024, 6, 15, 9));  // a Saturday
    const struct {
        TimeInterval date;
        const char* plain;
        const char* prefixed;
    } cases[] = {
        {at(2024, 6, 15, 8, 30), "8:30 AM", "at 8:30 AM"},
        {at(2024, 6, 15, 0, 0, 1), "12:00 AM", "at 12:00 AM"},
        {at(2024, 6, 15), "Saturday", "on Saturday"},  // midnight itself is not later than midnight
        {at(2024, 6, 12, 18), "Wednesday", "on Wednesday"},
        {at(2024, 6, 8, 10), "Saturday", "on Saturday"},
        {at(2024, 6, 7, 10), "Jun 7", "on Jun 7"},
        {at(2024, 1, 2), "Jan 2", "on Jan 2"},
        {at(2023, 12, 31, 23), "Dec 31, 2023", "on Dec 31, 2023"},
        {at(2022, 6, 15, 10), "Jun 15, 2022", "on Jun 15, 2022"},
    };
    // The text grows with age: a time for today, a weekday back to 8 June, then month and day, and
    // the year once it differs from the present one. The prefix is "at" before a time and "on"
    // before the others.
    for (const auto& c : cases) {
        EXPECT_EQ(D::stringForDisplayFromDate(c.date), c.plain) << D::getKTTime(c.date);
        EXPECT_EQ(D::stringForDisplayFromDatePrefixed(c.date, false), c.plain) << D::getKTTime(c.date);
        EXPECT_EQ(D::stringForDisplayFromDatePrefixed(c.date, true), c.prefixed) << D::getKTTime(c.date);
    }
}

TEST_F(DateFormatTimeTest, DaysAgoTexts) {
    setNow(at(2024, 6, 15, 9));
    const struct {
        TimeInterval date;
        const char* againstMidnight;
        const char* wholeDays;
    } cases[] = {
        {at(2024, 6, 15, 0, 0, 1), "Today", "Today"},
        {at(2024, 6, 15, 8, 59), "Today", "Today"},
        {at(2024, 6, 14, 0, 0), "Yesterday", "Yesterday"},
        {at(2024, 6, 14, 9, 0), "Yesterday", "Yesterday"},
        {at(2024, 6, 14, 20, 0), "Yesterday", "Today"},  // 13 hours ago
        {at(2024, 6, 14, 23, 59), "Yesterday", "Today"},
        {at(2024, 6, 12, 0, 0), "3 days ago", "3 days ago"},
        {at(2024, 6, 12, 23, 59), "3 days ago", "2 days ago"},
        {at(2024, 5, 16, 12), "30 days ago", "29 days ago"},
    };
    // One column counts midnights passed, the other full days elapsed. From 16 May 12:00 to 15
    // June 09:00 there are 30 midnights but only 29 days and 21 hours.
    for (const auto& c : cases) {
        EXPECT_EQ(D::stringDaysAgo(c.date), c.againstMidnight) << D::getKTTime(c.date);
        EXPECT_EQ(D::stringDaysAgoAgainstMidnight(c.date, true), c.againstMidnight) << D::getKTTime(c.date);
        EXPECT_EQ(D::stringDaysAgoAgainstMidnight(c.date, false), c.wholeDays) << D::getKTTime(c.date);
    }
}

TEST_F(DateFormatTimeTest, DayCounts) {
    setNow(at(2024, 6, 15, 9));
    EXPECT_EQ(D::daysAgo(at(2024, 6, 14, 9)), 1);
    EXPECT_EQ(D::daysAgo(at(2024, 6, 14, 9, 0, 1)), 0);
    // 25 hours ahead gives -1 and 11 hours ahead gives 0, so part days are cut towards zero on
    // both sides.
    EXPECT_EQ(D::daysAgo(at(2024, 6, 16, 10)), -1);
    EXPECT_EQ(D::daysAgo(at(2024, 6, 15, 20)), 0);
    EXPECT_EQ(D::daysAgoAgainstMidnight(at(2024, 6, 14, 23, 59)), 1);
    EXPECT_EQ(D::daysAgoAgainstMidnight(at(2024, 6, 15, 8)), 0);
    // The span contains 29 February 2024, hence 366.
    EXPECT_EQ(D::daysAgoAgainstMidnight(at(2023, 6, 15, 12)), 366);

    // Across a change to summer time a calendar day has 23 hours.
    ASSERT_TRUE(platform::setDefaultTimeZone("America/New_York"));
    setNow(at(2024, 3, 10, 12));
    // Only 23 hours have passed between the two noons, yet this counts as a day; half an hour less
    // does not.
    EXPECT_EQ(D::daysAgo(at(2024, 3, 9, 12)), 1);
    EXPECT_EQ(D::daysAgo(at(2024, 3, 9, 12, 30)), 0);
    EXPECT_EQ(D::daysAgoAgainstMidnight(at(2024, 3, 9, 12)), 1);
}

TEST_F(DateFormatTimeTest, TimesOutsideTheCalendarGiveNothing) {
    const TimeInterval bad = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(D::getKTTime(bad), "");
    EXPECT_EQ(D::getFormatYearMonthDay(1e300), "");
    EXPECT_EQ(D::getWeekOfYear(bad), 0);
    EXPECT_EQ(D::getWeekNumOfMonth(1e300), 0);
    EXPECT_EQ(D::daysAgo(1e300), 0);
    EXPECT_EQ(D::daysAgoAgainstMidnight(bad), 0);
    // Month steps hand the input back unchanged. NaN would not work in this check, as it is never
    // equal to itself.
    EXPECT_EQ(D::endOfMonth(1e300), 1e300);
    // The text follows from the count of 0 that daysAgo gives for such a time.
    EXPECT_EQ(D::stringDaysAgo(1e300), "Today");
}
