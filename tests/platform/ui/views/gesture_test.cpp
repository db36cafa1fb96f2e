/*
 * Sends scripted touches through a TouchDispatcher into a two-view tree and checks which states
 * the recognisers' actions see, what the target view itself is told, and which recogniser wins
 * when several compete. The fixture builds the tree; a test attaches recognisers to the inner view
 * with an action that appends each state to a vector, then compares that vector after taps, drags
 * or single touches. Touch points are given in the root's coordinates. Timed gestures depend on
 * advance(), so the order of touches and advances is part of what is tested.
 */
#include "platform/ui/gesture_recognizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/keyboard.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/view.h"
#include "tests/platform/ui/views/touch_log.h"
#include "tests/support/main_loop_fixture.h"

using namespace ui;
using State = GestureRecognizerState;

namespace {

class Gestures : public MainLoopTest {
protected:
    // The keyboard is a shared object, so it is reset here to keep one test's state out of the
    // next. The target starts at (50, 50) in the root and reaches to 250 on both axes; the touch
    // points below are chosen around that square.
    void SetUp() override {
        MainLoopTest::SetUp();
        Keyboard::shared().reset();
        root = std::make_shared<View>(Rect{0, 0, 320, 480});
        target = std::make_shared<TouchLog>(Rect{50, 50, 200, 200});
        root->addSubview(target);
    }
    // Touches still down are cancelled while the views and the loop exist, before the base fixture
    // winds the loop down.
    void TearDown() override {
        dispatcher.cancelAll();
        MainLoopTest::TearDown();
    }

    // Records the state at every action.
    template <class R>
    std::shared_ptr<R> attach(std::vector<State>* states) {
        // The action keeps the raw pointer, so the vector must outlive every touch that can still
        // reach this recogniser.
        auto r = std::make_shared<R>([states](GestureRecognizer& g) { states->push_back(g.state()); });
        target->addGestureRecognizer(r);
        return r;
    }

    std::shared_ptr<View> root;
    std::shared_ptr<TouchLog> target;
    // Declared after the views, so it is destroyed before them.
    TouchDispatcher dispatcher;
};

}  // namespace

TEST_F(Gestures, TapFiresItsActionAndTakesTheTouchFromTheView) {
    std::vector<State> states;
    auto tap = attach<TapGestureRecognizer>(&states);
    Point where;
    // A second action on the same recogniser; it runs beside the recording one for the same tap.
    // The root point (100, 120) less the target's origin (50, 50) gives the (50, 70) expected
    // below.
    tap->addAction([&](GestureRecognizer& g) { where = g.locationInView(target.get()); });
    dispatcher.tap(root, {100, 120});
    // A tap is a single event: one Recognized, with no Began or Ended around it.
    EXPECT_EQ(states, (std::vector<State>{State::Recognized}));
    EXPECT_EQ(where, (Point{50, 70}));
    EXPECT_EQ(tap->view(), target);
    // The view saw the touch come down; the recogniser then took it.
    EXPECT_EQ(target->log, (std::vector<std::string>{"began", "cancelled"}));

    // Without cancelling, the view gets its ending too.
    target->log.clear();
    tap->setCancelsTouchesInView(false);
    dispatcher.tap(root, {100, 120});
    EXPECT_EQ(states.size(), 2u);
    EXPECT_EQ(target->log, (std::vector<std::string>{"began", "ended"}));

    // Moving too far is no tap; nor is a touch outside the view.
    dispatcher.drag(root, {100, 120}, {140, 120}, 2);
    // (10, 10) lies in the root but before the target's origin at 50, so the target's recogniser
    // has no part in it.
    dispatcher.tap(root, {10, 10});
    EXPECT_EQ(states.size(), 2u);

    // Dead owners' actions do not run; disabled recognisers see nothing.
    auto owner = std::make_shared<int>(0);
    int owned = 0;
    // The owner is gone before the tap, so its action is skipped, while the action given at
    // construction has no owner and still runs, taking the count from 2 to 3.
    tap->addTarget(owner, [&](GestureRecognizer&) { ++owned; });
    owner.reset();
    dispatcher.tap(root, {100, 120});
    EXPECT_EQ(owned, 0);
    EXPECT_EQ(states.size(), 3u);
    tap->setEnabled(false);
    dispatcher.tap(root, {100, 120});
    EXPECT_EQ(states.size(), 3u);
}

