/*
 * Types device commands into a ui::Console and checks each one twice over: by the platform state
 * it changes, such as location, notifications or queued microphone samples, and by the text the
 * console prints. The fixture's sink gathers that text in one string, so loops that look for a
 * message clear it before the next line. Location and audio input are static state that outlives a
 * test, which is why they are reset around the tests that use them. A refused line has to print an
 * error and leave that state as it was.
 */
#include "platform/ui/console/device_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/location/location_service.h"
#include "platform/media/audio_input.h"
#include "platform/push/push_service.h"
#include "platform/runtime/notification_center.h"
#include "platform/store/secure_store.h"
#include "platform/store/user_defaults.h"
#include "platform/ui/console/console.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"

namespace {

class DeviceCommandsTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        platform::LocationDevice::clearLocation();
        // The sink appends, so a test sees all the text printed since the last clear, not just the
        // last piece.
        console = std::make_unique<ui::Console>([this](const std::string& text) { output += text; });
        ui::registerDeviceCommands(*console);
    }
    void TearDown() override {
        // The centre outlives the test, so anything registered under this fixture has to be taken
        // out before the fixture is destroyed. Tests that registered nothing pass through here
        // too.
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        console.reset();
        platform::LocationDevice::clearLocation();
        MainLoopTest::TearDown();
    }

    SandboxHome home;
    std::string output;
    // Declared after output, which its sink writes to, so the console is destroyed first even
    // without the reset in TearDown.
    std::unique_ptr<ui::Console> console;
};

TEST_F(DeviceCommandsTest, PushArrivesAsACustomMessageWithTypeAndContent) {
    std::vector<platform::Notification> seen;
    platform::NotificationCenter::defaultCenter().addObserver(
        this, platform::kPushCustomMessageNotification,
        [&](const platform::Notification& n) { seen.push_back(n); });
    // The first word after push is the type. The rest of the line is the content, and the checks
    // below expect its quotes and spaces unchanged.
    console->execute(R"(push msg_type_9 {"tariff": "1.5", "zuche_site_name": "东门"})");
    // Waits on the loop until the observer has been called, so the test does not depend on
    // delivery happening inside execute.
    runUntil([&] { return !seen.empty(); });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].userInfo["content_type"].stringValue(), "msg_type_9");
    EXPECT_EQ(seen[0].userInfo["content"].stringValue(), R"({"tariff": "1.5", "zuche_site_name": "东门"})");
}

TEST_F(DeviceCommandsTest, LocationMovesTheDevice) {
    console->execute("location 31.23 121.47");
    auto location = platform::LocationDevice::currentLocation();
    ASSERT_TRUE(location.has_value());
    EXPECT_DOUBLE_EQ(location->coordinate.latitude, 31.23);
    EXPECT_DOUBLE_EQ(location->coordinate.longitude, 121.47);
}

TEST_F(DeviceCommandsTest, LocationSwitchesServicesAndWhatTheUserAllows) {
    using platform::LocationAuthorization;
    console->execute("location services off");
    EXPECT_FALSE(platform::LocationDevice::servicesEnabled());
    console->execute("location services on");
    EXPECT_TRUE(platform::LocationDevice::servicesEnabled());
    // The order of the rows matters: Denied comes last and is the state the checks after the
    // refused lines expect to find.
    const std::pair<const char*, LocationAuthorization> cases[] = {
        {"location access always", LocationAuthorization::AuthorizedAlways},
        {"location access in-use", LocationAuthorization::AuthorizedWhenInUse},
        {"location access denied", LocationAuthorization::Denied},
    };
    for (const auto& [line, status] : cases) {
        console->execute(line);
        EXPECT_EQ(platform::LocationDevice::authorization(), status) << line;
    }
    for (const char* line : {"location services maybe", "location access sometimes"}) {
        output.clear();
        console->execute(line);
        EXPECT_NE(output.find("error: usage: location"), std::string::npos) << line << " gave: " << output;
    }
    // Denied is left from the last row above and the services were last switched on, so neither
    // refused line changed anything.
    EXPECT_EQ(platform::LocationDevice::authorization(), LocationAuthorization::Denied);
    EXPECT_TRUE(platform::LocationDevice::servicesEnabled());
}

