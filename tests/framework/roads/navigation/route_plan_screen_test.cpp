// The route planner against the sandbox: three drives to 翠苑一区, the
// chosen one in traffic colours, guidance along it and a clean leave.
#include "framework/roads/navigation/zk_old_navi_rout_plan_view_controller.h"

#include "framework/core/maps/zk_map_view_object.h"
#include "framework/core/shared/framework_values.h"
#include "framework/roads/navigation/zk_map_navi_search_object.h"
#include "platform/location/map_view_state.h"
#include "platform/store/user_defaults.h"
#include "platform/ui/button.h"
#include "platform/ui/driver/driver.h"
#include "platform/ui/label.h"
#include "platform/ui/map/overlay_renderer.h"
#include "platform/ui/map_view.h"
#include "platform/ui/toast.h"
#include "tests/framework/roads/navigation/roads_fixture.h"

namespace {

// Builds a place in the form the screen takes: every field is text, the coordinates too. That lets
// a test put a latitude such as "abc" in its place later.
platform::Value point(const platform::Coordinate& at, const std::string& build, const std::string& address) {
    return platform::Value::object({{"lat", platform::Value(zk::coordinateText(at.latitude))},
                                    {"lon", platform::Value(zk::coordinateText(at.longitude))},
                                    {"type", platform::Value("0")},
                                    {"build", platform::Value(build)},
                                    {"address", platform::Value(address)}});
}

// Looks at the direct subviews only. Labels inside the circles are not found this way; the tests
// reach those by tag.
std::vector<std::string> texts(const ui::View& view) {
    std::vector<std::string> found;
    for (const auto& sub : view.subviews())
        if (auto label = std::dynamic_pointer_cast<ui::Label>(sub)) found.push_back(label->text());
    return found;
}

// Sets both ends before the screen is shown. The map view and the navigation manager are shared
// with other screens, so the tests also check the state in which they are left.
class RoadsRoutePlanTest : public RoadsTest {
protected:
    void SetUp() override {
        RoadsTest::SetUp();
        ZKMapViewObject::shared().initZKMapView();
        screen->setStartPoint(point(kFrom, "当前位置", ""));
        screen->setEndPoint(point(kTo, "翠苑一区", "文一西路"));
    }
    void TearDown() override {
        // The manager outlives the screen, so guidance is stopped here even if a test broke off
        // half way through a drive.
        if (auto manager = ZKMapNaviSearchObject::shared().zkNaviManager()) manager->stopNavi();
        RoadsTest::TearDown();
    }
    // Pushes without animation and lets the loop run empty, so what the screen does on appearing
    // is done when this returns. Route answers may still be on their way.
    void open() {
        navigation->pushViewController(screen, false);
        runUntilIdle();
    }
    // The panel is built once the last route has come, so its presence also means that the three
    // calculations are over.
    bool panel() {
        return waitFor([&] { return screen->detailView() != nullptr; });
    }
    // Circles carry the tags 1 to 3, and a number without a circle gives null. Call it only after
    // panel(), since it reads the detail view unchecked.
    std::shared_ptr<ui::Button> circle(int number) const {
        return screen->detailView()->viewWithTagAs<ui::Button>(number);
    }
    const std::shared_ptr<ui::MapView>& map() const { return ZKMapViewObject::shared().zkMapView(); }
    std::shared_ptr<platform::navigation::NaviManager> manager() const {
        return ZKMapNaviSearchObject::shared().zkNaviManager();
    }

