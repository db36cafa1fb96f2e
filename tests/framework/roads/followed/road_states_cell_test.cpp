// The followed-road row: display name, two directions at most, level
// pictures by their one-decimal thresholds (grey for a level that is no
// number), the road each direction leads to and the video mark.
#include <string>
#include <vector>

#include "framework/core/city/zk_old_country_local_object.h"
#include "framework/core/shared/zk_inf_shared_object.h"
#include "framework/core/users/zk_old_user_info_object.h"
#include "framework/roads/followed/zk_old_movie_local_object.h"
#include "framework/roads/followed/zk_old_road_for_local_object.h"
#include "framework/roads/followed/zk_old_road_states_cell_view.h"
#include "tests/framework/core/framework_fixture.h"
#include "tests/framework/roads/followed/road_screens_support.h"

namespace {

using namespace roadtest;

// Logs a user in, sets the city and stores two followed roads before each test. row() then turns a
// state record into a built view and flattens that view into the texts and pictures the tests
// compare.
class RoadsStateCell : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        ZKOldUserInfoObject::setUserName(std::string("13800000001"));
        ZKOldUserInfoObject::setUserLoginStates(true);
        // The row is never handed a city, so this code has to match the "0571" under which the
        // road lists are stored.
        ZKOldCountryLocalObject::setGPSLocCityCode(std::string("0571"));
        Value dirs = Value::array();
        dirs.push(direction("1", "人民路"));
        // Direction 2 leads to a road without a name, which is why the last text of a full row is
        // an empty string.
        dirs.push(direction("2", ""));
        Value followed = Value::array();
        followed.push(followedRoad("R1", "文一路", "上班路", "1", dirs));
        // R2 carries the flag "0" where R1 has "1", so its alias 回家路 stays hidden and 文三路 is
        // shown.
        followed.push(followedRoad("R2", "文三路", "回家路", "0", dirs));
        ZKOldRoadForLocalObject::setUserCollectRoadListByCitycode("0571", followed);
    }

    struct Row {
        std::shared_ptr<ZKOldRoadStatesCellView> view;
        std::vector<std::string> texts;
        std::vector<std::string> pictures;
    };
    // When no view is built both lists stay empty, so a test has to check view before it indexes
    // into texts or pictures.
    static Row row(const Value& states) {
        ZKOldRoadStatesForServer info;
        ZKInfSharedObject::dictionaryToEntity(states, &info);
        Row row{ZKOldRoadStatesCellView::initCustomRoadStatesCell(ui::Rect(0, 0, 320, 106), info), {}, {}};
        if (row.view) collect(*row.view, row.texts, row.pictures);
        return row;
    }
};

TEST_F(RoadsStateCell, LevelsPickTheirPictureByOneDecimal) {
    // The level is rounded to one decimal before it is compared: 1.44 becomes 1.4 and stays green,
    // 1.46 becomes 1.5 and turns yellow, 1.96 becomes 2.0 and turns red, 3.96 becomes 4.0 and
    // turns violet. "0" counts as a number and is green, while empty text is grey.
    const struct {
        const char* level;
        const char* picture;
    } cases[] = {{"1.44", "RoadStates_green"}, {"1.46", "RoadStates_yellow"}, {"1.96", "RoadStates_red"},
                 {"3.96", "RoadStates_violet"}, {"4", "RoadStates_violet"},   {"0", "RoadStates_green"},
                 {"N/A", "RoadStates_unknown"}, {"abc", "RoadStates_unknown"}, {"", "RoadStates_unknown"}};
    for (const auto& c : cases) {
        Value dirs = Value::array();
        dirs.push(directionState("1", c.level));
        const Row shown = row(roadStates("R1", dirs));
        ASSERT_TRUE(shown.view) << c.level;
        ASSERT_FALSE(shown.pictures.empty());
        EXPECT_EQ(shown.pictures[0], c.picture) << c.level;
    }
}

