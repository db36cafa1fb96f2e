#include <thread>

#include <gtest/gtest.h>

#include "framework/core/maps/zk_map_view_object.h"
#include "framework/core/shared/framework_settings.h"
#include "platform/map/map_geometry.h"
#include "platform/ui/screen.h"
#include "tests/framework/core/maps/maps_fixture.h"

namespace {

using FrameworkMapViewTest = FrameworkMapsTest;

TEST_F(FrameworkMapViewTest, OneHolderMakesOneViewInItsFirstStateAndNeverResetsIt) {
    // The first callers may be workers: one holder, the view made on the main loop.
    ZKMapViewObject* fromWorkers[2] = {};
    std::thread first([&] { fromWorkers[0] = &ZKMapViewObject::shared(); });
    std::thread second([&] { fromWorkers[1] = &ZKMapViewObject::shared(); });
    first.join();
    second.join();
    EXPECT_EQ(fromWorkers[0], fromWorkers[1]);
    auto& holder = ZKMapViewObject::shared();
    EXPECT_EQ(&holder, fromWorkers[0]);
    runUntilIdle();
    const auto view = holder.zkMapView();
    ASSERT_TRUE(view);

    // Its first state, unless an earlier case of this program borrowed it.
    static bool firstLook = true;
    if (std::exchange(firstLook, false)) {
        const ui::Rect screen = ui::Screen::main().bounds();
        EXPECT_EQ(view->frame(), ui::Rect(0, 0, screen.width(), screen.height() + 20));
        EXPECT_FALSE(view->state()->showsCompass());
        EXPECT_TRUE(view->state()->showsScale());
        // The setting's rectangle around the city decides what shows.
        const auto rect = zk::settings::mapVisibleRect();
        ASSERT_FALSE(rect.isEmpty());
        const auto centre = platform::map::coordinateForMapPoint(rect.center());
        EXPECT_NEAR(view->centerCoordinate().latitude, centre.latitude, 1e-4);
        EXPECT_NEAR(view->centerCoordinate().longitude, centre.longitude, 1e-4);
        EXPECT_TRUE(view->state()->visibleMapRect().contains(rect.origin));
    }

    // A screen borrows it, leaves zoom 13 and traffic, and gives it back.
    ui::View screenView(ui::Rect(0, 0, 320, 568));
    view->setFrame({0, 0, 320, 400});
    screenView.addSubview(view);
    view->setZoomLevel(13);
    view->state()->setShowTraffic(true);
    view->removeFromSuperview();

    // The next screen finds exactly that; a second set-up changes nothing.
    platform::mapsearch::SearchServices::reset();
    ZKMapViewObject::shared().initZKMapView();
    EXPECT_EQ(ZKMapViewObject::shared().zkMapView(), view);
    EXPECT_DOUBLE_EQ(view->zoomLevel(), 13);
    EXPECT_TRUE(view->state()->showTraffic());
    EXPECT_EQ(view->frame(), ui::Rect(0, 0, 320, 400));
    EXPECT_EQ(platform::mapsearch::SearchServices::apiKey(), "") << "the key was given again";
    EXPECT_EQ(ZKMapViewObject::getZKMapViewVersion(), "1.0.1");
}

TEST_F(FrameworkMapViewTest, AVisibleRectangleSettingThatIsNoneReadsZero) {
    for (const char* text : {R"({"x":1,"y":2,"width":-3,"height":4})", R"("wide")", R"({"x":"a"})"}) {
        platform::Settings::shared().setOverride("frameworkMapVisibleRect", *platform::Value::parseJSON(text));
        const auto rect = zk::settings::mapVisibleRect();
        EXPECT_TRUE(rect.isEmpty() && rect.origin == platform::map::MapPoint{}) << text;
    }
}

}  // namespace
