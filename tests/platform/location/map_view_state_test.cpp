// The map's state beyond its region: coordinates it refuses or brings into
// range, the visible map rectangle, pivot zoom, rotation, the one selected
// pin and the user's mark.
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/location/map_view_state.h"
#include "tests/platform/location/places.h"
#include "tests/support/main_loop_fixture.h"

using namespace platform;

namespace {

constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

// Records the end of a region change but not its beginning, so one move gives one "did". A user
// mark update that is not a position reads the heading, which must be set then; the cast cuts it
// to whole degrees, so 30.0 becomes "heading 30".
struct StateEvents : MapViewStateDelegate {
    std::vector<std::string> events;
    void mapViewRegionDidChange(MapViewState&, bool) override { events.push_back("did"); }
    void mapViewDidUpdateUserLocationUpdating(MapViewState&, const map::UserLocationAnnotation& mark,
                                              bool updating) override {
        events.push_back(updating ? "position" : "heading " + std::to_string(static_cast<int>(*mark.heading)));
    }
};

// Starts each test from the same view, 320 by 480 points at level 15 centred on kHall, which puts
// the centre of the screen at (160, 240). The events of getting there are delivered and cleared,
// so a test sees only its own.
class MapStateTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        LocationDevice::reset();
        map = MapViewState::create(320, 480);
        map->setDelegate(events);
        map->setZoomLevel(15);
        map->setCenterCoordinate(kHall);
        runUntilIdle();
        events->events.clear();
    }
    void TearDown() override {
        map.reset();
        LocationDevice::reset();
        MainLoopTest::TearDown();
    }
    std::shared_ptr<StateEvents> events = std::make_shared<StateEvents>();
    std::shared_ptr<MapViewState> map;
};

// Values that are not finite and latitudes beyond 90 are refused without an event. A latitude on
// the globe but outside the projection is held at its limit, and longitudes wrap by 360: 190
// becomes -170 and -181 becomes 179.
TEST_F(MapStateTest, CentresOffTheGlobeChangeNothingAndEdgesAreBroughtIn) {
    struct Case {
        Coordinate asked;
        bool moves;
        Coordinate kept;
    } cases[] = {
        {{kNotANumber, 120}, false, {}},
        {{30, std::numeric_limits<double>::infinity()}, false, {}},
        {{91, 120}, false, {}},
        {{89, 120}, true, {map::kMaxLatitude, 120}},
        {{-89, 120}, true, {-map::kMaxLatitude, 120}},
        {{10, 190}, true, {10, -170}},
        {{10, -181}, true, {10, 179}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.asked.latitude << "," << c.asked.longitude);
        // Back to kHall before each case, so a refused centre is recognised by the map still
        // standing there.
        map->setCenterCoordinate(kHall);
        runUntilIdle();
        events->events.clear();
        map->setCenterCoordinate(c.asked);
        runUntilIdle();
        const Coordinate expected = c.moves ? c.kept : kHall;
        EXPECT_NEAR(map->centerCoordinate().latitude, expected.latitude, 1e-9);
        EXPECT_NEAR(map->centerCoordinate().longitude, expected.longitude, 1e-9);
        EXPECT_EQ(events->events.size(), c.moves ? 1u : 0u);
        EXPECT_FALSE(map->userPan(Coordinate{kNotANumber, 0}));
    }
}

