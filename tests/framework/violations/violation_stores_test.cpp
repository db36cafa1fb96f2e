// The cars, the day cache and the conditions on the device.
#include <gtest/gtest.h>

#include "framework/violations/zk_violation_stores.h"
#include "platform/store/user_defaults.h"
#include "tests/support/sandbox_home.h"

namespace {

// Builds a car from the fields the tests vary. Engine and cjh default to empty, so a call with
// three arguments gives a car without either number.
std::shared_ptr<ZKUserCarAttrObject> car(const char* province, const char* city, const char* plate,
                                         const char* engine = "", const char* cjh = "") {
    auto made = std::make_shared<ZKUserCarAttrObject>();
    made->province = province;
    made->cityword = city;
    made->plate = plate;
    made->engine = engine;
    made->cjh = cjh;
    return made;
}

class ViolationStores : public ::testing::Test {
protected:
    // googletest builds a new fixture for each test, so each body runs with its own SandboxHome,
    // constructed before it starts and destroyed after it ends.
    SandboxHome home;
};

TEST_F(ViolationStores, CarsRoundTripAndIncompleteOnesAreLeftOut) {
    // The second car has an empty plate and is the one dropped. The third has no engine number but
    // is kept, so an empty engine does not make a car incomplete. The two left keep their order.
    ZKUserCarLocalObject::setUserCarListByUserAccount(
        std::string("13800000001"), {car("浙", "A", "8K2M1", "653821"), car("浙", "B", ""), car("沪", "A", "D2046", "", "x")});
    const auto cars = ZKUserCarLocalObject::getUserCarListByUserAccount(std::string("13800000001"));
    // Must be an ASSERT: the lines below index the list, and a shorter one would be read out of
    // bounds.
    ASSERT_EQ(cars.size(), 2u);
    EXPECT_EQ(cars[0]->fullPlate(), "浙A8K2M1");
    EXPECT_EQ(cars[0]->engine, "653821");
    EXPECT_EQ(cars[1]->fullPlate(), "沪AD2046");
    EXPECT_EQ(cars[1]->cjh, "x");
    // Lists are kept per account: another account sees none of these cars, and neither does a call
    // without an account.
    EXPECT_TRUE(ZKUserCarLocalObject::getUserCarListByUserAccount(std::string("13800000002")).empty());
    EXPECT_TRUE(ZKUserCarLocalObject::getUserCarListByUserAccount(std::nullopt).empty());
    // A list stored as something else reads as no cars; bad entries are skipped.
    auto& defaults = platform::UserDefaults::standard();
    // Writes under the list's own key, the prefix plus the account, bypassing the setter to plant
    // a value of the wrong type.
    defaults.setString("zkUserCarListByUserAccount_13800000003", "浙A8K2M1");
    EXPECT_TRUE(ZKUserCarLocalObject::getUserCarListByUserAccount(std::string("13800000003")).empty());
    // Three bad entries, each for another reason: a string instead of an object, an object without
    // a plate, and one whose plate is the text "(null)".
    defaults.setObject("zkUserCarListByUserAccount_13800000003",
                       platform::Value::array({"x", platform::Value::object({{"province", "浙"}, {"cityword", "A"}}),
                                               platform::Value::object({{"province", "浙"}, {"cityword", "A"},
                                                                        {"plate", "(null)"}})}));
    EXPECT_TRUE(ZKUserCarLocalObject::getUserCarListByUserAccount(std::string("13800000003")).empty());
}

TEST_F(ViolationStores, TheDayCacheRoundTripsAndRefusesIncompleteEntries) {
    ZKIllegalAttrListObject list;
    list.plate = "浙A8K2M1";
    list.citycode = "0571";
    list.date = "2026-12-17";
    list.totalmoney = 350;
    list.totalgrade = 6;
    ZKIllegalAttrOnceObject once;
    once.plate = "浙A8K2M1";
    once.date = "2026-11-03 08:30:00";
    once.time = "08:30:00";
    once.address = "澄岚路";
    once.illegalinfo = "闯红灯";
    once.illegalcode = "1625";
    once.money = 200;
    once.grade = 6;
    once.state = 0;
    // The list holds two copies, so blanking the address of the second leaves the first complete.
    list.illegallist = {once, once};
    list.illegallist[1].address = "";  // left out: a value is missing
    ZKIllegalLocalObject::setIllegalInfoByPlate(std::string("浙A8K2M1"), list);
    auto read = ZKIllegalLocalObject::getIllegalInfoByPlate(std::string("浙A8K2M1"));
    EXPECT_EQ(read.plate, "浙A8K2M1");
    EXPECT_EQ(read.date, "2026-12-17");
    // The total comes back as stored, not summed from the entries: 350 is read although the one
    // entry left is worth 200.
    EXPECT_EQ(read.totalmoney, 350);
    ASSERT_EQ(read.illegallist.size(), 1u);
    EXPECT_EQ(read.illegallist[0].time, "08:30:00");
    EXPECT_EQ(read.illegallist[0].money, 200);

    // A complete list is already stored for this plate. The empty read below shows that setting an
    // incomplete one does not leave the old entry readable.
    list.citycode = "";
    ZKIllegalLocalObject::setIllegalInfoByPlate(std::string("浙A8K2M1"), list);
    EXPECT_TRUE(ZKIllegalLocalObject::getIllegalInfoByPlate(std::string("浙A8K2M1")).plate.empty());
    ZKIllegalLocalObject::setIllegalInfoByPlate(std::string("浙A8K2M1"), std::nullopt);
    EXPECT_TRUE(platform::UserDefaults::standard().object("zkIllegalInfoByplate_浙A8K2M1").isAbsent());
    // Keys are plain plates: nothing else forms one.
    for (const char* plate : {"浙a8k2m1", "浙A/../x", "浙A8K2M1.", ""}) {
        ZKIllegalLocalObject::setIllegalInfoByPlate(std::string(plate), list);
        EXPECT_TRUE(platform::UserDefaults::standard().object(std::string("zkIllegalInfoByplate_") + plate).isAbsent())
            << plate;
    }
}

TEST_F(ViolationStores, ConditionsRoundTripAnUnsupportedCityToo) {
    ZKWZQueryConditionObject condition;
    condition.provinceWord = "苏";
    condition.cityWord = "E";
    condition.date = "2026-12-17";
    // isSupportQuery has not been set here. The condition is stored all the same, so a reader can
    // tell a city known as unsupported from one with nothing stored.
    ZKIllegalLocalObject::setWZQueryCondition(std::string("苏"), std::string("E"), condition);
    auto read = ZKIllegalLocalObject::getWZQueryCondition(std::string("苏"), std::string("E"));
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->isSupportQuery);
    EXPECT_EQ(read->date, "2026-12-17");
    condition.isSupportQuery = condition.isNeedEngine = true;
    condition.engineCount = 6;
    // Same province and city as before, so this replaces the first condition.
    ZKIllegalLocalObject::setWZQueryCondition(std::string("苏"), std::string("E"), condition);
    read = ZKIllegalLocalObject::getWZQueryCondition(std::string("苏"), std::string("E"));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->isSupportQuery);
    EXPECT_EQ(read->engineCount, 6);
    // Unconfirmed conditions and prefixes that are no prefix store nothing.
    condition.date = "";
    // Nothing was stored for this prefix earlier in the test, so no older entry can affect the
    // read.
    ZKIllegalLocalObject::setWZQueryCondition(std::string("浙"), std::string("A"), condition);
    EXPECT_FALSE(ZKIllegalLocalObject::getWZQueryCondition(std::string("浙"), std::string("A")));
    // The date is filled in again, so an empty date cannot be what keeps the next condition out.
    condition.date = "2026-12-17";
    ZKIllegalLocalObject::setWZQueryCondition(std::string("/"), std::string("."), condition);
    EXPECT_TRUE(platform::UserDefaults::standard().object("zkIllegalQueryCondition_/.").isAbsent());
}

}  // namespace
