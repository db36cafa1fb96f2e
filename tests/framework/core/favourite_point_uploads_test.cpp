// The older user's home and company posted as favourite points: the body,
// the serial queue, and the marks that keep an unconfirmed point from being
// replaced by a download.
#include <atomic>
#include <string>

#include "framework/core/city/zk_old_country_local_object.h"
#include "framework/core/log/zk_shared_log_object.h"
#include "framework/core/shared/zk_old_shared_interface.h"
#include "framework/core/users/zk_favourite_point_uploads.h"
#include "framework/core/users/zk_old_user_info_object.h"
#include "framework/core/users/zk_user_local_object.h"
#include "framework/core/users/zk_user_server_object.h"
#include "tests/framework/core/framework_fixture.h"

namespace {

using platform::Value;

// Follows the older user's home and company from the store to the server and checks how the unsent
// marks steer the newer download. A point is stored and marked with pointStored(), upload() queues
// a post, and a confirming answer clears the mark. The download then replaces or removes points
// without a mark and leaves marked ones alone. Uploads run on a queue, so waitForUploads() has to
// come before any check of marks, log or requests. Uploads read the older store while downloads
// write the newer one, so the fixture signs the same account in to both.
constexpr const char* kAccount = "13800000001";

// All members are texts, coordinates included, which lets the posted body carry "30.274100" with
// its trailing zeros.
Value oldPoint(const char* build, const char* lat, const char* lon, const char* type, const char* address = "") {
    return Value::object({{"build", build}, {"address", address}, {"lat", lat}, {"lon", lon}, {"type", type}});
}

// Type "1" is the home and "2" the company. The company has no address, so its posted snippet is
// an empty text.
const Value kHome = oldPoint("阳光花园", "30.274100", "120.155100", "1", "文三路 88 号");
const Value kCompany = oldPoint("望舒科技园", "30.286400", "120.160200", "2");

class FrameworkFavouriteUploads : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        ZKSharedLogObject::setZKLogType(1);
        ZKSharedLogObject::setZKLogMode(0);
        ZKOldSharedInterface::setLoginAccount(std::string(kAccount), 3);
        ZKOldUserInfoObject::setUserName(std::string(kAccount));
        ZKOldUserInfoObject::setUserAccountType(3);
        // An upload needs both this login state and the city code set next. The last test takes
        // them away one at a time.
        ZKOldUserInfoObject::setUserLoginStates(true);
        ZKOldCountryLocalObject::setLastLocCityCode(std::string("0571"));
        // The newer store gets the same account and type that the download's reply names.
        ZKUserLocalObject::setCurrentUserType(3);
        ZKUserLocalObject::setCurrentUserAccount(std::string(kAccount));
    }
    // Waits first because a queued upload still reads the store and may log, so the home and the
    // log switch must outlast it.
    void TearDown() override {
        ZKFavouritePointUploads::waitForUploads();
        ZKSharedLogObject::setZKLogType(0);
        FrameworkTest::TearDown();
    }

    // Stores the record and then marks it, both for city 0571. The mark is a separate call that
    // names the point by its type, here "1" for home.
    static void storeHome(const Value& record) {
        ZKOldUserInfoObject::setUserHomeAddressForUserAccount("0571", record);
        ZKFavouritePointUploads::pointStored("0571", "1");
    }

    // The "fav" member of the last POST.
    std::string postedFavourites() {
        // Searches from the newest request back, as downloads and other GETs are recorded too. If
        // nothing was posted, "(none)" makes the comparison fail with a readable text.
        const auto requests = server.requests();
        for (auto it = requests.rbegin(); it != requests.rend(); ++it)
            if (it->method == "POST") return (*Value::parseJSON(it->body))["data"]["fav"].toJSON();
        return "(none)";
    }

    // The newer download answers the server's old home.
    void downloadOldHome() {
        server.route("GET", "/zk-vimbo/user/favpoint/0571",
                     FakeHttpReply::json(R"({"resultCode":"000000","data":{"userName":"13800000001","utype":"3",)"
                                         R"("cityCode":"0571","fav":[{"title":"旧家","snippet":"","lat":"30.1",)"
                                         R"("lon":"120.1","type":"1"}]}})"));
        // The result goes to the newer store, so the tests read it through ZKUserLocalObject and
        // not from the record they uploaded.
        ZKUserServerObject::getUserCollectPointByCityCode(std::string("0571"));
    }
};

