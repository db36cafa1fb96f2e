/*
 * Checks the reverse geocoder and the map's view state on a main loop that the tests turn by hand:
 * calls queue their answers or events, and runUntilIdle() or advance() delivers them. The
 * geocoder's table and the location device are reached through static functions, so the fixture
 * clears both before and after each test to keep one test's places from answering another's.
 * GeocodeLog and MapLog note the callbacks in order of arrival. A test drives the object, runs the
 * loop and then compares the list.
 */
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/location/map_view_state.h"
#include "platform/location/reverse_geocoder.h"
#include "tests/platform/location/places.h"
#include "tests/support/main_loop_fixture.h"

using namespace platform;

namespace {

class GeocoderAndMapTest : public MainLoopTest {
protected:
    void SetUp() override {
        // The base SetUp runs first and the base TearDown last, so both resets happen within the
        // base fixture's lifetime.
        MainLoopTest::SetUp();
        ReverseGeocoder::clearAnswers();
        LocationDevice::reset();
    }
    void TearDown() override {
        ReverseGeocoder::clearAnswers();
        LocationDevice::reset();
        MainLoopTest::TearDown();
    }
};

// Copies the answers in order of arrival, which lets a test match them to its requests by index.
struct GeocodeLog : ReverseGeocoderDelegate {
    std::vector<ReverseGeocodeResult> answers;
    void reverseGeocoderDidAnswer(ReverseGeocoder&, const ReverseGeocodeResult& r) override { answers.push_back(r); }
};

// Two entries about 55 m apart both reach 100 m, so their circles overlap and the nearer one has
// to win. Asking 0.0001 degrees north of kHall is about 11 m from the first and 44 m from the
// second; at 0.0004 degrees the distances swap.
TEST_F(GeocoderAndMapTest, ThePointIsAnsweredFromTheTableOrWithNoResult) {
    ReverseGeocodeResult hall;
    hall.errorCode = kGeocodeSuccess;
    hall.address = "浙江省杭州市上城区市民中心";
    ReverseGeocoder::answer(kHall, hall, 100);
    ReverseGeocodeResult near;
    near.errorCode = kGeocodeSuccess;
    near.address = "旁边的楼";
    ReverseGeocoder::answer({kHall.latitude + 0.0005, kHall.longitude}, near, 100);  // ~55 m north

    auto log = std::make_shared<GeocodeLog>();
    auto geocoder = ReverseGeocoder::create();
    geocoder->setDelegate(log);
    const Coordinate slightlyNorth{kHall.latitude + 0.0004, kHall.longitude};  // nearer the second entry
    EXPECT_TRUE(geocoder->reverseGeocode({kHall.latitude + 0.0001, kHall.longitude}));
    EXPECT_TRUE(geocoder->reverseGeocode(slightlyNorth));
    EXPECT_TRUE(geocoder->reverseGeocode({31.0, 121.0}));  // far from every entry
    // False means that no answer will follow, so of the five requests only three may show up in
    // the log.
    EXPECT_FALSE(geocoder->reverseGeocode({91.0, 0}));     // not a place: nothing will come
    EXPECT_FALSE(geocoder->reverseGeocode({NAN, 0}));
    EXPECT_TRUE(log->answers.empty()) << "answers come on a later turn of the main loop";
    EXPECT_TRUE(geocoder->isGeocoding());
    runUntilIdle();
    ASSERT_EQ(log->answers.size(), 3u);
    EXPECT_EQ(log->answers[0].errorCode, kGeocodeSuccess);
    EXPECT_EQ(log->answers[0].address, "浙江省杭州市上城区市民中心");
    // The entry was given no name, so the answer's name is filled from its address.
    EXPECT_EQ(log->answers[0].name, log->answers[0].address);
    // The answer carries the point that was asked about, not the position of the entry that
    // matched.
    EXPECT_DOUBLE_EQ(log->answers[0].location.latitude, kHall.latitude + 0.0001);
    EXPECT_EQ(log->answers[1].address, "旁边的楼");
    // A valid point that no entry covers still gets an answer, with an error code and an empty
    // address, so a caller is not left waiting.
    EXPECT_EQ(log->answers[2].errorCode, kGeocodeNoResult);
    EXPECT_EQ(log->answers[2].address, "");
    EXPECT_FALSE(geocoder->isGeocoding());
}

TEST_F(GeocoderAndMapTest, CancelledAndDelayedAnswers) {
    ReverseGeocoder::setAnswerDelay(0.5);
    auto geocoder = ReverseGeocoder::create();
    int answered = 0;
    geocoder->reverseGeocode(kHall, [&](const ReverseGeocodeResult&) { ++answered; });
    advance(0.4);
    EXPECT_EQ(answered, 0);
    advance(0.2);
    EXPECT_EQ(answered, 1);
    geocoder->reverseGeocode(kHall, [&](const ReverseGeocodeResult&) { ++answered; });
    geocoder->cancel();
    // One second is well past the delay, so an answer that survived cancel() would have raised the
    // count to 2.
    advance(1);
    EXPECT_EQ(answered, 1);
}

struct MapLog : MapViewStateDelegate {
    std::vector<std::string> events;
    void mapViewRegionWillChange(MapViewState&, bool) override { events.push_back("will"); }
    void mapViewRegionDidChange(MapViewState&, bool) override { events.push_back("did"); }
    void mapViewDidUpdateUserLocation(MapViewState&, const Location&) override { events.push_back("user"); }
    void mapViewDidFailToLocateUser(MapViewState&, const LocationError&) override { events.push_back("fail"); }
    void mapViewDidFinishLoading(MapViewState&) override { events.push_back("loaded"); }
};

// Three moves are accepted (zoom, centre, pan) and each gives one will/did pair after the single
// "loaded". The pan refused while scrolling is off adds nothing.
TEST_F(GeocoderAndMapTest, EveryMoveOfTheMapIsReportedAsARegionChange) {
    auto log = std::make_shared<MapLog>();
    auto map = MapViewState::create(320, 568);
    map->setDelegate(log);
    map->setZoomLevel(13);
    map->setCenterCoordinate(kHall);
    ASSERT_TRUE(map->userPan({30.28, 120.16}));
    map->setScrollEnabled(false);
    EXPECT_FALSE(map->userPan({30.29, 120.17}));
    runUntilIdle();
    EXPECT_EQ(log->events, (std::vector<std::string>{"loaded", "will", "did", "will", "did", "will", "did"}));
    EXPECT_DOUBLE_EQ(map->centerCoordinate().latitude, 30.28);
    EXPECT_DOUBLE_EQ(map->zoomLevel(), 13);
    // A level beyond the range is brought down to the maximum instead of being refused.
    map->setZoomLevel(40);
    EXPECT_DOUBLE_EQ(map->zoomLevel(), MapViewState::kMaxZoom);
}

TEST_F(GeocoderAndMapTest, RegionsFollowWebMercatorZoomLevels) {
    auto map = MapViewState::create(320, 568);
    map->setCenterCoordinate({0, 0});
    map->setZoomLevel(13);
    // 320 points at 256·2^13 points for 360 degrees.
    EXPECT_NEAR(map->region().span.longitudeDelta, 320.0 / (256 * 8192) * 360, 1e-12);

    const CoordinateRegion wanted{kHall, {0.01, 0.01}};
    const CoordinateRegion fitted = map->regionThatFits(wanted);
    // The view is 320 by 568, taller than the square region asked for, so width decides the zoom.
    // The latitude span then comes out larger than asked, near 0.0153 degrees at this latitude,
    // which is why it is only checked from below.
    EXPECT_EQ(fitted.center, kHall);
    EXPECT_GE(fitted.span.latitudeDelta, 0.01 - 1e-9);
    EXPECT_GE(fitted.span.longitudeDelta, 0.01 - 1e-9);
    // It fits exactly along the narrower side (width).
    EXPECT_NEAR(fitted.span.longitudeDelta, 0.01, 1e-9);
    map->setRegion(wanted);
    EXPECT_NEAR(map->region().span.longitudeDelta, 0.01, 1e-9);
    EXPECT_EQ(map->centerCoordinate(), kHall);
}

TEST_F(GeocoderAndMapTest, AMapShowingTheUserFollowsThePositionWhenTracking) {
    LocationDevice::setAuthorization(LocationAuthorization::AuthorizedWhenInUse);
    auto log = std::make_shared<MapLog>();
    auto map = MapViewState::create();
    map->setDelegate(log);
    map->setShowsUserLocation(true);
    map->setUserTrackingMode(MapUserTracking::Follow);
    runUntilIdle();
    // Starting up may have queued events of its own; they are delivered and dropped so that the
    // next list holds only what the new position causes.
    log->events.clear();
    LocationDevice::setCoordinate(kHall);
    runUntilIdle();
    // The user's position is reported before the map moves to follow it.
    EXPECT_EQ(log->events, (std::vector<std::string>{"user", "will", "did"}));
    ASSERT_TRUE(map->userLocation());
    EXPECT_EQ(map->centerCoordinate(), kHall);

    // Dragging ends the tracking: the next position moves the dot, not the map.
    map->userPan({30.0, 120.0});
    runUntilIdle();
    log->events.clear();
    LocationDevice::setCoordinate({30.3, 120.2});
    runUntilIdle();
    EXPECT_EQ(log->events, std::vector<std::string>{"user"});
    EXPECT_EQ(map->centerCoordinate(), (Coordinate{30.0, 120.0}));

    LocationDevice::fail(LocationError::make(LocationErrorCode::LocationUnknown));
    runUntilIdle();
    EXPECT_EQ(log->events.back(), "fail");

    // Hiding the user stops position events and also empties the stored location.
    map->setShowsUserLocation(false);
    log->events.clear();
    LocationDevice::setCoordinate(kHall);
    runUntilIdle();
    EXPECT_TRUE(log->events.empty());
    EXPECT_FALSE(map->userLocation());
}

}  // namespace
