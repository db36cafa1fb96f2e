// The home and company picker against the sandbox's map service: around
// searches at rest, the list and its pins, keyword search, the choice
// stored, told and uploaded, and the route-end modes.
#include "framework/core/city/zk_old_country_local_object.h"
#include "framework/core/shared/framework_settings.h"
#include "framework/core/users/zk_favourite_point_uploads.h"
#include "framework/core/users/zk_old_user_server_object.h"
#include "framework/roads/commute/zk_old_select_point_view_controller.h"
#include "platform/location/map_view_state.h"
#include "platform/ui/button.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/search_bar.h"
#include "platform/ui/table_view.h"
#include "tests/framework/roads/commute/commute_fixture.h"

namespace {

// Drives the picker the way a user would: the fixture signs in, fixes the city and GPS position,
// pushes the picker onto a navigation stack and pans its map. A pan that comes to rest starts a
// timer, the timer a search, and the search fills the list from which a test selects a row. What
// the selection causes is then read from three places: the strings this recorder collects, the
// stored user data and the server's list. The order matters, since rows exist to select once
// rest() and searched() have both run.
class PickerChoices : public ZKOldSelectPointViewControllerDelegate {
public:
    void ZKOldSelectPointViewController_updateHomeAddress(const std::string& build) override {
        told.push_back("home " + build);
    }
    void ZKOldSelectPointViewController_updateCompanyAddress(const std::string& build) override {
        told.push_back("company " + build);
    }
    void ZKOldSelectPointViewController_updateNaviStartPoint(const ZKOldCollectPointAttr& point) override {
        told.push_back("start " + point.buildname);
    }
    void ZKSelectPointViewController_updateNaviEndPoint(const ZKOldCollectPointAttr& point) override {
        told.push_back("end " + point.buildname);
    }
    // The two types are joined without a space, so an ending of "00" means that both route ends
    // were passed with type "0".
    void ZKOldSelectPointViewController_naviRoutPlan(const platform::Value& start, const platform::Value& end) override {
        told.push_back("route " + start["build"].stringValue() + " " + end["build"].stringValue() + " " +
                       start["type"].stringValue() + end["type"].stringValue());
    }
    // Kept in call order; comparing the whole vector also fails on an extra or repeated call.
    std::vector<std::string> told;
};

// Degrees of latitude for a distance north, by the framework's own measure.
double north(double metres) { return metres / 111263.0; }

class CarCommutePicker : public CarCommuteTest {
protected:
    // The base goes first because signing in and storing user data need the environment it sets
    // up. City and position have to be in place before a test opens the picker.
    void SetUp() override {
        CarCommuteTest::SetUp();
        signIn("13800000003");  // 陈默
        ZKOldCountryLocalObject::setLastLocCityCode(std::string(kCity));
        ZKOldCountryLocalObject::setLastLocCityName(zk::settings::defaultCityName());
        ZKOldUserInfoObject::setUserGpsLocation(record(kCentre, "当前位置", "0"));
        // The fixture holds the recorder as well, so it can still be read after the picker has
        // closed.
        picker->setDelegate(choices);
    }
    void TearDown() override {
        // An upload started by a test has to end before the base takes its environment down, or it
        // would run on into the teardown.
        ZKFavouritePointUploads::waitForUploads();
        CarCommuteTest::TearDown();
    }
    // The type has to be given on each opening, since closing the picker sets it back to 0. The
    // push is not animated, so no transition has to be waited for before the map is panned.
    void open(std::uint64_t type) {
        picker->setPointType(type);
        picker->setPushOrPopView(true);
        navigation->pushViewController(picker, false);
        runUntilIdle();
    }
    // The user drags the map to rest at a point; the search a second later.
    void rest(const platform::Coordinate& at) {
        // Panning through the map's state counts as a user's move; the idle run then lets the
        // picker hear of it and decide about a timer.
        map()->state()->userPan(at);
        runUntilIdle();
    }
    // Moves the clock by exactly the search delay so that the timer fires, then waits for the
    // answer. True means that the picker is not waiting any more, which would also hold had no
    // search begun; tests to which that matters assert hasSearchTimer() first.
    bool searched() {
        advance(ZKOldSelectPointViewController::kSearchDelay);
        return waitFor([&] { return !picker->isWaiting(); });
    }
    int rows() const { return picker->listTableView()->numberOfRowsInSection(0); }