    std::shared_ptr<ZKOldNaviRoutPlanViewController> screen = std::make_shared<ZKOldNaviRoutPlanViewController>();
};

TEST(RoadsRoutePlanTexts, MinutesKilometresAndColours) {
    // Minutes are cut, not rounded: 359 seconds are 5 minutes and 59 more seconds, and show as 5.
    EXPECT_EQ(ZKOldNaviRoutPlanViewController::minutesText(359), "5分钟");
    EXPECT_EQ(ZKOldNaviRoutPlanViewController::minutesText(59), "0分钟");
    // 12345 m are 12.345 km, shown with one decimal.
    EXPECT_EQ(ZKOldNaviRoutPlanViewController::kilometresText(12345), "12.3公里");
    EXPECT_EQ(ZKOldNaviRoutPlanViewController::kilometresText(0), "0.0公里");
    // Statuses 1 to 4 have colours of their own; 0 and 5, on either side of them, share the
    // fallback.
    const std::vector<std::pair<int, const char*>> colours = {{1, "1eaa3c"}, {2, "ff9500"}, {3, "ff4500"},
                                                              {4, "bc0f53"}, {0, "6699ff"}, {5, "6699ff"}};
    for (const auto& [status, hex] : colours)
        EXPECT_EQ(ZKOldNaviRoutPlanViewController::colourForStatus(status), zk::colourFromHex(hex)) << status;
}

TEST_F(RoadsRoutePlanTest, ThreeDrivesInTurnThenThePanelWithRouteOneInTrafficColours) {
    open();
    // Strategies 0, 2 and 4 in turn: each answer asks for the next.
    for (std::size_t k = 1; k <= 2; ++k) {
        ASSERT_TRUE(waitFor([&] { return screen->routPlan().size() >= k; }));
        // While k routes are in, the manager still holds the k-th: strategy 0 for k = 1 and 2 for
        // k = 2. The third is checked after the loop because the panel opens with it.
        EXPECT_EQ(manager()->naviRoute()->strategy, static_cast<int>(2 * (k - 1)));
        EXPECT_FALSE(screen->detailView());
    }
    ASSERT_TRUE(panel());
    EXPECT_EQ(manager()->naviRoute()->strategy, 4);
    ASSERT_EQ(screen->routPlan().size(), 3u);
    // This is the strategy of the chosen route and not its position: circle 3 makes it 4.
    EXPECT_EQ(screen->selectStrategy(), 0);

    for (int n = 1; n <= 3; ++n) {
        auto button = circle(n);
        ASSERT_TRUE(button);
        const platform::Value& route = screen->routPlan()[static_cast<std::size_t>(n - 1)];
        // The tags follow the circle's number: 11 and 12 in circle 1, 21 and 22 in circle 2, 31
        // and 32 in circle 3.
        auto time = button->viewWithTagAs<ui::Label>(10 * (n - 1) + 11);
        auto length = button->viewWithTagAs<ui::Label>(10 * (n - 1) + 12);
        ASSERT_TRUE(time && length);
        EXPECT_EQ(time->text(), ZKOldNaviRoutPlanViewController::minutesText(route["routtime"].integerValue()));
        EXPECT_EQ(length->text(), ZKOldNaviRoutPlanViewController::kilometresText(route["routlength"].integerValue()));
        EXPECT_EQ(button->isSelected(), n == 1);
        // The chosen circle takes no touches, so a tap cannot choose the same route twice.
        EXPECT_EQ(button->isUserInteractionEnabled(), n != 1);
        EXPECT_EQ(time->textColor(), zk::colourFromHex(n == 1 ? "ff4500" : "999999"));
    }
    const std::vector<std::string> lines = texts(*screen->detailView());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "当前位置 至 翠苑一区"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "文一西路"), lines.end());

    // Route 1's lines on the map, each in its status's colour.
    const zk::TrafficLines& first = screen->routeLines(0);
    ASSERT_FALSE(first.lines.empty());
    // Equal counts mean that the map draws the first route alone, without the lines of the other
    // two.
    EXPECT_EQ(map()->state()->overlays().size(), first.lines.size());
    for (std::size_t n = 0; n < first.lines.size(); ++n) {
        // The map asks its delegate for a renderer per overlay; the test asks in its place. The
        // screen has to find the status again from the line object alone.
        auto renderer = std::dynamic_pointer_cast<ui::PolylineRenderer>(screen->mapViewRendererForOverlay(*map(), first.lines[n]));
        ASSERT_TRUE(renderer);
        EXPECT_EQ(renderer->strokeColor(), ZKOldNaviRoutPlanViewController::colourForStatus(first.statuses[n]));
        EXPECT_EQ(renderer->lineWidth(), 8);
    }

    // A route nobody asked for is dropped: no fourth circle.
    screen->naviManagerOnCalculateRouteSuccess(*manager());
    EXPECT_EQ(screen->routPlan().size(), 3u);
    EXPECT_FALSE(circle(4));
}

