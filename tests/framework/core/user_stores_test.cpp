// The framework users: the new store's keys by type, login, favourite
// points; the old store's accounts; the point dictionaries of both.
#include <cmath>
#include <limits>

#include "framework/core/city/zk_city_local_object.h"
#include "framework/core/city/zk_old_country_local_object.h"
#include "framework/core/shared/zk_old_shared_interface.h"
#include "framework/core/shared/zk_shared_local_object.h"
#include "framework/core/users/zk_user_local_object.h"
#include "framework/core/users/zk_user_server_object.h"
#include "platform/store/atomic_file.h"
#include "platform/store/secure_store.h"
#include "platform/store/user_defaults.h"
#include "tests/framework/core/framework_fixture.h"

namespace {

using platform::UserDefaults;
using platform::Value;

// Fills only the name, coordinates and type, so every other field keeps the default of the class.
// Coordinates are 32-bit floats and a decimal literal is rounded on the way in, which is why the
// tests below expect text such as "120.151299" for 120.1513f.
std::shared_ptr<ZKMapPointAttrObject> point(const char* name, float lat, float lon, std::uint64_t type) {
    auto p = std::make_shared<ZKMapPointAttrObject>();
    p->name = name;
    p->lat = lat;
    p->lon = lon;
    p->pointType = type;
    return p;
}

using FrameworkUserStores = FrameworkTest;

// The account and password setters take no type: they build their key from the type that is
// current at the call. Each pass therefore sets the type first; setting it afterwards would file
// the values under the previous type's name.
TEST_F(FrameworkUserStores, KeysFollowTheCurrentType) {
    struct Case {
        std::uint64_t type;
        const char* name;
    };
    // Types 0, 1 and 6 all map to "default", so three passes write the same two keys and the last
    // one, type 6, wins.
    const Case cases[] = {{0, "default"}, {1, "default"}, {2, "zk"}, {3, "vimbo"}, {4, "weixin"}, {5, "sina"}, {6, "default"}};
    for (const auto& c : cases) {
        ZKUserLocalObject::setCurrentUserType(c.type);
        EXPECT_EQ(ZKUserLocalObject::getCurrentUserTypeName(), c.name);
        ZKUserLocalObject::setCurrentUserAccount("account-" + std::to_string(c.type));
        // Reads the store by its literal key instead of through the getter, so a key renamed in
        // both setter and getter would still fail here.
        EXPECT_EQ(UserDefaults::standard().stringForKey(std::string("zkUserCurrentAccountFor") + c.name),
                  "account-" + std::to_string(c.type));
        ZKUserLocalObject::setCurrentUserPasswd("secret-" + std::to_string(c.type));
        // Passwords go to the secure store under their own prefix, while accounts stay in the
        // defaults.
        EXPECT_EQ(platform::SecureStore::shared().get(std::string("zkUserCurrentPasswdFor") + c.name),
                  "secret-" + std::to_string(c.type));
    }
    // Type 1 shares the keys of type 0.
    ZKUserLocalObject::setCurrentUserType(0);
    // "default" was written as account-0, account-1 and then account-6, and type 0 reads the last
    // of these.
    EXPECT_EQ(ZKUserLocalObject::getCurrentUserAccount(), "account-6");
    // Type 3 always answers the built-in password.
    ZKUserLocalObject::setCurrentUserType(3);
    // The loop did store "secret-3" under the vimbo key and read it back from the secure store, so
    // this shows that the getter passes over a stored value for type 3.
    EXPECT_EQ(ZKUserLocalObject::getCurrentUserPasswd(), setting("frameworkHostPassword"));
    ZKUserLocalObject::setCurrentUserAccount(std::nullopt);
    // Setting no account removes the entry; it does not leave an empty string behind.
    EXPECT_TRUE(UserDefaults::standard().object("zkUserCurrentAccountForvimbo").isAbsent());
    // No password reaches the defaults file.
    UserDefaults::standard().synchronize();
    // The flush above has to come first, or the search would run on a file that lacks the latest
    // writes.
    EXPECT_EQ(platform::readFile(UserDefaults::standard().filePath()).value_or("").find("secret-"), std::string::npos);
    // The old store's keys by type.
    UserDefaults::standard().setString("vimboLoginAccount", "13800000001");
    // The old store has an account key of its own for type 3: this succeeds although the new
    // store's vimbo entry was removed above.
    EXPECT_EQ(ZKOldSharedInterface::getLoginAccount(3), "13800000001");
    EXPECT_EQ(ZKOldSharedInterface::getLoginAccount(0), ZKSharedLocalObject::getDeviceUUID());
    // In the old store type 1 has no account at all, whereas the new store lets it share the entry
    // of type 0.
    EXPECT_FALSE(ZKOldSharedInterface::getLoginAccount(1));
    EXPECT_EQ(ZKOldSharedInterface::getLoginPasswd(0), setting("frameworkAnonymousPassword"));
}

TEST_F(FrameworkUserStores, AFailedLoginFallsBackToTheDevice) {
    // Type 0 is refused locally with its own code, before a request is made, as the count of 0
    // confirms.
    EXPECT_EQ(ZKUserServerObject::userLogin(std::string("a"), std::string("b"), 0).code, 3020007);
    EXPECT_EQ(server.requestCount(), 0u);

    server.route("GET", "/zk-vimbo/user/login", FakeHttpReply::json(R"({"resultCode":"900002"})"));
    // Starts from a logged-in state, so that the false expected below can only come from the
    // failed login clearing it.
    UserDefaults::standard().setBool("zkUserLoginState", true);
    auto outcome = ZKUserServerObject::userLogin(std::string("linxiao"), std::string("zk-1001"), 2);
    EXPECT_EQ(outcome.code, 3010009);
    // The outcome's code is the framework's own number, while info carries the server's resultCode
    // unchanged.
    EXPECT_EQ(outcome.info, "900002");
    EXPECT_FALSE(ZKUserLocalObject::getUserLoginState());
    // The attempted type 2 is not kept. Type, account and password all move together to the
    // anonymous device user; a mix of old and new values would read the wrong keys, since the type
    // selects them.
    EXPECT_EQ(ZKUserLocalObject::getCurrentUserType(), 0u);
    EXPECT_EQ(ZKUserLocalObject::getCurrentUserAccount(), ZKSharedLocalObject::getDeviceUUID());
    EXPECT_EQ(ZKUserLocalObject::getCurrentUserPasswd(), setting("frameworkAnonymousPassword"));

    server.route("GET", "/zk-vimbo/user/login", FakeHttpReply::json(R"({"resultCode":"000000"})"));
    EXPECT_EQ(ZKUserServerObject::userLogin(std::string("linxiao"), std::string("zk-1001"), 2).code, 0);
    EXPECT_TRUE(ZKUserLocalObject::getUserLoginState());
    EXPECT_EQ(ZKUserLocalObject::getCurrentUserType(), 2u);
    EXPECT_EQ(ZKUserLocalObject::getCurrentUserAccount(), "linxiao");
    // "zk" is the key name of type 2, so finding the password here shows that it was filed under
    // the new type and not under the "default" of the fallback before it.
    EXPECT_EQ(platform::SecureStore::shared().get("zkUserCurrentPasswdForzk"), "zk-1001");
}

// The user is set up before any fetch because the points belong to an account: the home is stored
// under a key ending in the account, as the dictionary test below shows.
TEST_F(FrameworkUserStores, FavouritePointsLoadIntoHomeAndCompany) {
    ZKUserLocalObject::setCurrentUserType(3);
    ZKUserLocalObject::setCurrentUserAccount(std::string("13800000001"));
    struct Case {
        const char* data;
        const char* home;     // expected name, "" for none
        const char* company;
    };
    // Pastes the data in as raw JSON, so a case can supply an object or a bare array inside a
    // successful reply.
    const auto reply = [](const std::string& data) { return R"({"resultCode":"000000","data":)" + data + "}"; };
    // The cases build on each other and must keep their order. The first stores both points, the
    // second replaces only the company, and the next four expect exactly that pair to survive. A
    // list whose entries are all unusable changes nothing, while a truly empty list clears both
    // points.
    const Case cases[] = {
        // Both, a later entry of a type replacing an earlier one, type 9 ignored.
        {R"({"userName":"13800000001","utype":"3","cityCode":"0571","fav":[
            {"title":"旧家","lat":"30.1","lon":"120.1","type":"1"},
            {"title":"阳光花园","snippet":"澄岚路18号","lat":"30.262100","lon":"120.151300","type":"1"},
            {"title":"望舒科技园","lat":30.2864,"lon":120.1602,"type":2},
            {"title":"别处","lat":"30.2","lon":"120.2","type":"9"}]})",
         "阳光花园", "望舒科技园"},
        // One company: the home stays.
        {R"({"userName":"13800000001","utype":"3","cityCode":"0571","fav":[{"title":"新公司","lat":"30.27","lon":"120.16","type":"2"}]})",
         "阳光花园", "新公司"},
        // Points that are no place on earth are missing.
        {R"({"userName":"13800000001","utype":"3","cityCode":"0571","fav":[
            {"title":"坏1","lat":"nan","lon":"120.1","type":"1"},
            {"title":"坏2","lat":"91","lon":"120.1","type":"1"},
            {"title":"坏3","lat":"30","lon":"1e999","type":"2"},
            {"title":"坏4","lat":null,"lon":"120","type":"2"},
            {"title":"坏5","lat":"30","lon":"120"}]})",
         "阳光花园", "新公司"},
        // Without who it is for, nothing changes.
        {R"({"utype":"3","cityCode":"0571","fav":[]})", "阳光花园", "新公司"},
        {R"({"userName":null,"utype":"3","cityCode":"0571","fav":[]})", "阳光花园", "新公司"},
        {R"([1,2])", "阳光花园", "新公司"},
        // An empty list removes both.
        {R"({"userName":"13800000001","utype":"3","cityCode":"0571","fav":[]})", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        server.route("GET", "/zk-vimbo/user/favpoint/0571", FakeHttpReply::json(reply(c.data)));
        ZKUserServerObject::getUserCollectPointByCityCode(std::string("0571"));
        auto home = ZKUserLocalObject::getUserHomeAddress();
        auto company = ZKUserLocalObject::getUserCompanyAddress();
        // A missing point is compared as an empty name, which is how the last case states that
        // nothing is left.
        EXPECT_EQ(home ? home->name : "", c.home);
        EXPECT_EQ(company ? company->name : "", c.company);
    }
    const auto request = server.requests().back();
    // The city code travels twice, in the path and in the query, where its key is all lower case,
    // unlike "cityCode" in the reply.
    EXPECT_EQ(fields(request.query).at("citycode"), "0571");
    EXPECT_EQ(fields(request.query).at("utype"), "3");
}

