// The framework's recent histories: the cap of 20, the rows' texts and the
// stored form of a building history.
#include <gtest/gtest.h>

#include "framework/core/history/collect_point_history.h"
#include "framework/core/history/recent_history.h"
#include "platform/store/user_defaults.h"
#include "tests/support/sandbox_home.h"

namespace {

using platform::UserDefaults;
using platform::Value;

// Writers, readers and the raw UserDefaults lookups below share this one key, and
// NoneEmptyAndLongLists expects it absent at its start, so no test may leave a list behind for the
// next.
constexpr const char* kKey = "zkParkHistoryList";

// Sets six fields and leaves the others at their defaults, so a test that needs a province or a
// distance sets it itself.
ZKOldCollectPointAttr building(const std::string& name, float lat = 30.28f, float lon = 120.13f) {
    ZKOldCollectPointAttr point;
    point.buildname = name;
    point.cityname = "杭州市";
    point.areaname = "西湖区";
    point.address = name + "路1号";
    point.lat = lat;
    point.lon = lon;
    return point;
}

std::vector<std::string> names(const std::vector<ZKOldCollectPointAttr>& points) {
    std::vector<std::string> result;
    for (const auto& p : points) result.push_back(p.buildname);
    return result;
}

// Both ends are included and the oldest comes first: numbered(1, 21) makes 21 points, b1 to b21,
// and numbered(9, 9) makes one.
std::vector<ZKOldCollectPointAttr> numbered(int first, int last) {
    std::vector<ZKOldCollectPointAttr> points;
    for (int i = first; i <= last; ++i) points.push_back(building("b" + std::to_string(i)));
    return points;
}

TEST(FrameworkRecentHistory, TheOldestGoesWhenTheTwentyFirstComes) {
    std::vector<int> history;
    for (int i = 1; i <= 20; ++i) zk::addRecent(history, i);
    ASSERT_EQ(history.size(), 20u);
    EXPECT_EQ(history.front(), 1);
    // The front is the oldest end: adding 21 to 1..20 drops the 1 and leaves 2..21.
    zk::addRecent(history, 21);
    ASSERT_EQ(history.size(), 20u);
    EXPECT_EQ(history.front(), 2);
    EXPECT_EQ(history.back(), 21);

    // A known entry is neither added again nor moved; a new one is.
    const auto same = [](int a, int b) { return a == b; };
    // 5 lies within 2..21, so the call returns false and the list keeps its size and order.
    EXPECT_FALSE(zk::addRecentUnlessKnown(history, 5, same));
    EXPECT_EQ(history.size(), 20u);
    EXPECT_EQ(history.back(), 21);
    // 1 was pushed out above and so counts as new: it goes to the back and 2 leaves, which makes 3
    // the front.
    EXPECT_TRUE(zk::addRecentUnlessKnown(history, 1, same));
    EXPECT_EQ(history.front(), 3);
    EXPECT_EQ(history.back(), 1);

    // 0..24 is five too long, so one trim takes 0..4 off the front.
    std::vector<int> longer(25);
    for (int i = 0; i < 25; ++i) longer[i] = i;
    zk::keepRecent(longer);
    ASSERT_EQ(longer.size(), 20u);
    EXPECT_EQ(longer.front(), 5);
}

TEST(FrameworkRecentHistory, NullLikeTextsShowEmpty) {
    struct Case {
        const char* text;
        const char* shown;
    };
    // The bracketed forms count as null, while a bare null is ordinary text and is shown.
    const Case cases[] = {{"(null)", ""}, {"<null>", ""}, {"", ""}, {"翠苑一区", "翠苑一区"}, {"null", "null"}};
    for (const auto& c : cases) EXPECT_EQ(zk::historyText(c.text), c.shown) << c.text;
    // Null-like parts vanish and the others follow each other without a separator.
    EXPECT_EQ(zk::historyJoined({"杭州市", "(null)", "文三路"}), "杭州市文三路");
    EXPECT_EQ(zk::historyJoined({"(null)", "<null>", ""}), "");
}

class FrameworkCollectPointHistory : public ::testing::Test {
protected:
    // GoogleTest builds the fixture anew for each test, so the sandbox home is in place before the
    // test body touches the defaults.
    SandboxHome home;
};

TEST_F(FrameworkCollectPointHistory, WritesFourteenTextsAndReadsThemBack) {
    // Neither value is exact as a float: 20.2f is about 20.20000076 and 120.1f about 120.09999847,
    // which six decimals turn into the texts checked below.
    auto point = building("翠苑一区", 20.2f, 120.1f);
    point.province = "浙江省";
    point.areaname = "(null)";  // as a point read from an entry without it
    point.distance = 7;
    zk::writeCollectPointHistory(kKey, std::vector{point});

    const auto stored = UserDefaults::standard().object(kKey);
    ASSERT_TRUE(stored.isArray());
    ASSERT_EQ(stored.items().size(), 1u);
    const auto& entry = stored[0];
    // The number of members does not depend on what was set: township was left alone and is still
    // written, as an empty text.
    EXPECT_EQ(entry.members().size(), 14u);
    EXPECT_EQ(entry["lat"].text(), "20.200001");
    EXPECT_EQ(entry["lon"].text(), "120.099998");
    EXPECT_EQ(entry["distance"].text(), "7");
    EXPECT_EQ(entry["areaname"].text(), "(null)");
    EXPECT_EQ(entry["buildname"].text(), "翠苑一区");
    EXPECT_EQ(entry["township"].text(), "");

    const auto read = zk::readCollectPointHistory(kKey);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 1u);
    const auto& back = read->front();
    // Six decimals are enough to find the same float again at this size, so exact equality holds.
    EXPECT_EQ(back.lat, 20.2f);
    EXPECT_EQ(back.lon, 120.1f);
    EXPECT_EQ(back.distance, 7);
    EXPECT_EQ(back.areaname, "(null)");
    EXPECT_EQ(back.province, "浙江省");
    EXPECT_EQ(back.address, "翠苑一区路1号");
}

