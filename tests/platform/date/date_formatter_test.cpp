/*
 * Checks the formatting and parsing of dates against one fixed instant, kNewYearsEve, seen through
 * different patterns, zones and locales. A formatter built through formatter() follows the
 * process-wide defaults for a zone or locale left empty. Those defaults are shared state, so the
 * test that changes them puts them back through DeviceDefaults. The last test also moves the
 * process clock, on which the current time and the century of two-digit years depend.
 */
#include "platform/date/date_formatter.h"

#include <cmath>

#include <gtest/gtest.h>

#include "platform/date/date_settings.h"
#include "tests/support/main_loop_fixture.h"

using platform::DateFormatter;
using platform::TimeInterval;

namespace {

// 2024-12-31 15:05:09 in Shanghai (07:05:09 UTC), a Tuesday.
constexpr TimeInterval kNewYearsEve = 1735628709;

// Restores the device's zone and locale after a test changes them.
class DeviceDefaults {
public:
    DeviceDefaults() : zone_(platform::defaultTimeZone()), locale_(platform::defaultLocale()) {}
    // Running in the destructor puts the defaults back even when a failed ASSERT leaves the test
    // early.
    ~DeviceDefaults() {
        platform::setDefaultTimeZone(zone_);
        platform::setDefaultLocale(locale_);
    }

private:
    std::string zone_, locale_;
};

DateFormatter formatter(std::string pattern, std::string zone = "", std::string locale = "") {
    DateFormatter f(std::move(pattern));
    EXPECT_TRUE(f.setTimeZone(zone));
    EXPECT_TRUE(f.setLocale(locale));
    return f;
}

}  // namespace

TEST(DateFormatter, DefaultsAreShanghaiAndChinese) {
    EXPECT_EQ(platform::defaultTimeZone(), "Asia/Shanghai");
    EXPECT_EQ(platform::defaultLocale(), "zh_CN");
    DateFormatter f;
    EXPECT_EQ(f.timeZone(), "Asia/Shanghai");
    EXPECT_EQ(f.locale(), "zh_CN");
}

TEST(DateFormatter, FormatsPatternsInZoneAndLocale) {
    struct Case {
        const char* pattern;
        const char* zone;
        const char* locale;
        const char* expected;
    };
    // The instant is the same in all rows: 07:05:09 UTC is 02:05:09 in New York (five hours
    // behind) and 21:05:09 in Kiritimati (fourteen ahead). The order of a and h comes from the
    // pattern and not from the locale, so en_US gives PM3:05 for ah:mm.
    const Case cases[] = {
        {"yyyy-MM-dd HH:mm:ss", "Asia/Shanghai", "zh_CN", "2024-12-31 15:05:09"},
        {"yyyy-MM-dd HH:mm:ss", "America/New_York", "zh_CN", "2024-12-31 02:05:09"},
        {"yyyy-MM-dd HH:mm:ss", "GMT", "zh_CN", "2024-12-31 07:05:09"},
        {"yyyy-MM-dd HH:mm:ss", "Pacific/Kiritimati", "zh_CN", "2024-12-31 21:05:09"},
        {"yyyyMMddHHmmss", "Asia/Shanghai", "zh_CN", "20241231150509"},
        {"EEEE ah:mm", "Asia/Shanghai", "zh_CN", "星期二 下午3:05"},
        {"EEEE ah:mm", "America/New_York", "zh_CN", "星期二 上午2:05"},
        {"EEEE ah:mm", "Asia/Shanghai", "en_US", "Tuesday PM3:05"},
        // The week-based year: 31 December 2024 lies in the first week of 2025.
        {"YYMMdd", "Asia/Shanghai", "zh_CN", "251231"},
        {"yyMMdd", "Asia/Shanghai", "zh_CN", "241231"},
        {"yyyy-MM-w", "Asia/Shanghai", "zh_CN", "2024-12-1"},
        {"h:mm a", "Asia/Shanghai", "en_US", "3:05 PM"},
        {"h:mm a", "Asia/Shanghai", "zh_CN", "3:05 下午"},
        {"MMM d, yyyy", "Asia/Shanghai", "en_US", "Dec 31, 2024"},
        {"MMM d, yyyy", "America/Los_Angeles", "en_US", "Dec 30, 2024"},
        {"M月d日 HH:mm", "Asia/Shanghai", "zh_CN", "12月31日 15:05"},
        {"'at' HH 'o''clock'", "Asia/Shanghai", "en_US", "at 15 o'clock"},
        {"yyyy-MM-dd'T'HH:mm:ssZZZZZ", "Asia/Kolkata", "en_US", "2024-12-31T12:35:09+05:30"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatter(c.pattern, c.zone, c.locale).string(kNewYearsEve), c.expected)
            << c.pattern << " in " << c.zone << " / " << c.locale;
    }
}

