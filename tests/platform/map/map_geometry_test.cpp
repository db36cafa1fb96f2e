// Web-Mercator map points: the projection, its limits, the antimeridian and
// the rectangles built on it.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/map/map_geometry.h"
#include "platform/map/overlay.h"

using namespace platform;
using namespace platform::map;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(MapGeometry, ProjectionOfKnownPoints) {
    struct Case {
        Coordinate where;
        double x, y;
    } cases[] = {
        {{0, 0}, kWorldSize / 2, kWorldSize / 2},
        {{kMaxLatitude, -180}, 0, 0},
        {{-kMaxLatitude, 0}, kWorldSize / 2, kWorldSize},
        // Beyond the projection's edge the latitude clamps.
        {{89.9, 90}, kWorldSize * 0.75, 0},
        {{-90, 0}, kWorldSize / 2, kWorldSize},
        // Longitudes are taken round the world.
        {{0, 190}, kWorldSize * (10.0 / 360), kWorldSize / 2},
        {{0, -540}, 0, kWorldSize / 2},
        {{0, 180}, 0, kWorldSize / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.where.latitude << "," << c.where.longitude);
        auto p = mapPointForCoordinate(c.where);
        ASSERT_TRUE(p);
        EXPECT_NEAR(p->x, c.x, 1e-3);
        EXPECT_NEAR(p->y, c.y, 1e-3);
    }
}

TEST(MapGeometry, CoordinatesThatAreNotUsableProjectNowhere) {
    for (Coordinate bad : {Coordinate{kNaN, 120}, Coordinate{30, kNaN}, Coordinate{kInf, 0}, Coordinate{0, -kInf},
                           Coordinate{90.0001, 0}, Coordinate{-91, 0}}) {
        SCOPED_TRACE(testing::Message() << bad.latitude << "," << bad.longitude);
        EXPECT_FALSE(isUsable(bad));
        EXPECT_FALSE(mapPointForCoordinate(bad));
    }
}

TEST(MapGeometry, PointsAndCoordinatesRoundTrip) {
    for (Coordinate c : {Coordinate{30.2741, 120.1551}, Coordinate{-33.86, 151.21}, Coordinate{64.1, -21.9},
                         Coordinate{0, -180}, Coordinate{85, 179.999}}) {
        const Coordinate back = coordinateForMapPoint(*mapPointForCoordinate(c));
        EXPECT_NEAR(back.latitude, c.latitude, 1e-9);
        EXPECT_NEAR(back.longitude, c.longitude, 1e-9);
    }
    // x beyond the plane goes round; y clamps to the edge.
    EXPECT_NEAR(coordinateForMapPoint({kWorldSize * 1.25, -5}).longitude, -90, 1e-9);
    EXPECT_NEAR(coordinateForMapPoint({kWorldSize * 1.25, -5}).latitude, kMaxLatitude, 1e-6);
    EXPECT_NEAR(coordinateForMapPoint({-kWorldSize / 4, kWorldSize / 2}).longitude, 90, 1e-9);
}

TEST(MapGeometry, RectanglesDoNotWrapAroundTheAntimeridian) {
    const MapPoint east = *mapPointForCoordinate({10, 179.9});
    const MapPoint west = *mapPointForCoordinate({-10, -179.9});
    const MapRect a{east, {10, 10}};
    const MapRect b{west, {10, 10}};
    const MapRect both = unionOf(a, b);
    // The union spans the world between them, not the 0.2 degrees across.
    EXPECT_GT(both.size.width, kWorldSize * 0.99);
    EXPECT_DOUBLE_EQ(both.minX(), west.x);
    EXPECT_DOUBLE_EQ(both.maxY(), west.y + 10);
    EXPECT_TRUE(both.contains(*mapPointForCoordinate({0, 0})));

    const MapPoint line[] = {{10, 40}, {30, 40}, {20, 40}};
    EXPECT_EQ(boundingRect(line), (MapRect{{10, 40}, {20, 0}}));
    EXPECT_FALSE(boundingRect(std::span<const MapPoint>{}));
    EXPECT_TRUE((MapRect{{0, 0}, {0, 0}}).isEmpty());
    EXPECT_FALSE((MapRect{{0, 0}, {5, 0}}).isEmpty());
    EXPECT_FALSE((MapRect{{0, 0}, {-5, 3}}).isWellFormed());
    EXPECT_FALSE((MapRect{{kNaN, 0}, {5, 3}}).isWellFormed());
}

TEST(MapGeometry, MetresPerPointShrinkTowardsThePoles) {
    // 40,075 km of equator over 2^28 points.
    EXPECT_NEAR(metersPerMapPoint(0), 0.149291, 1e-5);
    EXPECT_NEAR(metersPerMapPoint(60), metersPerMapPoint(0) / 2, 1e-9);
}

TEST(MapOverlays, ShapesKeepOnlyTheirUsablePoints) {
    const Coordinate route[] = {{30.27, 120.15}, {kNaN, 120.16}, {30.28, 120.16}, {95, 120.17}, {30.29, kInf}};
    auto line = Polyline::withCoordinates(route);
    ASSERT_EQ(line->points().size(), 2u);
    EXPECT_EQ(line->boundingMapRect(), *boundingRect(line->points()));
    EXPECT_NEAR(line->coordinates()[1].latitude, 30.28, 1e-9);
    EXPECT_NEAR(line->coordinate().longitude, 120.155, 1e-9);

    auto nothing = Polyline::withCoordinates(std::span<const Coordinate>{});
    EXPECT_EQ(nothing->boundingMapRect(), MapRect{});

    EXPECT_FALSE(Circle::withCenter({kNaN, 0}, 10));
    EXPECT_FALSE(Circle::withCenter({30, 120}, -1));
    EXPECT_FALSE(Circle::withCenter({30, 120}, kInf));
    auto circle = Circle::withCenter({30.27, 120.15}, 100);
    ASSERT_TRUE(circle);
    // 200 m across, in map points at that latitude.
    EXPECT_NEAR(circle->boundingMapRect().size.width * metersPerMapPoint(30.27), 200, 1e-6);
}

}  // namespace