TEST_F(RoadsStateCell, NamesDirectionsAndNextRoads) {
    Value dirs = Value::array();
    dirs.push(directionState("1", "1.2", "42"));
    dirs.push(directionState("2", "2.5", "18"));
    // A third direction is over the limit: neither its speed of 5 nor a violet picture for 4.5 may
    // turn up in the lists below.
    dirs.push(directionState("3", "4.5", "5"));
    const Row work = row(roadStates("R1", dirs));
    ASSERT_TRUE(work.view);
    // The name comes first, then speed and destination for one direction after the other. A
    // destination without a name loses its 至 prefix as well.
    EXPECT_EQ(work.texts, (std::vector<std::string>{"上班路", "42公里/小时", "至人民路", "18公里/小时", ""}));
    EXPECT_EQ(work.pictures,
              (std::vector<std::string>{"RoadStates_green", "RoadStates_red", "RoadStates_map"}));
    // An alias without "islike" "1" is not shown.
    EXPECT_EQ(row(roadStates("R2", dirs)).texts[0], "文三路");
    // A road in neither list, or without states, gives no row.
    EXPECT_FALSE(row(roadStates("R9", dirs)).view);
    EXPECT_FALSE(row(roadStates("R1", Value::array())).view);
    // Logged out, the similar roads are the list.
    ZKOldUserInfoObject::setUserLoginStates(false);
    EXPECT_FALSE(row(roadStates("R1", dirs)).view);
    // R1 is stored unchanged as a similar road, so the row appears because of where the list sits,
    // not because of what it holds.
    ZKOldRoadForLocalObject::setLikeRoadListByCitycode("0571", ZKOldRoadForLocalObject::getUserCollectRoadListByCitycode("0571"));
    EXPECT_TRUE(row(roadStates("R1", dirs)).view);
}

TEST_F(RoadsStateCell, TheVideoMarkComesFromTheRecordOrTheCachedList) {
    Value dirs = Value::array();
    dirs.push(directionState("1", "1"));
    // Builds a new row at each call, so it sees whichever lists are stored at that moment.
    const auto pictures = [&] { return row(roadStates("R2", dirs)).pictures; };
    EXPECT_EQ(pictures(), (std::vector<std::string>{"RoadStates_green", "RoadStates_map"}));
    Value videos = Value::array();
    videos.push(Value::object({{"name", "v"}, {"url", "u"}, {"lat", "30.2"}, {"lon", "120.1"}}));
    ZKOldMovieLocalObject::setMovieListByRoadID("R2", videos);
    EXPECT_EQ(pictures(), (std::vector<std::string>{"RoadStates_green", "RoadStates_map", "RoadStates_movie"}));
    // With the cached list cleared, the mark in the last check can come only from the movielist
    // inside the road's own record.
    ZKOldMovieLocalObject::setMovieListByRoadID("R2", std::nullopt);
    Value listed = ZKOldRoadForLocalObject::getUserCollectRoadListByCitycode("0571").value();
    Value withVideo = Value::array();
    for (auto road : listed.items()) {
        if (road["code"].text() == "R2") road.set("movielist", videos);
        withVideo.push(road);
    }
    // The list is stored again as a whole, since the video was added to the loop's own copy of the
    // road.
    ZKOldRoadForLocalObject::setUserCollectRoadListByCitycode("0571", withVideo);
    EXPECT_EQ(pictures().back(), "RoadStates_movie");
}

TEST_F(RoadsStateCell, TheSpareLayoutNamesItsDirectionSides) {
    EXPECT_EQ(ZKOldRoadStatesCellView::getDirctionNameByDirCode(0, 1) + ZKOldRoadStatesCellView::getDirctionNameByDirCode(0, 2),
              "东西");
    // The second argument picks the side: code 0 gives 东 for 1 and 西 for 2, code 3 gives 南 and
    // then 北.
    EXPECT_EQ(ZKOldRoadStatesCellView::getDirctionNameByDirCode(3, 1) + ZKOldRoadStatesCellView::getDirctionNameByDirCode(3, 2),
              "南北");
    ZKOldRoadStatesForView info;
    info.code = "R1";
    // In the ordinary row 1.46 would give the yellow picture; this layout shows its direction icon
    // and no level picture. The name is not set here either, so 上班路 has to come from the stored
    // list by way of the code.
    info.trafficindex = "1.46";
    auto view = ZKOldRoadStatesCellView::initCustomCellView(ui::Rect(0, 0, 320, 60), info);
    std::vector<std::string> texts, pictures;
    collect(*view, texts, pictures);
    EXPECT_EQ(texts[0], "上班路");
    EXPECT_EQ(pictures, (std::vector<std::string>{"FirstView_roadDirRowIcon"}));
}

}  // namespace
