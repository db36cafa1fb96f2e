// The older city service and store: each city's violation-query rules and
// the day values nothing calls yet.
#include "framework/core/city/zk_old_country_local_object.h"
#include "framework/core/city/zk_old_country_server_object.h"
#include "framework/core/shared/zk_old_shared_interface.h"
#include "framework/core/users/zk_old_user_info_object.h"
#include "framework/core/shared/framework_values.h"
#include "platform/store/user_defaults.h"
#include "tests/framework/core/framework_fixture.h"

namespace {

using platform::Value;

// Feeds canned replies to the older city service and checks both what its calls return and what
// ends up in the local store. Each test first installs a reply with answer(), then calls the
// server object, and reads the result back through the local object or the raw user defaults.
// Installing a reply again for the same path replaces the earlier one, which the tests with
// several replies depend on. The store's own setters are also driven directly, for rules keys and
// for the values kept per day.
class OldCityService : public FrameworkTest {
protected:
    // The base set-up comes first because it creates the fresh home and points the API host at the
    // fake server. The account type and login account are then written into that home.
    void SetUp() override {
        FrameworkTest::SetUp();
        ZKOldUserInfoObject::setUserAccountType(3);
        ZKOldSharedInterface::setLoginAccount(std::string("13800000001"), 3);
    }
    void answer(const std::string& path, const std::string& json) {
        server.route("GET", "/zk-vimbo" + path, FakeHttpReply::json(json));
    }
    static Value stored(const char* province, const char* city) {
        return ZKOldCountryLocalObject::getWZQueryCondition(province, city);
    }
};

TEST_F(OldCityService, RulesAreStoredAsTheirTexts) {
    struct Case {
        const char* name;
        const char* reply;
        // Tells whether the reply yields a rules object. When it is false the loop stops before
        // comparing texts, so the empty defaults below are never checked.
        bool kept;
        const char* abbr = "";
        const char* needcjh = "";
        const char* cjhno = "";
        const char* needengine = "";
        const char* engineno = "";
    } cases[] = {
        {"numbers", R"({"resultCode":"000000","data":{"abbr":"浙A","cityName":"杭州","cityCode":"0571","classa":1,"classno":6,"engine":0,"engineno":0}})",
         true, "浙A", "1", "6", "0", "0"},
        {"missing and null", R"({"resultCode":"000000","data":{"cityName":"杭州","classa":"1","classno":null,"engine":"0","engineno":"0"}})",
         true, "(null)", "1", "<null>", "0", "0"},
        {"no data for the city", R"({"resultCode":"999990","data":"请求的数据为null"})", true, "未知", "0", "0", "0", "0"},
        {"null data", R"({"resultCode":"000000","data":null})", false},
        {"data of another kind", R"({"resultCode":"000000","data":[1,2]})", false},
        {"another code", R"({"resultCode":"900003","data":"密钥验证失败"})", false},
        {"no JSON", "<html>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share the key "浙A". Without this removal a rejected reply would be compared
        // with the rules the case before it stored.
        platform::UserDefaults::standard().removeObject("浙A");
        answer("/wz/params", c.reply);
        const Value rules = ZKOldCountryServerObject::countryWZQueryCondition(std::string("浙"), std::string("A"), 3);
        EXPECT_EQ(rules.isObject(), c.kept);
        // Holds for rejected replies too: what the store reads back must equal what the call
        // returned, whether or not that is an object.
        EXPECT_EQ(stored("浙", "A"), rules);
        if (!c.kept) continue;
        // A member missing from the reply reads "(null)", while a JSON null reads "<null>". Code
        // 999990 still gives rules, with "未知" here and "0" for the other four texts.
        EXPECT_EQ(rules["abbr"].text(), c.abbr);
        // The reply's names change on the way: classa 1 becomes needcjh "1", classno 6 becomes
        // cjhno "6", and engine becomes needengine.
        EXPECT_EQ(rules["needcjh"].text(), c.needcjh);
        EXPECT_EQ(rules["cjhno"].text(), c.cjhno);
        EXPECT_EQ(rules["needengine"].text(), c.needengine);
        EXPECT_EQ(rules["engineno"].text(), c.engineno);
        EXPECT_EQ(rules.count(), 7u);
    }
    // The request named the prefix as one value, and the store keyed it plainly.
    EXPECT_EQ(fields(server.requests().back().query)["prehphm"], "浙A");
}

TEST_F(OldCityService, OnlyOneCharacterEachFormsARulesKey) {
    // This reply produces a rules object for a valid key, so an absent result below comes from the
    // key and not from the answer.
    answer("/wz/params", R"({"resultCode":"999990","data":"请求的数据为null"})");
    // The first two pairs both join to "zkUserLoginState", the key of the login state, which rules
    // must not overwrite. The others have a city part of two characters, an empty province, and a
    // line break, which is refused although it is one character.
    for (auto [province, city] : {std::pair{"zkUserLoginState", ""}, {"zk", "UserLoginState"}, {"浙", "AB"},
                                  {"", "A"}, {"浙", "\n"}}) {
        SCOPED_TRACE(std::string(province) + "|" + city);
        EXPECT_TRUE(ZKOldCountryServerObject::countryWZQueryCondition(std::string(province), std::string(city), 3)
                        .isAbsent());
        // Calls the store directly as well, since the service returning nothing does not prove
        // that the setter refuses the key.
        ZKOldCountryLocalObject::setWZQueryCondition(province, city, Value::object({{"abbr", "x"}}));
        EXPECT_TRUE(platform::UserDefaults::standard().object(std::string(province) + city).isAbsent());
    }
    // Compares paths instead of counting, so a request to another path, such as the probe, does
    // not matter.
    for (const auto& request : server.requests()) EXPECT_NE(request.path, "/zk-vimbo/wz/params");
    EXPECT_FALSE(ZKOldCountryServerObject::countryWZQueryCondition(std::nullopt, std::string("A"), 3).isObject());
}

TEST_F(OldCityService, DayValuesReplaceYesterdaysAndTheWashIndexIsWorded) {
    ZKOldCountryLocalObject::setCarLimitForTodayByCityCode("0571", std::string("1和9"));
    // Moves the virtual clock on by 86400 seconds, one day, so the next write falls under a new
    // date.
    advance(86400);
    ZKOldCountryLocalObject::setCarLimitForTodayByCityCode("0571", std::string("2和8"));
    EXPECT_EQ(ZKOldCountryLocalObject::getCarLimitForTodayByCityCode("0571"), "2和8");
    // The key ends in the date: if today is 20261218, the offset of -86400 seconds gives 20261217.
    // The second write must have removed that entry.
    const std::string yesterday = "countryTodayCarLimitCityCode_0571_" + zk::timeText("yyyyMMdd", -86400, "en_US_POSIX");
    EXPECT_TRUE(platform::UserDefaults::standard().object(yesterday).isAbsent());
    struct Case {
        std::optional<std::string> index;
        // "较适宜" and "适宜" both become "适宜洗车". An index that is missing, "(null)" or "不宜洗车" gives
        // "不宜洗车".
        const char* stored;
    } cases[] = {{std::string("较适宜"), "适宜洗车"}, {std::string("不宜洗车"), "不宜洗车"}, {std::nullopt, "不宜洗车"},
                 {std::string("(null)"), "不宜洗车"}, {std::string("适宜"), "适宜洗车"}};
    for (const auto& c : cases) {
        ZKOldCountryLocalObject::setCrashIndexForCurrentByCityCode("0571", c.index);
        EXPECT_EQ(ZKOldCountryLocalObject::getCrashIndexForCurrentByCityCode("0571"), c.stored);
    }
    ZKOldCountryLocalObject::setTemparetureForTodayByCityCode("0571", std::string("8℃"));
    // Unlike the car limit, the temperature is kept under a key without a date.
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("countryTodayTemparetureCityCode_0571"), "8℃");
}

TEST_F(OldCityService, WeatherCarLimitAndCitiesReadTheirAnswers) {
    answer("/weather/index",
           R"({"resultCode":"000000","data":{"result":{"sk":{"temp":"8","wind_direction":"北风","wind_strength":"2级","humidity":"60%","time":"10:00"},)"
           R"("today":{"city":"杭州","date_y":"2026年12月17日","week":"星期四","temperature":"3℃~9℃","weather":"晴","wash_index":"较适宜","wind":"北风"},)"
           R"("future":[{"temperature":"2℃~8℃","weather":"阴","wind":"东风","week":"星期五","date":"20261218"}]}}})");
    const Value weather = ZKOldCountryServerObject::getCountryWeather(std::string("杭州"));
    // The reply carries a bare "8" and the service adds the unit. The wash index below stays
    // "较适宜", as the wording is done by the local store.
    EXPECT_EQ(weather["curweather"]["temperature"].text(), "8℃");
    EXPECT_EQ(weather["todayweather"]["carwashindex"].text(), "较适宜");
    EXPECT_EQ(weather["futureweather"].count(), 1u);
    EXPECT_EQ(fields(server.requests().back().query)["cityname"], "杭州");
    // An empty temperature makes the whole result absent, whereas the error code further down
    // gives an empty object. Callers can tell the two apart.
    answer("/weather/index", R"({"resultCode":"000000","data":{"result":{"sk":{"temp":"","humidity":"1"}}}})");
    EXPECT_TRUE(ZKOldCountryServerObject::getCountryWeather(std::string("杭州")).isAbsent());
    answer("/weather/index", R"({"resultCode":"999999","data":null})");
    EXPECT_EQ(ZKOldCountryServerObject::getCountryWeather(std::string("杭州")), Value::object());

    answer("/limit/rule/0571", R"({"resultCode":"000000","data":"1和9"})");
    EXPECT_EQ(ZKOldCountryServerObject::getCountryCarLimit(std::string("0571")), "1和9");
    // An empty city code gives no value, even though a good limit reply is still installed for
    // 0571.
    EXPECT_FALSE(ZKOldCountryServerObject::getCountryCarLimit(std::string("")));

    // Two of the four entries survive: the one without a name and the plain "x" are dropped. The
    // numeric code 574 is kept and reads as text.
    answer("/city/all", R"({"resultCode":"000000","data":{"lstCity":[{"name":"杭州","code":"0571"},{"name":"","code":"1"},{"name":"宁波","code":574},"x"]}})");
    const Value cities = ZKOldCountryServerObject::getCountryCityAttrList();
    ASSERT_EQ(cities.count(), 2u);
    EXPECT_EQ(cities[1]["code"].text(), "574");
    answer("/city/all", "not json");
    EXPECT_EQ(ZKOldCountryServerObject::getCountryCityAttrList().count(), 0u);
}

}  // namespace
