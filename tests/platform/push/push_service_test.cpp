/*
 * Exercises the push service without a relay: registration, custom messages injected by hand, and
 * the records it keeps of badges and notifications. Registration and custom messages are finished
 * by blocks on the main loop and announced through the default notification center, so the tests
 * add an observer, trigger the work and then drive the loop. The service is one shared object,
 * which the fixture resets around each test; resetting it within a test plays the part of a new
 * launch, with the user defaults carrying over.
 */
#include "platform/push/push_service.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/notification_center.h"
#include "platform/store/user_defaults.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"

using platform::NotificationCenter;
using platform::PushService;
using platform::Value;

namespace {

class PushServiceTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        PushService::resetShared();
    }
    // The observers capture local variables of the test body that no longer exist here, so they
    // are removed first, before the reset or the loop's teardown could post to them.
    void TearDown() override {
        NotificationCenter::defaultCenter().removeObserver(this);
        PushService::resetShared();
        MainLoopTest::TearDown();
    }
    // Looks the shared service up at each call. A reference kept across resetShared could point to
    // the old service.
    PushService& push() { return PushService::shared(); }
    SandboxHome home;
};

TEST_F(PushServiceTest, RegistrationIdStaysEmptyUntilRegistrationCompletesOnTheMainLoop) {
    std::vector<std::string> announced;
    NotificationCenter::defaultCenter().addObserver(this, platform::kPushRegistrationNotification,
                                                    [&](const platform::Notification& n) {
                                                        EXPECT_TRUE(loop().isLoopThread());
                                                        announced.push_back(n.userInfo["registration_id"].text());
                                                    });
    push().setRegistrationDelay(2.0);
    push().registerForRemoteNotificationTypes(platform::kPushTypeBadge | platform::kPushTypeSound |
                                              platform::kPushTypeAlert);
    push().setUp(Value::object({{"launch", true}}));
    // The three types are bit flags that add up to 7 when combined.
    EXPECT_EQ(push().registeredTypes(), 7u);
    EXPECT_EQ(push().registrationID(), "");
    // The clock is moved to 1.9 and then to 2.1, one step on either side of the delay of 2.0.
    advance(1.9);
    EXPECT_EQ(push().registrationID(), "") << "registration is not complete before its delay";
    EXPECT_TRUE(announced.empty());
    advance(0.2);
    const std::string id = push().registrationID();
    // The id is 20 lower-case hexadecimal digits, and it was announced exactly once with the value
    // the service reports.
    ASSERT_EQ(id.size(), 20u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(announced, std::vector<std::string>{id});

    // The next launch registers again and gets the same id back, but only
    // once its own registration completed.
    PushService::resetShared();
    // The delay of 2.0 went away with the old service: here the registration completes without
    // moving the clock. The id is nevertheless empty until the loop has run, so a caller cannot
    // count on having it right after setUp.
    push().setUp({});
    EXPECT_EQ(push().registrationID(), "");
    runUntilIdle();
    EXPECT_EQ(push().registrationID(), id);
}

TEST_F(PushServiceTest, AResetDropsARegistrationStillOnTheWay) {
    push().setUp({});
    PushService::resetShared();
    // Runs whatever the first service left on the loop. Its completion must neither give an id to
    // the new service nor write one to the user defaults.
    runUntilIdle();
    EXPECT_EQ(push().registrationID(), "");
    EXPECT_TRUE(platform::UserDefaults::standard().object(PushService::kRegistrationIDKey).isAbsent());
}

TEST_F(PushServiceTest, AnInjectedCustomMessageReachesTheObserverOnTheMainLoop) {
    // Needs no lock: the callback runs when the test drives the loop, on the same thread that
    // reads the list.
    std::vector<Value> received;
    NotificationCenter::defaultCenter().addObserver(this, platform::kPushCustomMessageNotification,
                                                    [&](const platform::Notification& n) {
                                                        EXPECT_TRUE(loop().isLoopThread());
                                                        received.push_back(n.userInfo);
                                                    });
    // The console injects from its own thread.
    std::thread console([] {
        PushService::shared().injectCustomMessage("{\"tariff\":\"1.5\"}", "msg_type_9");
        PushService::shared().injectCustomMessage("ENCIPHERED", "msg_type_10", Value::object({{"k", "v"}}));
    });
    // Both messages have been injected once the thread is joined, so an empty list afterwards
    // shows that injecting merely queues them and does not call the observer on the injecting
    // thread.
    console.join();
    EXPECT_TRUE(received.empty()) << "delivery waits for the main loop";
    ASSERT_TRUE(runUntil([&] { return received.size() == 2; }, 2.0));
    EXPECT_EQ(received[0]["content"].text(), "{\"tariff\":\"1.5\"}");
    EXPECT_EQ(received[0]["content_type"].text(), "msg_type_9");
    EXPECT_EQ(received[1]["content"].text(), "ENCIPHERED");
    EXPECT_EQ(received[1]["content_type"].text(), "msg_type_10");
    EXPECT_EQ(received[1]["extras"]["k"].text(), "v");
    // Injected messages carry no sequence number from a relay, yet their ids must still tell them
    // apart.
    EXPECT_NE(received[0]["message_id"].text(), received[1]["message_id"].text());
    EXPECT_TRUE(push().unconfirmedCustomMessages().empty()) << "an injected message has nothing to confirm: not kept";
}

TEST_F(PushServiceTest, BadgeAndLocalNotificationsAreRecorded) {
    push().setBadge(5);
    push().resetBadge();
    EXPECT_EQ(push().badge(), 0);
    push().setBadge(-3);
    EXPECT_EQ(push().badge(), 0) << "a badge is never negative";

    platform::LocalNotification later;
    // The clock is not moved in this test, so a date 60 ahead stays in the future and the
    // notification remains scheduled.
    later.fireDate = now() + 60;
    later.alertBody = "later";
    platform::LocalNotification soon;
    soon.alertBody = "now";
    push().scheduleLocalNotification(later);
    push().scheduleLocalNotification(soon);  // no fire date: shown at once
    push().showLocalNotificationAtFront(soon);
    ASSERT_EQ(push().scheduledLocalNotifications().size(), 1u);
    // The same notification was also shown at the front, but that goes to a list of its own.
    // Presented therefore holds 1 entry, not 2.
    ASSERT_EQ(push().presentedLocalNotifications().size(), 1u);
    EXPECT_EQ(push().presentedLocalNotifications()[0].alertBody, "now");
    EXPECT_EQ(push().frontNotifications().size(), 1u);

    push().cancelAllLocalNotifications();
    EXPECT_TRUE(push().scheduledLocalNotifications().empty());
    EXPECT_EQ(push().presentedLocalNotifications().size(), 1u) << "cancelling keeps what was already shown";

    // The payload is kept whole, so nested values such as aps.alert can still be read from the
    // record.
    push().handleRemoteNotification(Value::object({{"aps", Value::object({{"alert", "hi"}})}}));
    ASSERT_EQ(push().remoteNotifications().size(), 1u);
    EXPECT_EQ(push().remoteNotifications()[0]["aps"]["alert"].text(), "hi");
}

}  // namespace