TEST(DateFormatter, ParsingRoundTripsInEachZone) {
    for (const char* zone : {"Asia/Shanghai", "America/New_York", "Europe/London"}) {
        for (const char* pattern :
             {"yyyy-MM-dd HH:mm:ss", "yyyyMMddHHmmss", "yyyy/M/d H:m:s", "MMM d, yyyy h:mm:ss a"}) {
            // en_US is needed for the pattern with MMM and a, whose texts are read back as Dec and
            // PM. The unpadded yyyy/M/d H:m:s writes 15:5:9 and must still return the same second.
            DateFormatter f = formatter(pattern, zone, "en_US");
            std::string text = f.string(kNewYearsEve);
            EXPECT_EQ(f.date(text), kNewYearsEve) << pattern << " in " << zone << ": " << text;
        }
    }
    // The same wall time names different instants in different zones.
    auto shanghai = formatter("yyyy-MM-dd HH:mm:ss", "Asia/Shanghai").date("2024-07-01 08:00:00");
    auto newYork = formatter("yyyy-MM-dd HH:mm:ss", "America/New_York").date("2024-07-01 08:00:00");
    ASSERT_TRUE(shanghai && newYork);
    EXPECT_EQ(*newYork - *shanghai, 12 * 3600);  // New York is on daylight time (UTC-4)
}

TEST(DateFormatter, StrictParsingRejectsOtherForms) {
    DateFormatter f = formatter("yyyy-MM-dd HH:mm:ss", "Asia/Shanghai");
    EXPECT_EQ(f.date("2024-12-31 15:05:09"), kNewYearsEve);
    // Besides wrong separators and missing or trailing text, the list holds impossible values: 30
    // February, month 13 and hour 25 are refused and not carried over into the next unit.
    for (const char* text : {"2024/12/31 15:05:09", "2024-12-31", "2024-12-31 15:05:09 extra",
                             "2024-12-31T15:05:09", "2024-02-30 10:00:00",
                             "2024-13-01 10:00:00", "2024-12-31 25:00:00", "", "not a date"}) {
        EXPECT_EQ(f.date(text), std::nullopt) << text;
    }
    EXPECT_EQ(formatter("yyyyMMdd").date("2024123"), std::nullopt);
    EXPECT_EQ(formatter("yyyyMMdd").date("2024-12-31"), std::nullopt);
    DateFormatter weekday = formatter("EEEE ah:mm");
    auto parsed = weekday.date("星期二 下午3:05");
    ASSERT_TRUE(parsed);
    // The pattern holds no date, and the epoch day was a Thursday, so getting Tuesday back shows
    // that the parsed weekday moves the result to a matching day.
    EXPECT_EQ(weekday.string(*parsed), "星期二 下午3:05");
    EXPECT_EQ(weekday.date("星期二 晚上3:05"), std::nullopt);
    EXPECT_EQ(weekday.date("星期八 下午3:05"), std::nullopt);
}

TEST(DateFormatter, FieldsLeftOutComeFromTheEpochDay) {
    // 08:30 in Shanghai on 1 January 1970 is 00:30 UTC.
    EXPECT_EQ(formatter("HH:mm", "Asia/Shanghai").date("08:30"), 30 * 60);
}

