/*
 * Feeds application lifecycle events to the shared ApplicationBridge and checks what it keeps and
 * what it sets off. A valid application key must be registered before a launch has an effect; a
 * launch then starts automatic login on the shared client, and the result arrives through the main
 * loop. The bridge and the shared client are process-wide, so the fixture clears them around the
 * tests.
 */
#include "platform/messaging/application_bridge.h"

#include "tests/platform/messaging/messaging_fixture.h"

namespace {

class ApplicationBridgeTest : public MessagingTest {
protected:
    void SetUp() override {
        MessagingTest::SetUp();
        im::ApplicationBridge::resetShared();
    }
    void TearDown() override {
        im::ApplicationBridge::resetShared();
        // The shared client came from this fixture, so it is let go before the base fixture is
        // torn down.
        im::Client::setShared(nullptr);
        MessagingTest::TearDown();
    }
    im::ApplicationBridge& bridge() { return im::ApplicationBridge::shared(); }
};

TEST_F(ApplicationBridgeTest, OnlyOrganisationHashApplicationKeysRegister) {
    // A key needs exactly one # with text on both sides. registerApp returns an error for the
    // others, and a refused key leaves the bridge unregistered.
    for (const std::string key : {"", "vimbo", "#vimbo", "morvane#", "a#b#c"}) {
        EXPECT_TRUE(bridge().registerApp(key, "cert")) << key;
        EXPECT_FALSE(bridge().isRegistered()) << key;
    }
    EXPECT_FALSE(bridge().registerApp("morvane#vimbo01", "vimbo_push", {.enableConsoleLog = true}));
    EXPECT_TRUE(bridge().isRegistered());
    EXPECT_EQ(bridge().appKey(), "morvane#vimbo01");
    EXPECT_EQ(bridge().apnsCertName(), "vimbo_push");
    EXPECT_TRUE(bridge().consoleLogEnabled());
}

TEST_F(ApplicationBridgeTest, LaunchResumesTheSharedClientsSessionOnce) {
    {
        // Leaves a stored session with automatic login on, which the next client for the same
        // store can resume.
        auto alice = signIn("alice");
        alice->account().setAutoLoginEnabled(true);
    }
    auto again = device("alice");  // as after a restart
    auto log = watch(again);
    im::Client::setShared(again);

    // Not registered: the launch is heard but starts nothing.
    bridge().applicationDidFinishLaunching(platform::Value::object());
    runUntilIdle();
    EXPECT_EQ(log->count("willAutoLogin"), 0);

    ASSERT_FALSE(bridge().registerApp("morvane#vimbo01", "vimbo_push"));
    // The launch is announced again because the one before registration was not saved up:
    // registering alone starts nothing.
    bridge().applicationDidFinishLaunching(platform::Value::object({{"k", 1}}));
    runUntilIdle();
    EXPECT_EQ(log->count("willAutoLogin"), 1);
    EXPECT_EQ(log->count("autoLogin"), 1);
    EXPECT_TRUE(again->account().isLoggedIn());
    EXPECT_EQ(bridge().launchOptions()["k"].integerValue(), 1);

    again->account().logoff(false, nullptr);
    runUntilIdle();
    // The log-off switched automatic login off, so a further launch starts no attempt and the
    // count stays at 1.
    bridge().applicationDidFinishLaunching(platform::Value::object());
    runUntilIdle();
    EXPECT_EQ(log->count("willAutoLogin"), 1);
}

TEST_F(ApplicationBridgeTest, EventsAreRecordedInOrder) {
    bridge().applicationWillResignActive();
    bridge().applicationDidEnterBackground();
    bridge().applicationProtectedDataWillBecomeUnavailable();
    bridge().applicationProtectedDataDidBecomeAvailable();
    bridge().applicationWillEnterForeground();
    bridge().applicationDidBecomeActive();
    bridge().applicationDidReceiveMemoryWarning();
    // Only the name of the event goes into the list; the reason is kept apart and read through
    // lastRegistrationError.
    bridge().didFailToRegisterForRemoteNotifications("no entitlement");
    bridge().applicationWillTerminate();
    EXPECT_EQ(bridge().events(),
              (std::vector<std::string>{"willResignActive", "didEnterBackground", "protectedDataWillBecomeUnavailable",
                                        "protectedDataDidBecomeAvailable", "willEnterForeground", "didBecomeActive",
                                        "didReceiveMemoryWarning", "didFailToRegisterForRemoteNotifications",
                                        "willTerminate"}));
    EXPECT_EQ(bridge().lastRegistrationError(), "no entitlement");
}

}  // namespace