TEST_F(RoadsRoutePlanTest, CircleThreeThenStartGuidesOnStrategyFourAndClosingSpeaksLastAndLeavesClean) {
    open();
    ASSERT_TRUE(panel());
    auto third = circle(3);
    third->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    EXPECT_EQ(screen->selectStrategy(), 4);
    EXPECT_TRUE(third->isSelected());
    EXPECT_FALSE(circle(1)->isSelected());
    EXPECT_TRUE(circle(1)->isUserInteractionEnabled());
    // The lines are exchanged, not added: if those of route 1 had stayed, the count would be too
    // high.
    EXPECT_EQ(map()->state()->overlays().size(), screen->routeLines(2).lines.size());

    screen->startNavi();
    // isGuide holds from the start until the guidance view is open, then falls back to false,
    // while isOpenNavi becomes true.
    EXPECT_TRUE(screen->isGuide());
    ASSERT_TRUE(waitFor([&] { return screen->isOpenNavi(); }));
    advance(ui::ViewController::kTransitionDuration);
    EXPECT_FALSE(screen->isGuide());
    EXPECT_EQ(manager()->naviRoute()->strategy, 4);
    EXPECT_TRUE(manager()->isNavigating());
    // The stored name follows the screen: "mapNaviView" during guidance and "firstView" after it.
    // A missing entry reads as empty and fails the check.
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("userCurView").value_or(""), "mapNaviView");
    ASSERT_TRUE(waitFor([&] { return !spoken.empty(); }));

    ui::Driver driver;
    ASSERT_TRUE(driver.tap("关闭"));
    advance(ui::ViewController::kTransitionDuration);
    ASSERT_TRUE(waitFor([&] { return said(ZKOldNaviRoutPlanViewController::kCloseText); }));
    // The closing words have to be the last sound, so guidance prompts may not follow them.
    EXPECT_EQ(spoken.back(), ZKOldNaviRoutPlanViewController::kCloseText);
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("userCurView").value_or(""), "firstView");
    EXPECT_FALSE(manager()->isNavigating());
    // Gone, the shared pieces handed back clean.
    EXPECT_NE(navigation->topViewController(), screen);
    // The map view is shared, so the screen has to take it out of its own views and clear its
    // lines and marks before another screen uses it.
    EXPECT_FALSE(map()->superview());
    EXPECT_TRUE(map()->state()->overlays().empty());
    EXPECT_TRUE(map()->state()->annotations().empty());
    EXPECT_FALSE(manager()->delegate());
    EXPECT_FALSE(screen->detailView());
}

TEST_F(RoadsRoutePlanTest, AnEmptyEndNameAndTheHistoryOfFifty) {
    platform::Value history = platform::Value::array();
    // Fills the history to its limit with p0 to p49, so the next new end has to push one out.
    for (int i = 0; i < 50; ++i) history.push(point(kTo, "p" + std::to_string(i), ""));
    platform::UserDefaults::standard().setObject(ZKOldNaviRoutPlanViewController::kHistoryKey, history);
    screen->setEndPoint(point(kTo, "", "文一西路"));
    open();
    const platform::Value kept = platform::UserDefaults::standard().object(ZKOldNaviRoutPlanViewController::kHistoryKey);
    ASSERT_EQ(kept.count(), 50u);
    // The oldest entry, p0, went and the others moved up one place; the new end, with its empty
    // name, stands last at 49.
    EXPECT_EQ(kept[0]["build"].stringValue(), "p1");
    EXPECT_EQ(kept[49]["build"].stringValue(), "");
    ASSERT_TRUE(panel());
    const std::vector<std::string> lines = texts(*screen->detailView());
    // Without an end name the title splits into two labels, the start alone and "至 " with nothing
    // after it, instead of one "A 至 B".
    EXPECT_NE(std::find(lines.begin(), lines.end(), "当前位置"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "至 "), lines.end());

    // The same end again leaves the history as it is.
    navigation->popViewController(false);
    runUntilIdle();
    open();
    // Compared as a whole: a second entry for the same end would have pushed out p1 and moved the
    // rest.
    EXPECT_EQ(platform::UserDefaults::standard().object(ZKOldNaviRoutPlanViewController::kHistoryKey), kept);
}

TEST_F(RoadsRoutePlanTest, NoUsablePointOrNoRouteShowsTheHint) {
    // Text that is no number, a zero, a text that may be read as NaN, and nothing at all: each
    // makes the point unusable, although its longitude is good.
    for (const char* lat : {"abc", "0", "nan", ""}) {
        SCOPED_TRACE(lat);
        platform::Value end = point(kTo, "翠苑一区", "");
        end.set("lat", platform::Value(lat));
        screen->setEndPoint(end);
        open();
        // The hint is already there when open() returns, so no route had to be waited for.
        EXPECT_EQ(ui::Toast::visibleTexts(), std::vector<std::string>{ZKOldNaviRoutPlanViewController::kNoRouteHint});
        // Lets the hint run out. The next turn compares the full list of visible texts, and a
        // leftover hint would make it two.
        advance(4);
        EXPECT_FALSE(screen->detailView());
        navigation->popViewController(false);
        runUntilIdle();
    }
    // Far from every road: the calculation fails, nothing received, the hint.
    screen->setEndPoint(point({35.0, 110.0}, "远处", ""));
    open();
    // Here the points are usable, so the hint comes only with the failed answer and has to be
    // waited for.
    ASSERT_TRUE(waitFor([&] { return !ui::Toast::visibleTexts().empty(); }));
    EXPECT_EQ(ui::Toast::visibleTexts(), std::vector<std::string>{ZKOldNaviRoutPlanViewController::kNoRouteHint});
    EXPECT_FALSE(screen->detailView());
}

}  // namespace
