/*
 * Prepares the state that the commute tests start from and undoes what would outlast a test. The
 * time zone, the map and the navigation manager are shared by the whole process, so SetUp and
 * TearDown bracket each test around them. The static helpers write straight into the user stores;
 * the screen tests sign in first, then store points, then open the screen. The direction of a
 * commute depends on the local hour, so advanceToLocal relies on the zone chosen in SetUp.
 */
#pragma once

#include <memory>
#include <string>

#include "framework/core/maps/zk_map_view_object.h"
#include "framework/core/shared/framework_values.h"
#include "framework/core/users/zk_old_user_info_object.h"
#include "framework/core/users/zk_user_local_object.h"
#include "framework/roads/navigation/zk_map_navi_search_object.h"
#include "platform/date/date_settings.h"
#include "platform/navigation/navi_manager.h"
#include "platform/store/user_defaults.h"
#include "platform/ui/map_view.h"
#include "tests/framework/roads/navigation/roads_fixture.h"

// The roads fixture with the device in China's zone, the shared map made,
// and helpers for the framework user and the commute's points in "0571".
class CarCommuteTest : public RoadsTest {
protected:
    static constexpr const char* kCity = "0571";
    // 林晓's seeded points on the framework API server.
    static constexpr platform::Coordinate kHome{30.2621, 120.1513};     // 阳光花园
    // About 3.4 km from the home, well beyond the 1000 m that the direction rule counts as near,
    // so a position at one point is never near the other.
    static constexpr platform::Coordinate kCompany{30.2880, 120.1700};  // 望舒科技园

    void SetUp() override {
        RoadsTest::SetUp();
        // Must be read before the next line overwrites it, as TearDown restores this value.
        zone_ = platform::defaultTimeZone();
        platform::setDefaultTimeZone("Asia/Shanghai");
        ZKMapViewObject::shared().initZKMapView();
    }
    void TearDown() override {
        // The manager outlives the test, so running guidance or a delegate left in place would
        // carry over into the next one. It can be null, hence the check.
        if (auto manager = ZKMapNaviSearchObject::shared().zkNaviManager()) {
            manager->stopNavi();
            manager->setDelegate({});
        }
        platform::setDefaultTimeZone(zone_);
        RoadsTest::TearDown();
    }

    // The framework user of a resident's phone, signed in on both stores.
    static void signIn(const std::string& phone, bool loggedIn = true) {
        // This is the key the old store reads for accounts of type 3, so it has to agree with the
        // type set below. With loggedIn false the account and type remain and only the two login
        // flags are cleared.
        platform::UserDefaults::standard().setString("vimboLoginAccount", phone);
        ZKOldUserInfoObject::setUserName(phone);
        ZKOldUserInfoObject::setUserAccountType(3);
        ZKOldUserInfoObject::setUserLoginStates(loggedIn);
        ZKUserLocalObject::setUserLoginState(loggedIn);
    }
    // Coordinates are stored as text. The callers pass type "1" for home, "2" for company and "0"
    // for a position.
    static platform::Value record(const platform::Coordinate& at, const std::string& build, const std::string& type) {
        return platform::Value::object({{"build", platform::Value(build)},
                                        {"address", platform::Value("")},
                                        {"lat", platform::Value(zk::coordinateText(at.latitude))},
                                        {"lon", platform::Value(zk::coordinateText(at.longitude))},
                                        {"type", platform::Value(type)}});
    }
    // A home consists of two entries, the record and the building name, written together so that
    // they agree.
    static void storeHome(const platform::Coordinate& at = kHome, const std::string& build = "阳光花园") {
        ZKOldUserInfoObject::setUserHomeAddressForUserAccount(kCity, record(at, build, "1"));
        ZKOldUserInfoObject::setUserHomeBuildNameForUserAccount(kCity, build);
    }
    static void storeCompany(const platform::Coordinate& at = kCompany, const std::string& build = "望舒科技园") {
        ZKOldUserInfoObject::setUserCompanyAddressForUserAccount(kCity, record(at, build, "2"));
        ZKOldUserInfoObject::setUserCompanyBuildNameForUserAccount(kCity, build);
    }
    static void storeGps(const platform::Coordinate& at) {
        ZKOldUserInfoObject::setUserGpsLocation(record(at, "当前位置", "0"));
    }
    // Sets the virtual clock to the next local time of day (hh:mm), firing
    // nothing on the way.
    void advanceToLocal(int hour, int minute) {
        const std::string local = zk::timeText("HH:mm:ss");
        const int seconds = std::stoi(local.substr(0, 2)) * 3600 + std::stoi(local.substr(3, 2)) * 60 + std::stoi(local.substr(6, 2));
        int wait = hour * 3600 + minute * 60 - seconds;
        // At 09:30:15, asking for 08:00 gives 28800 - 34215 = -5415, and a day more makes 80985
        // seconds. A difference of 0 also becomes a full day, so the clock moves forward on every
        // call.
        if (wait <= 0) wait += 24 * 3600;
        clock().set(now() + wait);
    }

    const std::shared_ptr<ui::MapView>& map() const { return ZKMapViewObject::shared().zkMapView(); }
    std::shared_ptr<platform::navigation::NaviManager> manager() const {
        return ZKMapNaviSearchObject::shared().zkNaviManager();
    }

private:
    std::string zone_;
};