TEST_F(FrameworkCollectPointHistory, NoneEmptyAndLongLists) {
    // Nothing stored: none; an empty list: an empty list.
    EXPECT_FALSE(zk::readCollectPointHistory(kKey));
    // Writing an empty list still stores an array, which is what lets a reader tell it from a key
    // never written.
    zk::writeCollectPointHistory(kKey, std::vector<ZKOldCollectPointAttr>{});
    ASSERT_TRUE(UserDefaults::standard().object(kKey).isArray());
    ASSERT_TRUE(zk::readCollectPointHistory(kKey));
    EXPECT_TRUE(zk::readCollectPointHistory(kKey)->empty());

    // None keeps what is stored; a new list replaces it whole.
    zk::writeCollectPointHistory(kKey, numbered(1, 3));
    zk::writeCollectPointHistory(kKey, std::nullopt);
    EXPECT_EQ(zk::readCollectPointHistory(kKey)->size(), 3u);
    zk::writeCollectPointHistory(kKey, numbered(9, 9));
    EXPECT_EQ(names(*zk::readCollectPointHistory(kKey)), std::vector<std::string>{"b9"});

    // The newest 20 are written, and read from a longer list stored earlier.
    zk::writeCollectPointHistory(kKey, numbered(1, 21));
    EXPECT_EQ(UserDefaults::standard().object(kKey).items().size(), 20u);
    EXPECT_EQ(zk::readCollectPointHistory(kKey)->front().buildname, "b2");
    // Storing 25 rows directly goes round the writer's cap, so the reader must apply its own: 25 -
    // 20 = 5 rows go, and b6 comes first.
    auto older = Value::array();
    for (const auto& p : numbered(1, 25)) older.push(zk::collectPointDictionary(p));
    UserDefaults::standard().setObject(kKey, older);
    const auto read = zk::readCollectPointHistory(kKey);
    ASSERT_EQ(read->size(), 20u);
    EXPECT_EQ(read->front().buildname, "b6");
    EXPECT_EQ(read->back().buildname, "b25");
}

TEST_F(FrameworkCollectPointHistory, MalformedEntries) {
    // An unreadable number gives 0, a number with trailing text gives its leading part, and a
    // missing address reads as "(null)" rather than as empty.
    auto odd = Value::object({{"buildname", "甲"}, {"lat", "abc"}, {"lon", "120.1x"}});  // no "distance"
    UserDefaults::standard().setObject(
        kKey, Value::array({Value("not a point"), odd, Value::array(), Value::null(), Value(7)}));
    // Of the five entries only the object is kept; the text, the empty array, the null and the
    // number are skipped without failing the whole list.
    const auto read = zk::readCollectPointHistory(kKey);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 1u);
    EXPECT_EQ(read->front().buildname, "甲");
    EXPECT_EQ(read->front().lat, 0.0f);
    EXPECT_FLOAT_EQ(read->front().lon, 120.1f);
    EXPECT_EQ(read->front().distance, 0);
    EXPECT_EQ(read->front().address, "(null)");

    // Something other than an array reads as no list.
    UserDefaults::standard().setObject(kKey, Value::object({{"a", "b"}}));
    EXPECT_FALSE(zk::readCollectPointHistory(kKey));
}

}  // namespace
