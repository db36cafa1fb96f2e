/*
 * Checks the texts and day arithmetic NSDateCategory gives for chat timestamps. The fixture fixes
 * the zone and keeps the old defaults, and each test first picks a locale, because the locale
 * decides between the 24-hour and the 12-hour wording. Times are mostly built as offsets in
 * seconds from today(), which reads the virtual clock again on each call, so expectations follow
 * the clock when a test moves it.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "app/chat/model/ns_date_category.h"
#include "platform/date/calendar.h"
#include "platform/date/date_formatter.h"
#include "platform/date/date_settings.h"
#include "tests/support/main_loop_fixture.h"

namespace {

// A fixed zone and a chosen locale on the virtual clock; the device's
// defaults come back afterwards.
class ChatDateTexts : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        zone_ = platform::defaultTimeZone();
        locale_ = platform::defaultLocale();
        // Without this zone, today() would be midnight somewhere else and the fixed offsets would
        // name other hours. If the assertion fails, GoogleTest still runs TearDown, so the values
        // saved just above are put back.
        ASSERT_TRUE(platform::setDefaultTimeZone("Asia/Shanghai"));
    }
    void TearDown() override {
        platform::setDefaultTimeZone(zone_);
        platform::setDefaultLocale(locale_);
        MainLoopTest::TearDown();
    }
    // The start of today in Shanghai.
    double today() const { return platform::Calendar::current().startOfDay(now()); }

private:
    std::string zone_, locale_;
};

struct ChatTimeCase {
    double offset;  // seconds from the start of today
    const char* text;
};

TEST_F(ChatDateTexts, TwentyFourHourClockBands) {
    ASSERT_TRUE(platform::setDefaultLocale("de_DE"));
    // Hours are floored, not truncated: 30 minutes before midnight is -0.5 hours, which floors to
    // -1 and reads as yesterday, where truncation would give 0 and today. Yesterday reaches back
    // to exactly -24 hours.
    const std::vector<ChatTimeCase> cases = {
        {9 * 3600 + 5 * 60, "09:05"},
        {0, "00:00"},
        {24 * 3600 + 30 * 60, "00:30"},     // tomorrow, hour 24
        {-30 * 60, "昨天 23:30"},           // rounded down: yesterday
        {-90 * 60, "昨天 22:30"},
        {-14 * 3600, "昨天 10:00"},
        {-24 * 3600, "昨天 00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(NSDateCategory::formattedTime(today() + c.offset), c.text) << c.offset;
    // Further back, and further ahead, the date alone.
    const double older = today() - 24 * 3600 - 1;
    // One second before yesterday's midnight is the first moment outside the band, so the text
    // falls back to the plain date.
    EXPECT_EQ(NSDateCategory::formattedTime(older), platform::DateFormatter("yyyy-MM-dd").string(older));
    // Ten characters is the length of yyyy-MM-dd; with a time added the text would be longer.
    EXPECT_EQ(NSDateCategory::formattedTime(today() - 3 * 86400 + 36000).size(), 10u);
    EXPECT_EQ(NSDateCategory::formattedTime(today() + 25 * 3600).size(), 10u);
}

TEST_F(ChatDateTexts, TwelveHourClockBands) {
    ASSERT_TRUE(platform::setDefaultLocale("en_US"));
    // The word for the part of the day changes at 7:00, 12:00 and 18:00, with the hour on a
    // 12-hour dial. Yesterday uses another form, with PM placed directly before the time.
    const std::vector<ChatTimeCase> cases = {
        {6 * 3600 + 59 * 60, "凌晨 6:59"},
        {7 * 3600, "上午 7:00"},
        {11 * 3600 + 59 * 60, "上午 11:59"},
        {12 * 3600, "下午 12:00"},
        {18 * 3600, "晚上 6:00"},
        {-30 * 60, "昨天 PM11:30"},
    };
    for (const auto& c : cases) EXPECT_EQ(NSDateCategory::formattedTime(today() + c.offset), c.text) << c.offset;
}

TEST_F(ChatDateTexts, LastDaysOfTheYearAreTodayToo) {
    ASSERT_TRUE(platform::setDefaultLocale("de_DE"));
    for (int day : {29, 30, 31}) {
        auto target = platform::Calendar::current().date(2023, 12, day, 20, 0);
        ASSERT_TRUE(target);
        // Moves the clock to 20:00 of the target day, so 08:00 lies behind now and 23:59 ahead of
        // it. Both must still read as today, without a date.
        advance(*target - now());
        EXPECT_EQ(NSDateCategory::formattedTime(today() + 8 * 3600), "08:00") << day;
        EXPECT_EQ(NSDateCategory::formattedTime(today() + 23 * 3600 + 59 * 60), "23:59") << day;
    }
}

TEST_F(ChatDateTexts, MillisecondsAndSeconds) {
    ASSERT_TRUE(platform::setDefaultLocale("de_DE"));
    EXPECT_EQ(NSDateCategory::dateWithTimeIntervalInMilliSecondSince1970(1700000000123.0), 1700000000.123);
    EXPECT_EQ(NSDateCategory::dateWithTimeIntervalInMilliSecondSince1970(1700000000.0), 1700000000.0);
    // The unit is guessed from size: up to and including 140000000000 a number is taken as
    // seconds, and one more makes it milliseconds, divided by 1000.
    EXPECT_EQ(NSDateCategory::dateWithTimeIntervalInMilliSecondSince1970(140000000000.0), 140000000000.0);
    EXPECT_EQ(NSDateCategory::dateWithTimeIntervalInMilliSecondSince1970(140000000001.0), 140000000.001);
    EXPECT_EQ(NSDateCategory::timeIntervalSince1970InMilliSecond(1), 1000);
    const long long ms = static_cast<long long>((today() + 9 * 3600) * 1000);
    EXPECT_EQ(NSDateCategory::formattedTimeFromTimeInterval(ms), "09:00");
    EXPECT_EQ(NSDateCategory::formattedTimeFromTimeInterval(ms / 1000), "09:00");
    // Timestamps no calendar holds give no text and no crash.
    for (long long extreme : {std::numeric_limits<long long>::max(), std::numeric_limits<long long>::min(), 0LL, -1LL})
        (void)NSDateCategory::formattedTimeFromTimeInterval(extreme);
    EXPECT_EQ(NSDateCategory::formattedTimeFromTimeInterval(std::numeric_limits<long long>::max()), "");
}

TEST_F(ChatDateTexts, CalendarTestsAndDescriptions) {
    ASSERT_TRUE(platform::setDefaultLocale("zh_CN"));
    const double noon = today() + 12 * 3600;
    EXPECT_TRUE(NSDateCategory::isToday(noon));
    EXPECT_TRUE(NSDateCategory::isYesterday(noon - 86400));
    EXPECT_TRUE(NSDateCategory::isTomorrow(noon + 86400));
    EXPECT_FALSE(NSDateCategory::isToday(today() - 1));
    EXPECT_EQ(NSDateCategory::dateAtStartOfDay(noon), today());
    // 5399 seconds is one short of an hour and a half. Whole hours are cut toward zero in both
    // directions, giving 1 and -1, not -2.
    EXPECT_EQ(NSDateCategory::hoursAfterDate(noon, noon - 5399), 1);
    EXPECT_EQ(NSDateCategory::hoursBeforeDate(noon, noon - 5399), -1);
    EXPECT_EQ(NSDateCategory::daysBeforeDate(noon, noon + 3 * 86400 + 5), 3);
    // These moments are two seconds apart, 23:59:59 and 00:00:01, yet the distance is 1 because
    // calendar days are counted, not spans of 24 hours.
    EXPECT_EQ(NSDateCategory::distanceInDaysToDate(today() + 86399, today() + 86401), 1);
    EXPECT_TRUE(NSDateCategory::isSameWeekAsDate(noon, noon));
    // 364 days is exactly 52 weeks, so the weekday matches and only the week itself differs.
    EXPECT_FALSE(NSDateCategory::isSameWeekAsDate(noon, noon + 364 * 86400));
    EXPECT_TRUE(NSDateCategory::isThisYear(noon));
    EXPECT_TRUE(NSDateCategory::isLastYear(noon - 366 * 86400));
    auto offset = NSDateCategory::componentsWithOffsetFromDate(noon + 86400 + 3600 + 61, noon);
    EXPECT_EQ(offset.day, 1);
    EXPECT_EQ(offset.hour, 1);
    EXPECT_EQ(offset.minute, 1);
    EXPECT_EQ(offset.second, 1);
    EXPECT_EQ(NSDateCategory::formattedDateDescription(now() - 30), "刚刚");
    // The two descriptions round differently: here 125 seconds become 2 whole minutes, while below
    // 90 seconds keep their fraction as 1.5.
    EXPECT_EQ(NSDateCategory::formattedDateDescription(now() - 125), "2分钟前");
    EXPECT_EQ(NSDateCategory::timeIntervalDescription(now() - 90), "1.5分钟前");
    EXPECT_EQ(NSDateCategory::formattedDateDescription(now() - 3 * 86400),
              platform::DateFormatter("yyyy-MM-dd HH:mm").string(now() - 3 * 86400));
}

}  // namespace
