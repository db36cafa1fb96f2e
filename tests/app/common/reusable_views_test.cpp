/*
 * Checks the small reusable widgets one by one: segmented tabs, a two-colour button, a picker
 * sheet, a page control, image tiles, a split line and an array-backed table source. Layout tests
 * compare frames with hand-worked numbers, and painting tests render a view alone and read single
 * pixels. Interaction tests put the widget into the fixture's window, touch it through the driver
 * and look at what a recording delegate or callback collected. The animated picker also needs
 * advance to move the clock, since it leaves the window some time after being told to hide.
 */
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "app/common/array_data_source.h"
#include "app/common/main_module_cell.h"
#include "app/common/main_view_item2.h"
#include "app/common/my_page_control.h"
#include "app/common/rnt_picker_view.h"
#include "app/common/segmented_view.h"
#include "app/common/sl_custom_button.h"
#include "app/common/ss_split_line_view.h"
#include "app/common/ui_image_view_custom.h"
#include "platform/ui/painter.h"
#include "platform/ui/render/view_renderer.h"
#include "platform/ui/table_view.h"
#include "tests/app/common/screen_fixture.h"

using ui::Color;
using ui::Rect;

namespace {

// The tolerance lets expectations be written to two decimals: a third of 320 is 106.6667, and
// 106.67 is close enough. Streaming the actual rectangle prints it whole when one side is off.
void expectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 0.01) << actual;
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 0.01) << actual;
    EXPECT_NEAR(actual.size.width, expected.size.width, 0.01) << actual;
    EXPECT_NEAR(actual.size.height, expected.size.height, 0.01) << actual;
}

// The colour at a point of the view, drawn on its own at scale 1.
Color pixelOf(ui::View& view, ui::Point p) {
    // The canvas has the size of the view's own frame, so points are given in the view's
    // coordinates wherever it sits in the window.
    ui::Painter painter(view.frame().size, 1);
    painter.paint(ui::ViewRenderer::renderView(view));
    const auto bitmap = painter.bitmap();
    const std::uint8_t* px = bitmap->pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    return Color::rgb(px[0], px[1], px[2], px[3] / 255.0);
}

// Allows a difference of 0.02 per channel, about 5 steps of 255, to absorb rounding in the
// painter. Alpha is compared too, so a transparent pixel does not pass for an opaque one.
bool near(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) < 0.02 && std::abs(a.g - b.g) < 0.02 && std::abs(a.b - b.b) < 0.02 &&
           std::abs(a.a - b.a) < 0.02;
}

// Keeps each reported index in order, so a test sees repeated or unwanted reports as well as the
// last one.
struct SegmentRecorder : SegmentedViewDelegate {
    std::vector<int> taps;
    void titleButtonDidClick(int index) override { taps.push_back(index); }
};

// Collects the rows reported by a sheet. One recorder can serve several sheets in turn, and its
// list then runs on across them.
struct PickerRecorder : RNTPickerViewDelegate {
    std::vector<int> picks;
    void RNTPickerViewDidSelectIndex(int index) override { picks.push_back(index); }
};

class ReusableViews : public ScreenFixture {};

}  // namespace

TEST_F(ReusableViews, SegmentedViewLaysOutEqualTabsWithSeparators) {
    auto segments = SegmentedView::initWithFrame(Rect(0, 64, 320, 50), {"一", "二", "三"});
    // The strip comes out 49 points high although 50 were asked for, and the tabs fill those 49.
    expectRect(segments->frame(), Rect(0, 64, 320, 49));
    EXPECT_EQ(segments->backgroundColor(), Color::rgb(230, 230, 230));
    // Three buttons come first and two separators after them, one fewer than the tabs, so indices
    // 0 to 2 are tabs and 3 and 4 are lines.
    ASSERT_EQ(segments->subviews().size(), 5u);
    const double w = 320.0 / 3;
    for (int i = 0; i < 3; ++i) {
        auto button = std::dynamic_pointer_cast<ui::Button>(segments->subviews()[static_cast<std::size_t>(i)]);
        ASSERT_TRUE(button);
        expectRect(button->frame(), Rect(w * i, 0, w, 49));
        EXPECT_EQ(button->tag(), i);
        EXPECT_EQ(button->titleLabel()->font().pointSize(), 16);
        // The first tab starts out selected, so it alone has the highlight colour.
        EXPECT_EQ(button->titleColorForState(ui::ControlState::Normal),
                  i == 0 ? Color::rgb(71, 201, 188) : Color::rgb(108, 108, 108));
    }
    // Separators stand where one tab ends and the next begins: 320/3 = 106.67, and twice that is
    // 213.33.
    expectRect(segments->subviews()[3]->frame(), Rect(106.67, 10, 2, 24));
    expectRect(segments->subviews()[4]->frame(), Rect(213.33, 10, 2, 24));
    EXPECT_EQ(segments->subviews()[4]->backgroundColor(), Color::rgb(71, 201, 188));
}

