// A home or company point chosen on a commute screen: both user stores, and
// the favourite upload of the city's points.
#include "framework/bicycle/commute/commute_points.h"
#include "framework/core/city/zk_old_country_local_object.h"
#include "framework/core/log/zk_shared_log_object.h"
#include "framework/core/shared/zk_old_shared_interface.h"
#include "framework/core/users/zk_favourite_point_uploads.h"
#include "framework/core/users/zk_old_user_info_object.h"
#include "framework/core/users/zk_user_local_object.h"
#include "tests/framework/core/framework_fixture.h"

namespace {

using platform::Value;

// The city is the same for all places and matches the city code that SetUp stores and the tests
// read back. No point type is set here: storing the point adds it.
std::shared_ptr<ZKSelectPointAttrObject> place(const char* name, const char* address, float lat, float lon) {
    auto p = std::make_shared<ZKSelectPointAttrObject>();
    p->name = name;
    p->address = address;
    p->lat = lat;
    p->lon = lon;
    p->cityName = "杭州市";
    p->cityCode = "0571";
    return p;
}

class BikeCommutePoints : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        // Account and type are set in the shared interface and in both user stores, since a chosen
        // point is written to the old store and the new one and the tests read it from both.
        ZKOldSharedInterface::setLoginAccount(std::string("13800000001"), 3);
        ZKOldUserInfoObject::setUserName(std::string("13800000001"));
        ZKOldUserInfoObject::setUserAccountType(3);
        ZKOldUserInfoObject::setUserLoginStates(true);
        ZKOldCountryLocalObject::setLastLocCityCode(std::string("0571"));
        ZKUserLocalObject::setCurrentUserType(3);
        ZKUserLocalObject::setCurrentUserAccount(std::string("13800000001"));
        server.route("POST", "/zk-vimbo/user/favpoint", FakeHttpReply::json(R"({"resultCode":"000000"})"));
    }
    void TearDown() override {
        // Uploads run on their own after a point is stored. Waiting here keeps one from reaching
        // for the server after the base has taken it down.
        ZKFavouritePointUploads::waitForUploads();
        FrameworkTest::TearDown();
    }
    // Waits for pending uploads, then searches from the newest request back to the latest POST and
    // returns its list of points as JSON text. "(none)" is no valid list, so a missing upload
    // fails the comparison.
    std::string lastFavourites() {
        ZKFavouritePointUploads::waitForUploads();
        const auto requests = server.requests();
        for (auto it = requests.rbegin(); it != requests.rend(); ++it)
            if (it->method == "POST") return (*Value::parseJSON(it->body))["data"]["fav"].toJSON();
        return "(none)";
    }
};

TEST_F(BikeCommutePoints, ACompanyAloneIsPostedAloneWithSixDecimals) {
    zk::commute::storeChosenPoint("2", place("望舒科技园", "文一西路 998 号", 30.2864f, 120.1602f));
    // The coordinates are floats printed with six decimals, and the float nearest to 120.1602
    // prints as 120.160202. The expected text is parsed and written out again, so that spacing
    // cannot make a difference.
    EXPECT_EQ(lastFavourites(), Value::parseJSON(R"([{"title":"望舒科技园","lat":"30.286400","lon":"120.160202",)"
                                                 R"("snippet":"文一西路 998 号","type":"2"}])")
                                    ->toJSON());
    const auto company = ZKUserLocalObject::getUserCompanyAddress();
    ASSERT_TRUE(company);
    EXPECT_EQ(company->pointType, 2u);
    // Exact equality holds because the stored value is the same float, not one read back from the
    // six-decimal text.
    EXPECT_EQ(company->lat, 30.2864f);
    EXPECT_EQ(company->cityName, "杭州市");
    EXPECT_EQ(ZKOldUserInfoObject::getUserCompanyBuildNameForUserAccount("0571"), "望舒科技园");
    EXPECT_FALSE(ZKUserLocalObject::getUserHomeAddress());
}

TEST_F(BikeCommutePoints, ANamelessHomeIsNamedByItsAddressAndPostedBeforeTheCompany) {
    zk::commute::storeChosenPoint("2", place("望舒科技园", "", 30.2864f, 120.1602f));
    zk::commute::storeChosenPoint("1", place("(null)", "文三路 88 号", 30.2741f, 120.1551f));
    // The text "(null)" counts as no name. The old store keeps an empty "build" and falls back to
    // the address when the name is read, while the upload sends the empty title.
    EXPECT_EQ(ZKOldUserInfoObject::getUserHomeBuildNameForUserAccount("0571"), "文三路 88 号");
    EXPECT_EQ(ZKOldUserInfoObject::getUserHomeAddressForUserAccount("0571")["build"].text(), "");
    const auto fav = *Value::parseJSON(lastFavourites());
    // The company was stored first, yet the home comes first in the upload: the order follows the
    // type, not the time of choosing.
    ASSERT_EQ(fav.items().size(), 2u);
    EXPECT_EQ(fav[0]["title"].text(), "");
    EXPECT_EQ(fav[0]["type"].text(), "1");
    EXPECT_EQ(fav[1]["type"].text(), "2");
}

TEST_F(BikeCommutePoints, AnotherTypeStoresNothingButPostsWhatIsStoredAndNoPointDoesNothing) {
    zk::commute::storeChosenPoint("1", place("阳光花园", "", 30.2741f, 120.1551f));
    ZKFavouritePointUploads::waitForUploads();
    // Clears the upload of the home, so that the next one found can only come from the call with
    // type "3".
    server.clearRequests();
    zk::commute::storeChosenPoint("3", place("别处", "", 31.0f, 121.0f));
    EXPECT_EQ((*Value::parseJSON(lastFavourites()))[0]["title"].text(), "阳光花园");
    EXPECT_EQ(ZKUserLocalObject::getUserHomeAddress()->name, "阳光花园");
    server.clearRequests();
    zk::commute::storeChosenPoint("1", nullptr);
    ZKFavouritePointUploads::waitForUploads();
    // Counted after the wait, so an upload started by the null point would have arrived by now.
    EXPECT_EQ(server.requestCount(), 0u);
}

}  // namespace
