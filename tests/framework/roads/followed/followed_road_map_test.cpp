// A followed road on the map against the sandbox's map service: one or two
// directions, the markers and the route of the shown one in traffic
// textures, the direction buttons, and a record that fills nothing.
#include <cstdio>
#include <string>

#include "framework/core/city/zk_old_country_local_object.h"
#include "framework/core/maps/zk_map_view_object.h"
#include "framework/core/users/zk_old_user_info_object.h"
#include "framework/roads/followed/screens/zk_old_attention_road_view_controller.h"
#include "framework/roads/followed/zk_old_road_for_local_object.h"
#include "platform/ui/map/overlay_renderer.h"
#include "tests/framework/roads/followed/road_screens_support.h"
#include "tests/framework/roads/navigation/roads_fixture.h"

namespace {

using namespace roadtest;

// Checks how the followed-road screen joins two sources. The fixture keeps road R1 with the end
// points of both ways in the local list, and each test hands the screen a state record with levels
// and speeds. The record's code finds the kept road, which supplies direction texts, markers and
// the route's ends; the record supplies name, picture and speed. One screen is pushed and popped
// repeatedly, so what an earlier record left behind would show. Coordinates are kept as text with
// six decimals, which this helper writes.
std::string degrees(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

// Just direction "1" gets an end name, the one that appears on the label as "至翠苑路"; the other way
// has an empty name.
Value wayBetween(const std::string& dircode, platform::Coordinate from, platform::Coordinate to) {
    Value way = direction(dircode, dircode == "1" ? "翠苑路" : "");
    way.set("startlat", degrees(from.latitude));
    way.set("startlon", degrees(from.longitude));
    way.set("endlat", degrees(to.latitude));
    way.set("endlon", degrees(to.longitude));
    return way;
}

class RoadsFollowedMap : public RoadsTest {
protected:
    void SetUp() override {
        RoadsTest::SetUp();
        ZKOldUserInfoObject::setUserName(std::string("13800000001"));
        ZKOldUserInfoObject::setUserLoginStates(true);
        ZKOldCountryLocalObject::setLastLocCityCode(std::string("0571"));
        ZKOldCountryLocalObject::setGPSLocCityCode(std::string("0571"));
        Value dirs = Value::array();
        dirs.push(wayBetween("1", kFrom, kTo));
        // The same two points swapped, so the second direction is the way back and needs a route
        // of its own.
        dirs.push(wayBetween("2", kTo, kFrom));
        Value followed = Value::array();
        followed.push(followedRoad("R1", "文一路", "", "1", dirs));
        // Stored under the same city code as the two set above, and before a screen is shown,
        // since the screen looks the road up there.
        ZKOldRoadForLocalObject::setUserCollectRoadListByCitycode("0571", followed);
        screen = std::make_shared<ZKOldAttentionRoadViewController>();
    }
    void TearDown() override {
        // Released before the base takes down the environment that the screen uses.
        screen.reset();
        RoadsTest::TearDown();
    }
    // The record has to be set before the push, because the screen fills itself from it when
    // shown. Advancing by the transition time lets that finish.
    void showRecord(const Value& record) {
        screen->setRoadStateDict(record);
        navigation->pushViewController(screen, false);
        advance(ui::ViewController::kTransitionDuration);
    }
    // The first level is a parameter because it picks the picture: "1.46" gives yellow and "2"
    // gives red. The second direction has "N/A", which gives the unknown picture.
    static Value twoDirections(const std::string& firstLevel = "1.46") {
        Value dirs = Value::array();
        dirs.push(directionState("1", firstLevel, "28"));
        dirs.push(directionState("2", "N/A", "0"));
        Value record = roadStates("R1", dirs);
        record.set("name", "文一路");
        return record;
    }
    // Counts on the shared map and not in the screen's own lists, so an overlay that the screen
    // forgot without removing it is noticed.
    std::size_t overlaysShown() const { return ZKMapViewObject::shared().zkMapView()->state()->overlays().size(); }

    std::shared_ptr<ZKOldAttentionRoadViewController> screen;
};

TEST_F(RoadsFollowedMap, TheFirstDirectionsRouteInTexturesThenTheSecond) {
    showRecord(twoDirections());
    EXPECT_EQ(screen->dirNumber(), 1);
    EXPECT_EQ(screen->label_name()->text(), "文一路");
    EXPECT_EQ(screen->label_speed(0)->text(), "28公里/小时");
    EXPECT_EQ(screen->label_dir(0)->text(), "至翠苑路");
    EXPECT_EQ(screen->imageView_dir(0)->accessibilityLabel(), std::optional<std::string>("RoadStates_yellow"));
    EXPECT_EQ(screen->imageView_dir(1)->accessibilityLabel(), std::optional<std::string>("RoadStates_unknown"));
    EXPECT_EQ(screen->btn_secondDir()->alpha(), 1);
    ASSERT_EQ(screen->annotations(0).size(), 2u);
    EXPECT_EQ(screen->annotations(0)[0]->title, "起点");
    // The route comes from the map service and arrives later than labels and markers, hence the
    // wait.
    ASSERT_TRUE(waitFor([&] { return !screen->overlays(0).empty(); }));
    EXPECT_EQ(overlaysShown(), screen->overlays(0).size());
    auto& map = *ZKMapViewObject::shared().zkMapView();
    auto renderer = std::dynamic_pointer_cast<ui::PolylineRenderer>(
        screen->mapViewRendererForOverlay(map, screen->overlays(0).front()));
    ASSERT_TRUE(renderer);
    // A stroke image means that the line is drawn with a texture and not in a plain colour.
    EXPECT_TRUE(renderer->strokeImage());

    // The second direction: its own route, the first one's gone.
    screen->secondDirBtnAction();
    EXPECT_EQ(screen->dirNumber(), 2);
    ASSERT_TRUE(waitFor([&] { return !screen->overlays(1).empty(); }));
    // Emptied when the second direction was chosen; otherwise both routes would lie over each
    // other on the map.
    EXPECT_TRUE(screen->overlays(0).empty());
    // Tapping it again only clears its flag; the map keeps what it shows.
    const std::size_t shown = overlaysShown();
    screen->secondDirBtnAction();
    EXPECT_FALSE(screen->btn_secondDir()->isSelected());
    EXPECT_EQ(overlaysShown(), shown);
}

TEST_F(RoadsFollowedMap, WhatARecordDoesNotFillIsCleared) {
    showRecord(twoDirections());
    navigation->popViewController(false);
    advance(ui::ViewController::kTransitionDuration);
    // Leaving the screen resets the shown direction, so the next record starts from a clean state.
    EXPECT_EQ(screen->dirNumber(), 0);

    // One direction: the second button hides.
    Value one = twoDirections();
    Value dirs = Value::array();
    dirs.push(directionState("1", "4"));
    one.set("dirlist", dirs);
    showRecord(one);
    EXPECT_EQ(screen->btn_secondDir()->alpha(), 0);
    EXPECT_EQ(screen->label_speed(1)->text(), "");
    navigation->popViewController(false);
    advance(ui::ViewController::kTransitionDuration);

    // A road that is not kept: name, picture and speed, no direction text, no markers.
    Value unknown = twoDirections("2");
    // R9 is not in the kept list, so the lookup by code finds nothing and whatever needs the
    // road's ends stays empty.
    unknown.set("code", "R9");
    unknown.set("name", "余杭塘路");
    showRecord(unknown);
    EXPECT_EQ(screen->label_name()->text(), "余杭塘路");
    EXPECT_EQ(screen->label_dir(0)->text(), "");
    EXPECT_EQ(screen->imageView_dir(0)->accessibilityLabel(), std::optional<std::string>("RoadStates_red"));
    EXPECT_TRUE(screen->annotations(0).empty());
    EXPECT_EQ(screen->label_speed(1)->text(), "");
    navigation->popViewController(false);
    advance(ui::ViewController::kTransitionDuration);

    // No directions: nothing of the last road stays.
    Value none = twoDirections();
    none.set("dirlist", Value::array());
    showRecord(none);
    // The record does carry the name "文一路"; without directions even that is not shown.
    EXPECT_EQ(screen->label_name()->text(), "");
    EXPECT_EQ(screen->label_speed(0)->text(), "");
    EXPECT_FALSE(screen->imageView_dir(0)->accessibilityLabel());
}

}  // namespace