// Tapping the current tab must not call the delegate. From tab 0, the taps 0, 2, 2, 1 give the
// reports 2 and 1.
TEST_F(ReusableViews, SegmentedViewReportsOnlyChangesOfTab) {
    auto segments = SegmentedView::initWithFrame(Rect(0, 64, 320, 49), {"一", "二", "三"});
    auto recorder = std::make_shared<SegmentRecorder>();
    segments->setDelegate(recorder);
    window->addSubview(segments);

    ASSERT_TRUE(driver.tap("一").ok());
    EXPECT_TRUE(recorder->taps.empty());
    ASSERT_TRUE(driver.tap("三").ok());
    EXPECT_EQ(recorder->taps, std::vector<int>{2});
    EXPECT_EQ(segments->curIndex(), 2);
    auto first = std::dynamic_pointer_cast<ui::Button>(segments->subviews()[0]);
    auto third = std::dynamic_pointer_cast<ui::Button>(segments->subviews()[2]);
    EXPECT_EQ(first->titleColorForState(ui::ControlState::Normal), Color::rgb(108, 108, 108));
    EXPECT_EQ(third->titleColorForState(ui::ControlState::Normal), Color::rgb(71, 201, 188));
    ASSERT_TRUE(driver.tap("三").ok());
    auto row = driver.findByText("二");
    ASSERT_TRUE(row);
    // Taps the centre of the label. Converting with a null view gives window coordinates, which
    // tapAt expects.
    const auto tapped = driver.tapAt(row->convertPointToView({row->bounds().midX(), row->bounds().midY()}, nullptr));
    ASSERT_TRUE(tapped.ok()) << tapped.description();
    EXPECT_EQ(recorder->taps, (std::vector<int>{2, 1}));
    EXPECT_EQ(third->titleColorForState(ui::ControlState::Normal), Color::rgb(108, 108, 108));

    // A delegate that has gone hears nothing, and nothing breaks.
    recorder.reset();
    // The view does not keep its delegate alive, and the selection still moves to tab 0 when there
    // is nobody to tell.
    EXPECT_TRUE(driver.tap("一").ok());
    EXPECT_EQ(segments->curIndex(), 0);
}

TEST_F(ReusableViews, CustomButtonPaintsItsStateColourUnderTheTitle) {
    auto button = SLCustomButton::buttonWithDefultColor(Color::rgb(71, 202, 187), Color::rgb(20, 100, 90));
    EXPECT_EQ(button->buttonType(), ui::ButtonType::Custom);
    button->setFrame(Rect(20, 100, 280, 44));
    button->setTitle(std::string("登录"), ui::ControlState::Normal);
    int taps = 0;
    button->addAction([&taps] { ++taps; }, ui::ControlEvents::TouchUpInside);
    window->addSubview(button);
    driver.runLayout();

    // The point (5, 5) is near the corner, well away from the centred title, so it shows the fill
    // alone.
    EXPECT_TRUE(near(pixelOf(*button, {5, 5}), Color::rgb(71, 202, 187)));
    // Held down: the pressed colour, and a redraw was asked for.
    auto& touches = window->touchDispatcher();
    // Clears the flag left by setup and layout, so that seeing it set again proves the touch
    // caused it. The same is done before the release.
    button->clearNeedsDisplay();
    // Window coordinates: the button starts at (20, 100), so this is 10 points inside it both
    // ways.
    const auto id = touches.touchDown(window, {30, 110});
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_TRUE(button->needsDisplay());
    EXPECT_TRUE(near(pixelOf(*button, {5, 5}), Color::rgb(20, 100, 90)));
    button->clearNeedsDisplay();
    touches.touchUp(id);
    EXPECT_TRUE(button->needsDisplay());
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(near(pixelOf(*button, {5, 5}), Color::rgb(71, 202, 187)));
    // The title is drawn over the fill: somewhere in the middle it differs.
    bool titleShows = false;
    // Scans 60 pixels around the middle of the 280-point button, at half its height of 44. A
    // single pixel could fall into a gap between strokes, so one that differs is enough.
    for (int x = 110; x < 170 && !titleShows; ++x)
        titleShows = !near(pixelOf(*button, {static_cast<double>(x), 22}), Color::rgb(71, 202, 187));
    EXPECT_TRUE(titleShows);
}

