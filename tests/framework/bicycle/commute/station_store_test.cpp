// The commute's start and end stations, thresholds and switches in the
// user-defaults store.
#include <string>

#include "framework/bicycle/zk_bike_dowork_local_object.h"
#include "platform/store/user_defaults.h"
#include "tests/support/sandbox_home.h"

namespace {

using platform::UserDefaults;
using platform::Value;

// The borrow count is 0 on purpose: a reader that took 0 for a missing figure would lose this
// station.
std::shared_ptr<ZKBikeDoworkAttrObject> station(const char* code, float lat = 30.2741f) {
    auto s = std::make_shared<ZKBikeDoworkAttrObject>();
    s->code = code;
    s->name = "武林广场";
    s->address = "体育场路";
    s->lat = lat;
    s->lon = 120.1551f;
    s->borrowCount = 0;
    s->returnCount = 12;
    s->updateTime = "2026-12-17 08:00:00";
    return s;
}

// GoogleTest builds a new fixture for each test, and with it a new SandboxHome. The test of unset
// values relies on finding nothing stored by the others.
class BikeCommuteStore : public ::testing::Test {
protected:
    SandboxHome home;
};

TEST_F(BikeCommuteStore, AStationReadsBackAsStoredWithSixDecimals) {
    ZKBikeDoworkLocalObject::setBikeDoworkStartPoint(station("7", 45.3f));
    const auto stored = UserDefaults::standard().object(ZKBikeDoworkLocalObject::kStartPointKey);
    // 45.3 has no exact float; the nearest one is 45.29999924, which gives this text at six
    // decimals.
    EXPECT_EQ(stored["lat"].text(), "45.299999");
    EXPECT_EQ(stored["borrow"].text(), "0");
    const auto back = ZKBikeDoworkLocalObject::getBikeDoworkStartPoint();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->code, "7");
    // An exact comparison holds because floats near 45 lie about 0.0000038 apart, so six decimals
    // are enough to find the same float again.
    EXPECT_EQ(back->lat, 45.3f);
    EXPECT_EQ(back->borrowCount, 0) << "0 is a count, not missing";
    EXPECT_EQ(back->returnCount, 12);
    EXPECT_EQ(back->updateTime, "2026-12-17 08:00:00");
    EXPECT_FALSE(ZKBikeDoworkLocalObject::getBikeDoworkEndPoint()) << "the two keys are apart";
}

TEST_F(BikeCommuteStore, NoneRemovesAndAStationWithoutCodeKeepsTheOld) {
    ZKBikeDoworkLocalObject::setBikeDoworkEndPoint(station("7"));
    // A code that is empty or reads "(null)" makes the station unusable. The write is dropped and
    // station 7 stays, unlike the null pointer below, which removes it.
    ZKBikeDoworkLocalObject::setBikeDoworkEndPoint(station(""));
    ZKBikeDoworkLocalObject::setBikeDoworkEndPoint(station("(null)"));
    ASSERT_TRUE(ZKBikeDoworkLocalObject::getBikeDoworkEndPoint());
    EXPECT_EQ(ZKBikeDoworkLocalObject::getBikeDoworkEndPoint()->code, "7");
    ZKBikeDoworkLocalObject::setBikeDoworkEndPoint(nullptr);
    EXPECT_FALSE(ZKBikeDoworkLocalObject::getBikeDoworkEndPoint());
    // The key itself is gone, not left behind with a null or empty value.
    EXPECT_TRUE(UserDefaults::standard().object(ZKBikeDoworkLocalObject::kEndPointKey).isAbsent());
    // No key: nothing written, nothing read.
    ZKBikeDoworkLocalObject::storeBikeDoworkPointAttr(station("8"), std::nullopt);
    EXPECT_FALSE(ZKBikeDoworkLocalObject::getBikeDoworkPointAttr(std::nullopt));
}

TEST_F(BikeCommuteStore, EmptyTextsStoreEmptyAndAMissingFigureReadsNoStation) {
    // Only the code and the name are set. The figures keep their defaults, which are stored and so
    // count as present when the station is read back.
    auto bare = std::make_shared<ZKBikeDoworkAttrObject>();
    bare->code = "9";
    bare->name = "(null)";
    ZKBikeDoworkLocalObject::setBikeDoworkStartPoint(bare);
    const auto back = ZKBikeDoworkLocalObject::getBikeDoworkStartPoint();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, "");
    EXPECT_EQ(back->address, "");
    EXPECT_EQ(back->updateTime, "");
    // Five required entries are each damaged in three ways, removed, emptied and set to null,
    // which makes fifteen rounds. Any one of them must void the whole station.
    for (const char* entry : {"code", "lat", "lon", "borrow", "return"}) {
        for (const Value& damaged : {Value(), Value(""), Value::null()}) {
            // Stores a whole station again in every round, so that just one entry is bad at a
            // time.
            ZKBikeDoworkLocalObject::setBikeDoworkStartPoint(station("7"));
            auto stored = UserDefaults::standard().object(ZKBikeDoworkLocalObject::kStartPointKey);
            // The absent value stands for taking the entry out; the other two are written in its
            // place.
            if (damaged.isAbsent()) stored.remove(entry);
            else stored.set(entry, damaged);
            UserDefaults::standard().setObject(ZKBikeDoworkLocalObject::kStartPointKey, stored);
            EXPECT_FALSE(ZKBikeDoworkLocalObject::getBikeDoworkStartPoint()) << entry;
        }
    }
    // A plain text under the key, where an object belongs, also reads as no station.
    UserDefaults::standard().setString(ZKBikeDoworkLocalObject::kStartPointKey, "not a station");
    EXPECT_FALSE(ZKBikeDoworkLocalObject::getBikeDoworkStartPoint());
}

TEST_F(BikeCommuteStore, UnsetCountsReadZeroAndSwitchesOff) {
    EXPECT_EQ(ZKBikeDoworkLocalObject::getBikeBorrowCountMin(), 0);
    EXPECT_EQ(ZKBikeDoworkLocalObject::getBikeBorrowCountMax(), 0);
    EXPECT_EQ(ZKBikeDoworkLocalObject::getBikeReturnCountMin(), 0);
    EXPECT_EQ(ZKBikeDoworkLocalObject::getBikeReturnCountMax(), 0);
    EXPECT_FALSE(ZKBikeDoworkLocalObject::getBorrowCountRemind());
    EXPECT_FALSE(ZKBikeDoworkLocalObject::getReturnCountRemind());
}

}  // namespace
