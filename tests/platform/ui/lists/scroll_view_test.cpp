/*
 * Moves a ScrollView by direct drag calls, simulated touches and code, and checks its offset, its
 * limits and the order of its delegate callbacks. Recorder writes the callbacks as strings into
 * one list, so whole sequences can be compared. Whatever happens after release runs on the loop
 * clock and stands still until advance is called. Finger movement and offset have opposite signs:
 * dragging by -100 raises the offset by 100, while the velocities passed on release already point
 * the way the offset grows.
 */
#include "platform/ui/scroll_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/keyboard.h"
#include "platform/ui/touch_dispatcher.h"
#include "tests/support/main_loop_fixture.h"

using namespace ui;

namespace {

class Recorder : public ScrollViewDelegate {
public:
    std::vector<std::string> events;
    // When set, it replaces the resting point that the scroll view proposes at the end of a drag.
    std::optional<Point> overrideTarget;
    Point lastVelocity;

    void scrollViewDidScroll(ScrollView& sv) override {
        // The cast drops the fraction, so an offset of 299.6 is logged as "scroll 299".
        events.push_back("scroll " + std::to_string(static_cast<int>(sv.contentOffset().y)));
    }
    void scrollViewWillBeginDragging(ScrollView&) override { events.push_back("willBeginDragging"); }
    void scrollViewWillEndDragging(ScrollView&, Point velocity, Point& target) override {
        lastVelocity = velocity;
        // The target is passed by reference, so writing to it redirects the scroll view. This
        // comes before the logging, and the event therefore shows the final target.
        if (overrideTarget) target = *overrideTarget;
        events.push_back("willEndDragging " + std::to_string(static_cast<int>(target.y)));
    }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
        events.push_back(std::string("didEndDragging ") + (decelerate ? "decelerate" : "stop"));
    }
    void scrollViewWillBeginDecelerating(ScrollView&) override { events.push_back("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(ScrollView&) override { events.push_back("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override { events.push_back("didEndScrollingAnimation"); }
};

class Scrolling : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        // The keyboard is shared by the whole process, so state from an earlier test must be
        // cleared.
        Keyboard::shared().reset();
        scroll = std::make_shared<ScrollView>(Rect(0, 0, 320, 480));
        // With 480 points visible, the offset can run from 0 to 1520.
        scroll->setContentSize(Size{320, 2000});
        recorder = std::make_shared<Recorder>();
        scroll->setDelegate(recorder);
    }

    std::shared_ptr<ScrollView> scroll;
    std::shared_ptr<Recorder> recorder;
};

using Events = std::vector<std::string>;

}  // namespace

TEST_F(Scrolling, ADragWithAFlingDeceleratesOnTheLoopClock) {
    scroll->beginDragging();
    EXPECT_TRUE(scroll->isTracking());
    scroll->dragBy(0, -100);
    EXPECT_EQ(scroll->contentOffset(), Point(0, 100)) << "the finger moved up: the content follows";
    // Scrolling moves the origin of the bounds, so the two must agree after every change.
    EXPECT_EQ(scroll->bounds().origin, scroll->contentOffset());
    scroll->endDragging(Point{0, 400});
    // 400 pt/s projected at the normal rate: 400 × 0.998 / 0.002 / 1000 ≈ 200.
    EXPECT_EQ(recorder->events, (Events{"willBeginDragging", "scroll 100", "willEndDragging 299",
                                        "didEndDragging decelerate", "willBeginDecelerating"}));
    EXPECT_TRUE(scroll->isDecelerating());
    EXPECT_FALSE(scroll->isDragging());
    EXPECT_EQ(scroll->contentOffset().y, 100) << "still moving";

    // Looks 0.01 s before and 0.01 s after the full duration, which pins the moment when the
    // deceleration ends.
    advance(ScrollView::kDecelerationDuration - 0.01);
    EXPECT_TRUE(scroll->isDecelerating());
    advance(0.02);
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_NEAR(scroll->contentOffset().y, 299.6, 0.01);
    EXPECT_EQ(recorder->events.back(), "didEndDecelerating");
    // The last movement is reported before the end, so a delegate hearing didEndDecelerating
    // already sees the final offset.
    EXPECT_EQ(recorder->events[recorder->events.size() - 2], "scroll 299");
}

TEST_F(Scrolling, WithoutVelocityWithinTheLimitsItStopsAtOnce) {
    scroll->drag(Point{0, -50});
    EXPECT_EQ(recorder->events,
              (Events{"willBeginDragging", "scroll 50", "willEndDragging 50", "didEndDragging stop"}));
    advance(1);
    // No deceleration was announced, so a further second of loop time must add no event.
    EXPECT_EQ(recorder->events.size(), 4u);
}

TEST_F(Scrolling, PullingPastTheEdgeBouncesBackUnlessBouncingIsOff) {
    scroll->drag(Point{0, 120});
    // Past the edge the content follows the finger one to one, without resistance: 120 points down
    // give -120.
    EXPECT_EQ(scroll->contentOffset().y, -120);
    EXPECT_TRUE(scroll->isDecelerating()) << "bouncing back is a deceleration";
    advance(1);
    EXPECT_EQ(scroll->contentOffset().y, 0);

    scroll->setBounces(false);
    scroll->drag(Point{0, 120});
    EXPECT_EQ(scroll->contentOffset().y, 0);
    scroll->drag(Point{0, -5000});
    // Without bouncing the offset is held at the limit during the drag itself, here 1520.
    EXPECT_EQ(scroll->contentOffset().y, 2000 - 480);

    // The delegate may change where the content comes to rest.
    scroll->setBounces(true);
    recorder->overrideTarget = Point{0, 700};
    // From 1520 the drag reaches 1420 and the small velocity would carry it about 5 points further
    // back. The delegate's 700 wins over that.
    scroll->drag(Point{0, 100}, Point{0, -10});
    advance(1);
    EXPECT_EQ(scroll->contentOffset().y, 700);
}

