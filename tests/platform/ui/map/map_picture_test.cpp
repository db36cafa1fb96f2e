// The map as a picture: water, parks, roads by class, labels, traffic in
// its colours, an overlay, the user's dot and a pin, each where it belongs.
#include <cmath>

#include <gtest/gtest.h>

#include "platform/location/location_service.h"
#include "platform/ui/map/map_projector.h"
#include "platform/ui/painter.h"
#include "platform/ui/render/view_renderer.h"
#include "tests/platform/ui/map/map_fixture.h"

namespace {

using platform::map::TrafficState;

// Congested forward on the main road, smooth back; slow on the one-way lane.
class FixedTraffic : public platform::map::TrafficSource {
public:
    // The segment index is ignored, so a road has one state per direction along its whole length.
    // Road 3 answers Blocked for its back direction, a colour that no other road gives: a stroke
    // in it can only mean that the one-way lane was asked backwards.
    TrafficState stateOf(long long roadId, std::size_t, bool forward) const override {
        if (roadId == 1) return forward ? TrafficState::Congested : TrafficState::Smooth;
        if (roadId == 3) return forward ? TrafficState::Slow : TrafficState::Blocked;
        return TrafficState::None;
    }
    void regionInSight(const platform::Coordinate& southWest, const platform::Coordinate& northEast) override {
        asked.emplace_back(southWest, northEast);
    }
    // One entry per call, oldest first; back() is the region of the latest drawing.
    std::vector<std::pair<platform::Coordinate, platform::Coordinate>> asked;
};

class MapPictureTest : public MapViewFixture {
protected:
    // Reads the picture where the map itself places the coordinate, `dy` points further down
    // (negative is up). The coordinate must project to a point inside the bitmap, since neither is
    // checked here.
    ui::Color pixelAt(const platform::Bitmap& bitmap, const platform::Coordinate& where, ui::Float dy = 0) {
        const ui::Point p = *map->pointForCoordinate(where);
        const auto* px = bitmap.pixel(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y + dy)));
        return ui::Color::rgb(px[0], px[1], px[2]);
    }
    // Channels run from 0 to 1, so 0.06 is about 15 steps of 255. Blending at edges may shift a
    // colour that far, while the lake and the park, 34 steps apart in red, stay distinct.
    static bool near(const ui::Color& a, const ui::Color& b) {
        return std::fabs(a.r - b.r) < 0.06 && std::fabs(a.g - b.g) < 0.06 && std::fabs(a.b - b.b) < 0.06;
    }
    platform::Bitmap picture() {
        // Scale 1 makes one point one pixel; pixelAt uses points as pixel indexes and would read
        // the wrong place at any other scale.
        ui::Painter painter(map->bounds().size, 1);
        painter.paint(ui::ViewRenderer::renderView(*map));
        return *painter.bitmap();
    }
};