TEST(DateFormatter, InvalidSettingsFailCleanly) {
    DateFormatter f("yyyy");
    // A refused setter must leave the earlier value in force, which the reads below confirm. An
    // empty locale is refused as process default, although a single formatter takes it to mean
    // that default.
    EXPECT_FALSE(f.setTimeZone("Mars/Olympus_Mons"));
    EXPECT_FALSE(platform::setDefaultTimeZone("Nowhere/City"));
    EXPECT_FALSE(platform::setDefaultLocale(""));
    EXPECT_EQ(f.timeZone(), "Asia/Shanghai");
    EXPECT_EQ(platform::defaultTimeZone(), "Asia/Shanghai");
    EXPECT_EQ(f.string(kNewYearsEve), "2024");

    // The first pattern has a letter T outside quotes and the second never closes its quote. In
    // the third, '' inside quotes is a literal apostrophe, so the text opened before the o also
    // runs to the end unclosed.
    for (const char* pattern : {"yyyy-MM-ddTHH", "yyyy 'at", "yyyy 'quoted' HH 'o''clock"}) {
        DateFormatter bad(pattern);
        EXPECT_EQ(bad.string(kNewYearsEve), "") << pattern;
        EXPECT_EQ(bad.date("2024-12-31T15"), std::nullopt) << pattern;
    }
    EXPECT_EQ(f.string(std::nan("")), "");
    EXPECT_EQ(f.string(1e300), "");
}

TEST(DateFormatter, FollowsTheDeviceDefaultsUnlessSetItself) {
    DeviceDefaults restore;
    DateFormatter following("yyyy-MM-dd HH:mm EEEE");
    DateFormatter fixed = formatter("yyyy-MM-dd HH:mm EEEE", "Asia/Shanghai", "zh_CN");
    EXPECT_EQ(following.string(kNewYearsEve), "2024-12-31 15:05 星期二");
    // GMT-10:00 turns 07:05 UTC into 21:05 on the day before, so date and weekday change along
    // with the hour.
    ASSERT_TRUE(platform::setDefaultTimeZone("GMT-10:00"));
    ASSERT_TRUE(platform::setDefaultLocale("en-US"));
    EXPECT_EQ(following.string(kNewYearsEve), "2024-12-30 21:05 Monday");
    EXPECT_EQ(fixed.string(kNewYearsEve), "2024-12-31 15:05 星期二");
    DateFormatter copy = fixed;
    EXPECT_EQ(copy.string(kNewYearsEve), "2024-12-31 15:05 星期二");
    // Clearing the zone leaves the locale set, so the copy shows the new zone's Monday still in
    // Chinese.
    ASSERT_TRUE(copy.setTimeZone(""));  // back to following
    EXPECT_EQ(copy.string(kNewYearsEve), "2024-12-30 21:05 星期一");
}

class DateFormatterClock : public MainLoopTest {};

TEST_F(DateFormatterClock, NowAndTwoDigitYearsComeFromTheProcessClock) {
    clock().set(kNewYearsEve);
    EXPECT_EQ(formatter("yyyy-MM-dd HH:mm:ss").stringForNow(), "2024-12-31 15:05:09");

    DateFormatter f = formatter("yyMMdd", "GMT");
    // The window runs from 80 years before now to 20 years after.
    EXPECT_EQ(f.date("440101"), formatter("yyyyMMdd", "GMT").date("20440101"));
    // With the clock at 31 December 2024 the window ends in 2044 on the same day: 1 January 2044
    // fits, while 1 January 2045 lies past the end and becomes 1945.
    EXPECT_EQ(f.date("450101"), formatter("yyyyMMdd", "GMT").date("19450101"));
    clock().set(kNewYearsEve + 20.0 * 365 * 86400);  // late 2044
    // The same formatter now reads 45 as 2045, so the window is worked out when parsing and not
    // when the object is made.
    EXPECT_EQ(f.date("450101"), formatter("yyyyMMdd", "GMT").date("20450101"));
}
