/*
 * Checks that the map manager accepts or refuses its key inside start() but reports to the
 * delegate only on a later turn of the main loop. An accepted key leads to a network report and
 * then a permission report, both with code 0; a refused key leads to none and leaves the manager
 * as it was. The recording delegate turns each report into text so that kind, code and order are
 * compared at once.
 */
#include "platform/location/map_manager.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/main_loop_fixture.h"

namespace {

class RecordingMapDelegate : public platform::MapGeneralDelegate {
public:
    void onGetNetworkState(platform::MapManager&, int error) override { calls.push_back("network:" + std::to_string(error)); }
    void onGetPermissionState(platform::MapManager&, int error) override {
        calls.push_back("permission:" + std::to_string(error));
    }
    std::vector<std::string> calls;
};

class MapManagerTest : public MainLoopTest {};

TEST_F(MapManagerTest, WellFormedKeyStartsAndReportsLater) {
    auto manager = platform::MapManager::create();
    auto delegate = std::make_shared<RecordingMapDelegate>();
    EXPECT_TRUE(manager->start("Ab3dEf6hIj9kLm2nOp5qRs8t", delegate));
    EXPECT_TRUE(manager->isStarted());
    EXPECT_EQ(manager->key(), "Ab3dEf6hIj9kLm2nOp5qRs8t");
    EXPECT_TRUE(delegate->calls.empty());  // not inside the call
    runUntilIdle();
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"network:0", "permission:0"}));

    // Started once: a second start is refused and the first key stays.
    EXPECT_FALSE(manager->start("Other1"));
    EXPECT_EQ(manager->key(), "Ab3dEf6hIj9kLm2nOp5qRs8t");
    EXPECT_EQ(manager->startAttempts(), 2);
}

TEST_F(MapManagerTest, BadKeysAreRefusedWithoutReports) {
    // Each key breaks the form in its own way: empty, a hyphen, blanks, characters outside ASCII.
    // A fresh manager per key keeps one refusal from affecting the next.
    for (const std::string key : {"", "abc-def", "key with blank", "密钥123"}) {
        auto manager = platform::MapManager::create();
        auto delegate = std::make_shared<RecordingMapDelegate>();
        EXPECT_FALSE(manager->start(key, delegate)) << key;
        EXPECT_FALSE(manager->isStarted()) << key;
        EXPECT_EQ(manager->key(), "") << key;
        runUntilIdle();
        EXPECT_TRUE(delegate->calls.empty()) << key;
    }
}

TEST_F(MapManagerTest, NoDelegateOrAGoneOneIsFine) {
    auto manager = platform::MapManager::create();
    EXPECT_TRUE(manager->start("abc123"));
    auto delegate = std::make_shared<RecordingMapDelegate>();
    auto other = platform::MapManager::create();
    EXPECT_TRUE(other->start("abc123", delegate));
    // Dropped after start() has queued its reports and before they run, so the loop meets a
    // delegate that the test no longer holds. The first manager covers a start with no delegate at
    // all.
    delegate.reset();
    EXPECT_NO_FATAL_FAILURE(runUntilIdle());
}

}  // namespace
