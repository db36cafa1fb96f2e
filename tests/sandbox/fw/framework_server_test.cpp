// The sandbox's framework API server: the signature check, registration,
// login and favourite points, reached through the framework's own layers.
#include <string>

#include <gtest/gtest.h>

#include "framework/core/requests/zk_old_shared_lib_interface.h"
#include "framework/core/requests/zk_shared_server_object.h"
#include "framework/core/shared/framework_settings.h"
#include "framework/core/users/zk_old_user_info_object.h"
#include "framework/core/users/zk_user_local_object.h"
#include "framework/core/users/zk_user_server_object.h"
#include "framework/core/zk_pub_shared_service.h"
#include "platform/bundle/settings.h"
#include "platform/date/date_settings.h"
#include "platform/net/http_client.h"
#include "platform/store/user_defaults.h"
#include "platform/value/value.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"
#include "tests/support/sandbox_server.h"

namespace {

using platform::Value;

// One sandbox for the suite: starting one costs seconds, and the cases touch
// different residents.
class SandboxFrameworkServer : public MainLoopTest {
protected:
    static void SetUpTestSuite() { server_ = std::make_unique<SandboxServer>(); }
    // The server outlives the single test, so points saved by one case are still there for the
    // next; only the home starts afresh.
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        MainLoopTest::SetUp();
        // The default time zone belongs to the whole process, so the old one is kept before it is
        // replaced and put back in TearDown.
        zone_ = platform::defaultTimeZone();
        platform::setDefaultTimeZone("Asia/Shanghai");
        home_ = std::make_unique<SandboxHome>();
        ASSERT_TRUE(server_ && server_->started());
        server_->pointSettingsHere();
    }
    void TearDown() override {
        // Registration runs on threads that write the user's login state. They have to end before
        // the home is removed, or a late one could write while the next test is being set up.
        ZKPubSharedService::joinRegistrationThreads();
        home_.reset();
        platform::setDefaultTimeZone(zone_);
        MainLoopTest::TearDown();
    }

    static std::string hostPassword() { return platform::Settings::shared().string("frameworkHostPassword"); }

    // A signed address of the API for a user.
    static std::string address(const std::string& method, const std::string& user, std::uint64_t type = 3,
                               std::string password = {}) {
        // An empty password stands for the host password from the settings, so a case that wants a
        // bad signature has to pass some other text, such as "wrong".
        if (password.empty()) password = hostPassword();
        return ZKSharedServerObject::getHttpUrl(zk::settings::apiBase(), std::string("/zk-vimbo"), method, type, user,
                                                password)
            .data.text();
    }
    // The server's "resultCode" for a raw request.
    static std::string codeOf(platform::HttpRequest request) {
        auto result = platform::HttpClient::sendSync(std::move(request));
        if (!result.ok()) return "no reply";
        auto reply = Value::parseJSON(result.response->body);
        // The body goes into the text so that an unexpected answer can be read straight from the
        // failed comparison.
        return reply ? (*reply)["resultCode"].stringValue() : "not json: " + result.response->body;
    }
    static std::string get(const std::string& url) { return codeOf(platform::HttpRequest::get(url)); }

    std::unique_ptr<SandboxHome> home_;
    static inline std::unique_ptr<SandboxServer> server_;
    std::string zone_;
};