TEST_F(FrameworkUserStores, FavouritePointsSaveOnlyForTheHostUser) {
    server.route("POST", "/zk-vimbo/user/favpoint", FakeHttpReply::json(R"({"resultCode":"000000"})"));
    ZKUserLocalObject::setCurrentUserType(2);
    ZKUserLocalObject::setCurrentUserAccount(std::string("linxiao"));
    ZKUserServerObject::setUserCollectPointByCityCode(std::string("0571"));
    // With type 2 the save ends without a request, even though the route would have answered
    // successfully.
    EXPECT_EQ(server.requestCount(), 0u);

    ZKUserLocalObject::setCurrentUserType(3);
    ZKUserLocalObject::setCurrentUserAccount(std::string("13800000001"));
    // The company is set before the home on purpose of the check below: the body lists the home
    // first, so its order is fixed and does not follow the order of the calls.
    ZKUserLocalObject::setUserCompanyAddress(point("望舒科技园", 30.2864f, 120.1602f, 2));
    ZKUserLocalObject::setUserHomeAddress(point("阳光花园", 30.2621f, 120.1513f, 1));
    ZKUserServerObject::setUserCollectPointByCityCode(std::string("0571"));
    ASSERT_EQ(server.requestCount(), 1u);
    const auto body = Value::parseJSON(server.requests()[0].body);
    ASSERT_TRUE(body);
    // Coordinates are sent as strings with six decimals taken from the floats: 120.1602f becomes
    // "120.160202". Comparing parsed values keeps whitespace out of the check.
    EXPECT_EQ(*body, *Value::parseJSON(R"({"data":{"userName":"13800000001","cityCode":"0571","utype":"3","fav":[
        {"title":"阳光花园","snippet":"","lat":"30.262100","lon":"120.151299","type":"1"},
        {"title":"望舒科技园","snippet":"","lat":"30.286400","lon":"120.160202","type":"2"}]}})"));
}

