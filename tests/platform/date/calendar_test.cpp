#include "platform/date/calendar.h"

#include <array>
#include <cmath>

#include <gtest/gtest.h>

#include "platform/date/date_settings.h"
#include "tests/support/main_loop_fixture.h"

using platform::Calendar;
using platform::DateComponents;
using platform::TimeInterval;

namespace {

Calendar in(const char* zone) {
    Calendar c;
    EXPECT_TRUE(c.setTimeZone(zone));
    return c;
}

TimeInterval at(const Calendar& c, int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    auto t = c.date(y, mo, d, h, mi, s);
    EXPECT_TRUE(t) << y << "-" << mo << "-" << d << " " << h << ":" << mi << ":" << s;
    return t.value_or(0);
}

}  // namespace

TEST(Calendar, ComponentsInTheCurrentZone) {
    Calendar current = Calendar::current();
    EXPECT_EQ(current.timeZone(), "Asia/Shanghai");
    EXPECT_EQ(current.components(1735628709), (DateComponents{2024, 12, 31, 15, 5, 9, 3}));
    EXPECT_EQ(in("America/New_York").components(1735628709),
              (DateComponents{2024, 12, 31, 2, 5, 9, 3}));
    EXPECT_EQ(in("GMT").components(0), (DateComponents{1970, 1, 1, 0, 0, 0, 5}));
    EXPECT_EQ(in("GMT").components(-1), (DateComponents{1969, 12, 31, 23, 59, 59, 4}));
    EXPECT_EQ(current.components(std::nan("")), DateComponents{});
    EXPECT_EQ(current.components(1e300), DateComponents{});
}

TEST(Calendar, DateFromFieldsIsStrict) {
    Calendar c = in("Asia/Shanghai");
    EXPECT_EQ(c.date(2024, 12, 31, 15, 5, 9), 1735628709);
    EXPECT_EQ(c.date(2024, 2, 29), at(c, 2024, 3, 1) - 86400);
    for (auto bad : {std::array{2023, 2, 29, 0}, std::array{2024, 4, 31, 0},
                     std::array{2024, 13, 1, 0}, std::array{2024, 1, 1, 24},
                     std::array{2024, 0, 1, 0}}) {
        EXPECT_EQ(c.date(bad[0], bad[1], bad[2], bad[3]), std::nullopt)
            << bad[0] << "-" << bad[1] << "-" << bad[2] << " " << bad[3];
    }
    // 02:30 does not exist in New York on 10 March 2024.
    EXPECT_EQ(in("America/New_York").date(2024, 3, 10, 2, 30), std::nullopt);
}

TEST(Calendar, AddingMonthsClampsToTheEndOfTheMonthAndKeepsTheTime) {
    Calendar c = in("Asia/Shanghai");
    struct Case {
        std::array<int, 3> from;
        int months;
        std::array<int, 3> to;
    };
    const Case cases[] = {
        {{2024, 1, 31}, 1, {2024, 2, 29}},  // leap year
        {{2023, 1, 31}, 1, {2023, 2, 28}},
        {{2024, 3, 31}, -1, {2024, 2, 29}},
        {{2024, 1, 31}, 2, {2024, 3, 31}},
        {{2024, 11, 30}, 3, {2025, 2, 28}},
        {{2024, 2, 29}, 12, {2025, 2, 28}},
    };
    for (const auto& k : cases) {
        TimeInterval from = at(c, k.from[0], k.from[1], k.from[2], 9, 41, 7) + 0.5;
        DateComponents got = c.components(c.addingMonths(from, k.months));
        EXPECT_EQ((std::array<int, 3>{got.year, got.month, got.day}), k.to)
            << k.from[0] << "-" << k.from[1] << "-" << k.from[2] << " + " << k.months;
        EXPECT_EQ((std::array<int, 3>{got.hour, got.minute, got.second}), (std::array<int, 3>{9, 41, 7}));
        EXPECT_EQ(std::fmod(c.addingMonths(from, k.months), 1.0), 0.5);
    }
    EXPECT_EQ(c.components(c.addingYears(at(c, 2024, 2, 29), 1)).day, 28);
}

