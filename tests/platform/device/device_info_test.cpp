/*
 * Checks how a version text becomes a number, that changed device settings last until a reset, and
 * that the vendor identifier is stored per home directory. DeviceInfo::current() is shared by the
 * tests, so settings changed through it have to be reset.
 */
#include "platform/device/device_info.h"

#include <gtest/gtest.h>

#include "platform/store/atomic_file.h"
#include "platform/store/sandbox.h"
#include "tests/support/sandbox_home.h"

using platform::DeviceInfo;
using platform::UserInterfaceIdiom;

TEST(DeviceInfo, VersionReadsAsItsLeadingDecimalNumber) {
    struct Case {
        const char* text;
        double number;
    };
    // Reading skips a leading space and stops at the second dot or at a character that fits no
    // number, so 10.3.1 gives 10.3 and 9.x gives 9; text without digits gives 0.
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

namespace {

TEST(DeviceInfo, TheVendorIdentifierIsKeptPerHome) {
    std::string first;
    {
        SandboxHome home;
        first = platform::DeviceInfo::current().identifierForVendor();
        EXPECT_EQ(first.size(), 36u);
        EXPECT_EQ(first[8], '-');
        EXPECT_EQ(platform::DeviceInfo::current().identifierForVendor(), first);
        // Kept for the next start of the program on this home.
        EXPECT_EQ(platform::readFile(platform::Sandbox::libraryPath() + "/Device/identifierForVendor"), first);
    }
    // The first home ended with its scope, so the shared object must find the identifier of the
    // new home and not answer with the one it gave before.
    SandboxHome other;
    EXPECT_NE(platform::DeviceInfo::current().identifierForVendor(), first);
}

}  // namespace
