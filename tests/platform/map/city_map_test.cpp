// Reading the city's map data: what is well formed is kept, each element
// that is not is left out alone.
#include <algorithm>

#include <gtest/gtest.h>

#include "platform/map/city_map.h"
#include "tests/platform/map/city_fixture.h"

using namespace platform;
using namespace platform::map;

namespace {

const CityRoad* roadNamed(const CityMap& map, const std::string& name) {
    auto it = std::find_if(map.roads.begin(), map.roads.end(), [&](const CityRoad& r) { return r.name == name; });
    return it == map.roads.end() ? nullptr : &*it;
}

TEST(CityMap, ReadsTheCityAndLeavesOutWhatIsNotWellFormed) {
    std::string error;
    auto map = CityMap::read(kCityFixture, &error);
    ASSERT_TRUE(map) << error;
    EXPECT_EQ(map->name, "维萨市");
    EXPECT_EQ(map->code, "0571");
    ASSERT_TRUE(map->center);
    EXPECT_DOUBLE_EQ(map->center->latitude, 30.276);

    // Node 12 lies off the globe and node "13" has no numeric id.
    EXPECT_FALSE(map->nodeIndex(12));
    EXPECT_FALSE(map->nodeIndex(13));
    ASSERT_TRUE(map->nodeIndex(3));
    EXPECT_TRUE(map->nodes[*map->nodeIndex(3)].signal);
    EXPECT_FALSE(map->nodes[*map->nodeIndex(2)].signal);

    // The road through node 12 keeps one node and goes; the unknown class goes.
    EXPECT_FALSE(roadNamed(*map, "断路"));
    EXPECT_FALSE(roadNamed(*map, "怪路"));
    const CityRoad* main = roadNamed(*map, "文三路");
    ASSERT_TRUE(main);
    EXPECT_EQ(main->roadClass, RoadClass::Primary);
    ASSERT_EQ(main->nodes.size(), 5u);
    EXPECT_EQ(map->nodes[main->nodes[2]].id, 3);
    EXPECT_TRUE(main->bounds.contains(map->nodes[main->nodes[4]].point));
    ASSERT_TRUE(roadNamed(*map, "一号弄"));
    EXPECT_TRUE(roadNamed(*map, "一号弄")->oneway);
    EXPECT_EQ(roadNamed(*map, "湖边步道")->roadClass, RoadClass::Footway);

    ASSERT_EQ(map->water.size(), 1u) << "a lake of two points is no outline";
    EXPECT_EQ(map->water[0].kind, "lake");
    EXPECT_EQ(map->water[0].points.size(), 4u);
    ASSERT_EQ(map->parks.size(), 1u);
    ASSERT_EQ(map->districts.size(), 1u);
    EXPECT_EQ(map->districts[0].kind, "330106");

    ASSERT_EQ(map->places.size(), 1u) << "a place without a position is left out";
    EXPECT_EQ(map->places[0].address, "文三路 1 号");
    ASSERT_EQ(map->busLines.size(), 1u);
    ASSERT_EQ(map->busLines[0].stops.size(), 2u);
    EXPECT_EQ(map->busLines[0].stops[0].name, "阳光花园");
    EXPECT_EQ(map->busLines[0].stops[1].placeId, "");
}

TEST(CityMap, TextThatIsNoMapObjectIsRefused) {
    for (const char* bad : {"", "[1, 2]", "{\"nodes\": ", "not json", "null"}) {
        SCOPED_TRACE(bad);
        std::string error;
        EXPECT_FALSE(CityMap::read(bad, &error));
        EXPECT_FALSE(error.empty());
    }
    // Members of the wrong shape read as nothing.
    auto odd = CityMap::read(R"({"city": 5, "nodes": {"id": 1}, "roads": "文三路", "water": [7, null]})");
    ASSERT_TRUE(odd);
    EXPECT_TRUE(odd->nodes.empty());
    EXPECT_TRUE(odd->roads.empty());
    EXPECT_TRUE(odd->water.empty());
    EXPECT_FALSE(odd->center);
}

}  // namespace