TEST_F(FrameworkUserStores, PointDictionariesRoundTripAndRefuseWhatIsMissing) {
    // The texts "(null)" and "<null>" count as no text and are stored as empty strings.
    auto home = point("(null)", 30.274100f, 120.155100f, 1);
    home->address = "<null>";
    ZKUserLocalObject::setCurrentUserAccount(std::string("13800000001"));
    ZKUserLocalObject::setUserHomeAddress(home);
    const auto stored = UserDefaults::standard().object("zkUserHomeAddress_13800000001");
    EXPECT_EQ(stored, *Value::parseJSON(R"({"name":"","address":"","lat":"30.274099","lon":"120.155098","type":"1",
                                          "cityName":"","cityCode":""})"));
    auto back = ZKUserLocalObject::getUserHomeAddress();
    ASSERT_TRUE(back);
    // Six decimals are enough here: floats near 120 lie about 0.0000076 apart and near 30 about
    // 0.0000019, so the rounded text still leads back to the same float.
    EXPECT_EQ(back->lat, 30.274100f);  // the same 32-bit value
    EXPECT_EQ(back->lon, 120.155100f);
    // A null home deletes the stored entry, whereas a null GPS location, further down, is ignored.
    ZKUserLocalObject::setUserHomeAddress(nullptr);
    EXPECT_FALSE(ZKUserLocalObject::getUserHomeAddress());

    // What a stored dictionary reads back as.
    struct Case {
        const char* stored;
        bool found;
        float lat;
    };
    // A point is found only when lat, lon and type are all present and not null. After that,
    // reading is lenient: text gives its leading number, so "30.5abc" is 30.5, and what is no
    // number, not finite or too large for a float, such as "1e99", gives 0.
    const Case cases[] = {
        {R"({"lat":"30.5","lon":"120.5"})", false, 0},
        {R"({"lat":"30.5","lon":null,"type":"0"})", false, 0},
        {R"({"lat":"30.5abc","lon":"120","type":"0"})", true, 30.5f},
        {R"({"lat":"nan","lon":"inf","type":"0"})", true, 0},
        {R"({"lat":"1e99","lon":"x","type":"0"})", true, 0},
        {R"({"lat":30.25,"lon":120,"type":0})", true, 30.25f},
        {R"("text")", false, 0},
    };
    for (const auto& c : cases) {
        // Writes the dictionary directly, since the setter would not produce these malformed
        // forms.
        UserDefaults::standard().setObject("zkCityPoint_gpsCur", *Value::parseJSON(c.stored));
        auto read = ZKCityLocalObject::getGPSLocation();
        EXPECT_EQ(static_cast<bool>(read), c.found) << c.stored;
        if (read) {
            EXPECT_EQ(read->lat, c.lat) << c.stored;
            EXPECT_TRUE(std::isfinite(read->lon)) << c.stored;
        }
    }
    // Not-finite coordinates are written as zero; none leaves the point.
    ZKCityLocalObject::setGPSLocation(point("x", std::numeric_limits<float>::quiet_NaN(),
                                            std::numeric_limits<float>::infinity(), 0));
    EXPECT_EQ(UserDefaults::standard().object("zkCityPoint_gpsCur")["lat"].text(), "0.000000");
    EXPECT_EQ(UserDefaults::standard().object("zkCityPoint_gpsCur")["lon"].text(), "0.000000");
    ZKCityLocalObject::setGPSLocation(nullptr);
    EXPECT_EQ(ZKCityLocalObject::getGPSLocation()->name, "x");
    // Storing a GPS point does not bring a last city code into being.
    EXPECT_FALSE(ZKCityLocalObject::getLastCityCode());
}

// Each value is written through one name and read through the other, in both directions, so giving
// the two names separate entries would fail here.
TEST_F(FrameworkUserStores, TheOldCityIsOneEntryBehindBothNames) {
    ZKOldCountryLocalObject::setGPSLocCityName(std::string("维萨市"));
    EXPECT_EQ(ZKOldCountryLocalObject::getLastLocCityName(), "维萨市");
    ZKOldCountryLocalObject::setLastLocCityCode(std::string("0571"));
    EXPECT_EQ(ZKOldCountryLocalObject::getGPSLocCityCode(), "0571");
    ZKOldCountryLocalObject::setLastLocCityName(std::string("(null)"));
    // The old store keeps "(null)" as it is, unlike the point dictionaries, which turn it into an
    // empty string.
    EXPECT_EQ(ZKOldCountryLocalObject::getGPSLocCityName(), "(null)");
    ZKOldCountryLocalObject::setGPSLocCityName(std::nullopt);
    EXPECT_FALSE(ZKOldCountryLocalObject::getLastLocCityName());
}

}  // namespace
