// The console's `map` and `geocode`: the map on screen is dragged, the
// geocoder learns an address.
#include <gtest/gtest.h>

#include "platform/location/reverse_geocoder.h"
#include "platform/map/city_map.h"
#include "tests/platform/map/city_fixture.h"
#include "platform/ui/console/console.h"
#include "platform/ui/console/device_commands.h"
#include "platform/ui/map_view.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"
#include "tests/support/ui_reset.h"

namespace {

// Gives the console a key window whose screen holds no map. Each test adds its own MapView, so the
// answer for a missing map can be checked first.
class MapCommandsTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        resetUi();
        // Taught addresses are static state, so they are cleared on both sides of a test;
        // otherwise one test's address could answer another's lookup.
        platform::ReverseGeocoder::clearAnswers();
        window = std::make_shared<ui::Window>();
        screen = std::make_shared<ui::ViewController>();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        console = std::make_unique<ui::Console>([this](const std::string& text) { output += text; });
        ui::registerDeviceCommands(*console);
    }
    void TearDown() override {
        // The console goes first, while the window and screen it works on still exist.
        console.reset();
        resetUi();
        screen.reset();
        window.reset();
        platform::ReverseGeocoder::clearAnswers();
        MainLoopTest::TearDown();
    }
    std::string run(const std::string& line) {
        // Clearing first means the returned text belongs to this line alone.
        output.clear();
        console->execute(line);
        return output;
    }

    SandboxHome home;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> screen;
    std::unique_ptr<ui::Console> console;
    std::string output;
};

TEST_F(MapCommandsTest, GeocodeTeachesAnAddressAndMapDragsTheMapOnScreen) {
    EXPECT_NE(run("map 30.66 104.06").find("no map is on screen"), std::string::npos);
    auto map = std::make_shared<ui::MapView>(ui::Rect(0, 0, 320, 400));
    // Following is switched on only so that the drag below has something to switch off.
    map->setUserTrackingMode(platform::MapUserTracking::Follow);
    screen->view()->addSubview(map);
    EXPECT_NE(run("geocode 30.66 104.06 澄岚区 市民广场").find("geocode 30.66 104.06 澄岚区 市民广场"), std::string::npos);
    // The lookup is 0.0001° away from the taught point on both axes, roughly 15 m in all, and
    // still finds the address: an answer covers its surroundings, not just the exact coordinate.
    // The space inside the address is kept as well.
    EXPECT_EQ(platform::ReverseGeocoder::lookUp({30.6601, 104.0601}).address, "澄岚区 市民广场");
    EXPECT_EQ(platform::ReverseGeocoder::lookUp({30.6601, 104.0601}).errorCode, platform::kGeocodeSuccess);
    run("map 30.66 104.06");
    EXPECT_DOUBLE_EQ(map->centerCoordinate().latitude, 30.66);
    EXPECT_DOUBLE_EQ(map->centerCoordinate().longitude, 104.06);
    // A drag stops following the user.
    EXPECT_EQ(map->state()->userTrackingMode(), platform::MapUserTracking::None);
    // The two geocode lines fail for different reasons: the first has no address, the second a
    // latitude above 90.
    for (const char* bad : {"map 91 0", "map north 3", "map 1", "geocode 30 104", "geocode 95 0 海上"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(run(bad).empty());
        EXPECT_TRUE(console->lastCommandFailed());
        // The centre is still the one set by the good line, so a refused drag does not move the
        // map part of the way.
        EXPECT_DOUBLE_EQ(map->centerCoordinate().latitude, 30.66);
    }
    // The command keeps to the map's own switch: with scrolling off it reports that the map does
    // not move.
    map->state()->setScrollEnabled(false);
    EXPECT_NE(run("map 30.7 104.1").find("does not move"), std::string::npos);
}


TEST_F(MapCommandsTest, ZoomPinchesTheMapAndTheOutlineShowsWhatTheMapShows) {
    EXPECT_NE(run("zoom 15").find("no map is on screen"), std::string::npos);
    // The city map is shared by the whole process and the fixture does not reset it, so this test
    // puts back nullptr at its end.
    platform::map::CityMap::setShared(std::make_shared<const platform::map::CityMap>(*platform::map::CityMap::read(kCityFixture)));
    auto map = std::make_shared<ui::MapView>(ui::Rect(0, 0, 320, 400));
    map->setCenterCoordinate({30.2760, 120.1520});
    screen->view()->addSubview(map);
    auto pin = std::make_shared<platform::PointAnnotation>();
    pin->title = "阳光花园";
    // About 210 m south and 300 m east of the map's centre, near enough for the outline at zoom 15
    // to list the pin.
    pin->coordinate = {30.2741, 120.1551};
    map->state()->addAnnotation(pin);

    // The rows run in order on one map. For a refused line, zoom is therefore the level left by
    // the row before: 15.5 from the third row stays through the last three. "zoom 40" is not
    // refused but limited to 21, and the reply names the level reached, not the one typed. "nan"
    // has its own row because C++ number parsing can accept that word.
    struct Case {
        const char* line;
        const char* says;
        double zoom;
    } cases[] = {
        {"zoom 15", "zoom 15", 15}, {"zoom 40", "zoom 21", 21}, {"zoom 15.5", "zoom 15.5", 15.5},
        {"zoom near", "not a zoom level", 15.5}, {"zoom", "usage: zoom N", 15.5}, {"zoom nan", "not a zoom level", 15.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_NE(run(c.line).find(c.says), std::string::npos) << output;
        EXPECT_DOUBLE_EQ(map->zoomLevel(), c.zoom);
    }
    map->state()->setZoomEnabled(false);
    EXPECT_NE(run("zoom 14").find("does not zoom"), std::string::npos);
    map->state()->setZoomEnabled(true);
    // The table ended at 15.5; the outline below is expected to say 15.
    run("zoom 15");

    const std::string outline = console->outline().render();
    // The outline writes coordinates with four decimals, so the trailing zeros belong to the
    // expected text.
    EXPECT_NE(outline.find("map 30.2760,120.1520 zoom 15"), std::string::npos) << outline;
    EXPECT_NE(outline.find("streets 文三路"), std::string::npos) << outline;
    EXPECT_NE(outline.find("water 西湖"), std::string::npos) << outline;
    EXPECT_NE(outline.find("[a1] pin \"阳光花园\""), std::string::npos) << outline;
    // The pin's handle takes a tap: it is selected and shows its bubble.
    run("tap a1");
    // Compares pointers: the tap on the handle printed above has to select this very annotation,
    // not one equal to it.
    EXPECT_EQ(map->state()->selectedAnnotation(), pin);
    const std::string selected = console->outline().render();
    EXPECT_NE(selected.find("[a1] pin \"阳光花园\" (selected)"), std::string::npos) << selected;
    EXPECT_NE(selected.find("bubble \"阳光花园\""), std::string::npos) << selected;
    platform::map::CityMap::setShared(nullptr);
}

}  // namespace