    // Both the user's GPS position and the origin for the offsets that north() gives.
    static constexpr platform::Coordinate kCentre{30.2741, 120.1551};
    std::shared_ptr<ZKOldSelectPointViewController> picker = std::make_shared<ZKOldSelectPointViewController>();
    std::shared_ptr<PickerChoices> choices = std::make_shared<PickerChoices>();
};

// The distance counts from the last search, not from the last rest. The search is made at 50 m;
// the rest at 450 m is 400 m from it and starts nothing; the rest at 650 m is 200 m from the
// previous rest but 600 m from the search, so it starts a new one.
TEST_F(CarCommutePicker, TheFirstRestSearchesThenOnlyMovesPastFiveHundredMetres) {
    open(ZKOldSelectPointViewController::kHome);
    const double bottom = navigation->view()->bounds().height();
    EXPECT_EQ(picker->listMode(), ZKOldSelectPointViewController::kNoList);
    rest({kCentre.latitude + north(50), kCentre.longitude});
    EXPECT_TRUE(picker->hasSearchTimer());
    ASSERT_TRUE(searched());
    EXPECT_EQ(picker->listMode(), ZKOldSelectPointViewController::kAroundList);
    // More buildings than the three visible rows are needed, or the height check below could not
    // tell a capped list from a full one.
    ASSERT_GE(picker->aroundList().size(), 5u);
    // All rows listed, three shown, the locate button three rows up.
    EXPECT_EQ(rows(), static_cast<int>(picker->aroundList().size()));
    const double row = 54 * ZKOldSharedInterface::getScaleForViewHeight();
    EXPECT_NEAR(picker->listTableView()->frame().height(), 3 * row, 1e-3);
    // Row heights follow the height scale and the 16 follows the width scale, so mixing up the two
    // shows on a screen where they differ.
    EXPECT_NEAR(picker->locateButton()->frame().y(), bottom - 47 - 16 * ZKOldSharedInterface::getScaleForViewWidth() - 3 * row, 1e-3);
    const auto cell = picker->tableViewCellForRowAtIndexPath(*picker->listTableView(), ui::IndexPath(0, 0));
    EXPECT_EQ(cell->textLabel()->text(), "1." + picker->aroundList()[0].buildname);
    ASSERT_EQ(map()->state()->annotations().size(), picker->aroundList().size() + 0u);
    // The pin's title is the same number that starts the text of the first row, which is how a
    // user matches the two.
    EXPECT_EQ(map()->state()->annotations().front()->title, "1");

    // 400 m: no search; 600 m: a new one around there.
    const auto first = picker->aroundList();
    rest({kCentre.latitude + north(450), kCentre.longitude});
    EXPECT_FALSE(picker->hasSearchTimer());
    rest({kCentre.latitude + north(50 + 600), kCentre.longitude});
    ASSERT_TRUE(picker->hasSearchTimer());
    ASSERT_TRUE(searched());
    // Neighbouring searches may share buildings, so the first and last names are compared
    // together; one common end does not fail the test.
    EXPECT_NE(picker->aroundList().front().buildname + picker->aroundList().back().buildname,
              first.front().buildname + first.back().buildname);
}

// A stored home is needed beforehand, because the upload carries both points and the order between
// them is checked.
TEST_F(CarCommutePicker, CompanyWhileLoggedInIsStoredToldAndUploadedHomeFirst) {
    storeHome();
    open(ZKOldSelectPointViewController::kCompany);
    rest({kCentre.latitude + north(20), kCentre.longitude});
    ASSERT_TRUE(searched());
    ASSERT_GE(picker->aroundList().size(), 2u);
    // Copied before the selection, since selecting closes the picker. The second row is taken so
    // that code using the first row regardless of the index would fail.
    const ZKOldCollectPointAttr chosen = picker->aroundList()[1];
    picker->tableViewDidSelectRowAtIndexPath(*picker->listTableView(), ui::IndexPath(0, 1));
    // The pop is animated; the old top controller is gone after the transition.
    advance(ui::ViewController::kTransitionDuration);
    EXPECT_NE(navigation->topViewController(), picker);
    EXPECT_EQ(choices->told, std::vector<std::string>{"company " + chosen.buildname});
    const platform::Value stored = ZKOldUserInfoObject::getUserCompanyAddressForUserAccount(kCity);
    EXPECT_EQ(stored["type"].stringValue(), "2");
    // The stored latitude is text, so the expected value goes through the same conversion instead
    // of comparing numbers.
    EXPECT_EQ(stored["lat"].stringValue(), zk::coordinateText(chosen.lat));
    EXPECT_EQ(stored["address"].stringValue(), chosen.address);
    EXPECT_EQ(ZKOldUserInfoObject::getUserCompanyBuildNameForUserAccount(kCity), std::optional<std::string>(chosen.buildname));

    // On the server: home first, then the company.
    ZKFavouritePointUploads::waitForUploads();
    const auto server = ZKOldUserServerObject::userCollectPoint(3, 0, std::string(kCity), {});
    ASSERT_TRUE(server);
    ASSERT_EQ(server->count(), 2u);
    EXPECT_EQ((*server)[0]["build"].stringValue(), "阳光花园");
    EXPECT_EQ((*server)[1]["build"].stringValue(), chosen.buildname);
}

TEST_F(CarCommutePicker, LoggedOutTheChoiceIsKeptButNotSent) {
    signIn("13800000002", false);  // 周远, whose home the server holds
    open(ZKOldSelectPointViewController::kHome);
    rest({kCentre.latitude + north(20), kCentre.longitude});
    ASSERT_TRUE(searched());
    picker->tableViewDidSelectRowAtIndexPath(*picker->listTableView(), ui::IndexPath(0, 0));
    // Waited for although none is expected: an upload sent by mistake would then have reached the
    // server before its list is read.
    ZKFavouritePointUploads::waitForUploads();
    EXPECT_EQ(choices->told.size(), 1u);
    EXPECT_TRUE(ZKOldUserInfoObject::getUserHomeAddressForUserAccount(kCity).isObject());
    // Logged in again just to read the server's list. It still has the one home it held before, so
    // the choice made while logged out did not replace it.
    signIn("13800000002", true);
    const auto server = ZKOldUserServerObject::userCollectPoint(3, 0, std::string(kCity), {});
    ASSERT_TRUE(server);
    ASSERT_EQ(server->count(), 1u);
    EXPECT_EQ((*server)[0]["build"].stringValue(), "翠苑一区");
}

TEST_F(CarCommutePicker, KeywordsBackAndTheSearchMode) {
    open(ZKOldSelectPointViewController::kHome);
    auto bar = picker->searchBar();
    ASSERT_TRUE(bar->becomeFirstResponder());
    EXPECT_EQ(picker->searchMode(), 1);
    EXPECT_EQ(picker->listMode(), ZKOldSelectPointViewController::kKeywordList);
    ui::Keyboard::shared().type("翠苑");
    ASSERT_TRUE(waitFor([&] { return !picker->keywordList().empty(); }));
    // rfind with position 0 matches at the start only, so this is a prefix test.
    EXPECT_EQ(picker->keywordList().front().buildname.rfind("翠苑", 0), 0u);
    // Deleted: the list empties, and a late answer for the old text is dropped.
    ui::Keyboard::shared().deleteBackward(2);
    EXPECT_TRUE(picker->keywordList().empty());
    // The condition is never true, so the loop runs for the full 0.3 and gives a late answer the
    // time to arrive.
    runUntil([] { return false; }, 0.3);
    EXPECT_TRUE(picker->keywordList().empty());
    EXPECT_EQ(rows(), 0);

    // A result chosen: the map there, search mode left, the screen stays.
    ui::Keyboard::shared().type("翠苑");
    ASSERT_TRUE(waitFor([&] { return !picker->keywordList().empty(); }));
    const ZKOldCollectPointAttr found = picker->keywordList().front();
    picker->tableViewDidSelectRowAtIndexPath(*picker->listTableView(), ui::IndexPath(0, 0));
    EXPECT_EQ(picker->searchMode(), 0);
    EXPECT_EQ(bar->text(), "");
    EXPECT_EQ(navigation->topViewController(), picker);
    // The tolerance of 1e-4 degrees is about 11 m by the measure in north(), wide enough for
    // coordinates rounded on their way through the map.
    EXPECT_NEAR(map()->centerCoordinate().latitude, found.lat, 1e-4);
    // More than 500 m from the last search: the buildings around it follow.
    runUntilIdle();
    ASSERT_TRUE(searched());
    EXPECT_EQ(picker->listMode(), ZKOldSelectPointViewController::kAroundList);

    // Back while editing only leaves search mode; back again closes.
    ASSERT_TRUE(bar->becomeFirstResponder());
    picker->backBtnAction();
    EXPECT_EQ(picker->searchMode(), 0);
    EXPECT_EQ(navigation->topViewController(), picker);
    picker->backBtnAction();
    advance(ui::ViewController::kTransitionDuration);
    EXPECT_NE(navigation->topViewController(), picker);
    // The map is taken out of the closed screen's view but still exists, so another screen can
    // show it.
    EXPECT_FALSE(map()->superview());
    EXPECT_EQ(picker->pointType(), 0u);
}

TEST_F(CarCommutePicker, PointsAndTheRouteEndModes) {
    ZKOldCollectPointAttr building;
    building.buildname = "无地址楼";
    building.lat = 30.2741f;
    building.lon = 120.1551f;
    // A building without an address gives an empty text, and the type is passed on as given. The
    // expected latitude starts from the same float literal, so both sides round alike.
    const ZKOldUserPoint point = ZKOldSelectPointViewController::pointFor(building, "1");
    EXPECT_EQ(point.address, "");
    EXPECT_EQ(point.lat, zk::coordinateText(30.2741f));
    EXPECT_EQ(point.type, "1");

    // Type 3 without an end tells the start and closes; with one, the route.
    open(ZKOldSelectPointViewController::kNaviStart);
    rest({kCentre.latitude + north(20), kCentre.longitude});
    ASSERT_TRUE(searched());
    const std::string first = picker->aroundList()[0].buildname;
    picker->tableViewDidSelectRowAtIndexPath(*picker->listTableView(), ui::IndexPath(0, 0));
    advance(ui::ViewController::kTransitionDuration);
    EXPECT_EQ(choices->told, std::vector<std::string>{"start " + first});

    ZKOldUserPoint end;
    end.build = "终点楼";
    // Type "1" on purpose: the route below is still told with "00", so the picker sends its own
    // type and not the one set here.
    end.type = "1";
    picker->setNaviEndPoint(end);
    open(ZKOldSelectPointViewController::kNaviStart);
    rest({kCentre.latitude + north(30), kCentre.longitude});
    ASSERT_TRUE(searched());
    const std::string again = picker->aroundList()[0].buildname;
    picker->tableViewDidSelectRowAtIndexPath(*picker->listTableView(), ui::IndexPath(0, 0));
    EXPECT_EQ(choices->told.back(), "route " + again + " 终点楼 00");
    // With the other end known the picker reports the route and stays open, unlike the start-only
    // case above, which closed it.
    EXPECT_EQ(navigation->topViewController(), picker);
    // Type 4 with a start: the route the other way round.
    picker->setPointType(ZKOldSelectPointViewController::kNaviEnd);
    picker->setNaviStartPoint(end);
    picker->tableViewDidSelectRowAtIndexPath(*picker->listTableView(), ui::IndexPath(0, 0));
    EXPECT_EQ(choices->told.back(), "route 终点楼 " + again + " 00");
    // No home or company was stored by either.
    EXPECT_FALSE(ZKOldUserInfoObject::getUserHomeAddressForUserAccount(kCity).isObject());
}

}  // namespace
