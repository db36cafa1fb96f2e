/*
 * Runs a table of time zone settings through applyTimeZoneSetting and checks the process default
 * zone and the time a new formatter then shows. The rows share that default and build on one
 * another, so their order matters. The override is removed and the former zone set again at the
 * end.
 */
#include "platform/date/time_zone_setting.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/bundle/settings.h"
#include "platform/date/date_formatter.h"
#include "platform/date/date_settings.h"
#include "platform/log/log.h"

namespace {

// 2023-11-14 22:13:20 UTC.
constexpr platform::TimeInterval kMoment = 1'700'000'000;

TEST(TimeZoneSettingTest, TheSettingBecomesTheZoneOfEveryClock) {
    const std::string before = platform::defaultTimeZone();
    auto quiet = platform::silenceLog();
    struct Case {
        const char* name;
        std::optional<std::string> setting;  // none: the shipped table's
        bool applied;
        const char* zone;
        const char* clock;
    };
    // The third and fourth rows expect New York because the second row set it: an unknown zone
    // fails and an empty setting succeeds, yet both leave the default alone. 22:13 UTC is 06:13
    // the next day in Shanghai.
    const Case cases[] = {
        {"the shipped setting", std::nullopt, true, "Asia/Shanghai", "06:13"},
        {"another zone", "America/New_York", true, "America/New_York", "17:13"},
        {"no zone at all", "Nowhere/City", false, "America/New_York", "17:13"},
        {"an empty one", "", true, "America/New_York", "17:13"},
        {"an offset", "GMT+02:00", true, "GMT+02:00", "00:13"},
    };
    // Starting from UTC makes the first row prove a change, as the default may already be
    // Shanghai.
    ASSERT_TRUE(platform::setDefaultTimeZone("UTC"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.setting)
            platform::Settings::shared().setOverride(platform::kTimeZoneSetting, platform::Value(*c.setting));
        else
            platform::Settings::shared().removeOverride(platform::kTimeZoneSetting);
        EXPECT_EQ(platform::applyTimeZoneSetting(), c.applied);
        EXPECT_EQ(platform::defaultTimeZone(), c.zone);
        EXPECT_EQ(platform::DateFormatter("HH:mm").string(kMoment), c.clock);
    }
    platform::Settings::shared().removeOverride(platform::kTimeZoneSetting);
    platform::setDefaultTimeZone(before);
}

}  // namespace
