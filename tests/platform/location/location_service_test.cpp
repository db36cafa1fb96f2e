/*
 * Checks how a location service passes on positions, failures and authorization changes from the
 * simulated LocationDevice. The device is static state shared by all services, so the fixture
 * resets it around each test. A test scripts the device, starts the service and turns the main
 * loop; Recorder keeps what the delegate heard in one list per kind. Nothing is delivered inside
 * the call that caused it, so the lists are compared after runUntilIdle().
 */
#include "platform/location/location_service.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/location/places.h"
#include "tests/support/main_loop_fixture.h"

using namespace platform;

namespace {

// Keeps only the coordinate, the error code and the status, which is enough to compare whole
// lists. The order between different kinds of callback is not kept.
struct Recorder : LocationServiceDelegate {
    std::vector<Coordinate> positions;
    std::vector<LocationErrorCode> failures;
    std::vector<LocationAuthorization> statuses;
    void locationServiceDidUpdateLocation(LocationService&, const Location& l) override {
        positions.push_back(l.coordinate);
    }
    void locationServiceDidFail(LocationService&, const LocationError& e) override { failures.push_back(e.code); }
    void locationServiceDidChangeAuthorization(LocationService&, LocationAuthorization s) override {
        statuses.push_back(s);
    }
};

class LocationServiceTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        LocationDevice::reset();
        // Created after the device reset, so the service begins with a device in its initial
        // state.
        service = LocationService::create();
        service->setDelegate(recorder);
    }
    void TearDown() override {
        LocationDevice::reset();
        MainLoopTest::TearDown();
    }
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<LocationService> service;
};

const Coordinate kStation{30.2800, 120.1600};

// Follows one service through its life: silent before start, given the known position on start,
// then each new one, and silent again after stop.
TEST_F(LocationServiceTest, UpdatesAreDeliveredAfterStartAndNotAfterStop) {
    LocationDevice::setAuthorization(LocationAuthorization::AuthorizedWhenInUse);
    LocationDevice::setCoordinate(kHall);
    runUntilIdle();
    EXPECT_TRUE(recorder->positions.empty()) << "a service that never started hears nothing";

    service->start();
    EXPECT_TRUE(recorder->positions.empty()) << "delivery is on a later turn of the main loop";
    runUntilIdle();
    EXPECT_EQ(recorder->positions, std::vector<Coordinate>{kHall}) << "start reports the known position";

    LocationDevice::setCoordinate(kStation);
    runUntilIdle();
    ASSERT_EQ(recorder->positions.size(), 2u);
    EXPECT_EQ(recorder->positions[1], kStation);

    // A delivery already queued must be dropped by stop(), so the count stays at 2 both for this
    // position and for the one set after it.
    LocationDevice::setCoordinate(kHall);  // queued ...
    service->stop();                       // ... but stopped before it ran
    runUntilIdle();
    LocationDevice::setCoordinate(kStation);
    runUntilIdle();
    EXPECT_EQ(recorder->positions.size(), 2u);
    EXPECT_FALSE(service->isRunning());
}

// With a 5 m filter the first position passes, the step of about 2 m is dropped and the last one
// passes. That one lies about 11 m from the first and 9 m from the dropped one. All three are set
// before the loop turns, so each is judged by itself and not merged into the latest.
TEST_F(LocationServiceTest, TheDistanceFilterDropsSmallMoves) {
    LocationDevice::setAuthorization(LocationAuthorization::AuthorizedWhenInUse);
    service->setDistanceFilter(5);
    service->start();
    LocationDevice::setCoordinate(kHall);
    LocationDevice::setCoordinate({kHall.latitude + 0.00002, kHall.longitude});  // about 2 m
    LocationDevice::setCoordinate({kHall.latitude + 0.0001, kHall.longitude});   // about 11 m
    runUntilIdle();
    ASSERT_EQ(recorder->positions.size(), 2u);
    EXPECT_DOUBLE_EQ(recorder->positions[1].latitude, kHall.latitude + 0.0001);
}

// Starting with the authorization undecided asks the user, and the scripted answer here is a
// refusal. It reaches the delegate twice, as a status change and as a failure, and the known
// position is held back.
TEST_F(LocationServiceTest, StartingAsksTheUserAndARefusalIsReported) {
    LocationDevice::setCoordinate(kHall);
    LocationDevice::setAuthorizationAnswer(LocationAuthorization::Denied);
    service->start();
    runUntilIdle();
    EXPECT_EQ(recorder->statuses, std::vector<LocationAuthorization>{LocationAuthorization::Denied});
    EXPECT_EQ(recorder->failures, std::vector<LocationErrorCode>{LocationErrorCode::Denied});
    EXPECT_TRUE(recorder->positions.empty());

    // The user allows it in the settings later: the running service gets the position.
    LocationDevice::setAuthorization(LocationAuthorization::AuthorizedWhenInUse);
    runUntilIdle();
    EXPECT_EQ(recorder->positions, std::vector<Coordinate>{kHall});

    // Asking again once decided changes nothing.
    service->requestWhenInUseAuthorization();
    runUntilIdle();
    // The two statuses are the refusal and the later permission; a repeated request adds no third.
    EXPECT_EQ(recorder->statuses.size(), 2u);
}

// With services off the failure is the same Denied code, but the user is never asked: no status is
// reported and the authorization stays NotDetermined.
TEST_F(LocationServiceTest, ServicesSwitchedOffFailAtStartWithoutAsking) {
    LocationDevice::setServicesEnabled(false);
    LocationDevice::setCoordinate(kHall);
    service->start();
    runUntilIdle();
    EXPECT_EQ(recorder->failures, std::vector<LocationErrorCode>{LocationErrorCode::Denied});
    EXPECT_TRUE(recorder->statuses.empty());
    EXPECT_TRUE(recorder->positions.empty());
    EXPECT_EQ(LocationDevice::authorization(), LocationAuthorization::NotDetermined);
}

// Two services share one device, and only the started one may hear its failure.
TEST_F(LocationServiceTest, AScriptedFailureReachesOnlyRunningServices) {
    LocationDevice::setAuthorization(LocationAuthorization::AuthorizedAlways);
    auto idle = LocationService::create();
    auto idleRecorder = std::make_shared<Recorder>();
    idle->setDelegate(idleRecorder);
    service->start();
    LocationDevice::fail(LocationError::make(LocationErrorCode::LocationUnknown));
    runUntilIdle();
    EXPECT_EQ(recorder->failures, std::vector<LocationErrorCode>{LocationErrorCode::LocationUnknown});
    EXPECT_TRUE(idleRecorder->failures.empty());
}

}  // namespace
