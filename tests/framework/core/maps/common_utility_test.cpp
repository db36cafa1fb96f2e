/*
 * Checks how route texts become map overlays, and how overlays, points and annotations are
 * enclosed in a rectangle. Coordinate texts, longitude first, become polylines, and these are
 * strung into paths, segments and whole transits with LineDashPolyline joins. The joins differ by
 * level: a path puts one between two steps that do not meet, a segment appends its own at the end,
 * and a transit joins its segments even where they meet. Rectangle calls given too little return
 * the zero rectangle and log a line, which the fixture catches in a memory sink.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "framework/core/maps/common_utility.h"
#include "framework/core/maps/line_dash_polyline.h"
#include "platform/location/map_view_state.h"
#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"

using platform::Coordinate;
using platform::map::MapPoint;
using platform::map::MapRect;
using namespace platform::mapsearch;

namespace {

RouteStep stepAlong(std::string polyline) {
    RouteStep step;
    step.polyline = std::move(polyline);
    return step;
}

// Tells a join from a travelled stretch by type, since both come back in one list of overlays.
bool isDash(const std::shared_ptr<platform::map::Overlay>& overlay) {
    return std::dynamic_pointer_cast<LineDashPolyline>(overlay) != nullptr;
}

// A dash holds its polyline as a member instead of being one, so it has to be unwrapped first. The
// overlay must be one of these two kinds, because the second cast is used without a check.
std::vector<Coordinate> coordinatesOf(const std::shared_ptr<platform::map::Overlay>& overlay) {
    if (auto dash = std::dynamic_pointer_cast<LineDashPolyline>(overlay)) return dash->polyline()->coordinates();
    return std::dynamic_pointer_cast<platform::map::Polyline>(overlay)->coordinates();
}

// Takes the latitude first, the reverse of the route texts. The tolerance of 1e-6 degrees is about
// a tenth of a metre, which absorbs rounding from the map projection and back.
void expectAt(const Coordinate& c, double lat, double lon) {
    EXPECT_NEAR(c.latitude, lat, 1e-6);
    EXPECT_NEAR(c.longitude, lon, 1e-6);
}

class FrameworkCommonUtilityTest : public ::testing::Test {
protected:
    // The guard is kept in a member so that the sink stays installed for the whole test and not
    // just for SetUp.
    void SetUp() override { guard_ = platform::installLogSink(log); }
    // Compares whole messages, so a line with anything before or after the expected text does not
    // count.
    bool logged(const std::string& line) const {
        for (const auto& message : log->messages())
            if (message == line) return true;
        return false;
    }
    std::shared_ptr<platform::MemoryLogSink> log = std::make_shared<platform::MemoryLogSink>();

private:
    // Declared after log and therefore destroyed before it, while the sink it refers to still
    // exists.
    platform::LogSinkGuard guard_;
};

TEST_F(FrameworkCommonUtilityTest, CoordinateTextsGiveHalfTheirPartsLongitudeFirst) {
    struct Case {
        std::string text;
        std::optional<std::string> token;
        std::vector<std::pair<double, double>> latLon;
    };
    // Parts are counted in pairs, so an odd one at the end is dropped: three parts give 3 / 2 = 1
    // coordinate, and a lone 120.5 gives an empty list, not a failure. Without a token the text is
    // split at commas alone. A part that is no finite number, such as abc, nan or 1e999, becomes 0
    // and keeps its place, so the other half of its pair survives.
    const Case cases[] = {
        {"120.1,30.2;120.3,30.4", ";", {{30.2, 120.1}, {30.4, 120.3}}},
        {"120.1,30.2,120.3", std::nullopt, {{30.2, 120.1}}},
        {"120.1,30.2,120.3,30.4", ",", {{30.2, 120.1}, {30.4, 120.3}}},
        {"120.1,30.2||120.3,30.4", "||", {{30.2, 120.1}, {30.4, 120.3}}},
        {"", ";", {}},
        {"120.5", std::nullopt, {}},
        {"abc,30.2; +120.5,1e999", ";", {{30.2, 0}, {0, 120.5}}},
        {"nan,inf;-120.25x,30.5", ";", {{0, 0}, {30.5, -120.25}}},
    };
    for (const auto& c : cases) {
        // 99 is a count no row expects, so a call that fails to write the count is noticed even
        // where the answer is 0.
        std::size_t count = 99;
        const auto coordinates = CommonUtility::coordinatesForString(
            c.text, &count, c.token ? std::optional<std::string_view>(*c.token) : std::nullopt);
        ASSERT_TRUE(coordinates) << c.text;
        EXPECT_EQ(count, c.latLon.size()) << c.text;
        ASSERT_EQ(coordinates->size(), c.latLon.size()) << c.text;
        for (std::size_t i = 0; i < c.latLon.size(); ++i) {
            EXPECT_DOUBLE_EQ((*coordinates)[i].latitude, c.latLon[i].first) << c.text << " #" << i;
            EXPECT_DOUBLE_EQ((*coordinates)[i].longitude, c.latLon[i].second) << c.text << " #" << i;
        }
    }
    std::size_t untouched = 7;
    // No text at all differs from an empty one: the result is none and the count is left as it
    // was, whereas the empty text above gave an empty list and a count of 0.
    EXPECT_FALSE(CommonUtility::coordinatesForString(std::nullopt, &untouched));
    EXPECT_EQ(untouched, 7u);
    // One level up the difference is gone: an empty text gives no polyline at all, so callers have
    // a single case to test for.
    EXPECT_FALSE(CommonUtility::polylineForCoordinateString(""));
    EXPECT_FALSE(CommonUtility::polylineForStep(nullptr));
    EXPECT_FALSE(CommonUtility::polylineForBusLine(nullptr));
    EXPECT_EQ(CommonUtility::polylineForCoordinateString("120.1,30.2;120.3,30.4")->points().size(), 2u);
}

TEST_F(FrameworkCommonUtilityTest, StepsThatDoNotMeetAreJoinedByADash) {
    RoutePath meeting;
    // The first step ends at 120.11,30.21, exactly where the second begins, so there is nothing to
    // bridge.
    meeting.steps = {stepAlong("120.10,30.20;120.11,30.21"), stepAlong("120.11,30.21;120.12,30.22")};
    const auto met = CommonUtility::polylinesForWalking(&meeting);
    ASSERT_EQ(met.size(), 2u);
    EXPECT_FALSE(isDash(met[0]) || isDash(met[1]));

    RoutePath apart = meeting;
    // The second step now begins 0.005 degrees further on in both directions, and the dash is put
    // between the two steps, at index 1.
    apart.steps[1] = stepAlong("120.115,30.215;120.12,30.22");
    const auto joined = CommonUtility::polylinesForPath(&apart);
    ASSERT_EQ(joined.size(), 3u);
    EXPECT_TRUE(isDash(joined[1]));
    const auto gap = coordinatesOf(joined[1]);
    ASSERT_EQ(gap.size(), 2u);
    expectAt(gap[0], 30.21, 120.11);
    expectAt(gap[1], 30.215, 120.115);
    EXPECT_EQ(joined[1]->boundingMapRect(), std::dynamic_pointer_cast<LineDashPolyline>(joined[1])->polyline()->boundingMapRect());

    // A step without geometry adds nothing and joins nothing.
    RoutePath broken = apart;
    // The outer steps still do not meet, yet no dash bridges the empty one: the count falls from
    // three to two.
    broken.steps.insert(broken.steps.begin() + 1, stepAlong(""));
    EXPECT_EQ(CommonUtility::polylinesForWalking(&broken).size(), 2u);
    EXPECT_TRUE(CommonUtility::polylinesForWalking(nullptr).empty());
    const RoutePath none;
    EXPECT_TRUE(CommonUtility::polylinesForPath(&none).empty());
}

TEST_F(FrameworkCommonUtilityTest, TransitWalksJoinTheirBusLinesAndEachSegmentTheOneBefore) {
    TransitSegment first;
    first.walking.steps = {stepAlong("120.10,30.20;120.11,30.21")};
    // Coordinates are written latitude first here, while the polyline texts have the longitude
    // first; both name the end of the walk.
    first.walking.destination = {30.21, 120.11};
    BusLine bus;
    bus.polyline = "120.12,30.22;120.15,30.25";
    first.buslines = {bus};
    const auto segment = CommonUtility::polylinesForSegment(&first);
    ASSERT_EQ(segment.size(), 3u) << "walk, bus, and the dash between";
    // Unlike the dash in a path, this one comes after the walk and the bus line it connects, so
    // the order of the list is not the order of travel.
    EXPECT_TRUE(isDash(segment[2]));
    expectAt(coordinatesOf(segment[2])[0], 30.21, 120.11);
    expectAt(coordinatesOf(segment[2])[1], 30.22, 120.12);

    // The bus starts where the walk ends: no dash.
    TransitSegment second;
    second.walking.steps = {stepAlong("120.16,30.26;120.17,30.27")};
    second.walking.destination = {30.27, 120.17};
    BusLine meetingBus;
    meetingBus.polyline = "120.17,30.27;120.18,30.28";
    second.buslines = {meetingBus};
    EXPECT_EQ(CommonUtility::polylinesForSegment(&second).size(), 2u);

    // A last walk alone.
    TransitSegment third;
    third.walking.steps = {stepAlong("120.18,30.28;120.19,30.29")};
    third.walking.destination = {30.29, 120.19};

    Transit transit;
    // The segments give 3, 2 and 1 lines, which with the two joins take the indices 0-2, 3, 4-5, 6
    // and 7.
    transit.segments = {first, second, third};
    const auto lines = CommonUtility::polylinesForTransit(&transit);
    // 3 + join + 2 + join + 1; each join from the previous bus line's end to
    // the next walk's start, met or not.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_TRUE(isDash(lines[3]));
    expectAt(coordinatesOf(lines[3])[0], 30.25, 120.15);
    expectAt(coordinatesOf(lines[3])[1], 30.26, 120.16);
    EXPECT_TRUE(isDash(lines[6]));
    expectAt(coordinatesOf(lines[6])[0], 30.28, 120.18);
    // The second bus line ends where the last walk begins, so this join has two equal ends. It
    // still takes a place in the list, and code that counts or indexes lines has to allow for it.
    expectAt(coordinatesOf(lines[6])[1], 30.28, 120.18);
    EXPECT_TRUE(CommonUtility::polylinesForTransit(nullptr).empty());
    EXPECT_TRUE(CommonUtility::polylinesForSegment(nullptr).empty());
}

TEST_F(FrameworkCommonUtilityTest, RectanglesHoldWhatTheyAreGivenAndTooLittleIsTheZeroRectangle) {
    auto line = CommonUtility::polylineForCoordinateString("120.10,30.20;120.11,30.21");
    auto other = CommonUtility::polylineForCoordinateString("120.20,30.10;120.21,30.11");
    EXPECT_EQ(CommonUtility::mapRectForOverlays({line}), line->boundingMapRect());
    const MapRect both = CommonUtility::mapRectForOverlays({line, other});
    EXPECT_EQ(both, platform::map::unionOf(line->boundingMapRect(), other->boundingMapRect()));
    EXPECT_EQ(CommonUtility::mapRectUnion(std::vector<MapRect>{line->boundingMapRect(), other->boundingMapRect()}),
              both);
    EXPECT_EQ(CommonUtility::unionMapRect1(line->boundingMapRect(), other->boundingMapRect()), both);

    // Across the antimeridian: the wide rectangle between.
    auto east = CommonUtility::polylineForCoordinateString("179.9,0;179.95,0.1");
    auto west = CommonUtility::polylineForCoordinateString("-179.95,0;-179.9,0.1");
    // The rectangle runs from -179.95 to 179.95, or 359.9 of 360 degrees and so over 99% of the
    // world's width, although the lines are only 0.1 degrees apart the other way round.
    EXPECT_GT(CommonUtility::mapRectForOverlays({east, west}).size.width, platform::map::kWorldSize * 0.99);

    // The extremes count, not the order: x runs from 10 to 30, which gives a width of 20, and the
    // equal y values give a height of 0. A flat rectangle is a valid result.
    const std::vector<MapPoint> row = {{10, 5}, {30, 5}, {20, 5}};
    EXPECT_EQ(CommonUtility::minMapRectForMapPoints(row), (MapRect{{10, 5}, {20, 0}}));
    auto a = std::make_shared<platform::map::PointAnnotation>();
    a->coordinate = {30.2, 120.1};
    auto b = std::make_shared<platform::map::PointAnnotation>();
    b->coordinate = {30.3, 120.2};
    const MapRect around = CommonUtility::minMapRectForAnnotations({a, b});
    EXPECT_TRUE(around.contains(*platform::map::mapPointForCoordinate(a->coordinate)));
    EXPECT_GT(around.size.width, 0);

    struct Empty {
        const char* operation;
        MapRect rect;
    };
    // Overlays and rectangles need at least one item, points and annotations at least two, which
    // is why the last two rows pass one. All four calls run while this list is being built, so
    // their log lines are there before the loop looks for them.
    for (const auto& c : {Empty{"mapRectForOverlays:", CommonUtility::mapRectForOverlays({})},
                          Empty{"mapRectUnion:count:", CommonUtility::mapRectUnion({})},
                          Empty{"minMapRectForMapPoints:count:", CommonUtility::minMapRectForMapPoints(std::vector<MapPoint>{{1, 2}})},
                          Empty{"minMapRectForAnnotations:", CommonUtility::minMapRectForAnnotations({a})}}) {
        EXPECT_EQ(c.rect, MapRect{}) << c.operation;
        EXPECT_TRUE(logged(std::string("+[CommonUtility ") + c.operation + "]: 无效的参数.")) << c.operation;
    }

    // A map shown the zero rectangle stays where it was.
    auto map = platform::MapViewState::create();
    map->setCenterCoordinate({30.2741, 120.1551});
    map->setZoomLevel(15);
    // A caller can therefore pass the result on without testing it for zero first.
    map->setVisibleMapRect(CommonUtility::mapRectForOverlays({}));
    EXPECT_NEAR(map->centerCoordinate().latitude, 30.2741, 1e-9);
    EXPECT_DOUBLE_EQ(map->zoomLevel(), 15);
}

}  // namespace