TEST_F(Gestures, DoubleTapWinsOverASingleTapThatWaitsForIt) {
    std::vector<State> singles, doubles;
    auto single = attach<TapGestureRecognizer>(&singles);
    auto twice = attach<TapGestureRecognizer>(&doubles);
    twice->setNumberOfTapsRequired(2);
    // The single tap may fire only once the double tap has failed, which happens when no second
    // tap comes in time.
    single->requireGestureRecognizerToFail(twice);

    dispatcher.tap(root, {100, 100});
    EXPECT_TRUE(singles.empty());  // waiting for the double tap to fail
    // The two steps bracket the waiting time: nothing at 0.2 s after the tap, the single tap by
    // 0.4 s.
    advance(0.2);
    EXPECT_TRUE(singles.empty());
    advance(0.2);
    EXPECT_EQ(singles.size(), 1u);
    EXPECT_TRUE(doubles.empty());

    dispatcher.tap(root, {100, 100}, 2);
    EXPECT_EQ(doubles.size(), 1u);
    // Waits well past the double-tap window, to show that the held single tap was dropped and not
    // merely late.
    advance(1);
    EXPECT_EQ(singles.size(), 1u);

    // Two taps too far apart in time are two single taps.
    dispatcher.tap(root, {100, 100});
    // Half a second exceeds the wait, so each tap counts alone: one single from before plus two
    // here makes 3, and doubles stay at 1.
    advance(0.5);
    dispatcher.tap(root, {100, 100});
    advance(0.5);
    EXPECT_EQ(singles.size(), 3u);
    EXPECT_EQ(doubles.size(), 1u);
}

TEST_F(Gestures, LongPressBeginsAfterItsDurationOnTheLoopClock) {
    std::vector<State> states;
    auto press = attach<LongPressGestureRecognizer>(&states);
    EXPECT_DOUBLE_EQ(press->minimumPressDuration(), 0.5);
    TouchId id = dispatcher.touchDown(root, {100, 100});
    // 0.49 s is just short of the 0.5 s duration; the next 0.02 s brings the total to 0.51 s and
    // the press begins with no further touch event.
    advance(0.49);
    EXPECT_TRUE(states.empty());
    advance(0.02);
    EXPECT_EQ(states, (std::vector<State>{State::Began}));
    // Once the press has begun, a move of 30 points is reported as Changed. The same move before
    // it begins makes it fail, as the last part of this test shows.
    dispatcher.touchMove(id, {130, 100});
    dispatcher.touchUp(id);
    EXPECT_EQ(states, (std::vector<State>{State::Began, State::Changed, State::Ended}));
    EXPECT_EQ(target->log, (std::vector<std::string>{"began", "cancelled"}));

    // Lifted early, or moved away first: nothing.
    states.clear();
    id = dispatcher.touchDown(root, {100, 100});
    advance(0.3);
    dispatcher.touchUp(id);
    // Runs past the full duration after the finger is up, so a timer left over from the first
    // touch would show itself here.
    advance(1);
    id = dispatcher.touchDown(root, {100, 100});
    dispatcher.touchMove(id, {130, 100});
    advance(1);
    dispatcher.touchUp(id);
    EXPECT_TRUE(states.empty());
}

TEST_F(Gestures, PanReportsTranslationAndVelocity) {
    std::vector<State> states;
    auto pan = attach<PanGestureRecognizer>(&states);
    std::vector<Point> translations;
    pan->addAction([&](GestureRecognizer&) { translations.push_back(pan->translationInView(target.get())); });
    const TouchId id = dispatcher.touchDown(root, {100, 100});
    dispatcher.touchMove(id, {105, 100});  // within the hysteresis
    EXPECT_TRUE(states.empty());
    advance(0.1);
    // The translation is measured from the touch-down point, not from where the hysteresis was
    // left: 120 - 100 gives the first recorded value, 20.
    dispatcher.touchMove(id, {120, 100});
    advance(0.1);
    dispatcher.touchMove(id, {140, 110});
    // The last step went from (120, 100) to (140, 110) in 0.1 s, so 20 / 0.1 = 200 across and 10 /
    // 0.1 = 100 down.
    EXPECT_NEAR(pan->velocityInView(nullptr).x, 200, 0.01);
    EXPECT_NEAR(pan->velocityInView(nullptr).y, 100, 0.01);
    // Zeroing makes the current point (140, 110) the new origin, so the move to (150, 110) reports
    // 10 and not 50.
    pan->setTranslation({0, 0}, nullptr);
    advance(0.1);
    dispatcher.touchMove(id, {150, 110});
    dispatcher.touchUp(id);
    EXPECT_EQ(states, (std::vector<State>{State::Began, State::Changed, State::Changed, State::Ended}));
    // The action also runs for Ended, hence four values for three reported moves.
    ASSERT_EQ(translations.size(), 4u);
    EXPECT_EQ(translations[0], (Point{20, 0}));
    EXPECT_EQ(translations[1], (Point{40, 10}));
    EXPECT_EQ(translations[2], (Point{10, 0}));

    // Translation follows the view's own axes: a view scaled by 2 sees half.
    target->setTransform(AffineTransform::makeScale(2, 2));
    translations.clear();
    dispatcher.drag(root, {150, 150}, {190, 150}, 2);
    ASSERT_FALSE(translations.empty());
    // The finger travels 40 points in the root, which is 40 / 2 = 20 along the scaled view's axis.
    EXPECT_NEAR(translations.back().x, 20, 1e-9);
}