TEST_F(MapStateTest, TheVisibleRectangleIsSetAndRead) {
    const map::MapRect shown = map->visibleMapRect();
    // 320 × 480 points at 2^(20 − 15) map points each.
    EXPECT_DOUBLE_EQ(shown.size.width, 320 * 32);
    EXPECT_DOUBLE_EQ(shown.size.height, 480 * 32);
    EXPECT_NEAR(map::coordinateForMapPoint(shown.center()).latitude, kHall.latitude, 1e-9);

    // A rectangle twice as wide fits one level further out, centred.
    const map::MapPoint c = *map::mapPointForCoordinate({30.28, 120.16});
    // 640 * 32 map points over 320 screen points make 64 each, which is 2^6 and so level 20 - 6 =
    // 14. The height of 200 asks for far less and does not limit the zoom.
    map->setVisibleMapRect({{c.x - 320 * 32, c.y - 100}, {640 * 32, 200}});
    EXPECT_DOUBLE_EQ(map->zoomLevel(), 14);
    EXPECT_NEAR(map->centerCoordinate().longitude, 120.16, 1e-9);
    // A flat rectangle (a route along one parallel) still fits by its width.
    map->setVisibleMapRect({{c.x, c.y}, {320 * 4, 0}});
    EXPECT_DOUBLE_EQ(map->zoomLevel(), 18);

    runUntilIdle();
    events->events.clear();
    const double zoom = map->zoomLevel();
    // Rectangles with no extent, a negative width or a NaN origin give no usable zoom or centre;
    // they leave the level alone and raise no event.
    for (map::MapRect ignored : {map::MapRect{}, map::MapRect{{c.x, c.y}, {0, 0}}, map::MapRect{{c.x, c.y}, {-5, 10}},
                                 map::MapRect{{kNotANumber, c.y}, {5, 10}}}) {
        map->setVisibleMapRect(ignored);
        EXPECT_DOUBLE_EQ(map->zoomLevel(), zoom);
    }
    runUntilIdle();
    EXPECT_TRUE(events->events.empty());
}

// The first pivot is the middle of the view, where the centre need not move; the other two lie
// near the edges, where it has to shift. Both zooming in and zooming out to a fractional level are
// tried.
TEST_F(MapStateTest, ZoomingAtAPivotKeepsThatPointOfTheMapUnderIt) {
    for (MapViewPoint pivot : {MapViewPoint{160, 240}, MapViewPoint{20, 400}, MapViewPoint{300, 10}}) {
        for (double level : {17.0, 13.5}) {
            // Each round starts from the same view, because zooming at a pivot off the middle
            // moves the centre.
            map->setZoomLevel(15);
            map->setCenterCoordinate(kHall);
            const Coordinate under = map->coordinateForPoint(pivot);
            map->setZoomLevelAtPivot(level, pivot);
            EXPECT_DOUBLE_EQ(map->zoomLevel(), level);
            const Coordinate after = map->coordinateForPoint(pivot);
            EXPECT_NEAR(after.latitude, under.latitude, 1e-9);
            EXPECT_NEAR(after.longitude, under.longitude, 1e-9);
        }
    }
}

TEST_F(MapStateTest, RotationTurnsWhereCoordinatesLie) {
    const Coordinate north{kHall.latitude + 0.001, kHall.longitude};
    // Screen y grows downwards, so north lies above the middle, here by about 27 points.
    EXPECT_LT(map->pointForCoordinate(north)->y, 240);
    map->setRotationDegree(450);
    // Degrees are kept within one turn: 450 - 360 = 90.
    EXPECT_DOUBLE_EQ(map->rotationDegree(), 90);
    // Turned a quarter clockwise, north points to the right.
    const MapViewPoint p = *map->pointForCoordinate(north);
    EXPECT_GT(p.x, 160);
    EXPECT_NEAR(p.y, 240, 1e-6);
    // The way back from screen to map has to undo the rotation as well.
    const Coordinate back = map->coordinateForPoint(p);
    EXPECT_NEAR(back.latitude, north.latitude, 1e-9);
    EXPECT_NEAR(back.longitude, north.longitude, 1e-9);
    map->setRotateEnabled(false);
    EXPECT_FALSE(map->userRotate(10));
    EXPECT_FALSE(map->pointForCoordinate({kNotANumber, 0}));
}

// The point is 0.002 degrees east of the centre, about 47 screen points at level 15, so x is near
// 207. A plain difference of longitudes would be almost -360 degrees and put it far off to the
// left.
TEST_F(MapStateTest, AcrossTheAntimeridianPointsLieBesideTheCentre) {
    map->setCenterCoordinate({0, 179.999});
    const MapViewPoint east = *map->pointForCoordinate({0, -179.999});
    EXPECT_GT(east.x, 160);
    EXPECT_LT(east.x, 320);
}

