// Annotation views on the map: made only for pins in sight, recycled by
// their reuse identifier, asked for again when their pin comes back; one
// selected at a time, by a tap or by the application, with its bubble.
#include <algorithm>
#include <limits>

#include <gtest/gtest.h>

#include "platform/ui/driver/driver.h"
#include "platform/ui/map/callout_view.h"
#include "tests/platform/ui/map/map_fixture.h"

namespace {

class AnnotationViewsTest : public MapViewFixture {};

bool contains(const std::vector<std::shared_ptr<ui::AnnotationView>>& views, const std::shared_ptr<ui::AnnotationView>& v) {
    return std::find(views.begin(), views.end(), v) != views.end();
}

TEST_F(AnnotationViewsTest, ViewsAreMadeInSightRecycledAndAskedForAgain) {
    auto near1 = pin("一", {30.2765, 120.1525});
    auto near2 = pin("二", {30.2755, 120.1515});
    auto far = pin("远", {30.40, 120.30});
    auto nowhere = pin("无", {std::numeric_limits<double>::quiet_NaN(), 120.15});
    map->state()->addAnnotations({near1, near2, far, nowhere});
    auto views = map->annotationViews();
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(delegate->asked.size(), 2u) << "only pins in sight are asked for";
    EXPECT_EQ(views[0]->annotation(), near1);
    EXPECT_EQ(views[0]->superview(), map);
    // The view stands on its pin's point (moved by its centre offset).
    const ui::Point at = *map->pointForCoordinate(near1->coordinate);
    EXPECT_NEAR(views[0]->center().x, at.x, 1e-9);
    EXPECT_NEAR(views[0]->center().y, at.y, 1e-9);
    runUntilIdle();
    EXPECT_EQ(delegate->added.size(), 2u);

    // Away: the two views go to the queue, the far pin takes one of them.
    ASSERT_TRUE(map->state()->userPan(far->coordinate));
    auto farViews = map->annotationViews();
    ASSERT_EQ(farViews.size(), 1u);
    EXPECT_EQ(farViews[0]->annotation(), far);
    EXPECT_TRUE(contains(delegate->made, farViews[0]));
    EXPECT_EQ(delegate->reused, 1);
    EXPECT_FALSE(views[0]->superview() && views[1]->superview()) << "a recycled view leaves the map";

    // Back: the near pins are asked for again and get recycled views.
    map->state()->userPan(kCentre);
    auto back = map->annotationViews();
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(std::count(delegate->asked.begin(), delegate->asked.end(), near1), 2);
    EXPECT_EQ(delegate->made.size(), 2u) << "no view was made beyond the first two";
    EXPECT_EQ(delegate->reused, 3);
    EXPECT_EQ(back[1]->annotation(), near2);

    // A removed pin takes its view off the map.
    map->state()->removeAnnotation(near2);
    EXPECT_EQ(map->annotationViews().size(), 1u);
    EXPECT_FALSE(back[1]->superview());
}

TEST_F(AnnotationViewsTest, WithoutAViewFromTheDelegateTheMapShowsItsOwnPin) {
    delegate->makeStations = false;
    auto p = pin("阳光花园", {30.2741, 120.1551});
    map->state()->addAnnotation(p);
    auto view = map->viewForAnnotation(p);
    ASSERT_TRUE(std::dynamic_pointer_cast<ui::PinAnnotationView>(view));
    EXPECT_EQ(view->reuseIdentifier(), ui::MapView::kDefaultPinIdentifier);
    // The pin's tip stands on the point.
    EXPECT_NEAR(view->frame().maxY(), map->pointForCoordinate(p->coordinate)->y, 1e-9);
}

TEST_F(AnnotationViewsTest, ATapSelectsOnePinAndShowsItsBubble) {
    auto first = pin("一号站", {30.2765, 120.1525});
    first->subtitle = "可借 3";
    auto second = pin("二号站", {30.2750, 120.1500});
    map->state()->addAnnotations({first, second});
    auto a = map->viewForAnnotation(first);
    auto b = map->viewForAnnotation(second);
    ui::Driver driver;

    ASSERT_TRUE(driver.tap(a));
    runUntilIdle();
    EXPECT_EQ(map->state()->selectedAnnotation(), first);
    EXPECT_TRUE(a->isSelected());
    ASSERT_TRUE(a->callout());
    EXPECT_EQ(a->callout()->title(), "一号站");
    EXPECT_EQ(a->callout()->subtitle(), "可借 3");
    // The bubble's arrow points at the top middle of the view.
    EXPECT_NEAR(a->callout()->frame().midX(), a->bounds().width() / 2, 1e-9);
    EXPECT_NEAR(a->callout()->frame().maxY(), 0, 1e-9);

    ASSERT_TRUE(driver.tap(b));
    runUntilIdle();
    EXPECT_FALSE(a->isSelected());
    EXPECT_FALSE(a->callout());
    EXPECT_TRUE(b->isSelected());
    EXPECT_EQ(delegate->reports, (std::vector<std::string>{"select 一号站", "deselect 一号站", "select 二号站"}));

    // A tap on the map beside the pins closes the bubble.
    ASSERT_TRUE(driver.tapAt({20, 460}));
    runUntilIdle();
    EXPECT_FALSE(map->state()->selectedAnnotation());
    EXPECT_FALSE(b->isSelected());
    EXPECT_EQ(delegate->reports.back(), "deselect 二号站");
}

TEST_F(AnnotationViewsTest, APinSelectedOutOfSightComesSelectedWithItsView) {
    auto far = pin("远处", {30.40, 120.30});
    map->state()->addAnnotation(far);
    map->state()->selectAnnotation(far);
    EXPECT_FALSE(map->viewForAnnotation(far));
    runUntilIdle();
    EXPECT_TRUE(delegate->reports.empty());
    map->state()->userPan(far->coordinate);
    auto view = map->viewForAnnotation(far);
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isSelected());
    runUntilIdle();
    EXPECT_EQ(delegate->reports, std::vector<std::string>{"select 远处"});
    // Out of sight again, its view is handed back unselected.
    map->state()->userPan(kCentre);
    EXPECT_FALSE(map->viewForAnnotation(far));
    EXPECT_FALSE(view->isSelected());
    EXPECT_EQ(map->state()->selectedAnnotation(), far);
}

TEST_F(AnnotationViewsTest, AnOverlaysRendererIsAskedForOnce) {
    auto route = platform::map::Polyline::withCoordinates(
        std::vector<platform::Coordinate>{{30.2700, 120.1480}, {30.2780, 120.1560}});
    auto area = platform::map::Polygon::withCoordinates(
        std::vector<platform::Coordinate>{{30.2700, 120.1480}, {30.2780, 120.1560}, {30.2780, 120.1480}});
    map->state()->addOverlays({route, area});
    ui::Canvas first, second;
    map->draw(first, map->bounds());
    map->draw(second, map->bounds());
    EXPECT_EQ(delegate->rendererRequests, 2) << "one question for each overlay";
    auto strokes = second.opsOf<ui::StrokePathOp>();
    EXPECT_EQ(std::count_if(strokes.begin(), strokes.end(),
                            [](const ui::StrokePathOp& op) { return op.color == ui::Color::rgb(230, 0, 230); }),
              1)
        << "the polygon, without a renderer, is not drawn";
    // Taken off and put back, it is asked for again.
    map->state()->removeOverlay(route);
    map->state()->addOverlay(route);
    EXPECT_TRUE(map->rendererForOverlay(route));
    EXPECT_EQ(delegate->rendererRequests, 3);
}

}  // namespace