TEST_F(MapPictureTest, EachLayerShowsWhereItBelongs) {
    platform::LocationDevice::setAuthorization(platform::LocationAuthorization::AuthorizedWhenInUse);
    // Two steps out from the fixture's 16: the samples below span 0.024 degrees of longitude, from
    // the lake at 120.1410 to the ground at 120.1650, and each must land inside the picture.
    map->setZoomLevel(14);
    map->setShowsUserLocation(true);
    platform::LocationDevice::setCoordinate({30.2790, 120.1600});
    auto route = platform::map::Polyline::withCoordinates(
        std::vector<platform::Coordinate>{{30.2660, 120.1420}, {30.2660, 120.1500}});
    map->state()->addOverlay(route);
    // With null for an answer the map draws its own pin, and the red head looked for below is that
    // one, not the delegate's green square.
    delegate->makeStations = false;
    map->state()->addAnnotation(pin("站", {30.2680, 120.1450}));
    runUntilIdle();
    const platform::Bitmap bitmap = picture();

    // The route's colour is the stroke the recording delegate sets on its renderer. The pin is
    // sampled 20 points above its coordinate, because its tip, not its head, marks the place.
    struct Case {
        const char* what;
        platform::Coordinate where;
        ui::Float dy;
        ui::Color colour;
    } cases[] = {
        {"the lake", {30.2835, 120.1410}, 0, ui::Color::rgb(166, 206, 227)},
        {"the park", {30.2685, 120.1610}, 0, ui::Color::rgb(200, 228, 178)},
        {"the main road", {30.2750, 120.1450}, 0, ui::Color::rgb(250, 200, 140)},
        {"the ground", {30.2820, 120.1650}, 0, ui::Color::rgb(242, 239, 233)},
        {"the route", {30.2660, 120.1460}, 0, ui::Color::rgb(230, 0, 230)},
        {"the user's dot", {30.2790, 120.1600}, 0, ui::Color::rgb(40, 120, 230)},
        {"the pin's head", {30.2680, 120.1450}, -20, ui::Color::rgb(220, 60, 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ui::Color got = pixelAt(bitmap, c.where, c.dy);
        EXPECT_TRUE(near(got, c.colour)) << got.r * 255 << "," << got.g * 255 << "," << got.b * 255;
    }
}

TEST_F(MapPictureTest, RoadsAndLabelsFollowTheZoom) {
    map->setZoomLevel(16);
    // Draws into a canvas that keeps its operations, so the labels are read as text and not
    // searched for in pixels.
    auto labels = [&] {
        ui::Canvas canvas;
        map->draw(canvas, map->bounds());
        std::vector<std::string> texts;
        for (const auto& op : canvas.opsOf<ui::DrawTextOp>()) texts.push_back(op.text.string());
        return texts;
    };
    auto has = [](const std::vector<std::string>& texts, const std::string& t) {
        return std::find(texts.begin(), texts.end(), t) != texts.end();
    };
    auto close = labels();
    EXPECT_TRUE(has(close, "文三路"));
    EXPECT_TRUE(has(close, "翠柏路"));
    map->setZoomLevel(12);
    auto far = labels();
    EXPECT_FALSE(has(far, "文三路")) << "road names wait for a closer look";
    EXPECT_TRUE(has(far, "西湖"));
    EXPECT_LT(ui::BaseMap::roadWidth(platform::map::RoadClass::Primary, 12),
              ui::BaseMap::roadWidth(platform::map::RoadClass::Primary, 16));
    EXPECT_GT(ui::BaseMap::roadWidth(platform::map::RoadClass::Primary, 16),
              ui::BaseMap::roadWidth(platform::map::RoadClass::Residential, 16));
    EXPECT_FALSE(ui::BaseMap::showsRoad(platform::map::RoadClass::Footway, 14));
    EXPECT_TRUE(ui::BaseMap::showsRoad(platform::map::RoadClass::Footway, 16));

    // The map still stands at zoom 12, where the street's name was not drawn, yet visibleNames
    // lists it: the names in sight do not depend on the labels shown.
    const auto names = map->visibleNames();
    EXPECT_NE(std::find(names.water.begin(), names.water.end(), "西湖"), names.water.end());
    EXPECT_NE(std::find(names.streets.begin(), names.streets.end(), "文三路"), names.streets.end());
}

TEST_F(MapPictureTest, TrafficColoursEachDirectionOnItsSide) {
    auto traffic = std::make_shared<FixedTraffic>();
    map->setTrafficSource(traffic);
    map->setZoomLevel(16);
    map->setCenterCoordinate({30.2725, 120.1480});
    // Each call draws the map afresh, which is also what makes the map consult its traffic source.
    // Colours are compared exactly, as these are recorded operations and not blended pixels.
    auto strokesIn = [&](const ui::Color& colour) {
        ui::Canvas canvas;
        map->draw(canvas, map->bounds());
        std::vector<ui::StrokePathOp> out;
        for (const auto& op : canvas.opsOf<ui::StrokePathOp>())
            if (op.color == colour) out.push_back(op);
        return out;
    };
    const ui::Color congested = ui::BaseMap::trafficColor(TrafficState::Congested);
    // This draws once with the source set and the layer off, so the empty `asked` on the next line
    // shows that drawing alone does not consult the source.
    EXPECT_TRUE(strokesIn(congested).empty()) << "no traffic until the layer is switched on";
    EXPECT_TRUE(traffic->asked.empty());
    map->state()->setShowTraffic(true);
    const auto forward = strokesIn(congested);
    // The source hears the region in sight, the map's centre inside it.
    ASSERT_FALSE(traffic->asked.empty());
    const auto [southWest, northEast] = traffic->asked.back();
    EXPECT_LT(southWest.latitude, 30.2725);
    EXPECT_GT(northEast.latitude, 30.2725);
    EXPECT_LT(southWest.longitude, 120.1480);
    EXPECT_GT(northEast.longitude, 120.1480);
    const auto back = strokesIn(ui::BaseMap::trafficColor(TrafficState::Smooth));
    ASSERT_FALSE(forward.empty());
    // Both directions of the main road are cut into the same number of strokes, so the first of
    // each can be compared.
    ASSERT_EQ(forward.size(), back.size());
    // The main road runs east: forward keeps to the south side (down), back to the north.
    const ui::Float roadY = map->pointForCoordinate({30.2750, 120.1480})->y;
    // y grows downwards, so a larger midY lies further south.
    EXPECT_GT(forward[0].path.bounds().midY(), roadY);
    EXPECT_LT(back[0].path.bounds().midY(), roadY);
    // The one-way lane has one lane of colour, in its middle; its back state is never asked.
    const auto lane = strokesIn(ui::BaseMap::trafficColor(TrafficState::Slow));
    ASSERT_EQ(lane.size(), 1u);
    // A tolerance this small leaves no room for a sideways shift like the one the two-way road
    // gets.
    EXPECT_NEAR(lane[0].path.bounds().midY(), map->pointForCoordinate({30.2700, 120.1480})->y, 1e-6);
    EXPECT_TRUE(strokesIn(ui::BaseMap::trafficColor(TrafficState::Blocked)).empty());
}

}  // namespace