TEST_F(ReusableViews, PickerSheetGeometryAndMotion) {
    auto sheet = RNTPickerView::initWithStringArr({"粤A12345", "粤B54321", "粤C00000"}, "选择车辆");
    expectRect(sheet->frame(), Rect(0, 0, 320, 568));
    // The bottom panel is the 44-point toolbar plus the 160-point wheel. It starts at y = 568,
    // just below the screen, and show() moves it up to 568 - 204 = 364.
    EXPECT_EQ(sheet->bottomHeight(), 204);
    expectRect(sheet->bottomV()->frame(), Rect(0, 568, 320, 204));
    expectRect(sheet->toolbar()->frame(), Rect(0, 0, 320, 44));
    expectRect(sheet->pickerV()->frame(), Rect(0, 44, 320, 160));
    EXPECT_EQ(sheet->pickerV()->numberOfRowsInComponent(0), 3);
    EXPECT_EQ(sheet->selectIndex(), 0);

    sheet->show();
    EXPECT_EQ(sheet->superview(), window);
    // The frame is read with no time passed, so show() sets the final position at once, and hide()
    // does the same on the way down.
    expectRect(sheet->bottomV()->frame(), Rect(0, 364, 320, 204));
    ASSERT_TRUE(driver.findByText("选择车辆"));
    EXPECT_TRUE(driver.findByText("粤A12345"));

    sheet->hide();
    expectRect(sheet->bottomV()->frame(), Rect(0, 568, 320, 204));
    // The sheet must still be attached after 0.29 seconds and gone after 0.31, so its removal
    // waits for the slide of about 0.3 seconds.
    advance(0.29);
    EXPECT_EQ(sheet->superview(), window);
    advance(0.02);
    EXPECT_FALSE(sheet->superview());
}

TEST_F(ReusableViews, PickerSheetReportsTheRowOnDoneOnce) {
    auto recorder = std::make_shared<PickerRecorder>();
    {
        // This pointer ends with the block. From then on the sheet lives through the window that
        // shows it, as it would for a caller that keeps no reference.
        auto sheet = RNTPickerView::initWithStringArr({"一", "二", "三"}, "标题");
        sheet->setDelegate(recorder);
        sheet->show();
    }
    advance(0.3);
    // Done without turning the wheel: row 0.
    ASSERT_TRUE(driver.tapBarButton("Done").ok()) << driver.tapBarButton("Done").description();
    EXPECT_EQ(recorder->picks, std::vector<int>{0});
    // The sheet takes no more touches, so a second tap cannot report again.
    EXPECT_FALSE(driver.tapBarButton("Done").ok());
    advance(0.3);
    EXPECT_FALSE(driver.findByText("标题"));
    EXPECT_EQ(recorder->picks, std::vector<int>{0});

    auto sheet = RNTPickerView::initWithStringArr({"一", "二", "三"}, "标题");
    sheet->setDelegate(recorder);
    sheet->show();
    advance(0.3);
    // Turning the wheel to row 2 changes selectIndex but reports nothing. Done reports the row
    // selected at that moment, so the later tap on row 1 decides, and the list becomes 0, 1.
    ASSERT_TRUE(driver.pick(sheet->pickerV(), 2).ok());
    EXPECT_EQ(sheet->selectIndex(), 2);
    // A tap on the wheel's row picks it and leaves the sheet up.
    auto row = driver.findByText("二");
    ASSERT_TRUE(row);
    const auto tapped = driver.tapAt(row->convertPointToView({row->bounds().midX(), row->bounds().midY()}, nullptr));
    ASSERT_TRUE(tapped.ok()) << tapped.description();
    EXPECT_EQ(sheet->selectIndex(), 1);
    EXPECT_TRUE(sheet->isUserInteractionEnabled());
    ASSERT_TRUE(driver.tapBarButton("Done").ok());
    EXPECT_EQ(recorder->picks, (std::vector<int>{0, 1}));
}

