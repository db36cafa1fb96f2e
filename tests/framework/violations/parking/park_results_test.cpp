// The parking finder's results: numbered pins, the panel of the chosen
// place, the route hand-off and the way back, the failures.
#include "framework/core/city/zk_old_country_local_object.h"
#include "framework/core/maps/zk_oldcustom_annotation_view.h"
#include "framework/roads/navigation/zk_old_navi_rout_plan_view_controller.h"
#include "framework/violations/parking/zk_park_view_controller.h"
#include "platform/map/annotation.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "tests/framework/violations/parking/parking_fixture.h"

namespace {

// 阳光花园's three places, the third 760 m away.
std::vector<platform::mapsearch::Poi> threePlaces() {
    // The third latitude turns 760 m into degrees with the radius 6378137 and 3.14 for pi: about
    // 0.00683 degrees north of the stored position, on the same longitude. Its distance is
    // therefore known in advance.
    return {ParkingTest::place("阳光花园地下停车场", 30.2746, 120.1545),
            ParkingTest::place("文三路公共停车场", 30.2750, 120.1570),
            ParkingTest::place("阳光花园东门停车场", 30.2741 + 760 / 6378137.0 * 180 / 3.14, 120.1551)};
}

// Puts answered places on the finder's map and follows the chosen one through pin, panel and route
// planner. The stored position serves both as the centre of the first search and as the point
// distances are measured from. Pins are counted from 1 in the helpers, as they are on the map.
class ParkingResults : public ParkingTest {
protected:
    void SetUp() override {
        ParkingTest::SetUp();
        ZKOldCountryLocalObject::setLastLocCityName("维萨市");
        // Stored before the screen opens; a test that needs another position must overwrite it
        // before calling openWith.
        storePosition("30.274100", "120.155100");
        screen->setPushOrPopView(true);
    }
    // Opened from the home page, and the places of the first search shown.
    void openWith(std::vector<platform::mapsearch::Poi> pois) {
        // The order matters: settling sends the search, only then is there a request to answer,
        // and the layout at the end creates the pin views that pinView looks up.
        open(screen);
        settle();
        answerParks(*screen, std::move(pois));
        runUntilIdle();
        map()->layoutIfNeeded();
    }
    // Takes the number shown on the pin, so pin 1 is entry 0. A number beyond the list throws, and
    // null means the map has no view for that pin at the moment.
    std::shared_ptr<ZKOldcustomAnnotationView> pinView(std::size_t n) {
        return std::dynamic_pointer_cast<ZKOldcustomAnnotationView>(
            map()->viewForAnnotation(screen->array_annations().at(n - 1)));
    }
    // Compares the image object itself with the screen's own. Only the ending of the name counts:
    // _pre picks the chosen picture, anything else the plain one.
    bool showsImage(const std::shared_ptr<ZKOldcustomAnnotationView>& view, const char* name) {
        return view && view->image() && view->image() == screen->pinImage(std::string(name).ends_with("_pre"));
    }
    void tapPin(std::size_t n) {
        ASSERT_TRUE(driver.tap(pinView(n)).ok());
        runUntilIdle();
    }
    std::string panelName() const { return screen->label_parkName()->text(); }

