/*
 * Types walk, drive and navigate lines into a console and checks where the device ends up. A
 * journey needs a position to start from and moves on as the main loop's time passes, so a test
 * sets the position, starts the journey with run and then calls advance. The position is static
 * state in LocationDevice and is cleared before and after each test. Refused lines are compared
 * with their full error text.
 */
#include "platform/ui/console/navigation_commands.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/location/location_service.h"
#include "platform/ui/console/console.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"

namespace {

class NavigationCommandsTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        platform::LocationDevice::clearLocation();
        console = std::make_unique<ui::Console>([this](const std::string& text) { output += text; });
        ui::registerNavigationCommands(*console);
        console->markScreenSeen();
    }
    void TearDown() override {
        console.reset();
        platform::LocationDevice::clearLocation();
        MainLoopTest::TearDown();
    }
    std::string run(const std::string& line) {
        // Cleared only when a new line is run, so what a journey prints later, during advance, is
        // added to output and can be read there.
        output.clear();
        console->execute(line);
        return output;
    }

    SandboxHome home;
    std::string output;
    std::unique_ptr<ui::Console> console;
};

TEST_F(NavigationCommandsTest, WalkingToAPointMovesTheDeviceAFixASecondAndStops) {
    const platform::Coordinate start{30.2741, 120.1551};
    platform::LocationDevice::setCoordinate(start);
    // 0.001° north is about 111 m: at 36 km/h (10 m a second) 12 fixes.
    EXPECT_EQ(run("walk 30.2751 120.1551 36"), "walk to 30.2751 120.1551 at 36 km/h\n");
    advance(5);
    auto at = platform::LocationDevice::currentLocation();
    ASSERT_TRUE(at);
    // Five seconds at 10 m a second are 50 m. The course is 0 because the target lies due north.
    EXPECT_NEAR(platform::distanceBetween(at->coordinate, start), 50, 0.5);
    EXPECT_NEAR(at->course, 0, 0.1);
    EXPECT_NEAR(at->speed, 10, 1e-9);
    // Seven fixes are left of the twelve, so ten seconds are enough. The last step is only about 1
    // m long and has to end on the target; a full one would overshoot to 120 m.
    advance(10);
    EXPECT_NEAR(platform::LocationDevice::currentLocation()->coordinate.latitude, 30.2751, 1e-9);
    EXPECT_NE(output.find("walk: reached 30.27510 120.15510"), std::string::npos) << output;

    // Stopped half way, it stays.
    run("drive 30.2741 120.1551 36");
    // Three seconds cover 30 m of the 111 m back, so the stop comes well before the end.
    advance(3);
    run("drive stop");
    const auto held = platform::LocationDevice::currentLocation()->coordinate;
    advance(10);
    // Unstopped, the drive would have been back at its start by now, thirteen seconds in.
    EXPECT_EQ(platform::LocationDevice::currentLocation()->coordinate, held);
}

TEST_F(NavigationCommandsTest, WrongLinesAreRefusedAndMoveNothing) {
    struct Case {
        std::string line;
        std::string error;
    };
    // These two have to run before a position is set, as its absence is what they check.
    const std::vector<Case> before = {
        {"walk 30.2751 120.1551", "error: no position: give one with location LAT LON\n"},
        {"navigate walk 30.2751 120.1551", "error: no position: give one with location LAT LON\n"},
    };
    for (const auto& c : before) EXPECT_EQ(run(c.line), c.error) << c.line;
    platform::LocationDevice::setCoordinate({30.2741, 120.1551});
    // "drive route fast" is blamed on the speed although there is no route either, so the speed is
    // checked before the route.
    const std::vector<Case> cases = {
        {"walk", "error: usage: walk route [KMH] | walk LAT LON [KMH] | walk stop\n"},
        {"walk 30.2751", "error: usage: walk route [KMH] | walk LAT LON [KMH] | walk stop\n"},
        {"walk 91 120.1551", "error: not a position: 91 120.1551\n"},
        {"walk 30.2751 120.1551 0", "error: not a speed: 0\n"},
        {"drive route fast", "error: not a speed: fast\n"},
        {"drive route", "error: no route: navigate first\n"},
        {"navigate fly 翠苑一区", "error: usage: navigate walk|drive PLACE|LAT LON\n"},
        {"navigate walk 95 120.1", "error: not a position: 95 120.1\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.line), c.error) << c.line;
    // Lets time pass, so that a journey started by a refused line would show as a changed
    // position.
    advance(5);
    EXPECT_EQ(platform::LocationDevice::currentLocation()->coordinate, (platform::Coordinate{30.2741, 120.1551}));
}

}  // namespace
