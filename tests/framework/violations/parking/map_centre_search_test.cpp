// The map-centre search screen: the move rule on the virtual clock, the
// stored positions and the warning bubbles.
#include "framework/core/city/zk_old_country_local_object.h"
#include "framework/core/shared/framework_settings.h"
#include "platform/store/user_defaults.h"
#include "platform/ui/label.h"
#include "tests/framework/violations/parking/parking_fixture.h"

namespace {

// The base screen with its hook recorded.
class RecordingCentreScreen : public ZKOldMapSelectPointViewController {
public:
    // Holds copies, so a later change to the shared request cannot alter what was recorded.
    std::vector<ZKOldMapSearchAttr> searches;
    // Stands in for the real search: nothing is sent, and the answer is true whatever the request
    // holds.
    bool createPointSearch(const std::shared_ptr<ZKOldMapSearchAttr>& request) override {
        searches.push_back(*request);
        return true;
    }
    using ZKOldMapSelectPointViewController::searchAroundBuildThread;
};

// Runs the base screen with its search hook recorded, so a test counts searches without any answer
// arriving. Time moves only when a test calls advance or settle, which makes the one-second wait
// after a move exact.
class ParkingCentreSearch : public ParkingTest {
protected:
    void SetUp() override {
        ParkingTest::SetUp();
        screen->setPointType(1);
    }
    // Opened afresh, as the home page does, and the first search done.
    void openAndSearch() {
        // The flag must be set before opening. It makes the first rest search whatever the
        // distance from the last centre.
        screen->setPushOrPopView(true);
        open(screen);
        settle();
        // A failed ASSERT in a helper leaves the helper and not the test. Tests that call this go
        // on to count from one search.
        ASSERT_EQ(screen->searches.size(), 1u);
    }
    std::shared_ptr<RecordingCentreScreen> screen = std::make_shared<RecordingCentreScreen>();
};

TEST_F(ParkingCentreSearch, OpenedAfreshSearchesAtTheFirstRestWithoutMoving) {
    // City and position are stored before the screen opens, because opening reads the position to
    // choose its centre.
    ZKOldCountryLocalObject::setLastLocCityName("维萨市");
    storePosition("30.274100", "120.155100");
    screen->setPushOrPopView(true);
    open(screen);
    ASSERT_TRUE(screen->hasSearchTimer());
    EXPECT_TRUE(screen->searches.empty());
    // Just short of the one second that the timer waits.
    advance(0.9);
    EXPECT_TRUE(screen->searches.empty());
    settle();
    ASSERT_EQ(screen->searches.size(), 1u);
    const auto& request = screen->searches.front();
    EXPECT_FLOAT_EQ(request.lat, 30.2741f);
    EXPECT_FLOAT_EQ(request.lon, 120.1551f);
    EXPECT_EQ(request.radius, 1000);
    EXPECT_EQ(request.keyWord, "停车");
    EXPECT_EQ(request.cityName, "维萨市");
    // The flag is used up by the first search; later moves have to pass the distance rule.
    EXPECT_FALSE(screen->pushOrPopView());
    EXPECT_FALSE(screen->isUpdatePoint());
    // The searched centre becomes the point from which the next move is measured.
    EXPECT_FLOAT_EQ(static_cast<float>(screen->lastCenterCoord().latitude), 30.2741f);
    EXPECT_FALSE(screen->isWaiting());
    EXPECT_EQ(map()->zoomLevel(), 16);
    // The map starts at 108 and is 480 high, so it ends at 588, 20 points below the view's bottom
    // edge.
    EXPECT_EQ(map()->frame(), ui::Rect(0, 108, 320, 568 - 108 + 20));
}

TEST_F(ParkingCentreSearch, TheFirstSearchEverMeasuresFromZeroAndAMissingCityStillSearches) {
    // Not opened afresh: the first rest lies thousands of km from 0, 0.
    open(screen);
    settle();
    ASSERT_EQ(screen->searches.size(), 1u);
    // A missing city is passed on as no value, not as an empty text, and does not stop the search.
    EXPECT_FALSE(screen->searches.front().cityName.has_value());
}

TEST_F(ParkingCentreSearch, OnlyAMoveOfMoreThan500MetresSearches) {
    openAndSearch();
    const platform::Coordinate searched = screen->lastCenterCoord();
    struct Case {
        double metres;
        bool searches;
    };
    // The limit itself does not search: 500 stays quiet and 500.5 searches.
    for (const Case c : {Case{400, false}, Case{500, false}, Case{500.5, true}, Case{600, true}}) {
        // Each move starts from the last searched centre.
        moveMap(searched);
        // Going back may itself start a search after a case that moved, so it is run out before
        // the count is taken.
        settle();
        const std::size_t before = screen->searches.size();
        const auto to = northOf(searched, c.metres);
        // Guards the test's own geometry: the error allowed, 0.3 m, is smaller than the half metre
        // between the two middle cases.
        ASSERT_NEAR(metresBetween(to, searched), c.metres, 0.3);
        moveMap(to);
        // The decision is made at the move; the search follows only once the timer has run.
        EXPECT_EQ(screen->isUpdatePoint(), c.searches) << c.metres;
        settle();
        EXPECT_EQ(screen->searches.size(), before + (c.searches ? 1 : 0)) << c.metres;
        if (c.searches) {
            // Back where it searched before: that is 500 m or more away too.
            moveMap(searched);
            settle();
            // The first search made the far point the last centre, so the way back is over 500 m
            // as well: two more than before.
            ASSERT_EQ(screen->searches.size(), before + 2) << c.metres;
        }
    }
}

TEST_F(ParkingCentreSearch, ABurstOfMovesGivesOneSearchASecondAfterTheLast) {
    openAndSearch();
    const auto start = screen->lastCenterCoord();
    // Moves at 300, 600, 900, 1200 and 1500 m, 0.6 s apart. Each restarts the one-second wait, so
    // three seconds pass without a search. The one counted below is from opening.
    for (int step = 1; step <= 5; ++step) {
        moveMap(northOf(start, 300.0 * step));
        advance(0.6);
    }
    EXPECT_EQ(screen->searches.size(), 1u);
    // 0.6 + 0.39 = 0.99 s since the last move, still under a second.
    advance(0.39);
    EXPECT_EQ(screen->searches.size(), 1u);
    settle();
    ASSERT_EQ(screen->searches.size(), 2u);
    // The search uses the final centre, 1500 m north, and none of the stops on the way.
    EXPECT_FLOAT_EQ(screen->searches.back().lat, static_cast<float>(northOf(start, 1500).latitude));
}

TEST_F(ParkingCentreSearch, LeavingWithTheTimerOrThePostedStepPendingSearchesNothing) {
    openAndSearch();
    // 800 m is beyond the limit, so the timer is certainly running when the screen leaves.
    moveMap(northOf(screen->lastCenterCoord(), 800));
    ASSERT_TRUE(screen->hasSearchTimer());
    navigation->popViewController(false);
    runUntilIdle();
    EXPECT_FALSE(screen->hasSearchTimer());
    EXPECT_FALSE(screen->zkMapView());
    // The map's state outlives the screen here, so its delegate must have let go of it.
    EXPECT_TRUE(map()->state()->delegate().expired());
    settle();
    EXPECT_EQ(screen->searches.size(), 1u);

    // The step posted, then the screen goes before it runs.
    open(screen);
    moveMap(northOf(screen->lastCenterCoord(), 800));
    // Called directly in place of the timer: it posts the search step, and isWaiting marks that
    // step as pending.
    screen->searchAroundBuildThread();
    EXPECT_TRUE(screen->isWaiting());
    navigation->popViewController(false);
    runUntilIdle();
    // The pending step ran out without searching, and the flag below was still reset. Were it left
    // set, the screen would look busy on its return.
    EXPECT_EQ(screen->searches.size(), 1u);
    EXPECT_FALSE(screen->isWaiting());
}

TEST_F(ParkingCentreSearch, StoredPositionsChooseTheCentre) {
    const auto city = zk::settings::defaultCityCenter();
    // A current position wins over the last one. A current position stored as 0 does not fall back
    // to the last one: the map goes to the city centre, while gpsPointAttr still holds the 0.
    struct Case {
        const char* what;
        const char* gpsLat;  // none: nothing stored as the current position
        const char* lastLat;
        float centreLat;
        const char* keptLat;  // what gpsPointAttr holds
    };
    const Case cases[] = {
        {"current", "30.280000", "30.290000", 30.28f, "30.280000"},
        {"last only", nullptr, "30.290000", 30.29f, "30.290000"},
        {"current at 0", "0.000000", "30.290000", city.lat, "0.000000"},
        {"nothing", nullptr, nullptr, city.lat, ""},
    };
    for (const auto& c : cases) {
        // Both keys are removed so that no row sees the positions of the row before.
        platform::UserDefaults::standard().removeObject("zkDeviceGPSLocation");
        platform::UserDefaults::standard().removeObject("zkDeviceLastLocation");
        if (c.gpsLat) storePosition(c.gpsLat, "120.150000");
        if (c.lastLat) storePosition(c.lastLat, "120.150000", "zkDeviceLastLocation");
        auto fresh = std::make_shared<RecordingCentreScreen>();
        open(fresh);
        EXPECT_FLOAT_EQ(static_cast<float>(map()->centerCoordinate().latitude), c.centreLat) << c.what;
        // The question mark tells a missing value from an empty one: with nothing stored the
        // latitude is expected to be empty text.
        EXPECT_EQ(fresh->gpsPointAttr()->lat.value_or("?"), c.keptLat) << c.what;
        navigation->popViewController(false);
        runUntilIdle();
    }

    // A position report is stored as both points; the map stays where it is.
    open(screen);
    const auto centre = map()->centerCoordinate();
    // The report has seven decimals; both stored points keep six, 30.2812345 becoming 30.281235.
    screen->mapViewDidUpdateUserLocation(*map()->state(), platform::Location{{30.2812345, 120.149876}});
    for (const auto& stored : {ZKOldUserInfoObject::getUserGpsLocation(), ZKOldUserInfoObject::getUserLastLocation()}) {
        EXPECT_EQ(stored["lat"].text(), "30.281235");
        EXPECT_EQ(stored["lon"].text(), "120.149876");
        EXPECT_EQ(stored["build"].text(), "当前位置");
        EXPECT_EQ(stored["address"].text(), "");
        EXPECT_EQ(stored["type"].text(), "0");
    }
    EXPECT_EQ(map()->centerCoordinate(), centre);

    // Re-centring goes back to the stored point, the zoom kept.
    moveMap(northOf(centre, 2000));
    // A zoom other than the opening one, so that a reset would show.
    map()->setZoomLevel(13);
    screen->gpsLocationBtnAction();
    EXPECT_FLOAT_EQ(static_cast<float>(map()->centerCoordinate().latitude), 30.281235f);
    EXPECT_EQ(map()->zoomLevel(), 13);
}

TEST_F(ParkingCentreSearch, TwoBubblesFadeOverFourSecondsEach) {
    open(screen);
    screen->createWarnInfo("第一条", 4);
    const auto first = screen->label_warning();
    // The bubbles start at 0 s and 1 s and last 4 s, so they end at 4 s and 5 s.
    advance(1);
    screen->createWarnInfo("第二条提示", 4);
    const auto second = screen->label_warning();
    // A second warning gets a label of its own instead of replacing the first one's text.
    ASSERT_TRUE(first && second && first != second);
    EXPECT_EQ(first->superview(), screen->view());
    EXPECT_EQ(second->superview(), screen->view());
    // Centred, its bottom 49 points above the view's, grey with white text.
    const ui::Rect box = second->frame();
    EXPECT_DOUBLE_EQ(box.origin.x + box.size.width / 2, 160);
    // The bottom edge lies at 568 - 49 = 519.
    EXPECT_DOUBLE_EQ(box.origin.y + box.size.height, 568 - 49);
    EXPECT_EQ(second->backgroundColor(), ui::Color::gray());
    EXPECT_EQ(second->textColor(), zk::colourFromHex("ffffff"));
    advance(3);
    EXPECT_FALSE(first->superview());
    // When the first bubble ends it must not clear the pointer, which by now belongs to the
    // second.
    EXPECT_EQ(screen->label_warning(), second);
    advance(1);
    EXPECT_FALSE(second->superview());
    EXPECT_FALSE(screen->label_warning());

    // The base answers any failure with its own text for parking.
    screen->ZKOldMapSearchObject_didSearchFailInfo("停车位搜索失败");
    ASSERT_TRUE(screen->label_warning());
    EXPECT_EQ(screen->label_warning()->text(), "屏幕中心点1公里范围内无停车位信息");
}

}  // namespace