TEST_F(SandboxFrameworkServer, EveryRequestIsCheckedAgainstItsSignature) {
    const std::string linxiao = "13800000001";
    // citycode is added after signing, so the signature covers only what getHttpUrl put in. The
    // cases below are all edits of this one accepted address, which is why it is checked first.
    const std::string good = address("/user/favpoint/0571", linxiao) + "&citycode=0571";
    EXPECT_EQ(get(good), "000000");

    // Each signed value changed by one byte, or a field left out.
    struct Case {
        // The first occurrence of from in the good address is replaced by to, and code is the
        // answer expected for the result.
        std::string from, to, code;
    };
    // 900001 stands for a field that is missing, empty or unreadable, 900002 for an account not
    // registered under the given type, 900003 for a signature that does not fit. So 13800000002,
    // which is registered, fails on the signature, while 13800000001 with utype=2 already fails as
    // a user.
    const Case cases[] = {
        {"username=13800000001", "username=13800000002", "900003"},
        {"randomstring=2023", "randomstring=2024", "900003"},
        {"verifystring=", "verifystring=0", "900003"},
        {"utype=3", "utype=2", "900002"},
        {"utype=3", "utype=x", "900001"},
        {"&randomstring=", "&random=", "900001"},
        {"username=13800000001", "username=", "900001"},
    };
    for (const auto& c : cases) {
        std::string changed = good;
        // If from is not in the address, find gives npos and replace throws std::out_of_range, so
        // a renamed field ends the test instead of sending the good address unchanged.
        changed.replace(changed.find(c.from), c.from.size(), c.to);
        EXPECT_EQ(get(changed), c.code) << changed;
    }
    // The wrong password, another user's name in the body, an unregistered user.
    EXPECT_EQ(get(address("/user/favpoint/0571", linxiao, 3, "wrong") + "&citycode=0571"), "900003");
    // The signature is right here, so the refusal is about the user alone: favourite points need a
    // registered account.
    EXPECT_EQ(get(address("/user/favpoint/0571", "13800000009") + "&citycode=0571"), "900002");
    // The address is always signed for 13800000001, so the answers below depend on the body only.
    const auto post = [&](const std::string& body) {
        return codeOf(platform::HttpRequest::postRaw(address("/user/favpoint", linxiao), body,
                                                     {{"Content-Type", "application/json;charset=utf-8"}}));
    };
    EXPECT_EQ(post(R"({"data":{"userName":"13800000002","cityCode":"0571","utype":"3","fav":[]}})"), "900003");
    EXPECT_EQ(post("{not json"), "999998");
    EXPECT_EQ(post(""), "999998");
    // Points are of type 1 (home) or 2 (company); a 7 refuses the request.
    EXPECT_EQ(post(R"({"data":{"userName":"13800000001","cityCode":"0571","fav":[{"type":"7"}]}})"), "999998");
    // A latitude has to be text; an array in its place is refused too.
    EXPECT_EQ(post(R"({"data":{"userName":"13800000001","cityCode":"0571","fav":[{"type":"1","lat":[1],"lon":"1"}]}})"),
              "999998");
    // A point that is no place on earth, or no plain decimal.
    for (const char* lat : {"\"95\"", "\"abc\"", "\"1e3\"", "\"nan\"", "\"\"", "\"30.1.2\""})
        EXPECT_EQ(post(std::string(R"({"data":{"userName":"13800000001","cityCode":"0571","fav":[{"type":"1","lat":)") +
                       lat + R"(,"lon":"120.1","title":"x"}]}})"),
                  "999998")
            << lat;
    // The same check for the longitude: the latitude 30.1 is good, but -181 lies beyond -180.
    EXPECT_EQ(post(R"({"data":{"userName":"13800000001","cityCode":"0571","fav":[{"type":"2","lat":"30.1","lon":"-181"}]}})"),
              "999998");
    // The signature and the user are good, so this code means an unknown method.
    EXPECT_EQ(get(address("/user/nothing", linxiao)), "900011");
    // A signature of more than 26 hours ago.
    const std::string old = address("/user/register", linxiao);
    // 27 hours are 97,200 seconds, an hour past the limit of 93,600. The address signed before the
    // jump is refused and one signed after it is accepted, so only the age makes the difference.
    // The second also shows that registering a registered resident again succeeds.
    advance(27 * 3600);
    EXPECT_EQ(get(old), "900003");
    EXPECT_EQ(get(address("/user/register", linxiao)), "000000");
    // The older layer's probe.
    auto probe = platform::HttpClient::sendSync(platform::HttpRequest::get(server_->address() + "/fw/probe"));
    ASSERT_TRUE(probe.ok());
    // 204 is success without a body, so the probe is judged by its status and not by a resultCode.
    EXPECT_EQ(probe.response->status, 204);
}

TEST_F(SandboxFrameworkServer, ANewResidentIsRegisteredAtTheFirstSetUp) {
    ZKPubSharedService::initZKPubSharedServiceByUserAccount(std::string("13800000004"));
    // The call above returns while registration still runs on its own thread; without the join the
    // login states could be read too early.
    ZKPubSharedService::joinRegistrationThreads();
    EXPECT_TRUE(ZKUserLocalObject::getUserLoginState());
    EXPECT_TRUE(ZKOldUserInfoObject::getUserLoginStates());
    // Registered now: its (empty) favourite points answer.
    EXPECT_EQ(get(address("/user/favpoint/0571", "13800000004") + "&citycode=0571"), "000000");

    // Own accounts log in with their password; a wrong one falls back to the device.
    EXPECT_EQ(ZKUserServerObject::userLogin(std::string("linxiao"), std::string("zk-1001"), 2).code, 0);
    EXPECT_TRUE(ZKUserLocalObject::getUserLoginState());
    auto failed = ZKUserServerObject::userLogin(std::string("linxiao"), std::string("nope"), 2);
    // On failure info carries the server's resultCode, here the one for a wrong password.
    EXPECT_EQ(failed.info, "900003");
    EXPECT_EQ(ZKUserLocalObject::getCurrentUserType(), 0u);
}