TEST(Calendar, AddingDaysKeepsTheWallTimeAcrossDaylightSaving) {
    Calendar ny = in("America/New_York");
    TimeInterval before = at(ny, 2024, 3, 9, 12);
    TimeInterval after = ny.addingDays(before, 1);
    EXPECT_EQ(after - before, 23 * 3600);  // the night the clocks go forward
    EXPECT_EQ(ny.components(after), (DateComponents{2024, 3, 10, 12, 0, 0, 1}));
    EXPECT_EQ(ny.addingDays(after, -1), before);
    Calendar c = in("Asia/Shanghai");
    EXPECT_EQ(c.components(c.addingDays(at(c, 2024, 12, 31, 23, 59), 1)),
              (DateComponents{2025, 1, 1, 23, 59, 0, 4}));
    EXPECT_TRUE(std::isnan(c.addingDays(std::nan(""), 1)));
}

TEST(Calendar, StartOfDayAndWholeCalendarDays) {
    Calendar c = in("Asia/Shanghai");
    TimeInterval lateEvening = at(c, 2024, 12, 31, 23, 59);
    TimeInterval nextMorning = at(c, 2025, 1, 1, 0, 1);
    EXPECT_EQ(c.startOfDay(lateEvening), at(c, 2024, 12, 31));
    EXPECT_EQ(c.startOfDay(at(c, 2024, 12, 31)), at(c, 2024, 12, 31));
    EXPECT_EQ(c.daysBetween(lateEvening, nextMorning), 1);   // two minutes, one day
    EXPECT_EQ(c.daysBetween(nextMorning, lateEvening), -1);
    EXPECT_EQ(c.daysBetween(at(c, 2024, 1, 1, 0, 0), at(c, 2024, 1, 1, 23, 59)), 0);
    EXPECT_EQ(c.daysBetween(at(c, 2024, 1, 1, 12), at(c, 2025, 1, 1, 1)), 366);
    EXPECT_TRUE(c.isSameDay(at(c, 2024, 6, 1), at(c, 2024, 6, 1, 23, 59, 59)));
    EXPECT_FALSE(c.isSameDay(lateEvening, nextMorning));

    // The same instants are on one day in London (15:59 and 16:01).
    EXPECT_EQ(in("Europe/London").daysBetween(lateEvening, nextMorning), 0);

    // Across the spring-forward night, 23-hour days still count as one.
    Calendar ny = in("America/New_York");
    EXPECT_EQ(ny.daysBetween(at(ny, 2024, 3, 9, 0, 30), at(ny, 2024, 3, 11, 0, 10)), 2);
    // Where midnight itself is skipped, the day starts at 01:00.
    Calendar havana = in("America/Havana");
    TimeInterval noon = at(havana, 2024, 3, 10, 12);
    EXPECT_EQ(havana.components(havana.startOfDay(noon)), (DateComponents{2024, 3, 10, 1, 0, 0, 1}));
}

TEST(Calendar, FirstWeekdayComesFromTheLocale) {
    Calendar c;
    ASSERT_TRUE(c.setLocale("en_US"));
    EXPECT_EQ(c.firstWeekday(), 1);
    ASSERT_TRUE(c.setLocale("de_DE"));
    EXPECT_EQ(c.firstWeekday(), 2);
    EXPECT_FALSE(c.setTimeZone("Atlantis/Capital"));
    EXPECT_EQ(c.timeZone(), "Asia/Shanghai");
}

class CalendarClock : public MainLoopTest {};

TEST_F(CalendarClock, TodayIsTheProcessClocksDay) {
    Calendar c = in("Asia/Shanghai");
    clock().set(at(c, 2024, 12, 31, 23, 59, 59));
    EXPECT_TRUE(c.isDateInToday(at(c, 2024, 12, 31)));
    EXPECT_FALSE(c.isDateInToday(at(c, 2025, 1, 1)));
    clock().set(at(c, 2025, 1, 1, 0, 0, 1));
    EXPECT_TRUE(c.isDateInToday(at(c, 2025, 1, 1, 12)));
}