TEST_F(DeviceCommandsTest, DefaultsPrintsAStoredValueAndHidesSecrets) {
    auto& defaults = platform::UserDefaults::standard();
    defaults.setBool("zkUserLoginState", true);
    defaults.setString("zkCityLastCityCode", "0571");
    defaults.setInteger("zkUserCurrentType", 3);
    defaults.setObject("zkCityPoint_gpsLast", platform::Value::object({{"name", "我的位置"}}));
    // This key lives in the secure store, not in the defaults. The command still has to recognise
    // it, and answers "(secret)" where a key found nowhere gives "(none)".
    platform::SecureStore::shared().set("zkLoginPasswd", "zk-1001");
    // The expected texts include the line end, so the whole value has to match: "3\n" would not be
    // found in "31\n".
    const std::pair<const char*, const char*> cases[] = {
        {"defaults zkUserLoginState", "zkUserLoginState: true\n"},
        {"defaults zkCityLastCityCode", "zkCityLastCityCode: 0571\n"},
        {"defaults zkUserCurrentType", "zkUserCurrentType: 3\n"},
        {"defaults zkCityPoint_gpsLast", "zkCityPoint_gpsLast: {\"name\":\"我的位置\"}\n"},
        {"defaults zkLoginPasswd", "zkLoginPasswd: (secret)\n"},
        {"defaults nothingHere", "nothingHere: (none)\n"},
    };
    for (const auto& [line, printed] : cases) {
        output.clear();
        console->execute(line);
        EXPECT_NE(output.find(printed), std::string::npos) << line << " gave: " << output;
    }
    EXPECT_EQ(output.find("zk-1001"), std::string::npos);
}

TEST_F(DeviceCommandsTest, MalformedCommandsSayWhyAndChangeNothing) {
    // Latitude ends at 90, so 91 is refused although it is a number. The other lines have a word
    // for a number, too few arguments, or one too many for defaults.
    for (const char* line : {"location 91 0", "location north 3", "location 1", "push msg_type_9", "scan", "defaults",
                             "defaults a b"}) {
        output.clear();
        console->execute(line);
        EXPECT_NE(output.find("error:"), std::string::npos) << line << " gave: " << output;
    }
    // SetUp cleared the location, so a value here could only come from one of the refused lines.
    EXPECT_FALSE(platform::LocationDevice::currentLocation().has_value());
}

TEST_F(DeviceCommandsTest, ScanWithoutARunningCameraIsAnError) {
    // The line itself is well formed, unlike the bare "scan" above, so the error comes from the
    // state of the device and not from the arguments.
    console->execute("scan https://www.vessar.example/pay?id=7");
    EXPECT_NE(output.find("error: no camera is running"), std::string::npos) << output;
}

}  // namespace

namespace {

TEST_F(DeviceCommandsTest, MicQueuesATone) {
    // The sample queue is static, so it is emptied before counting and again at the end for the
    // tests that follow.
    platform::AudioInput::reset();
    console->execute("mic tone 3");
    // Three seconds at 8000 samples a second make 24000 samples.
    EXPECT_EQ(platform::AudioInput::queuedSamples(), 3u * 8000u);
    EXPECT_NE(output.find("tone of 3 s"), std::string::npos) << output;
    for (const char* line : {"mic", "mic tone", "mic tone -1", "mic tone x", "mic noise 3", "mic tone 4000"}) {
        output.clear();
        console->execute(line);
        EXPECT_NE(output.find("error: usage: mic tone SECONDS"), std::string::npos) << line << ": " << output;
    }
    // Still the 24000 samples of the first tone: no refused line added to the queue or emptied it.
    EXPECT_EQ(platform::AudioInput::queuedSamples(), 3u * 8000u);
    platform::AudioInput::reset();
}

}  // namespace