TEST_F(ReusableViews, PickerSheetCancelAndOverlayTapReportNothing) {
    auto recorder = std::make_shared<PickerRecorder>();
    auto sheet = RNTPickerView::initWithStringArr({"一", "二"}, "标题");
    sheet->setDelegate(recorder);
    sheet->show();
    advance(0.3);
    // Choosing a row first makes the test meaningful: Cancel has to drop a real choice, not just
    // the starting row.
    ASSERT_TRUE(driver.pick(sheet->pickerV(), 1).ok());
    ASSERT_TRUE(driver.tapBarButton("Cancel").ok());
    advance(0.3);
    EXPECT_FALSE(sheet->superview());

    auto second = RNTPickerView::initWithStringArr({"一", "二"}, "标题");
    second->setDelegate(recorder);
    second->show();
    advance(0.3);
    // The shown panel begins at y = 364, so this point lies on the overlay above it. Touches are
    // switched off at once, while removal waits for the animation.
    ASSERT_TRUE(driver.tapAt({160, 100}).ok());
    EXPECT_FALSE(second->isUserInteractionEnabled());
    advance(0.3);
    EXPECT_FALSE(second->superview());
    EXPECT_TRUE(recorder->picks.empty());
}

TEST_F(ReusableViews, PageControlShrinksWhenItsDotsDoNotFit) {
    auto control = std::make_shared<MyPageControl>(Rect(110, 500, 100, 20));
    EXPECT_FLOAT_EQ(control->originFrameWidth(), 100);
    // Finds the smallest number of dots wider than the 100-point frame without assuming a dot
    // size. The loop stops at the first count that does not fit, so many - 1 is the largest that
    // does.
    int many = 1;
    while (control->sizeForNumberOfPages(many).width <= 100) ++many;
    const double needed = control->sizeForNumberOfPages(many).width;

    control->setNumberOfPages(many - 1);
    control->updateDots();
    EXPECT_EQ(control->transform(), ui::AffineTransform::identity());

    control->setNumberOfPages(many);
    control->updateDots();
    // Both axes shrink by the same factor, so the dots stay round. Dots needing 125 points, for
    // instance, would give 100/125 = 0.8.
    EXPECT_DOUBLE_EQ(control->transform().a, 100 / needed);
    EXPECT_DOUBLE_EQ(control->transform().d, 100 / needed);

    // A tap (touch tracking ending) fits the dots again.
    control->setTransform(ui::AffineTransform::identity());
    window->addSubview(control);
    ASSERT_TRUE(driver.tap(control).ok());
    EXPECT_DOUBLE_EQ(control->transform().a, 100 / needed);

    // Built without a frame, the control has no width to fit into. Scaling by 0 over the needed
    // width would make it vanish, so the transform must stay untouched.
    auto zero = std::make_shared<MyPageControl>();
    zero->setNumberOfPages(20);
    zero->updateDots();
    EXPECT_EQ(zero->transform(), ui::AffineTransform::identity());
}