TEST_F(FrameworkFavouriteUploads, TheBodyCarriesHomeThenCompanyAsStoredForTheCity) {
    struct Case {
        Value home, company;
        const char* fav;
    };
    // Covers both points, the company alone, a home with an address but no name, and neither. A
    // point without a name is still sent with an empty title, and no points at all give an empty
    // list.
    const Case cases[] = {
        {kHome, kCompany,
         R"([{"title":"阳光花园","lat":"30.274100","lon":"120.155100","snippet":"文三路 88 号","type":"1"},)"
         R"({"title":"望舒科技园","lat":"30.286400","lon":"120.160200","snippet":"","type":"2"}])"},
        {Value(), kCompany, R"([{"title":"望舒科技园","lat":"30.286400","lon":"120.160200","snippet":"","type":"2"}])"},
        {oldPoint("", "30.1", "120.1", "1", "只有地址"), Value(),
         R"([{"title":"","lat":"30.1","lon":"120.1","snippet":"只有地址","type":"1"}])"},
        {Value(), Value(), "[]"},
    };
    for (const auto& c : cases) {
        // Both setters run for every case, so an empty Value clears what the case before stored.
        ZKOldUserInfoObject::setUserHomeAddressForUserAccount("0571", c.home);
        ZKOldUserInfoObject::setUserCompanyAddressForUserAccount("0571", c.company);
        const auto body = ZKFavouritePointUploads::body("0571");
        // The expected text is parsed and written out again, so both sides have the same JSON
        // formatting.
        EXPECT_EQ(body["data"]["fav"].toJSON(), Value::parseJSON(c.fav)->toJSON());
        EXPECT_EQ(body["data"]["userName"].stringValue(), kAccount);
        EXPECT_EQ(body["data"]["utype"].stringValue(), "3");
        EXPECT_EQ(body["data"]["cityCode"].stringValue(), "0571");
    }
    // Another city's points are not this city's.
    EXPECT_EQ(ZKFavouritePointUploads::body("0100")["data"]["fav"].toJSON(), "[]");
}

TEST_F(FrameworkFavouriteUploads, AConfirmedUploadClearsTheMarkSoTheDownloadMayReplace) {
    server.route("POST", "/zk-vimbo/user/favpoint", FakeHttpReply::json(R"({"resultCode":"000000"})"));
    storeHome(kHome);
    // The mark exists as soon as the point is stored, before any upload is queued.
    EXPECT_TRUE(ZKFavouritePointUploads::isUnsent(std::string("0571"), "1"));
    ZKFavouritePointUploads::upload();
    ZKFavouritePointUploads::waitForUploads();
    EXPECT_EQ(postedFavourites(),
              Value::parseJSON(R"([{"title":"阳光花园","lat":"30.274100","lon":"120.155100","snippet":"文三路 88 号","type":"1"}])")
                  ->toJSON());
    // The answer 000000 removed the mark, which is what lets the download below bring in "旧家".
    EXPECT_FALSE(ZKFavouritePointUploads::isUnsent(std::string("0571"), "1"));
    EXPECT_FALSE(log->contains(ZKFavouritePointUploads::kFailureMessage));
    downloadOldHome();
    ASSERT_TRUE(ZKUserLocalObject::getUserHomeAddress());
    EXPECT_EQ(ZKUserLocalObject::getUserHomeAddress()->name, "旧家");
}

TEST_F(FrameworkFavouriteUploads, AFailedUploadIsLoggedAndTheDownloadLeavesThePointAlone) {
    // Three ways to fail: an error code, a dropped connection, and a reply with status 200 whose
    // body is not JSON. Each must be logged and leave the mark in place.
    const FakeHttpReply failures[] = {FakeHttpReply::json(R"({"resultCode":"999998"})"), FakeHttpReply::drop(),
                                      FakeHttpReply::text(200, "<html>")};
    for (const auto& failure : failures) {
        server.route("POST", "/zk-vimbo/user/favpoint", failure);
        log->clear();
        // Gives the newer store a home of its own. The download offers "旧家", so the name tells
        // afterwards whether the point was replaced.
        auto mine = std::make_shared<ZKMapPointAttrObject>();
        mine->name = "阳光花园";
        mine->pointType = 1;
        ZKUserLocalObject::setUserHomeAddress(mine);
        storeHome(kHome);
        ZKFavouritePointUploads::upload();
        ZKFavouritePointUploads::waitForUploads();
        EXPECT_TRUE(log->contains(ZKFavouritePointUploads::kFailureMessage)) << failure.body;
        EXPECT_TRUE(ZKFavouritePointUploads::isUnsent(std::string("0571"), "1"));
        // Marks are kept per point: the unsent home does not mark the company.
        EXPECT_FALSE(ZKFavouritePointUploads::isUnsent(std::string("0571"), "2"));
        downloadOldHome();
        ASSERT_TRUE(ZKUserLocalObject::getUserHomeAddress());
        EXPECT_EQ(ZKUserLocalObject::getUserHomeAddress()->name, "阳光花园") << failure.body;
    }
    // An empty answer removes only what was confirmed.
    server.route("GET", "/zk-vimbo/user/favpoint/0571",
                 FakeHttpReply::json(R"({"resultCode":"000000","data":{"userName":"13800000001","utype":"3",)"
                                     R"("cityCode":"0571","fav":[]}})"));
    // This company was never marked as unsent. The empty list therefore removes it, while the home
    // still marked from the loop stays.
    auto company = std::make_shared<ZKMapPointAttrObject>();
    company->pointType = 2;
    ZKUserLocalObject::setUserCompanyAddress(company);
    ZKUserServerObject::getUserCollectPointByCityCode(std::string("0571"));
    EXPECT_TRUE(ZKUserLocalObject::getUserHomeAddress());
    EXPECT_FALSE(ZKUserLocalObject::getUserCompanyAddress());
    // The dead server is a failure too.
    platform::Settings::shared().setOverride("frameworkApiHost",
                                             Value("127.0.0.1:" + std::to_string(closedLoopbackPort())));
    // The loop left the failure message in the log, so it is cleared to make sure the next one
    // comes from the dead server.
    log->clear();
    ZKFavouritePointUploads::upload();
    ZKFavouritePointUploads::waitForUploads();
    EXPECT_TRUE(log->contains(ZKFavouritePointUploads::kFailureMessage));
}

