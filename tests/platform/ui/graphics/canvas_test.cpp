/*
 * Checks drawing before any pixel exists: Path turns shapes into lines and curves, and Canvas
 * records draw calls as a list of operations that the tests read back. Colours are resolved and
 * draws without visible effect are dropped while recording, so both show in that list. Saves and
 * layers close in the reverse order of their opening, and the canvas keeps them balanced even
 * after stray calls.
 */
#include "platform/ui/canvas.h"

#include <gtest/gtest.h>

#include <numbers>

namespace ui {
namespace {

TEST(PathTest, ShapesBecomeLinesAndCurves) {
    const Path rect = Path::rect(Rect{10, 20, -5, 5});  // standardised
    ASSERT_EQ(rect.elements().size(), 5u);
    // A width of -5 from x = 10 spans 5 to 10, so the path starts at the corner (5, 20).
    EXPECT_EQ(rect.elements()[0].points[0], (Point{5, 20}));
    EXPECT_EQ(rect.elements()[4].type, Path::ElementType::Close);
    EXPECT_EQ(rect.bounds(), (Rect{5, 20, 5, 5}));

    const Path round = Path::roundedRect(Rect{0, 0, 100, 40}, 50);  // radius limited to 20
    EXPECT_EQ(round.bounds(), (Rect{0, 0, 100, 40}));
    int curves = 0;
    // The comparison adds 1 for each curve, and a rounded rectangle has one per corner.
    for (const auto& e : round.elements()) curves += e.type == Path::ElementType::CurveTo;
    EXPECT_EQ(curves, 4);

    const Path ellipse = Path::ellipse(Rect{0, 0, 20, 10});
    const Rect b = ellipse.bounds();
    EXPECT_NEAR(b.width(), 20, 1e-9);
    EXPECT_NEAR(b.height(), 10, 1e-9);

    // A clockwise half circle from 0 to π passes below the centre (y down).
    Path half;
    half.arc(Point{0, 0}, 10, 0, std::numbers::pi, true);
    // With y pointing down, the angle π/2 lies at y = +10. The last argument decides whether the
    // arc passes through there or through -10.
    EXPECT_NEAR(half.bounds().maxY(), 10, 0.5);
    EXPECT_NEAR(half.bounds().minY(), 0, 1e-9);
    Path other;
    other.arc(Point{0, 0}, 10, 0, std::numbers::pi, false);
    EXPECT_NEAR(other.bounds().minY(), -10, 0.5);

    Path bad;
    // A point that is not a number is dropped, so it cannot spoil the bounds.
    bad.lineTo(Point{std::nan(""), 1});
    EXPECT_TRUE(bad.empty());
    EXPECT_EQ(Path::rect(Rect{0, 0, 2, 2}).transformed(AffineTransform::makeScale(3, 3)).bounds(), (Rect{0, 0, 6, 6}));
}

TEST(CanvasTest, RecordsResolvedOpsAndKeepsState) {
    Canvas canvas;
    canvas.setFillColor(Color::red());
    canvas.save();
    canvas.translate(10, 20);
    // Set after save(), so restore() brings red back for the second fill.
    canvas.setFillColor(Color::blue());
    canvas.fillRect(Rect{0, 0, 5, 5});
    EXPECT_EQ(canvas.currentTransform().apply(Point{1, 1}), (Point{11, 21}));
    canvas.restore();
    canvas.restore();  // unbalanced: ignored
    canvas.fillRect(Rect{0, 0, 5, 5});
    EXPECT_EQ(canvas.currentTransform(), AffineTransform::identity());

    // Draws that cannot show are not recorded.
    canvas.fillRect(Rect{0, 0, 0, 5});
    canvas.fillRect(Rect{0, 0, 5, 5}, Color::clear());
    canvas.drawImage(nullptr, Rect{0, 0, 5, 5});
    canvas.drawText("", Rect{0, 0, 50, 50}, Font::systemFont(12), Color::black());
    canvas.setLineWidth(0);
    canvas.strokeRect(Rect{0, 0, 5, 5});

    const auto fills = canvas.opsOf<FillRectOp>();
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].color, Color::blue());
    EXPECT_EQ(fills[1].color, Color::red());
    // Setting a colour adds no operation of its own; the fill carries the colour that was current
    // when it was drawn.
    EXPECT_EQ(canvas.ops().size(), 5u);  // save, concat, fill, restore, fill
    EXPECT_EQ(canvas.saveDepth(), 0);
}

TEST(CanvasTest, EndingALayerClosesSavesInsideIt) {
    Canvas canvas;
    canvas.beginTransparencyLayer(0.5);
    canvas.save();
    canvas.save();
    canvas.restore();
    canvas.endTransparencyLayer();
    canvas.endTransparencyLayer();  // none open: ignored
    const std::vector<DrawOp>& ops = canvas.ops();
    // Begin, two saves and one restore are followed by the restore that ending the layer adds for
    // the save still open, and then by the end: six in all.
    ASSERT_EQ(ops.size(), 6u);
    EXPECT_TRUE(std::holds_alternative<BeginLayerOp>(ops[0]));
    EXPECT_TRUE(std::holds_alternative<RestoreOp>(ops[4]));
    EXPECT_TRUE(std::holds_alternative<EndLayerOp>(ops[5]));
    EXPECT_EQ(canvas.saveDepth(), 0);

    // Appending a canvas with open states closes them.
    Canvas child;
    child.save();
    child.beginTransparencyLayer(1);
    child.fillRect(Rect{0, 0, 1, 1}, Color::red());
    Canvas parent;
    parent.append(child);
    int depth = 0;
    for (const DrawOp& op : parent.ops()) {
        if (std::holds_alternative<SaveOp>(op) || std::holds_alternative<BeginLayerOp>(op)) ++depth;
        if (std::holds_alternative<RestoreOp>(op) || std::holds_alternative<EndLayerOp>(op)) --depth;
        // A depth below zero would mean that something closes before it was opened, which a final
        // depth of zero alone would not reveal.
        EXPECT_GE(depth, 0);
    }
    EXPECT_EQ(depth, 0);
}

TEST(CanvasTest, BorderLiesInsideTheRect) {
    Canvas canvas;
    canvas.strokeBorder(Rect{0, 0, 100, 50}, 4, Color::black(), 10);
    const auto strokes = canvas.opsOf<StrokePathOp>();
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].lineWidth, 4);
    EXPECT_EQ(strokes[0].path.bounds(), (Rect{2, 2, 96, 46}));
}

}  // namespace
}  // namespace ui