TEST_F(ReusableViews, ImageTileAndModuleViewsLayout) {
    auto tile = std::make_shared<UIImageViewCustom>(Rect(0, 0, 80, 100));
    EXPECT_TRUE(tile->clipsToBounds());
    EXPECT_EQ(tile->backgroundColor(), Color::clear());
    // The 65-point image is centred in the 80-point tile: (80 - 65) / 2 = 7.5.
    expectRect(tile->imageView()->frame(), Rect(7.5, 5, 65, 65));
    expectRect(tile->titleLable()->frame(), Rect(0, 80, 80, 20));
    EXPECT_EQ(tile->titleLable()->textAlignment(), ui::TextAlignment::Center);
    EXPECT_EQ(tile->titleLable()->font().pointSize(), 14);
    {
        auto screen = std::make_shared<ui::ViewController>();
        // The screen's view holds the tile, so a strong pointer back to the screen would be a
        // cycle. After the block the tile is still held here but the screen is gone, and the
        // getter must return null.
        tile->setViewController(screen);
        screen->view()->addSubview(tile);
        EXPECT_EQ(tile->viewController(), screen);
    }
    // The screen owns the tile, not the other way round.
    EXPECT_FALSE(tile->viewController());

    MainModuleCell cell(Rect(0, 0, 100, 100));
    EXPECT_EQ(cell.backgroundColor(), Color::white());
    // The 60-point image is centred in the 100-point width, which leaves 20 on each side.
    expectRect(cell.imageView()->frame(), Rect(20, 0, 60, 60));
    expectRect(cell.titleLabel()->frame(), Rect(0, 72, 100, 20));

    MainViewItem2 item(Rect(0, 0, 100, 140));
    expectRect(item.logView()->frame(), Rect(20, 25, 60, 60));
    expectRect(item.title()->frame(), Rect(0, 62, 100, 20));
    ui::Canvas canvas;
    item.draw(canvas, item.bounds());
    EXPECT_TRUE(canvas.ops().empty());
}

TEST_F(ReusableViews, SplitLineIsTwoToned) {
    // A frame wider than it is tall is split into an upper and a lower half, a taller one into
    // left and right. At a thickness of 2, each colour is one pixel wide, so the two sample points
    // are neighbours.
    struct Case {
        Rect frame;
        ui::Point firstAt, secondAt;
    } cases[] = {{Rect(0, 0, 100, 2), {50, 0}, {50, 1}}, {Rect(0, 0, 2, 100), {0, 50}, {1, 50}}};
    for (const Case& c : cases) {
        SSSplitLineView line(c.frame);
        EXPECT_TRUE(near(pixelOf(line, c.firstAt), Color::black()));
        EXPECT_TRUE(near(pixelOf(line, c.secondAt), Color::rgb(56, 56, 56)));
        // The line is rendered afresh for each sample, so new colours must show without the view
        // being rebuilt.
        line.setFirstColor(Color::red());
        line.setSecondColor(Color::blue());
        EXPECT_TRUE(near(pixelOf(line, c.firstAt), Color::red()));
        EXPECT_TRUE(near(pixelOf(line, c.secondAt), Color::blue()));
    }
}

TEST_F(ReusableViews, ArrayDataSourceFeedsATable) {
    // Checked while compiling: a source can be made only with its items, cell identifier and
    // block, so one without them cannot exist by accident.
    static_assert(!std::is_default_constructible_v<ArrayDataSource>, "the plain initialiser gives no source");
    std::vector<std::string> seen;
    auto source = ArrayDataSource::initWithItems(
        {platform::Value("甲"), platform::Value("乙")}, "Cell",
        [&seen](ui::TableViewCell& cell, const platform::Value& item, const ui::IndexPath& path) {
            cell.textLabel()->setText(item.stringValue());
            // Joins text and row number, so the check below shows which item went to which row, in
            // what order and how often.
            seen.push_back(item.stringValue() + std::to_string(path.row));
        });
    auto table = std::make_shared<ui::TableView>(Rect(0, 0, 320, 400));
    table->registerClass<ui::TableViewCell>("Cell");
    table->setDataSource(source);
    window->addSubview(table);
    driver.runLayout();
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_TRUE(driver.findByText("乙"));
    EXPECT_EQ(seen, (std::vector<std::string>{"甲0", "乙1"}));
    auto cell = table->cellForRowAtIndexPath(ui::IndexPath(0, 1));
    ASSERT_TRUE(cell);
    // The block sets nothing but the text, so the selection style does not come from it.
    EXPECT_EQ(cell->selectionStyle(), ui::TableViewCellSelectionStyle::Gray);
    EXPECT_EQ(source->itemAtIndexPath(ui::IndexPath(0, 1)).stringValue(), "乙");
    // A row past the end gives an absent value instead of reading beyond the two items.
    EXPECT_TRUE(source->itemAtIndexPath(ui::IndexPath(0, 5)).isAbsent());

    // Changes the source alone; the table is told to reload separately before the new row is
    // looked for.
    source->changeItems({platform::Value("丙")});
    table->reloadData();
    driver.runLayout();
    EXPECT_TRUE(driver.findByText("丙"));
    EXPECT_FALSE(driver.findByText("乙"));
}