// The pin listed twice is added once. Selecting a second pin replaces the first, and removing the
// selected pin, alone or with all others, clears the selection.
TEST_F(MapStateTest, OneAnnotationAtMostIsSelected) {
    auto a = std::make_shared<PointAnnotation>();
    auto b = std::make_shared<PointAnnotation>();
    auto stranger = std::make_shared<PointAnnotation>();
    map->addAnnotations({a, b, a});
    EXPECT_EQ(map->annotations().size(), 2u);
    map->selectAnnotation(stranger);
    EXPECT_FALSE(map->selectedAnnotation()) << "only a pin on the map is selected";
    map->selectAnnotation(a);
    map->selectAnnotation(b, true);
    EXPECT_EQ(map->selectedAnnotation(), b);
    EXPECT_TRUE(map->selectionAnimated());
    map->deselectAnnotation(a);
    EXPECT_EQ(map->selectedAnnotation(), b) << "deselecting another pin changes nothing";
    map->removeAnnotation(b);
    EXPECT_FALSE(map->selectedAnnotation());
    map->selectAnnotation(a);
    map->removeAllAnnotations();
    EXPECT_FALSE(map->selectedAnnotation());
    EXPECT_TRUE(map->annotations().empty());
}

TEST_F(MapStateTest, OverlaysKeepTheirLevelAndOrder) {
    auto under = map::Polyline::withCoordinates(std::vector<Coordinate>{kHall, {30.28, 120.16}});
    auto over = map::Polygon::withCoordinates(std::vector<Coordinate>{kHall, {30.28, 120.16}, {30.28, 120.15}});
    map->addOverlay(under, map::OverlayLevel::AboveRoads);
    // The line is already on the map, so adding it again neither duplicates it nor resets its
    // level; the polygon takes the default level.
    map->addOverlays({over, under});
    ASSERT_EQ(map->overlays().size(), 2u);
    EXPECT_EQ(map->levelOf(*under), map::OverlayLevel::AboveRoads);
    EXPECT_EQ(map->levelOf(*over), map::OverlayLevel::AboveLabels);
    map->removeOverlays({under});
    ASSERT_EQ(map->overlays().size(), 1u);
    EXPECT_EQ(map->overlays()[0], over);
}

TEST_F(MapStateTest, TheUserMarkCarriesPositionHeadingAndAccuracy) {
    LocationDevice::setAuthorization(LocationAuthorization::AuthorizedWhenInUse);
    map->setShowsUserLocation(true);
    // This mode follows the position and also turns the map, so region events mix with those of
    // the mark. The checks below therefore search for an entry instead of comparing the whole
    // list.
    map->setUserTrackingMode(MapUserTracking::FollowWithHeading);
    runUntilIdle();
    events->events.clear();
    Location fix;
    fix.coordinate = kHall;
    fix.horizontalAccuracy = 65;
    LocationDevice::setLocation(fix);
    LocationDevice::setHeading(30);
    runUntilIdle();
    const auto& mark = map->userLocationAnnotation();
    ASSERT_TRUE(mark->location);
    EXPECT_TRUE(mark->updating);
    EXPECT_EQ(mark->coordinate, kHall);
    ASSERT_TRUE(map->userAccuracyCircle());
    EXPECT_DOUBLE_EQ(map->userAccuracyCircle()->radius(), 65);
    // Following with the heading turns the map so that the user looks up.
    EXPECT_DOUBLE_EQ(map->rotationDegree(), 330);
    EXPECT_NE(std::find(events->events.begin(), events->events.end(), "position"), events->events.end());
    EXPECT_NE(std::find(events->events.begin(), events->events.end(), "heading 30"), events->events.end());
    map->setShowsUserLocation(false);
    // Hiding the user empties the mark's position but leaves the mark itself, which is still
    // dereferenced here.
    EXPECT_FALSE(mark->location);
    EXPECT_FALSE(map->userAccuracyCircle());
}


TEST_F(MapStateTest, AScreenThatTakesTheMapOverHearsNothingOfBefore) {
    auto next = std::make_shared<StateEvents>();
    // Queues a region change while the old delegate is set; the swap comes before the loop
    // delivers it, so neither screen may hear it.
    map->setCenterCoordinate({30.28, 120.16});
    map->setDelegate(next);
    runUntilIdle();
    EXPECT_TRUE(events->events.empty()) << "the screen that left no longer hears the map";
    EXPECT_TRUE(next->events.empty()) << "the new screen hears only what comes after it";
    map->setZoomLevel(16);
    runUntilIdle();
    EXPECT_EQ(next->events, std::vector<std::string>{"did"});
}

}  // namespace