TEST_F(Gestures, SwipeAndPinch) {
    std::vector<State> swipes;
    auto swipe = attach<SwipeGestureRecognizer>(&swipes);
    // Directions combine as flags, and either one is enough: the first drag goes left, the last
    // one up.
    swipe->setDirection(SwipeDirection::Left | SwipeDirection::Up);
    dispatcher.drag(root, {200, 150}, {100, 150}, 5);
    EXPECT_EQ(swipes, (std::vector<State>{State::Recognized}));
    dispatcher.drag(root, {100, 150}, {200, 150}, 5);  // the wrong way
    // This goes 60 left but 70 down, so the sideways part does not dominate.
    dispatcher.drag(root, {200, 150}, {140, 220}, 5);  // too slanted
    dispatcher.drag(root, {200, 150}, {180, 150}, 5);  // too short
    dispatcher.drag(root, {200, 200}, {200, 100}, 5, 0.2);  // too slow
    EXPECT_EQ(swipes.size(), 1u);
    // The same path as the slow drag but without the 0.2 argument, which shows that speed alone
    // made the difference.
    dispatcher.drag(root, {200, 200}, {200, 100}, 5);
    EXPECT_EQ(swipes.size(), 2u);
    // Removal also clears the recogniser's link to its view, and leaves the pinch below without a
    // competitor.
    target->removeGestureRecognizer(swipe);
    EXPECT_EQ(swipe->view(), nullptr);

    std::vector<State> pinches;
    auto pinch = attach<PinchGestureRecognizer>(&pinches);
    // The fingers start 40 points apart. Spreading to 60 begins the pinch, and spreading to 120
    // gives a scale of 120 / 40 = 3, measured from the first distance and not from the one at
    // which it began.
    const auto ids = dispatcher.touchesDown(root, {{100, 150}, {140, 150}});
    dispatcher.touchesMove(ids, {{90, 150}, {150, 150}});
    EXPECT_EQ(pinches, (std::vector<State>{State::Began}));
    dispatcher.touchesMove(ids, {{60, 150}, {180, 150}});
    EXPECT_NEAR(pinch->scale(), 3, 1e-9);
    dispatcher.touchesUp(ids);
    EXPECT_EQ(pinches.back(), State::Ended);
}

TEST_F(Gestures, DelegateDecidesWhatARecognizerSeesAndWhetherItBegins) {
    struct Delegate : GestureRecognizerDelegate {
        // The defaults allow everything except recognising together, and the test flips one answer
        // at a time.
        bool receive = true, begin = true, together = false;
        bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const Touch&) override { return receive; }
        bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return begin; }
        bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) override {
            return together;
        }
    };
    auto delegate = std::make_shared<Delegate>();
    std::vector<State> inner, outer;
    auto tap = attach<TapGestureRecognizer>(&inner);
    // Only the inner tap has a delegate; the root's tap is decided by the default rules and by
    // what happens to the inner one.
    tap->setDelegate(delegate);
    auto rootTap = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer& g) { outer.push_back(g.state()); });
    root->addGestureRecognizer(rootTap);

    dispatcher.tap(root, {100, 100});
    EXPECT_EQ(inner.size(), 1u);  // the deeper recogniser wins
    EXPECT_TRUE(outer.empty());
    EXPECT_EQ(rootTap->state(), State::Failed);

    // The inner tap's delegate alone says yes, and that is enough for both to fire.
    delegate->together = true;
    dispatcher.tap(root, {100, 100});
    EXPECT_EQ(inner.size(), 2u);
    EXPECT_EQ(outer.size(), 1u);

    delegate->together = false;
    // The inner tap is never offered the touch, so it cannot block the root's tap.
    delegate->receive = false;
    dispatcher.tap(root, {100, 100});
    EXPECT_EQ(inner.size(), 2u);
    EXPECT_EQ(outer.size(), 2u);

    delegate->receive = true;
    // Here the inner tap does get the touch but is refused when about to recognise. It ends as
    // Failed, which frees the root's tap to fire.
    delegate->begin = false;
    dispatcher.tap(root, {100, 100});
    EXPECT_EQ(inner.size(), 2u);
    EXPECT_EQ(tap->state(), State::Failed);
    EXPECT_EQ(outer.size(), 3u);
}
