/*
 * Checks that the hour pattern found for a locale reveals whether it uses a twelve-hour clock,
 * both for a named locale and for the process default. That default is shared, so the test puts
 * the former one back at the end.
 */
#include "platform/date/date_pattern.h"

#include <gtest/gtest.h>

#include "platform/date/date_settings.h"

TEST(DatePattern, HourPatternTellsTheLocalesClock) {
    // An a in the pattern is the AM/PM field, so its presence marks a twelve-hour clock.
    EXPECT_NE(platform::localizedDatePattern("j", "en_US").find('a'), std::string::npos);
    EXPECT_EQ(platform::localizedDatePattern("j", "de_DE").find('a'), std::string::npos);
    EXPECT_TRUE(platform::localeUsesTwelveHourClock("en_US"));
    EXPECT_FALSE(platform::localeUsesTwelveHourClock("de_DE"));
    EXPECT_FALSE(platform::localeUsesTwelveHourClock("fr_FR"));
    EXPECT_EQ(platform::localizedDatePattern("", "en_US"), "");
    EXPECT_EQ(platform::localizedDatePattern("j", "@@not a locale"), "");

    // Without a locale the process default serves.
    const std::string previous = platform::defaultLocale();
    ASSERT_TRUE(platform::setDefaultLocale("en_US"));
    EXPECT_TRUE(platform::localeUsesTwelveHourClock());
    ASSERT_TRUE(platform::setDefaultLocale("de_DE"));
    EXPECT_FALSE(platform::localeUsesTwelveHourClock());
    platform::setDefaultLocale(previous);
}
