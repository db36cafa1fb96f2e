/*
 * Checks how a navigation view takes over a map that belongs to another screen, draws on it and
 * hands it back. NaviManager presents and dismisses the NaviViewController; the controller holds
 * the map in the meantime and must return its place, frame, overlays and delegate as they were.
 * The fixture builds a window whose screen contains the map, and one Recorder listens to both the
 * manager and the controllers. The last test needs no presentation and only reads the panel's
 * texts.
 */
#include "platform/navigation/navi_view_controller.h"

#include <gtest/gtest.h>

#include "platform/location/map_view_state.h"
#include "platform/map/overlay.h"
#include "platform/ui/map/map_view_delegate.h"
#include "platform/ui/map/overlay_renderer.h"
#include "platform/navigation/navi_manager.h"
#include "platform/ui/driver/driver.h"
#include "platform/ui/map_view.h"
#include "platform/ui/window.h"
#include "tests/platform/ui/controllers/controllers_fixture.h"

namespace {

using platform::navigation::NaviManager;
using platform::navigation::NaviViewController;

// Serves as delegate of both the manager and the view controller. Sharing one list keeps the order
// between their calls visible.
struct Recorder : platform::navigation::NaviManagerDelegate, platform::navigation::NaviViewControllerDelegate {
    std::vector<std::string> calls;
    void naviManagerDidPresentNaviViewController(NaviManager&, NaviViewController&) override { calls.push_back("presented"); }
    void naviManagerDidDismissNaviViewController(NaviManager&, NaviViewController&) override { calls.push_back("dismissed"); }
    void naviViewControllerCloseButtonClicked(NaviViewController&) override { calls.push_back("close"); }
};

class NaviViewTest : public uitest::ControllersTest {
protected:
    void SetUp() override {
        ControllersTest::SetUp();
        window = std::make_shared<ui::Window>();
        screen = std::make_shared<ui::ViewController>();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        // One sibling goes below the map and one above it, so the map sits at index 1. Putting it
        // back at either end of the list would then be noticed.
        screen->view()->addSubview(std::make_shared<ui::View>(ui::Rect(0, 0, 10, 10)));
        screen->view()->addSubview(map);
        screen->view()->addSubview(std::make_shared<ui::View>(ui::Rect(0, 0, 10, 10)));
        manager->setDelegate(recorder);
    }
    void TearDown() override {
        // The window lets go of the screen and is released before the base fixture is torn down.
        window->setRootViewController(nullptr);
        window.reset();
        ControllersTest::TearDown();
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> screen;
    // The frame differs from the full screen, so a test can see whether it is restored after the
    // map was borrowed.
    std::shared_ptr<ui::MapView> map = std::make_shared<ui::MapView>(ui::Rect(0, 64, 320, 200));
    std::shared_ptr<NaviManager> manager = NaviManager::create();
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(NaviViewTest, TheViewBorrowsTheMapOverTheScreenAndGivesItBackWhereItWas) {
    auto navi = std::make_shared<NaviViewController>(map, recorder);
    ASSERT_TRUE(manager->presentNaviViewController(navi, false));
    // Waits out a whole transition before looking at the calls, so the check doesn't depend on
    // whether the callback comes at once or after the transition.
    advance(ui::ViewController::kTransitionDuration);
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"presented"});
    // Over the whole screen: the screen below stays in the window.
    EXPECT_EQ(ui::Driver::topViewController(), navi);
    EXPECT_TRUE(screen->view()->window());
    EXPECT_EQ(map->superview(), navi->view());
    // One navigation view at a time: a second one is refused while the first is up.
    EXPECT_FALSE(manager->presentNaviViewController(std::make_shared<NaviViewController>(map, recorder), false));

    ui::Driver driver;
    ASSERT_TRUE(driver.tap("关闭"));
    // The button only reports the tap. Taking the view down is up to the delegate's owner, so the
    // test calls dismissNaviViewController() itself.
    EXPECT_EQ(recorder->calls.back(), "close");
    manager->dismissNaviViewController(false);
    advance(ui::ViewController::kTransitionDuration);
    EXPECT_EQ(recorder->calls.back(), "dismissed");
    EXPECT_EQ(ui::Driver::topViewController(), screen);
    // Back in its place among its siblings, with its frame.
    ASSERT_EQ(map->superview(), screen->view());
    EXPECT_EQ(screen->view()->subviews()[1], map);
    EXPECT_EQ(map->frame(), ui::Rect(0, 64, 320, 200));
    EXPECT_TRUE(map->state()->overlays().empty());
}

TEST_F(NaviViewTest, TheRouteIsDrawnOnTheBorrowedMapWhoseOwnDelegateComesBackAfter) {
    auto owner = std::make_shared<ui::MapViewDelegate>();
    map->setDelegate(owner);
    auto navi = std::make_shared<NaviViewController>(map, recorder);
    platform::navigation::NaviRoute route;
    route.routeCoordinates = {{30.2741, 120.1551}, {30.2760, 120.1551}, {30.2760, 120.1580}};
    // The route is given before the view is presented and must still be on the map afterwards.
    navi->showRoute(route);
    ASSERT_TRUE(manager->presentNaviViewController(navi, false));
    advance(ui::ViewController::kTransitionDuration);

    ASSERT_EQ(map->state()->overlays().size(), 1u);
    auto line = std::dynamic_pointer_cast<platform::map::Polyline>(map->state()->overlays().front());
    ASSERT_TRUE(line);
    EXPECT_EQ(line->points().size(), 3u);
    EXPECT_TRUE(std::dynamic_pointer_cast<ui::PolylineRenderer>(map->rendererForOverlay(line)));
    // The delegate is held weakly, so the local owner has to live to the end of the test for the
    // last comparison to mean anything.
    EXPECT_NE(map->state()->delegate().lock(), owner);

    manager->dismissNaviViewController(false);
    advance(ui::ViewController::kTransitionDuration);
    // The line belonged to the navigation view, so it leaves the map together with it.
    EXPECT_TRUE(map->state()->overlays().empty());
    EXPECT_EQ(map->state()->delegate().lock(), owner);
}

TEST_F(NaviViewTest, ThePanelShowsTheManoeuvreTheRoadAndWhatIsLeft) {
    auto navi = std::make_shared<NaviViewController>(map, recorder);
    // Builds the view without presenting it, which is enough for its texts.
    navi->loadViewIfNeeded();
    platform::navigation::NaviInfo info;
    info.action = "左转";
    info.road = "文三路";
    info.nextRoad = "翠柏路";
    info.segmentRemainDistance = 120;
    info.routeRemainDistance = 2360;
    info.routeRemainTime = 61;
    info.position = {30.27, 120.15};
    navi->showInfo(info);
    // The distance to the manoeuvre comes from segmentRemainDistance, not from the length of the
    // whole route.
    EXPECT_EQ(navi->manoeuvreText(), "120米 左转");
    // Names the road being turned into, nextRoad, and not the current one.
    EXPECT_EQ(navi->roadText(), "进入 翠柏路");
    // 2360 m is 2.36 km, shown with one decimal as 2.4. The 61 seconds are rounded up to 2
    // minutes; rounding to the nearest would give 1.
    EXPECT_EQ(navi->remainText(), "剩余 2.4公里 2分钟");
}

}  // namespace
