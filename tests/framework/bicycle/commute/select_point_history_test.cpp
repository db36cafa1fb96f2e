// The point selection screen's history store.
#include "framework/bicycle/commute/zk_select_point_local_object.h"
#include "platform/store/user_defaults.h"
#include "tests/support/sandbox_home.h"

namespace {

using platform::UserDefaults;
using platform::Value;

// Fills serialNumber and distance as well, though the store does not keep them, so that the tests
// can see them dropped. areaCode stays unset, to show what an empty text becomes in the store.
ZKSelectPointAttrObject chosen(int n) {
    ZKSelectPointAttrObject p;
    p.name = "翠苑" + std::to_string(n);
    p.address = "文三路";
    p.cityName = "杭州市";
    p.areaName = "西湖区";
    p.lat = 30.2890f;
    p.lon = 120.1320f;
    p.serialNumber = n;
    p.distance = 88;
    return p;
}

class BikeCommuteSelectHistory : public ::testing::Test {
protected:
    SandboxHome home;
};

TEST_F(BikeCommuteSelectHistory, StoresNineTextsAndKeepsTheTwentyNewest) {
    std::vector<ZKSelectPointAttrObject> points;
    for (int n = 1; n <= 23; ++n) points.push_back(chosen(n));
    // The list runs from oldest to newest, so cutting 23 points to 20 drops 1, 2 and 3 from the
    // front and leaves 翠苑4 at index 0.
    ZKSelectPointLocalObject::setHistorySelectPoint(points, 1);
    const auto stored = UserDefaults::standard().object("ZKSelectPointHistory_default");
    ASSERT_EQ(stored.items().size(), 20u);
    EXPECT_EQ(stored[0]["name"].text(), "翠苑4");
    // Coordinates are stored as text with six decimals, not as numbers.
    EXPECT_EQ(stored[0]["lat"].text(), "30.289000");
    EXPECT_EQ(stored[0]["areaCode"].text(), "");
    EXPECT_EQ(stored[0].members().size(), 9u);
    const auto back = ZKSelectPointLocalObject::getHistorySelectPointType(1);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 20u);
    EXPECT_EQ(back->back().name, "翠苑23");
    // Neither figure is among the nine stored texts, so the point reads back with -1 and 0 instead
    // of 23 and 88.
    EXPECT_EQ(back->back().serialNumber, -1);
    EXPECT_EQ(back->back().distance, 0);
    EXPECT_FALSE(ZKSelectPointLocalObject::getHistorySelectPointType(2)) << "the home list is its own";
    // No list at all leaves the stored one alone; it does not clear it.
    ZKSelectPointLocalObject::setHistorySelectPoint(std::nullopt, 1);
    EXPECT_EQ(ZKSelectPointLocalObject::getHistorySelectPointType(1)->size(), 20u);
}

TEST_F(BikeCommuteSelectHistory, AnEntryWithoutCoordinatesIsSkippedAloneAndTheNextWriteKeepsTheRest) {
    ZKSelectPointLocalObject::setHistorySelectPoint(std::vector{chosen(1), chosen(2), chosen(3)}, 1);
    auto stored = UserDefaults::standard().object("ZKSelectPointHistory_default");
    Value damaged = Value::array();
    for (size_t i = 0; i < stored.items().size(); ++i) {
        Value entry = stored[i];
        // The middle entry loses its latitude, so 翠苑3 must move up to index 1 in what is read.
        if (i == 1) entry.remove("lat");
        damaged.push(entry);
    }
    damaged.push(Value("not a place"));
    UserDefaults::standard().setObject("ZKSelectPointHistory_default", damaged);
    auto history = ZKSelectPointLocalObject::getHistorySelectPointType(1);
    ASSERT_TRUE(history);
    ASSERT_EQ(history->size(), 2u);
    EXPECT_EQ((*history)[1].name, "翠苑3");
    // Two readable entries and one new point make three: the damaged entries are gone from the
    // store after this write.
    history->push_back(chosen(4));
    ZKSelectPointLocalObject::setHistorySelectPoint(history, 1);
    EXPECT_EQ(ZKSelectPointLocalObject::getHistorySelectPointType(1)->size(), 3u);
    // A text where the list should be reads as no history, not as an empty one.
    UserDefaults::standard().setString("ZKSelectPointHistory_default", "x");
    EXPECT_FALSE(ZKSelectPointLocalObject::getHistorySelectPointType(1));
}

}  // namespace
