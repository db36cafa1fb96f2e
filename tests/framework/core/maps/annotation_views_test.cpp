/*
 * Checks the pins and callout bubbles used in place of the map's own: when a bubble comes and
 * goes, how wide it is, how it is painted and how hex colours are read. One test drives selection
 * through a MapView whose delegate supplies the pins, while the width test selects pins directly,
 * with no map. Either way a selected pin holds a ZKOldcustomCalloutView among its subviews. The
 * map test lets the main loop run before it counts bubbles, since a count taken earlier could
 * catch a selection change half done.
 */
#include <gtest/gtest.h>

#include "framework/core/maps/zk_oldcustom_annotation_view.h"
#include "framework/core/maps/zk_oldcustom_callout_view.h"
#include "platform/ui/map_view.h"
#include "platform/ui/painter.h"
#include "platform/ui/render/view_renderer.h"
#include "tests/support/main_loop_fixture.h"

namespace {

using FrameworkPinViewsTest = MainLoopTest;

// The flag must be set before the pin is selected, because the bubble is built on selection: 0
// gives a plain bubble, 1 one with the view button. The offset of -2 lifts the bubble two points
// off the pin, which the frame checks rely on.
std::shared_ptr<ZKOldcustomAnnotationView> pinTitled(const std::string& title, int flag = 0) {
    auto annotation = std::make_shared<platform::map::PointAnnotation>();
    annotation->coordinate = {30.2741, 120.1551};
    annotation->title = title;
    auto pin = std::make_shared<ZKOldcustomAnnotationView>(annotation, "park");
    pin->setFrame({0, 0, 24, 36});
    pin->setCalloutOffset({0, -2});
    pin->setFlag(flag);
    return pin;
}

// Counts by type, so other subviews of the pin do not matter and a second bubble left behind by a
// reselection shows up as 2.
int calloutsOn(const ui::View& view) {
    int count = 0;
    for (const auto& sub : view.subviews()) count += std::dynamic_pointer_cast<ZKOldcustomCalloutView>(sub) ? 1 : 0;
    return count;
}

// Our own pins for every annotation, the map's bubble off.
class PinMapDelegate : public ui::MapViewDelegate {
public:
    // A dequeued view may still carry the annotation it served before, so the annotation is set on
    // reused and new views alike. Turning the callout off keeps the map from adding its own bubble
    // beside the pin's.
    std::shared_ptr<ui::AnnotationView> mapViewViewForAnnotation(
        ui::MapView& map, const std::shared_ptr<platform::map::Annotation>& annotation) override {
        auto view = std::dynamic_pointer_cast<ZKOldcustomAnnotationView>(map.dequeueReusableAnnotationViewWithIdentifier("park"));
        if (!view) view = std::make_shared<ZKOldcustomAnnotationView>(annotation, "park");
        view->setAnnotation(annotation);
        view->setCanShowCallout(false);
        view->setCenterOffset({0, -18});
        return view;
    }
};

TEST_F(FrameworkPinViewsTest, SelectingAgainLeavesOneBubbleAboveThePin) {
    ui::MapView map(ui::Rect(0, 0, 320, 480));
    auto delegate = std::make_shared<PinMapDelegate>();
    map.setDelegate(delegate);
    map.setCenterCoordinate({30.2741, 120.1551});
    map.setZoomLevel(16);
    auto annotation = std::make_shared<platform::map::PointAnnotation>();
    annotation->coordinate = {30.2741, 120.1551};
    annotation->title = "阳光花园地下停车场";
    map.state()->addAnnotation(annotation);
    map.layoutIfNeeded();
    // The cast gives null if the map made a view of its own instead of asking the delegate, and
    // the assertion below then stops the test.
    auto pin = std::dynamic_pointer_cast<ZKOldcustomAnnotationView>(map.viewForAnnotation(annotation));
    ASSERT_TRUE(pin);

    // Three changes in a row, with no loop run between them: the deselection must not take away
    // the bubble of the second selection, nor may the first selection's bubble stay beside it.
    map.state()->selectAnnotation(annotation);
    map.state()->deselectAnnotation(annotation);
    map.state()->selectAnnotation(annotation);
    runUntilIdle();
    map.layoutIfNeeded();
    EXPECT_TRUE(pin->isSelected());
    EXPECT_EQ(calloutsOn(*pin), 1);
    ASSERT_TRUE(pin->calloutView());
    EXPECT_EQ(pin->calloutView()->titleLabel()->text(), "阳光花园地下停车场");
    EXPECT_FALSE(pin->calloutView()->title());
    EXPECT_FALSE(pin->callout()) << "the map's own bubble shows too";
    // Above the pin, centred on it.
    const ui::Rect bubble = pin->calloutView()->frame();
    // The bubble is a subview of the pin, so its frame is in the pin's coordinates: half the pin's
    // width is the centre, and 0 is the pin's top edge, which the bubble touches because no
    // callout offset was set.
    EXPECT_DOUBLE_EQ(bubble.midX(), pin->bounds().width() / 2);
    EXPECT_DOUBLE_EQ(bubble.maxY(), 0);

    map.state()->deselectAnnotation(annotation);
    runUntilIdle();
    EXPECT_EQ(calloutsOn(*pin), 0);
    EXPECT_FALSE(pin->calloutView());
}

TEST_F(FrameworkPinViewsTest, TheBubbleIsAsWideAsItsFittedTitleAndWiderWithTheViewButton) {
    auto empty = pinTitled("");
    empty->setSelected(true, false);
    EXPECT_EQ(empty->calloutView()->frame().size, ui::Size(20, 40));
    // With the offset of -2 the bottom edge lies at -2, and half the height of 40 puts the middle
    // at -22. The width of 20 is the margin alone, as the empty title adds nothing.
    EXPECT_EQ(empty->calloutView()->frame().midY(), -2 - 20.0);

    // A title of 308 points wraps within the measuring box: its first line
    // is 21 glyphs of 12 points and a "b" of 8.
    auto wide = pinTitled("停车场停车场停车场停车场停车场停车场停车场b停车场停");
    wide->setSelected(true, false);
    // 21 × 12 + 8 = 260 for the first line, plus the margin of 20. The remaining four glyphs wrap
    // and do not widen the bubble.
    EXPECT_EQ(wide->calloutView()->frame().width(), 280);

    // A title of fitted width 100: 120 plain, 180 with the view button.
    auto plain = pinTitled("停车场停车场停车-");
    plain->setSelected(true, false);
    const double w = plain->calloutView()->frame().width();
    EXPECT_EQ(w, 120);
    auto flagged = pinTitled("停车场停车场停车-", 1);
    flagged->setSelected(true, false);
    const auto& callout = flagged->calloutView();
    EXPECT_EQ(callout->frame().width(), 180);
    EXPECT_EQ(callout->frame().height(), 40);
    // A Button is a View too, so the button is picked out by its type first; of the rest, the
    // label is known by identity and what remains is the separator.
    std::shared_ptr<ui::View> separator;
    std::shared_ptr<ui::Button> button;
    for (const auto& sub : callout->subviews()) {
        if (auto b = std::dynamic_pointer_cast<ui::Button>(sub)) button = b;
        else if (sub != callout->titleLabel()) separator = sub;
    }
    ASSERT_TRUE(separator && button);
    // Separator and button both start at 120, where the plain bubble would end, and the button's
    // 60 points make up the difference to 180.
    EXPECT_EQ(separator->frame(), ui::Rect(120, 5, 1, 20));
    EXPECT_EQ(separator->backgroundColor(), ui::Color::white());
    EXPECT_EQ(button->frame(), ui::Rect(120, 0, 60, 30));
    EXPECT_EQ(button->titleForState(ui::ControlState::Normal), "查看");
    EXPECT_EQ(flagged->rightCalloutAccessoryView(), button);

    // The title label is fitted within 200 × 30.
    const ui::Rect label = plain->calloutView()->titleLabel()->frame();
    EXPECT_EQ(label.x(), 5);
    EXPECT_EQ(label.height(), 30);
    EXPECT_LE(label.width(), 210);
}

TEST_F(FrameworkPinViewsTest, TheBubbleIsDarkWithAnArrowAndAWhiteTitle) {
    ZKOldcustomCalloutView callout(ui::Rect(0, 0, 120, 40));
    callout.setTitle("停车场");
    const auto& shadow = callout.layer().shadowColor();
    EXPECT_EQ(shadow, ui::Color::rgb(49, 49, 49));
    EXPECT_EQ(callout.layer().shadowOpacity(), 1.0);
    EXPECT_EQ(callout.titleLabel()->textColor(), ui::Color::white());

    // Body and arrow inside the bounds, the bottom strip only under the arrow.
    const ui::Rect outline = callout.getDrawPath().bounds();
    // The path must fill the bounds exactly: a shape drawn outside them could be cut off, and a
    // smaller one would leave the arrow short of the pin.
    EXPECT_EQ(outline, ui::Rect(0, 0, 120, 40));

    // At scale 1 a pixel is a point, so the positions read below can be taken straight from the
    // 120 × 40 frame.
    ui::Painter painter({120, 40}, 1);
    // A white ground gives pixels the bubble leaves unpainted a colour other than 49, 49, 49,
    // without which the two inequality checks would prove nothing.
    painter.clear(ui::Color::white());
    painter.paint(ui::ViewRenderer::renderView(callout));
    const auto bitmap = painter.bitmap();
    ASSERT_TRUE(bitmap);
    const auto rgb = [&](int x, int y) {
        const auto* p = bitmap->pixel(x, y);
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(rgb(100, 15), (std::array<int, 3>{49, 49, 49})) << "the body";
    // x = 60 is half the width, where the arrow hangs; (10, 35) lies in the same bottom strip but
    // well to its left.
    EXPECT_EQ(rgb(60, 33), (std::array<int, 3>{49, 49, 49})) << "the arrow";
    EXPECT_NE(rgb(10, 35), (std::array<int, 3>{49, 49, 49})) << "beside the arrow";
    EXPECT_NE(rgb(0, 0), (std::array<int, 3>{49, 49, 49})) << "a rounded corner";
}

TEST_F(FrameworkPinViewsTest, HexColoursOfBothViews) {
    const ui::Color colour = ui::Color::rgb(0x1a, 0x2b, 0x3c);
    struct Case {
        const char* text;
        bool clear;
    };
    // Accepted are exactly six hex digits in either case, after an optional # or 0x and with
    // blanks around them trimmed. Five digits, seven digits, an inner blank or no text at all give
    // the clear colour.
    for (const Case& c : {Case{"1a2b3c", false}, Case{"#1A2B3C", false}, Case{"0x1a2B3c", false},
                          Case{"0X1A2b3c", false}, Case{" 1a2b3c\n", false}, Case{"#1a2b3", true},
                          Case{"1a2b3c4", true}, Case{"1a2 b3c", true}, Case{"", true}}) {
        // Each class has its own parser, so both are run on every text and must agree.
        for (const ui::Color& read : {ZKOldcustomAnnotationView::colorWithHexString(c.text),
                                      ZKOldcustomCalloutView::colorWithHexString(c.text)})
            EXPECT_EQ(read, c.clear ? ui::Color::clear() : colour) << "'" << c.text << "'";
    }
}

}  // namespace