TEST_F(Scrolling, PagingSnapsToOnePageInTheDirectionOfTheFling) {
    auto pages = std::make_shared<ScrollView>(Rect(0, 0, 320, 480));
    pages->setContentSize(Size{320 * 4, 480});
    pages->setPagingEnabled(true);
    pages->setDelegate(recorder);

    // Pages are 320 wide, so a slow drag of 100 is 0.31 of a page and falls back, while 200 is
    // 0.63 and goes on. With a fling the direction decides instead of the distance. In the fifth
    // case the drag alone reaches 920, nearly page 3, but the result is held to page 2.
    struct Case {
        Float startPage;
        Float dx;        // finger movement
        Float velocity;  // content velocity along x
        Float expectedPage;
    } cases[] = {
        {0, -100, 0, 0},     // a short slow drag falls back
        {0, -200, 0, 1},     // past half a page: the nearest page
        {0, -40, 300, 1},    // a short fling goes on to the next page
        {2, 60, -300, 1},    // and back
        {1, -600, 2000, 2},  // never more than one page from the start
        {3, -100, 500, 3},   // the last page stays the last
    };
    for (const Case& c : cases) {
        pages->setContentOffset(Point{c.startPage * 320, 0});
        pages->drag(Point{c.dx, 0}, Point{c.velocity, 0});
        // Lets the snap finish, so that the next case does not start in the middle of a movement.
        advance(1);
        EXPECT_EQ(pages->contentOffset().x, c.expectedPage * 320)
            << "from page " << c.startPage << " by " << c.dx << " at " << c.velocity;
        EXPECT_EQ(pages->contentOffset().y, 0) << "the vertical axis cannot scroll";
    }
}

TEST_F(Scrolling, CodeScrollsAnimateOnTheClockAndEndADeceleration) {
    // Animation delays only the closing callback; anyone reading the offset during it already gets
    // the final value.
    scroll->setContentOffset(Point{0, 300}, true);
    EXPECT_EQ(scroll->contentOffset().y, 300) << "applied at once";
    EXPECT_TRUE(scroll->isScrollAnimating());
    advance(ScrollView::kScrollAnimationDuration);
    EXPECT_EQ(recorder->events, (Events{"scroll 300", "didEndScrollingAnimation"}));

    recorder->events.clear();
    // The offset becomes 310 and the fling would carry it on to about 809, so a deceleration that
    // survived the next call would be plain to see.
    scroll->drag(Point{0, -10}, Point{0, 1000});
    ASSERT_TRUE(scroll->isDecelerating());
    scroll->setContentOffset(Point{0, 50});
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_EQ(scroll->contentOffset().y, 50);
    advance(1);
    // A deceleration cut short still reports its end, and only once, even after its normal
    // duration has passed.
    EXPECT_EQ(std::count(recorder->events.begin(), recorder->events.end(), "didEndDecelerating"), 1);
    EXPECT_EQ(scroll->contentOffset().y, 50) << "the old deceleration does not come back";
}

TEST_F(Scrolling, InsetsWidenTheLimitsAndScrollToTopHonoursThem) {
    // The top inset lowers the minimum to -64 and the bottom inset raises the maximum to 1569. The
    // top is therefore -64, not 0, for scrollToTop too.
    scroll->setContentInset(EdgeInsets{64, 0, 49, 0});
    EXPECT_EQ(scroll->minimumContentOffset(), Point(0, -64));
    EXPECT_EQ(scroll->maximumContentOffset(), Point(0, 2000 + 49 - 480));
    scroll->setContentOffset(Point{0, 900});
    EXPECT_TRUE(scroll->scrollToTop());
    EXPECT_EQ(scroll->contentOffset().y, -64);
    scroll->setScrollsToTop(false);
    EXPECT_FALSE(scroll->scrollToTop());

    // A short content does not scroll unless the axis always bounces.
    auto shortOne = std::make_shared<ScrollView>(Rect(0, 0, 320, 480));
    shortOne->setContentSize(Size{320, 100});
    // Bouncing is on by default, yet 100 points of content in a 480-point view leave nothing to
    // scroll, so the drag has no effect.
    shortOne->drag(Point{0, 80});
    EXPECT_EQ(shortOne->contentOffset().y, 0);
    shortOne->setAlwaysBounceVertical(true);
    shortOne->drag(Point{0, 80});
    EXPECT_EQ(shortOne->contentOffset().y, -80);
}

TEST_F(Scrolling, TouchDragsDriveTheScrollViewThroughItsPanRecognizer) {
    // The window has the same size and origin as the scroll view, so touch points mean the same in
    // both.
    auto window = std::make_shared<View>(Rect(0, 0, 320, 480));
    window->addSubview(scroll);
    TouchDispatcher touches;
    touches.drag(window, Point{160, 400}, Point{160, 200}, 10, 0.01);
    ASSERT_FALSE(recorder->events.empty());
    EXPECT_EQ(recorder->events.front(), "willBeginDragging");
    // The finger travels 200 points; the looser bound leaves room for movement used up before the
    // pan is recognized.
    EXPECT_GT(scroll->contentOffset().y, 150);
    EXPECT_GT(recorder->lastVelocity.y, 0) << "content velocity points the way the offset grows";
    advance(1);
    EXPECT_EQ(recorder->events.back(), "didEndDecelerating");
}
