#include "platform/device/device_info.h"

#include <gtest/gtest.h>

using platform::DeviceInfo;
using platform::UserInterfaceIdiom;

TEST(DeviceInfo, VersionReadsAsItsLeadingDecimalNumber) {
    struct Case {
        const char* text;
        double number;
    };
    for (const Case& c : {Case{"7.1.2", 7.1}, Case{"8", 8}, Case{"8.0", 8}, Case{" 6.1", 6.1}, Case{"10.3.1", 10.3},
                          Case{"", 0}, Case{"beta", 0}, Case{".", 0}, Case{"9.x", 9}}) {
        EXPECT_DOUBLE_EQ(DeviceInfo::versionNumber(c.text), c.number) << c.text;
    }
}

TEST(DeviceInfo, SettingsChangeUntilReset) {
    auto& info = DeviceInfo::current();
    info.setSystemVersion("6.1");
    info.setUserInterfaceIdiom(UserInterfaceIdiom::Pad);
    EXPECT_EQ(info.systemVersion(), "6.1");
    EXPECT_EQ(info.userInterfaceIdiom(), UserInterfaceIdiom::Pad);
    info.reset();
    EXPECT_EQ(info.systemVersion(), DeviceInfo::kDefaultSystemVersion);
    EXPECT_EQ(info.userInterfaceIdiom(), UserInterfaceIdiom::Phone);
}
