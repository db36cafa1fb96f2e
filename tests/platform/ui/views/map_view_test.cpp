// The map view: its state follows the bounds, coordinates map to points,
// pins are drawn where they stand.
#include <gtest/gtest.h>

#include "platform/ui/canvas.h"
#include "platform/ui/map_view.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"

namespace {

class MapViewRegions : public platform::MapViewStateDelegate {
public:
    // Counts the notices only; the flag is ignored.
    void mapViewRegionDidChange(platform::MapViewState&, bool) override { ++changes; }
    int changes = 0;
};

class MapViewTest : public MainLoopTest {
protected:
    SandboxHome home;
};

TEST_F(MapViewTest, SizeCentreAndPins) {
    auto map = std::make_shared<ui::MapView>(ui::Rect(0, 0, 320, 480));
    auto regions = std::make_shared<MapViewRegions>();
    map->setDelegate(regions);
    map->setZoomLevel(13);
    map->setCenterCoordinate({30.66, 104.06});
    runUntilIdle();
    // The exact number of notices is left open, since zoom and centre are set separately.
    EXPECT_GT(regions->changes, 0);
    EXPECT_EQ(map->state()->width(), 320);
    map->setFrame({0, 0, 200, 300});
    // Read straight after setFrame, so the new size must reach the state without a turn of the
    // loop.
    EXPECT_EQ(map->state()->width(), 200);
    EXPECT_EQ(map->state()->height(), 300);
    const ui::Point centre = map->pointForCoordinate({30.66, 104.06});
    // The centre coordinate stays in the middle through the resize: half of 200 by 300 is (100,
    // 150).
    EXPECT_DOUBLE_EQ(centre.x, 100);
    EXPECT_DOUBLE_EQ(centre.y, 150);
    // East is right, north is up.
    EXPECT_GT(map->pointForCoordinate({30.66, 104.07}).x, 100);
    EXPECT_LT(map->pointForCoordinate({30.67, 104.06}).y, 150);
    auto pin = std::make_shared<platform::PointAnnotation>();
    // Placed off the centre, so its expected point differs from the (100, 150) checked above.
    pin->coordinate = {30.665, 104.065};
    map->state()->addAnnotation(pin);
    ui::Canvas canvas;
    // Drawing straight into a canvas records the operations, so no window is needed.
    map->draw(canvas, map->bounds());
    const ui::Point at = map->pointForCoordinate(pin->coordinate);
    bool drawn = false;
    // Looks for any fill in the pin's colour whose bounds contain the point. The pin's exact shape
    // is left free.
    for (const auto& op : canvas.opsOf<ui::FillPathOp>())
        drawn = drawn || (op.path.bounds().contains(at) && op.color == ui::Color::rgb(220, 60, 50));
    EXPECT_TRUE(drawn);
}

}  // namespace
