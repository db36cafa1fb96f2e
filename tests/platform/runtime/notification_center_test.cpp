/*
 * Pins down how notifications are matched and delivered. An observer is registered under an owner
 * token with a name and, optionally, a sender; a post calls the matching ones synchronously on the
 * posting thread, in the order of their registration. Most tests use a center of their own and
 * collect labels in one list, so a single comparison checks both who was called and in which
 * order. The harder cases change the observers during a delivery and from a second thread.
 */
#include "platform/runtime/notification_center.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using platform::Notification;
using platform::NotificationCenter;
using platform::ObserverId;
using platform::Value;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class NotificationCenterTest : public ::testing::Test {
protected:
    NotificationCenter center;
    std::vector<std::string> calls;
    // Only the addresses matter, as the keys for removing an owner's observers together. The
    // values are not read.
    int ownerA = 0, ownerB = 0;  // owner tokens

    NotificationCenter::Callback record(std::string label) {
        // The label is copied into the callback, which outlives this call. An entry reads
        // "label:name", so an observer of any name also shows which notification it received.
        return [this, label](const Notification& n) { calls.push_back(label + ":" + n.name); };
    }
};

TEST_F(NotificationCenterTest, DeliversToMatchingObserversInRegistrationOrder) {
    int senderX = 0, senderY = 0;
    center.addObserver(&ownerA, "login", record("a"));
    // An empty name matches any notification, which is why this observer alone hears "other"
    // below.
    center.addObserver(&ownerB, "", record("all"));
    // With a sender given, name and sender must both match: the post from senderY passes this
    // observer by, the one from senderX reaches it in its place between "all" and "c".
    center.addObserver(&ownerB, "login", &senderX, record("fromX"));
    center.addObserver(&ownerA, "logout", record("b"));
    center.addObserver(&ownerA, "login", record("c"));

    center.post("login", {}, {}, &senderY);
    EXPECT_THAT(calls, ElementsAre("a:login", "all:login", "c:login"));
    calls.clear();
    center.post("login", {}, {}, &senderX);
    EXPECT_THAT(calls, ElementsAre("a:login", "all:login", "fromX:login", "c:login"));
    calls.clear();
    center.post("other");
    EXPECT_THAT(calls, ElementsAre("all:other"));
}

TEST_F(NotificationCenterTest, CarriesObjectAndUserInfo) {
    Notification seen;
    center.addObserver(&ownerA, "changed", [&](const Notification& n) { seen = n; });
    center.post("changed", Value("child-7"), Value::object({{"count", 3}}));
    EXPECT_EQ(seen.name, "changed");
    EXPECT_EQ(seen.object.stringValue(), "child-7");
    EXPECT_EQ(seen.userInfo["count"].intValue(), 3);
}

TEST_F(NotificationCenterTest, RemovesOneObserverOrAllOfAnOwner) {
    ObserverId a1 = center.addObserver(&ownerA, "n", record("a1"));
    center.addObserver(&ownerA, "n", record("a2"));
    center.addObserver(&ownerB, "n", record("b"));
    center.addObserver(&ownerA, "", record("a3"));
    // A null callback is not registered and gives the id 0, so 0 never stands for a real observer
    // here.
    EXPECT_EQ(center.addObserver(&ownerA, "n", nullptr), 0u);

    center.removeObserver(a1);
    center.removeObserver(a1);  // twice is harmless
    center.post("n");
    EXPECT_THAT(calls, ElementsAre("a2:n", "b:n", "a3:n"));

    calls.clear();
    // Removing by owner also takes the observer with the empty name, whatever names the owner
    // registered for.
    center.removeObserver(&ownerA);
    center.post("n");
    EXPECT_THAT(calls, ElementsAre("b:n"));
}

TEST_F(NotificationCenterTest, ChangesDuringADeliveryApplyAsTheyHappen) {
    ObserverId later = 0;
    ObserverId self = 0;
    // The callback goes on using its captures after it has removed itself, so the center must keep
    // it alive until it returns. The ids are declared beforehand because the callback captures
    // them by reference, and later gets its value only after this registration.
    self = center.addObserver(&ownerA, "n", [&](const Notification&) {
        calls.push_back("first");
        center.removeObserver(later);  // not called for this notification
        center.removeObserver(self);   // removing itself while running
        center.addObserver(&ownerB, "n", record("added"));
    });
    later = center.addObserver(&ownerA, "n", record("later"));
    center.addObserver(&ownerA, "n", [&](const Notification&) {
        calls.push_back("last");
        if (calls.size() < 5) center.post("inner");  // re-entrant post
    });
    center.addObserver(&ownerA, "inner", record("inner"));

    center.post("n");
    // The observer added during the delivery is not called for the notification under way. It
    // first appears in the second round.
    EXPECT_THAT(calls, ElementsAre("first", "last", "inner:inner"));
    calls.clear();
    center.post("n");
    // The nested post is delivered completely before the outer one goes on, so "inner" comes ahead
    // of "added", which was registered last.
    EXPECT_THAT(calls, ElementsAre("last", "inner:inner", "added:n"));
}

TEST_F(NotificationCenterTest, DeliversOnThePostingThreadWhileOthersRegister) {
    std::atomic<int> delivered{0};
    std::atomic<bool> wrongThread{false};
    // Written by the posting thread before its first post and read in callbacks on that same
    // thread, so it needs no lock.
    std::thread::id poster;
    center.addObserver(&ownerA, "tick", [&](const Notification&) {
        ++delivered;
        if (std::this_thread::get_id() != poster) wrongThread = true;
    });
    std::thread churn([&] {
        for (int i = 0; i < 300; ++i) {
            // Odd rounds register for "tick", even ones for any name, so both kinds of list change
            // while posts go through them. Every third observer (100 of 300) is left for the
            // removal by owner at the end.
            ObserverId id = center.addObserver(&ownerB, i % 2 ? "tick" : "", [](const Notification&) {});
            if (i % 3) center.removeObserver(id);
        }
        center.removeObserver(&ownerB);
    });
    std::thread posting([&] {
        poster = std::this_thread::get_id();
        for (int i = 0; i < 300; ++i) center.post("tick");
    });
    churn.join();
    posting.join();
    // The counting observer was registered before either thread started and is never removed, so
    // no change to the others may cost it one of the 300 posts.
    EXPECT_EQ(delivered, 300);
    EXPECT_FALSE(wrongThread);
}

TEST(DefaultNotificationCenterTest, IsOneCenterForTheProcess) {
    int owner = 0;
    int calls = 0;
    NotificationCenter::defaultCenter().addObserver(&owner, "ping", [&](const Notification&) { ++calls; });
    NotificationCenter::defaultCenter().post("ping");
    // The callback refers to a local counter and the center lives on after the test, so it has to
    // be removed here. The second post then leaves the count at 1.
    NotificationCenter::defaultCenter().removeObserver(&owner);
    NotificationCenter::defaultCenter().post("ping");
    EXPECT_EQ(calls, 1);
}

}  // namespace