TEST_F(FrameworkFavouriteUploads, UploadsRunOneAtATimeEachReadingTheStoreWhenItRuns) {
    // Atomic because the server's handler writes these values outside the test's own flow of
    // control.
    std::atomic<int> posts = 0;
    std::atomic<bool> secondSawMark = false;
    server.route("POST", "/zk-vimbo/user/favpoint", [&](const FakeHttpRequest&) {
        // By now the first body has been built and sent with "阳光花园", so the change made here comes
        // too late for it.
        if (++posts == 1) {
            // The user chooses again while the first upload is on its way.
            ZKOldUserInfoObject::setUserHomeAddressForUserAccount("0571", oldPoint("新家", "30.3", "120.2", "1"));
            ZKFavouritePointUploads::pointStored("0571", "1");
        } else {
            // Runs when the second post arrives, after the first has been answered. The mark must
            // still be there, because that answer did not cover the point chosen in between.
            secondSawMark = ZKFavouritePointUploads::isUnsent(std::string("0571"), "1");
        }
        return FakeHttpReply::json(R"({"resultCode":"000000"})");
    });
    storeHome(kHome);
    ZKFavouritePointUploads::upload();
    // Queued before the home changes, yet it must post "新家", since an upload reads the store when
    // it runs and not when it is queued.
    ZKFavouritePointUploads::upload();
    ZKFavouritePointUploads::waitForUploads();
    ASSERT_EQ(posts, 2);
    const auto requests = server.requests();
    std::vector<std::string> titles;
    for (const auto& request : requests)
        if (request.method == "POST")
            titles.push_back((*Value::parseJSON(request.body))["data"]["fav"][0]["title"].stringValue());
    // The order proves that the uploads ran one after the other. Index 0 of each list is the home,
    // as no company is stored.
    EXPECT_EQ(titles, (std::vector<std::string>{"阳光花园", "新家"}));
    EXPECT_TRUE(secondSawMark) << "the first answer confirmed only the point it carried";
    // The second answer confirmed the newer home, so its mark is gone as well.
    EXPECT_FALSE(ZKFavouritePointUploads::isUnsent(std::string("0571"), "1"));
}

TEST_F(FrameworkFavouriteUploads, NothingIsSentWithoutTheOldLoginOrACityCode) {
    server.route("POST", "/zk-vimbo/user/favpoint", FakeHttpReply::json(R"({"resultCode":"000000"})"));
    storeHome(kHome);
    ZKOldUserInfoObject::setUserLoginStates(false);
    ZKFavouritePointUploads::upload();
    // Drains the queue while the login is still off. Otherwise the upload could run after the
    // state is switched on again.
    ZKFavouritePointUploads::waitForUploads();
    ZKOldUserInfoObject::setUserLoginStates(true);
    // The login is back, so the missing city code is now the only reason not to send.
    ZKOldCountryLocalObject::setLastLocCityCode(std::nullopt);
    ZKFavouritePointUploads::upload();
    ZKFavouritePointUploads::waitForUploads();
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_TRUE(ZKFavouritePointUploads::isUnsent(std::string("0571"), "1")) << "stored on the device only";
    // Skipping an upload does not count as a failure: the mark stays and no failure message is
    // written.
    EXPECT_FALSE(log->contains(ZKFavouritePointUploads::kFailureMessage));
}

}  // namespace
