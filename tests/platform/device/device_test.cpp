/*
 * Checks host reachability, the keyboard switches and the reporting of phone calls under simulated
 * conditions. A status change is visible at once to a direct query, but handlers and notification
 * observers hear of it when the main loop runs, so the reachability test runs the loop before it
 * looks at what was delivered. Calls go another way and arrive on a thread other than the
 * caller's. Network conditions, observers and the keyboard manager are process-wide and are reset
 * around the tests that use them.
 */
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/device/keyboard_manager.h"
#include "platform/device/phone_call_monitor.h"
#include "platform/device/reachability.h"
#include "platform/runtime/notification_center.h"
#include "tests/support/main_loop_fixture.h"

using namespace platform;

namespace {

class ReachabilityTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        NetworkConditions::reset();
    }
    void TearDown() override {
        // The observer's closure refers to locals of the test body, which are gone by now. It is
        // removed before the reset so that no change made there can still reach it.
        NotificationCenter::defaultCenter().removeObserver(this);
        NetworkConditions::reset();
        MainLoopTest::TearDown();
    }
};

TEST_F(ReachabilityTest, AChangeOfTheHostsStatusIsNotifiedOnceOnTheMainLoop) {
    auto city = Reachability::forHost("city.example.invalid");
    ASSERT_TRUE(city);
    EXPECT_EQ(city->currentStatus(), NetworkStatus::ReachableViaWiFi);
    std::vector<NetworkStatus> handled;
    std::vector<std::string> posted;
    city->setChangeHandler([&](Reachability&, NetworkStatus s) { handled.push_back(s); });
    NotificationCenter::defaultCenter().addObserver(this, kReachabilityChangedNotification,
                                                    [&](const Notification& n) {
                                                        EXPECT_TRUE(loop().isLoopThread());
                                                        posted.push_back(n.object.text() + "=" +
                                                                         n.userInfo["status"].text());
                                                    });
    ASSERT_TRUE(city->startNotifier());

    NetworkConditions::setStatus("CITY.example.invalid", NetworkStatus::NotReachable);  // hosts ignore case
    EXPECT_FALSE(city->isReachable()) << "the synchronous answer changes at once";
    EXPECT_TRUE(handled.empty()) << "the notification waits for the main loop";
    runUntilIdle();
    EXPECT_EQ(handled, std::vector<NetworkStatus>{NetworkStatus::NotReachable});
    EXPECT_EQ(posted, std::vector<std::string>{"city.example.invalid=NotReachable"});

    // None of these three may add a delivery: the value is the same, the host is another one, or
    // the general status is hidden by the host's own. That general status still counts later, when
    // the host's own is cleared.
    NetworkConditions::setStatus("city.example.invalid", NetworkStatus::NotReachable);  // no change
    NetworkConditions::setStatus("other.example.invalid", NetworkStatus::NotReachable);
    NetworkConditions::setStatus(NetworkStatus::ReachableViaWWAN);  // the host keeps its own status
    runUntilIdle();
    EXPECT_EQ(handled.size(), 1u);

    NetworkConditions::clearHostStatus("city.example.invalid");  // back to the general WWAN
    runUntilIdle();
    EXPECT_EQ(handled.back(), NetworkStatus::ReachableViaWWAN);

    city->stopNotifier();
    // After the stop nothing more is delivered, so the count stays at two, while a direct query
    // still follows the general status.
    NetworkConditions::setStatus(NetworkStatus::NotReachable);
    runUntilIdle();
    EXPECT_EQ(handled.size(), 2u);
    EXPECT_FALSE(city->isReachable());
}

TEST(ReachabilityHostTest, TheHostOfAURL) {
    // Port, user details, brackets and path are stripped. Text without a scheme counts as the host
    // itself, and a URL with an empty host gives an empty name, which forHost refuses.
    EXPECT_EQ(Reachability::hostOfURL("http://city.example.invalid:8080/city"), "city.example.invalid");
    EXPECT_EQ(Reachability::hostOfURL("https://user:pw@10.0.0.2/x?y"), "10.0.0.2");
    EXPECT_EQ(Reachability::hostOfURL("http://[::1]:9000/"), "::1");
    EXPECT_EQ(Reachability::hostOfURL("plain.host"), "plain.host");
    EXPECT_EQ(Reachability::hostOfURL("http:///nohost"), "");
    EXPECT_FALSE(Reachability::forHost(""));
}

TEST(KeyboardManagerTest, SwitchesAreKeptAndRecorded) {
    KeyboardManager::resetShared();
    auto& keyboard = KeyboardManager::shared();
    EXPECT_TRUE(keyboard.isEnabled());
    EXPECT_TRUE(keyboard.enableAutoToolbar());
    keyboard.setEnabled(false);
    keyboard.setEnableAutoToolbar(false);
    EXPECT_FALSE(keyboard.isEnabled());
    EXPECT_FALSE(keyboard.enableAutoToolbar());
    EXPECT_EQ(keyboard.changes(), (std::vector<std::string>{"enable:0", "toolbar:0"}));
    KeyboardManager::resetShared();
}

TEST(PhoneCallMonitorTest, CallsAreReportedOffTheMainThreadAndNotToReleasedMonitors) {
    auto monitor = PhoneCallMonitor::create();
    std::promise<std::pair<PhoneCallState, std::thread::id>> heard;
    monitor->setHandler([&](PhoneCallState s, const std::string&) { heard.set_value({s, std::this_thread::get_id()}); });
    EXPECT_GE(PhoneCallMonitor::simulateCall(PhoneCallState::Incoming), 1u);
    auto future = heard.get_future();
    // The bounded wait turns a call that never arrives into a failure and not a hang; get()
    // afterwards returns without blocking.
    ASSERT_EQ(future.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    const auto [state, thread] = future.get();
    EXPECT_EQ(state, PhoneCallState::Incoming);
    EXPECT_NE(thread, std::this_thread::get_id());
    // Dropping the test's reference must also end the registration: the next call reports zero,
    // where it had reported one or more.
    monitor.reset();
    EXPECT_EQ(PhoneCallMonitor::simulateCall(PhoneCallState::Incoming), 0u);
}

}  // namespace