TEST_F(SandboxFrameworkServer, FavouritePointsAreKeptPerAccountAndCity) {
    // The fetch takes only a city code, so type and account have to be set first; the points found
    // land in ZKUserLocalObject.
    ZKUserLocalObject::setCurrentUserType(3);
    ZKUserLocalObject::setCurrentUserAccount(std::string("13800000001"));
    ZKUserServerObject::getUserCollectPointByCityCode(std::string("0571"));
    ASSERT_TRUE(ZKUserLocalObject::getUserHomeAddress());
    EXPECT_EQ(ZKUserLocalObject::getUserHomeAddress()->name, "阳光花园");
    ASSERT_TRUE(ZKUserLocalObject::getUserCompanyAddress());
    EXPECT_EQ(ZKUserLocalObject::getUserCompanyAddress()->name, "望舒科技园");

    // 周远 keeps a home only; the company saved now comes back, in 0571 alone.
    ZKUserLocalObject::setCurrentUserAccount(std::string("13800000002"));
    ZKUserServerObject::getUserCollectPointByCityCode(std::string("0571"));
    EXPECT_EQ(ZKUserLocalObject::getUserHomeAddress()->name, "翠苑一区");
    // The company of the resident before was still held locally, so this also shows that a fetch
    // clears what the new account lacks.
    EXPECT_FALSE(ZKUserLocalObject::getUserCompanyAddress());
    auto company = std::make_shared<ZKMapPointAttrObject>();
    company->name = "汀兰大厦";
    company->lat = 30.2652f;
    company->lon = 120.1005f;
    company->pointType = 2;
    ZKUserLocalObject::setUserCompanyAddress(company);
    ZKUserServerObject::setUserCollectPointByCityCode(std::string("0571"));
    // The local copy is dropped between saving and fetching, so the company checked below can only
    // have come from the server.
    ZKUserLocalObject::setUserCompanyAddress(nullptr);
    ZKUserServerObject::getUserCollectPointByCityCode(std::string("0571"));
    ASSERT_TRUE(ZKUserLocalObject::getUserCompanyAddress());
    EXPECT_EQ(ZKUserLocalObject::getUserCompanyAddress()->name, "汀兰大厦");
    // An exact comparison of floats: the coordinate has to be sent with enough digits to read back
    // as the same float.
    EXPECT_EQ(ZKUserLocalObject::getUserCompanyAddress()->lat, 30.2652f);
    ZKUserServerObject::getUserCollectPointByCityCode(std::string("0572"));
    // The home fetched for 0571 must not linger after a fetch for a city without points.
    EXPECT_FALSE(ZKUserLocalObject::getUserHomeAddress());

    // The older layer signs the same way: 陈默 has no points.
    platform::UserDefaults::standard().setString("vimboLoginAccount", "13800000003");
    // This layer takes its user from vimboLoginAccount. The current account of the newer layer is
    // still 13800000002, which has points in 0571, so an empty list shows whose points were asked
    // for.
    auto outcome = ZKOldSharedLibInterface::requestFromServers(zk::settings::apiContextBase(),
                                                               std::string("/user/favpoint/0571"), 3,
                                                               std::string("citycode=0571"));
    EXPECT_EQ(outcome["errCode"].text(), "000000");
    EXPECT_EQ(outcome["outInfo"]["fav"].count(), 0u);
    // Its POST asks the sandbox's probe first.
    EXPECT_TRUE(ZKOldSharedLibInterface::isNetworkExist());
    // userName has to be the account that signs the request, or the server answers 900003 as for
    // the raw request in the first test.
    const auto saved = ZKOldSharedLibInterface::postToServers(
        zk::settings::apiContextBase(), std::string("/user/favpoint"), 3,
        *Value::parseJSON(R"({"data":{"userName":"13800000003","cityCode":"0571","utype":"3",
                              "fav":[{"title":"澄岚公园","snippet":"","lat":"30.2600","lon":"120.1400","type":"1"}]}})"));
    ASSERT_TRUE(saved);
    EXPECT_EQ((*saved)["errCode"].text(), "000000");
    // Read back through the newer layer: both layers work on the same stored points, and type "1"
    // arrives as the home address.
    ZKUserLocalObject::setCurrentUserAccount(std::string("13800000003"));
    ZKUserServerObject::getUserCollectPointByCityCode(std::string("0571"));
    ASSERT_TRUE(ZKUserLocalObject::getUserHomeAddress());
    EXPECT_EQ(ZKUserLocalObject::getUserHomeAddress()->name, "澄岚公园");
}

}  // namespace
