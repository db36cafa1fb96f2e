/*
 * Drives buttons, labels, switches, segmented controls, sliders and other small controls, mostly
 * through simulated touches, and checks both their state and the events they send. Controls
 * supplies a 320 by 480 root view and a dispatcher; a test adds its control to the root, attaches
 * a Counter with watch(), then taps or drags at root coordinates. The dispatcher finds the view
 * under the point, the control reacts, and the Counter holds the events that came out. Changes
 * made in code go straight to the control, which shows where they differ from a user's touch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/activity_indicator_view.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/label.h"
#include "platform/ui/page_control.h"
#include "platform/ui/progress_view.h"
#include "platform/ui/segmented_control.h"
#include "platform/ui/slider.h"
#include "platform/ui/switch.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/touch_dispatcher.h"
#include "tests/platform/ui/views/touch_log.h"
#include "tests/support/main_loop_fixture.h"

using namespace ui;

namespace {

class Controls : public MainLoopTest {
protected:
    // The keyboard is a shared object, so it is reset before and after each test to keep one
    // test's state from reaching the next.
    void SetUp() override {
        MainLoopTest::SetUp();
        Keyboard::shared().reset();
        root = std::make_shared<View>(Rect{0, 0, 320, 480});
    }
    void TearDown() override {
        // Touches still down are cancelled first, while the root view and the main loop fixture
        // still exist.
        dispatcher.cancelAll();
        Keyboard::shared().reset();
        MainLoopTest::TearDown();
    }

    // Counts how often each event reached the control.
    struct Counter {
        // Events are kept in order of arrival; clearing the vector starts a new count without
        // attaching the actions again.
        std::vector<ControlEvents> seen;
        int count(ControlEvents e) const { return static_cast<int>(std::count(seen.begin(), seen.end(), e)); }
    };
    // Each event gets an action of its own, because an action without arguments cannot tell which
    // event fired it; the captured e does. The counter is held by reference and must outlive the
    // events sent to it.
    static void watch(Control& control, Counter& counter) {
        for (ControlEvents e : {ControlEvents::TouchDown, ControlEvents::TouchUpInside, ControlEvents::TouchUpOutside,
                                ControlEvents::TouchCancel, ControlEvents::ValueChanged})
            control.addAction([&counter, e] { counter.seen.push_back(e); }, e);
    }

    std::shared_ptr<View> root;
    TouchDispatcher dispatcher;
};

}  // namespace

TEST_F(Controls, ButtonTapSendsTouchUpInsideOnceUnlessHiddenOrDisabled) {
    auto button = std::make_shared<Button>(Rect{10, 10, 100, 44});
    root->addSubview(button);
    Counter counter;
    watch(*button, counter);

    // The button covers x from 10 to 110 and y from 10 to 54, so (50, 30) hits it, and tap()
    // returns the view that was hit.
    EXPECT_EQ(dispatcher.tap(root, {50, 30}), button);
    EXPECT_EQ(counter.count(ControlEvents::TouchDown), 1);
    EXPECT_EQ(counter.count(ControlEvents::TouchUpInside), 1);
    EXPECT_FALSE(button->isHighlighted());

    counter.seen.clear();
    button->setHidden(true);
    dispatcher.tap(root, {50, 30});
    // The button is shown again before it is disabled, so the second tap tests the disabled state
    // alone.
    button->setHidden(false);
    button->setEnabled(false);
    dispatcher.tap(root, {50, 30});
    EXPECT_TRUE(counter.seen.empty());

    // Down inside, lifted far away: touch-up outside, not inside.
    button->setEnabled(true);
    const TouchId id = dispatcher.touchDown(root, {50, 30});
    // The highlight follows the finger: on at touch-down inside, off once the touch has moved out,
    // even though the finger is still down.
    EXPECT_TRUE(button->isHighlighted());
    dispatcher.touchMove(id, {300, 400});
    EXPECT_FALSE(button->isHighlighted());
    dispatcher.touchUp(id);
    EXPECT_EQ(counter.count(ControlEvents::TouchUpInside), 0);
    EXPECT_EQ(counter.count(ControlEvents::TouchUpOutside), 1);
}

TEST_F(Controls, DisabledControlPassesTouchesToItsSuperview) {
    auto container = std::make_shared<TouchLog>(Rect{0, 0, 320, 480});
    root->addSubview(container);
    auto button = std::make_shared<Button>(Rect{10, 10, 100, 44});
    container->addSubview(button);
    dispatcher.tap(root, {50, 30});
    EXPECT_TRUE(container->log.empty());  // an enabled button keeps its touches
    // Once disabled, the button is passed over in the search for a touched view, and the container
    // below it gets the whole touch, both began and ended.
    button->setEnabled(false);
    dispatcher.tap(root, {50, 30});
    EXPECT_EQ(container->log, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(Controls, ActionsOfDeadOwnersAreNotSentAndCanBeRemoved) {
    auto button = std::make_shared<Button>(Rect{0, 0, 50, 50});
    int alive = 0, dead = 0, plain = 0;
    // The owners are plain integers because only their lifetime and address matter to addTarget.
    auto owner = std::make_shared<int>(1);
    auto gone = std::make_shared<int>(2);
    button->addTarget(owner, [&](Control& sender) {
        EXPECT_EQ(&sender, button.get());
        ++alive;
    }, ControlEvents::TouchUpInside);
    button->addTarget(gone, [&] { ++dead; }, ControlEvents::TouchUpInside);
    // One action can listen for two events under a single id. The id is kept since a lambda
    // without an owner cannot be named by its target.
    const auto id = button->addAction([&] { ++plain; }, ControlEvents::TouchUpInside | ControlEvents::ValueChanged);
    // This was the only strong reference in the test. The button must not keep its owner alive, so
    // the action is skipped on the next send.
    gone.reset();
    button->sendActionsForControlEvents(ControlEvents::TouchUpInside);
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(dead, 0);
    EXPECT_EQ(plain, 1);

    button->removeTarget(owner.get(), ControlEvents::TouchUpInside);
    // A null target matches the actions that have no owner. Only the given event is taken out of
    // their mask, so an action ends when its last event goes.
    button->removeTarget(nullptr, ControlEvents::TouchUpInside);  // the plain one stays for ValueChanged
    button->sendActionsForControlEvents(ControlEvents::TouchUpInside);
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(button->allControlEvents(), ControlEvents::ValueChanged);
    button->removeAction(id);
    EXPECT_FALSE(button->hasActions(ControlEvents::AllEvents));
}

TEST_F(Controls, ButtonValuesPerStateFallBackToNormal) {
    auto button = std::make_shared<Button>(Rect{0, 0, 120, 40});
    root->addSubview(button);
    const auto normalImage = Image::fromColor(Color::red(), {10, 10});
    const auto selectedImage = Image::fromColor(Color::blue(), {12, 12});
    button->setTitle("登录", ControlState::Normal);
    button->setTitleColor(Color::hex(0xFA676B), ControlState::Normal);
    button->setTitle("Down", ControlState::Highlighted);
    button->setImage(normalImage, ControlState::Normal);
    button->setImage(selectedImage, ControlState::Selected);

    EXPECT_EQ(button->titleForState(ControlState::Highlighted), "Down");
    // Selected has a picture but no title. Each kind of value falls back by itself, so the title
    // comes from Normal while the picture stays Selected's own.
    EXPECT_EQ(button->titleForState(ControlState::Selected), "登录");
    EXPECT_EQ(button->titleForState(ControlState::Disabled), "登录");
    EXPECT_EQ(button->titleColorForState(ControlState::Disabled), Color::hex(0xFA676B));
    EXPECT_EQ(button->imageForState(ControlState::Highlighted), normalImage);
    EXPECT_EQ(button->backgroundImageForState(ControlState::Normal), nullptr);

    // The subviews follow the state.
    EXPECT_EQ(button->titleLabel()->text(), "登录");
    EXPECT_EQ(button->titleLabel()->textColor(), Color::hex(0xFA676B));
    // A touch-down sets the highlighted state, and the label's text must change with it, without a
    // layout call.
    const TouchId id = dispatcher.touchDown(root, {10, 10});
    EXPECT_EQ(button->currentTitle(), "Down");
    EXPECT_EQ(button->titleLabel()->text(), "Down");
    dispatcher.touchUp(id);
    EXPECT_EQ(button->titleLabel()->text(), "登录");
    button->setSelected(true);
    EXPECT_EQ(button->currentImage(), selectedImage);
    EXPECT_EQ(button->imageView()->image(), selectedImage);
    // Selected and highlighted together has no value of its own: Normal's.
    button->setHighlighted(true);
    EXPECT_EQ(button->currentImage(), normalImage);
    // Normal is the last resort for other states, so clearing its title leaves Disabled with none
    // at all.
    button->setTitle(std::nullopt, ControlState::Normal);
    EXPECT_EQ(button->titleForState(ControlState::Disabled), std::nullopt);

    // Custom buttons default to white titles, system ones to the tint.
    EXPECT_EQ(Button(ButtonType::Custom).currentTitleColor(), Color::white());
    EXPECT_EQ(Button::buttonWithType(ButtonType::System)->currentTitleColor(), Color::rgb(0, 122, 255));
}

TEST_F(Controls, ButtonLaysOutImageAndTitleWithInsets) {
    auto button = std::make_shared<Button>(Rect{0, 0, 200, 40});
    button->setImage(Image::fromColor(Color::red(), {20, 20}), ControlState::Normal);
    button->setTitle("Go", ControlState::Normal);
    button->layoutIfNeeded();
    const Size title = button->titleLabel()->sizeThatFits({0, 0});
    // Image and title are centred as one block. With a title 30 wide, left is (200 - 20 - 30) / 2
    // = 75 and the title starts at 95. The image's y is (40 - 20) / 2 = 10.
    const Float left = (200 - 20 - title.width) / 2;
    EXPECT_NEAR(button->imageView()->frame().x(), left, 1e-9);
    EXPECT_NEAR(button->titleLabel()->frame().x(), left + 20, 1e-9);
    EXPECT_NEAR(button->imageView()->frame().y(), 10, 1e-9);

    // The navigation helper's trick: insets that move the image to the right of the title.
    const Float shift = title.width + 20;
    // Left and right insets of equal size and opposite sign move the image without changing its
    // width. With the 30 wide title the shift is 50, taking the image from 75 to 125, exactly
    // where the title ends.
    button->setImageEdgeInsets({0, shift, 0, -shift});
    button->layoutIfNeeded();
    EXPECT_NEAR(button->imageView()->frame().x(), left + shift, 1e-9);
    EXPECT_NEAR(button->imageView()->frame().width(), 20, 1e-9);

    button->setContentHorizontalAlignment(ContentHorizontalAlignment::Right);
    button->setImageEdgeInsets({});
    button->layoutIfNeeded();
    EXPECT_NEAR(button->titleLabel()->frame().maxX(), 200, 1e-9);
    // The widths add up, while the height is that of the taller part; both are rounded up so that
    // nothing is cut off.
    EXPECT_EQ(button->sizeThatFits({}), (Size{std::ceil(20 + title.width), std::ceil(std::max<Float>(20, title.height))}));
}

TEST_F(Controls, LabelSizeThatFitsGrowsWithLines) {
    auto label = std::make_shared<Label>();
    label->setFont(Font::systemFont(15));
    label->setText("A long text that certainly needs more than one line at this width");
    // A new label is limited to one line, so the text is not wrapped here even though it is wider
    // than 120. The zero height sets no limit.
    const Size one = label->sizeThatFits({120, 0});
    label->setNumberOfLines(2);
    const Size two = label->sizeThatFits({120, 0});
    // Zero lifts the line limit. It stays lifted for the check without a width below, so there the
    // single line comes from the missing width and not from a limit.
    label->setNumberOfLines(0);
    const Size all = label->sizeThatFits({120, 0});
    EXPECT_GT(two.height, one.height);
    EXPECT_GT(all.height, two.height);
    EXPECT_LE(all.width, 120);
    const Float line = TextMeasurer::shared().boundingRect("A", Font::systemFont(15), {kFloatMax, kFloatMax}).height();
    EXPECT_NEAR(one.height, std::ceil(line), 1);
    // Without a width the text stays on one line.
    EXPECT_NEAR(label->sizeThatFits({0, 0}).height, one.height, 1e-9);
    label->setText("");
    EXPECT_EQ(label->sizeThatFits({120, 0}), (Size{0, 0}));

    // sizeToFit keeps the origin.
    label->setText("Hi");
    label->setFrame({5, 6, 0, 0});
    label->sizeToFit();
    EXPECT_EQ(label->frame().origin, (Point{5, 6}));
    EXPECT_GT(label->frame().width(), 0);
}

TEST_F(Controls, LabelShrinksItsFontToFitWhenAsked) {
    auto label = std::make_shared<Label>(Rect{0, 0, 40, 20});
    label->setFont(Font::boldSystemFont(20));
    label->setText("Wide title text");
    EXPECT_EQ(label->effectiveFont().pointSize(), 20);  // off by default
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(10.0);  // a factor above 1 never shrinks
    EXPECT_EQ(label->effectiveFont().pointSize(), 20);
    // The text would need a font smaller than half size to fit 40, so shrinking stops at 20 * 0.5
    // = 10.
    label->setMinimumScaleFactor(0.5);
    EXPECT_NEAR(label->effectiveFont().pointSize(), 10, 1e-9);  // the floor
    // The font is worked out from the current frame: with room for the text, the full size is back
    // although shrinking is still on.
    label->setFrame({0, 0, 1000, 20});
    EXPECT_EQ(label->effectiveFont().pointSize(), 20);

    // The canvas records drawing operations, so the text and colour can be read back without
    // comparing pixels.
    Canvas canvas;
    label->setTextColor(Color::red());
    label->draw(canvas, label->bounds());
    const auto texts = canvas.opsOf<DrawTextOp>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text.string(), "Wide title text");
    EXPECT_EQ(texts[0].color, Color::red());
}

TEST_F(Controls, SwitchTapFlipsItAndSendsValueChangedOnce) {
    auto sw = std::make_shared<Switch>(Rect{100, 100, 10, 10});
    // The switch keeps the origin it is given but replaces the 10 by 10 size with its own. The
    // taps at (120, 110) rely on this, as they would miss the smaller frame.
    EXPECT_EQ(sw->frame(), (Rect{100, 100, 51, 31}));
    root->addSubview(sw);
    Counter counter;
    watch(*sw, counter);
    dispatcher.tap(root, {120, 110});
    EXPECT_TRUE(sw->isOn());
    EXPECT_EQ(counter.count(ControlEvents::ValueChanged), 1);
    sw->setOn(false, true);  // in code: no event
    EXPECT_FALSE(sw->isOn());
    EXPECT_EQ(counter.count(ControlEvents::ValueChanged), 1);
    dispatcher.tap(root, {120, 110});
    EXPECT_TRUE(sw->isOn());
    EXPECT_EQ(counter.count(ControlEvents::ValueChanged), 2);
}

TEST_F(Controls, SegmentedControlSendsValueChangedOnlyForANewSegment) {
    auto seg = std::make_shared<SegmentedControl>(std::vector<std::string>{"One", "Two", "Three"});
    EXPECT_EQ(seg->numberOfSegments(), 3u);
    EXPECT_EQ(seg->selectedSegmentIndex(), SegmentedControl::kNoSegment);
    // Three equal segments of 100 each, so x = 250 falls in the third and x = 10 in the first.
    seg->setFrame({0, 0, 300, 29});
    root->addSubview(seg);
    Counter counter;
    watch(*seg, counter);
    dispatcher.tap(root, {250, 10});
    EXPECT_EQ(seg->selectedSegmentIndex(), 2);
    EXPECT_EQ(counter.count(ControlEvents::ValueChanged), 1);
    dispatcher.tap(root, {250, 10});
    EXPECT_EQ(counter.count(ControlEvents::ValueChanged), 1);
    // The second argument is the segment. Only segment 0 is disabled, so a tap on it changes
    // nothing while the others still work.
    seg->setEnabled(false, 0);
    dispatcher.tap(root, {10, 10});
    EXPECT_EQ(seg->selectedSegmentIndex(), 2);
    seg->setSelectedSegmentIndex(1);  // in code: no event
    EXPECT_EQ(counter.count(ControlEvents::ValueChanged), 1);
    // A fixed width is taken off first and the rest shared: (300 - 50) / 2 = 125 for each of the
    // other two, the first of them starting at 50.
    seg->setWidth(50, 0);
    EXPECT_EQ(seg->rectForSegmentAtIndex(1), (Rect{50, 0, 125, 29}));
    seg->insertSegmentWithTitle("Zero", 0);
    // The new segment goes in before the selected one, so the index moves from 1 to 2 to keep
    // pointing at "Two".
    EXPECT_EQ(seg->selectedSegmentIndex(), 2);  // the selection stays on its segment
    EXPECT_EQ(seg->titleForSegmentAtIndex(2), "Two");

    seg->setMomentary(true);
    // A momentary control still reports the tap but keeps no segment selected afterwards.
    dispatcher.tap(root, {290, 10});
    EXPECT_EQ(counter.count(ControlEvents::ValueChanged), 2);
    EXPECT_EQ(seg->selectedSegmentIndex(), SegmentedControl::kNoSegment);
}

TEST_F(Controls, SliderFollowsTheThumb) {
    // At this width the thumb's centre runs from x = 14 to x = 214, a track of 200. Dragging from
    // 14 to 114 covers 100 of it, which is 50 on the scale from 0 to 100.
    auto slider = std::make_shared<Slider>(Rect{0, 0, 228, 31});
    slider->setMinimumValue(0);
    slider->setMaximumValue(100);
    root->addSubview(slider);
    Counter counter;
    watch(*slider, counter);
    // The thumb sits at the start; drag it to the middle of the track.
    dispatcher.drag(root, {14, 15}, {114, 15}, 4);
    EXPECT_NEAR(slider->value(), 50, 0.01);
    // The drag is made of four moves, and a continuous slider sends one event for each.
    EXPECT_EQ(counter.count(ControlEvents::ValueChanged), 4);
    // A touch that misses the thumb does not move it.
    dispatcher.drag(root, {200, 15}, {220, 15}, 2);
    EXPECT_NEAR(slider->value(), 50, 0.01);
    slider->setContinuous(false);
    dispatcher.drag(root, {114, 15}, {214, 15}, 4);
    EXPECT_NEAR(slider->value(), 100, 0.01);
    // Four events from the first drag, none from the one that missed, and a single one from the
    // last, since a slider that is not continuous reports once per drag.
    EXPECT_EQ(counter.count(ControlEvents::ValueChanged), 5);
    // Values set in code are clamped to the range.
    slider->setValue(500);
    EXPECT_EQ(slider->value(), 100);
}

TEST_F(Controls, PageControlStepsAndSmallControls) {
    auto page = std::make_shared<PageControl>(Rect{0, 0, 100, 37});
    page->setNumberOfPages(3);
    root->addSubview(page);
    Counter counter;
    watch(*page, counter);
    // A tap near the right end goes one page forward and one near the left end goes one back; it
    // does not jump to the dot under the finger.
    dispatcher.tap(root, {90, 10});
    EXPECT_EQ(page->currentPage(), 1);
    dispatcher.tap(root, {90, 10});
    dispatcher.tap(root, {90, 10});  // already on the last page
    EXPECT_EQ(page->currentPage(), 2);
    // Three taps gave two events, because the tap on the last page changed nothing.
    EXPECT_EQ(counter.count(ControlEvents::ValueChanged), 2);
    dispatcher.tap(root, {5, 10});
    EXPECT_EQ(page->currentPage(), 1);
    // Ten dots of 7 and nine gaps of 9 make 70 + 81 = 151.
    EXPECT_EQ(page->sizeForNumberOfPages(10).width, 10 * 7 + 9 * 9);
    // Page 1 no longer exists with a single page, so the current page is pulled back to 0.
    page->setNumberOfPages(1);
    EXPECT_EQ(page->currentPage(), 0);
    page->setHidesForSinglePage(true);
    EXPECT_FALSE(page->showsDots());

    ActivityIndicatorView spinner(ActivityIndicatorViewStyle::WhiteLarge);
    EXPECT_EQ(spinner.frame().size, (Size{37, 37}));
    // The spinner is hidden whenever it is not running, and that includes before its first start.
    EXPECT_TRUE(spinner.isHidden());
    spinner.startAnimating();
    EXPECT_TRUE(spinner.isAnimating());
    EXPECT_FALSE(spinner.isHidden());
    spinner.stopAnimating();
    EXPECT_TRUE(spinner.isHidden());

    ProgressView progress(Rect{0, 0, 200, 2});
    progress.setProgress(1.5f);
    EXPECT_EQ(progress.progress(), 1.0f);
    progress.setProgress(0.25f, true);
    // A quarter of 200 is 50, and the rectangle has its final width at once, although the change
    // was asked for with true as second argument.
    EXPECT_EQ(progress.progressRect(), (Rect{0, 0, 50, 2}));
}

TEST_F(Controls, ControlsWinSingleTapsOverTheirSuperviewsRecognizers) {
    auto background = std::make_shared<View>(Rect{0, 0, 320, 480});
    root->addSubview(background);
    int backgroundTaps = 0;
    background->addGestureRecognizer(
        std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++backgroundTaps; }));
    auto button = std::make_shared<Button>(Rect{10, 10, 100, 44});
    background->addSubview(button);
    Counter counter;
    watch(*button, counter);

    dispatcher.tap(root, {50, 30});
    EXPECT_EQ(counter.count(ControlEvents::TouchUpInside), 1);
    // The button lies inside the background, so this tap could reach both; the control takes it
    // and the recognizer stays silent. The next tap, at (200, 300), is outside the button and does
    // reach the recognizer.
    EXPECT_EQ(backgroundTaps, 0);
    dispatcher.tap(root, {200, 300});
    EXPECT_EQ(backgroundTaps, 1);
    // A disabled button does not stand in the way.
    button->setEnabled(false);
    dispatcher.tap(root, {50, 30});
    EXPECT_EQ(backgroundTaps, 2);
}