    std::shared_ptr<ZKParkViewController> screen = std::make_shared<ZKParkViewController>();
};

TEST(ParkingPanelTexts, StateColoursAndDistances) {
    // The state has to match exactly: 满 alone is not 已满 and gets the same blue as an unknown or
    // empty state.
    const std::vector<std::pair<const char*, const char*>> colours = {
        {"空闲", "1eaa3c"}, {"少量", "ff9500"}, {"已满", "ff0000"}, {"未知", "3296fa"}, {"满", "3296fa"}, {"", "3296fa"}};
    for (const auto& [state, colour] : colours)
        EXPECT_EQ(ZKParkViewController::stateColour(state), zk::colourFromHex(colour)) << state;
    // 760 m is 0.76 km, rounded to one decimal. An unknown price drops the fee, while an unknown
    // distance keeps its place as two dashes.
    EXPECT_EQ(ZKParkViewController::distanceText(760, "未知"), "0.8km");
    EXPECT_EQ(ZKParkViewController::distanceText(760, "5"), "0.8km    5元/小时");
    EXPECT_EQ(ZKParkViewController::distanceText(std::nullopt, "未知"), "--km");
    EXPECT_EQ(ZKParkViewController::distanceText(std::nullopt, "5"), "--km    5元/小时");
}

TEST_F(ParkingResults, ThreePlacesNumberedWithTheFirstChosen) {
    openWith(threePlaces());
    ASSERT_EQ(screen->array_annations().size(), 3u);
    // The number is kept in the subtitle and the name in the title, in the order of the list of
    // places.
    for (std::size_t n = 1; n <= 3; ++n) {
        EXPECT_EQ(screen->array_annations()[n - 1]->subtitle, std::to_string(n));
        EXPECT_EQ(screen->array_annations()[n - 1]->title, screen->array_parkList()[n - 1].parkname);
    }
    // The results are shown one step wider than the 16 at which the base screen opens.
    EXPECT_EQ(map()->zoomLevel(), 15);
    auto first = pinView(1);
    ASSERT_TRUE(first && first->calloutView());
    EXPECT_EQ(first->calloutView()->titleLabel()->text(), "阳光花园地下停车场");
    // The first place is chosen without a tap, so its pin has the chosen picture from the start.
    EXPECT_TRUE(showsImage(first, "ZKPark_weizhi_pre"));
    EXPECT_TRUE(showsImage(pinView(2), "ZKPark_weizhi"));
    // A negative height lifts the picture 18 points above the coordinate.
    EXPECT_EQ(first->centerOffset(), (ui::Offset{0, -18}));

    // The panel: place 1, its state in blue, up from below the map.
    EXPECT_EQ(panelName(), "阳光花园地下停车场");
    EXPECT_EQ(screen->label_parkState()->text(), "未知");
    EXPECT_EQ(screen->label_parkState()->textColor(), zk::colourFromHex("3296fa"));
    EXPECT_EQ(screen->label_address()->text(), "阳光花园地下停车场路 1 号");
    EXPECT_EQ(screen->parkDetailView()->frame(), ui::Rect(0, 568 - 96, 320, 96));
    // The button rises by the panel's 96 points, from 512 to 416, so the panel does not cover it.
    EXPECT_EQ(screen->btn_pgsLocation()->frame(), ui::Rect(16, 568 - 56 - 96, 40, 40));

    // Pin 2 tapped: its panel, pin 1 back to the plain picture.
    tapPin(2);
    EXPECT_EQ(panelName(), "文三路公共停车场");
    EXPECT_TRUE(showsImage(pinView(2), "ZKPark_weizhi_pre"));
    EXPECT_TRUE(showsImage(pinView(1), "ZKPark_weizhi"));
    // The tap must also end the selection of the old pin, not just change its picture.
    EXPECT_FALSE(pinView(1)->isSelected());
    // Place 3, 760 m away.
    tapPin(3);
    // No fee follows the distance, as with an unknown price.
    EXPECT_EQ(screen->label_distanceAndMoney()->text(), "0.8km");

    // Pin 1's view made again (out of sight and back): the choice stays.
    const auto away = map()->centerCoordinate();
    // 3 km away and back, without letting the search timer run out, so the places stay the same
    // and only the views are made again.
    moveMap(northOf(away, 3000));
    map()->layoutIfNeeded();
    moveMap(away);
    map()->layoutIfNeeded();
    ASSERT_TRUE(pinView(1));
    EXPECT_EQ(panelName(), "阳光花园东门停车场");
    // This field holds the number of the pin here, not metres: place 3 is 760 m away.
    EXPECT_EQ(screen->selectParkAttr()->distance, 3);
    // A view made again must follow the present choice and not the one made when the places
    // arrived.
    EXPECT_TRUE(showsImage(pinView(1), "ZKPark_weizhi"));
}

TEST_F(ParkingResults, TwoPlacesOfOneNameAreTappedApart) {
    // Equal names, so the choice cannot be told by name; the number and the latitude tell which
    // place was taken.
    openWith({place("翠苑停车场", 30.2745, 120.1550), place("翠苑停车场", 30.2760, 120.1560)});
    tapPin(2);
    EXPECT_EQ(screen->selectParkAttr()->distance, 2);
    EXPECT_FLOAT_EQ(screen->selectParkAttr()->lat, 30.2760f);
    tapPin(1);
    EXPECT_EQ(screen->selectParkAttr()->distance, 1);
}

TEST_F(ParkingResults, TheRouteButtonHandsOverBothPointsAndTheWayBackKeepsThePlaces) {
    openWith(threePlaces());
    tapPin(2);
    ASSERT_TRUE(driver.tap(screen->btn_navi()).ok());
    runUntilIdle();
    const auto planner = screen->zkNaviRoutPlanView();
    ASSERT_TRUE(planner);
    EXPECT_EQ(navigation->topViewController(), planner);
    // The flag stays false while planning, so coming back does not count as opening afresh.
    EXPECT_FALSE(screen->pushOrPopView());

    // Back from planning at the same centre: no search, the places are back.
    const auto searched = screen->zkMapSearchObj()->poiAroudSearch()->tag;
    navigation->popViewController(false);
    runUntilIdle();
    settle();
    EXPECT_EQ(screen->zkMapSearchObj()->poiAroudSearch()->tag, searched);
    // The pins are put back from the places the screen kept, and the second one is still the
    // chosen one.
    ASSERT_EQ(map()->state()->annotations().size(), 3u);
    EXPECT_EQ(panelName(), "文三路公共停车场");
    EXPECT_EQ(screen->parkDetailView()->frame(), ui::Rect(0, 568 - 96, 320, 96));
    EXPECT_EQ(map()->state()->selectedAnnotation(), screen->array_annations()[1]);
    // The pin views do not exist until the map has been laid out again.
    map()->layoutIfNeeded();
    EXPECT_TRUE(showsImage(pinView(2), "ZKPark_weizhi_pre"));
    EXPECT_TRUE(showsImage(pinView(1), "ZKPark_weizhi"));

    // Opened afresh by the home page: a search is due, the old places go.
    navigation->popViewController(false);
    runUntilIdle();
    screen->setPushOrPopView(true);
    open(screen);
    // Checked before settling: the old places go at opening, not when a new answer arrives.
    EXPECT_TRUE(map()->state()->annotations().empty());
    // The panel waits below the view at its full height of 96, ready to slide up.
    EXPECT_EQ(screen->parkDetailView()->frame(), ui::Rect(0, 568, 320, 96));
}

TEST_F(ParkingResults, TheRoutePointsDictionaries) {
    openWith(threePlaces());
    // No pin was tapped, so the route leads to the place chosen at the start, the first.
    screen->naviBtnAction();
    const auto planner = screen->zkNaviRoutPlanView();
    ASSERT_TRUE(planner);
    const auto& start = planner->startPoint();
    const auto& end = planner->endPoint();
    // Exactly the five fields checked below, nothing more.
    EXPECT_EQ(start.members().size(), 5u);
    EXPECT_EQ(start["lat"].text(), "30.274100");
    EXPECT_EQ(start["lon"].text(), "120.155100");
    EXPECT_EQ(start["build"].text(), "当前位置");
    EXPECT_EQ(start["type"].text(), "0");
    EXPECT_EQ(start["address"].text(), "");
    // The expected text is made from a float as well, because a float written out need not read
    // exactly 30.274600.
    EXPECT_EQ(end["lat"].text(), zk::coordinateText(30.2746f));
    EXPECT_EQ(end["lon"].text(), zk::coordinateText(120.1545f));
    EXPECT_EQ(end["build"].text(), "阳光花园地下停车场");
    EXPECT_EQ(end["address"].text(), "阳光花园地下停车场路 1 号");
}

TEST_F(ParkingResults, WithoutAKnownPositionNoDistanceAndNoRoute) {
    // Replaces the position from the set-up. Zero for both stands for an unknown position.
    storePosition("0.000000", "0.000000");
    openWith(threePlaces());
    EXPECT_EQ(screen->label_distanceAndMoney()->text(), "--km");
    ASSERT_TRUE(driver.tap(screen->btn_navi()).ok());
    runUntilIdle();
    // The planner is not even created, so nothing could open it later.
    EXPECT_FALSE(screen->zkNaviRoutPlanView());
    EXPECT_EQ(navigation->topViewController(), screen);
    ASSERT_TRUE(screen->label_warning());
    EXPECT_EQ(screen->label_warning()->text(), "未获取到当前位置");
    // The warning lasts four seconds.
    advance(4);
    EXPECT_FALSE(screen->label_warning());
}

TEST_F(ParkingResults, EachFailureItsTextAndOnlyAnEmptyParkingAnswerTheNoParkingOne) {
    open(screen);
    settle();
    auto& wrapper = *screen->zkMapSearchObj();
    const auto sentPark = *wrapper.poiAroudSearch();
    struct Case {
        const char* what;
        std::function<void()> report;
        const char* shown;  // none: no bubble
    };
    // The reports run later, inside the loop, and look up the wrapper's request at that moment, so
    // they answer the one just sent.
    const Case cases[] = {
        {"no parking", [&] { answerParks(*screen, {}); }, "屏幕中心点1公里范围内无停车位信息！"},
        {"places without a location", [&] {
             platform::mapsearch::Poi lost = place("无处停车场", 0, 0);
             // A place whose coordinates are not numbers is left out, which makes this answer as
             // good as empty. It gets the text for no parking, with the exclamation mark that the
             // base screen's text lacks.
             lost.location = {std::nan(""), std::nan("")};
             answerParks(*screen, {lost});
         }, "屏幕中心点1公里范围内无停车位信息！"},
        {"parking failed", [&] { wrapper.onSearchFailed(*wrapper.poiAroudSearch(), failure()); }, "停车位搜索失败"},
        {"keyword failed", [&] { wrapper.onSearchFailed(*wrapper.poiKeywordSearch(), failure()); }, "建筑信息搜索失败"},
        {"keyword without matches", [&] { answerKeyword(*screen, {}); }, nullptr},
        {"geocoding failed", [&] { wrapper.onSearchFailed(*wrapper.gpsReGeo(), failure()); }, "搜索失败"},
    };
    for (const auto& c : cases) {
        // Each report answers a request of its own kind.
        auto request = std::make_shared<ZKOldMapSearchAttr>();
        request->cityName = "维萨市";
        request->keyWord = "停车";
        request->lat = 30.2741f;
        request->lon = 120.1551f;
        wrapper.searchParkInfo(request);
        request->keyWord = "翠苑";
        wrapper.searchBuildInfoByKeyword(request);
        wrapper.searchGPSCityNameByCoord(request);
        c.report();
        if (c.shown) {
            ASSERT_TRUE(screen->label_warning()) << c.what;
            EXPECT_EQ(screen->label_warning()->text(), c.shown) << c.what;
        } else {
            // A keyword without matches stays silent, although a failed keyword search does not.
            EXPECT_FALSE(screen->label_warning()) << c.what;
        }
        // Lets the bubble disappear, so that the next row cannot pass or fail on an old one.
        advance(4);
    }
    // A place without a name still gets its numbered pin.
    answerParks(*screen, {place("", 30.2745, 120.1550)});
    // The nameless place is neither dropped nor merged, and the numbering starts again at 1.
    ASSERT_EQ(screen->array_annations().size(), 1u);
    EXPECT_EQ(screen->array_annations()[0]->subtitle, "1");
    (void)sentPark;
}

TEST_F(ParkingResults, AListOpenAtTheSearchStepSearchesNothing) {
    open(screen);
    // The list is opened before the one-second timer runs out, so the search step finds it open.
    ASSERT_TRUE(driver.showKeyboard(screen->searchBar()).ok());
    // Taken after opening, so the comparison at the end covers just the search step.
    const std::size_t before = mapServer.requestCount();
    settle();
    // No parking request was made at all, and the user gets no warning about it.
    EXPECT_FALSE(screen->zkMapSearchObj()->poiAroudSearch());
    EXPECT_FALSE(screen->label_warning());
    EXPECT_FALSE(screen->pushOrPopView());  // the centre counts as searched
    EXPECT_EQ(mapServer.requestCount(), before);
}

}  // namespace
