/*
 * Paints recorded canvas commands into an off-screen bitmap and checks pixels of the result. The
 * tests follow one path: make a Painter from a size in points and a scale, clear it where a
 * background matters, record calls on a Canvas, paint that, then read bitmap(). Recorded
 * coordinates are points and sampled ones pixels, so at scale 2 they double. Flat shapes are
 * compared exactly and smoothed pictures within a tolerance, while text is judged by how much ink
 * falls where, since its pixels depend on the font.
 */
#include "platform/ui/painter.h"

#include <gtest/gtest.h>

#include "platform/image/png_codec.h"
#include "platform/ui/text_measurer.h"

namespace ui {
namespace {

Color at(const platform::Bitmap& b, int x, int y) {
    const std::uint8_t* p = b.pixel(x, y);
    // Colour components go in as 0 to 255 but alpha as 0 to 1, so only alpha is divided.
    return Color::rgb(p[0], p[1], p[2], p[3] / 255.0);
}

// Within a few steps of 255 per component (smoothed edges of scaled pictures).
void expectNear(const Color& got, const Color& want) {
    // The components of a Color run from 0 to 1, so 0.1 allows about 25 steps of 255.
    EXPECT_NEAR(got.r, want.r, 0.1) << got;
    EXPECT_NEAR(got.g, want.g, 0.1) << got;
    EXPECT_NEAR(got.b, want.b, 0.1) << got;
    EXPECT_NEAR(got.a, want.a, 0.1) << got;
}

bool isWhite(const platform::Bitmap& b, int x, int y) {
    const std::uint8_t* p = b.pixel(x, y);
    return p[0] == 255 && p[1] == 255 && p[2] == 255;
}

// Darkness summed over a pixel region (0 for white).
long ink(const platform::Bitmap& b, int x0, int y0, int x1, int y1) {
    // Only the red byte is summed. That serves black text on white, where the three bytes agree;
    // pure red would count as no ink. The bounds x1 and y1 are exclusive.
    long sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) sum += 255 - b.pixel(x, y)[0];
    return sum;
}

TEST(PainterTest, RedRectOnWhiteThroughPNG) {
    Painter painter(Size{40, 30}, 2);
    ASSERT_TRUE(painter.isValid());
    EXPECT_EQ(painter.pixelWidth(), 80);
    EXPECT_EQ(painter.pixelHeight(), 60);
    painter.clear(Color::white());
    Canvas canvas;
    canvas.fillRect(Rect{10, 5, 10, 10}, Color::red());
    painter.paint(canvas);

    const std::optional<platform::Bytes> png = painter.pngData();
    ASSERT_TRUE(png);
    const std::optional<platform::Bitmap> decoded = platform::decodePNG(*png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 80);
    // Comparing whole bitmaps shows that the PNG loses nothing, so the samples below hold for the
    // painter's own pixels too.
    EXPECT_EQ(*decoded, *painter.bitmap());
    // Points (10, 5)–(20, 15) are pixels (20, 10)–(40, 30).
    EXPECT_EQ(at(*decoded, 20, 10), Color::red());
    // The far edges are exclusive: column 39 is the last red one and column 40 is white again.
    EXPECT_EQ(at(*decoded, 39, 29), Color::red());
    EXPECT_EQ(at(*decoded, 19, 10), Color::white());
    EXPECT_EQ(at(*decoded, 40, 29), Color::white());
    EXPECT_EQ(at(*decoded, 20, 30), Color::white());
    EXPECT_EQ(at(*decoded, 0, 0), Color::white());
}

TEST(PainterTest, StartsTransparentAndRejectsBadSizes) {
    Painter painter(Size{3, 3}, 1);
    // Nothing has been cleared yet, so this is the state a new painter starts in.
    EXPECT_EQ(at(*painter.bitmap(), 1, 1), Color::clear());
    // Translucent pixels come out with straight alpha, in the PNG as well.
    Canvas canvas;
    canvas.fillRect(Rect{0, 0, 1, 1}, Color::red().withAlpha(0.5));
    painter.paint(canvas);
    const platform::Bitmap fromPng = *platform::decodePNG(*painter.pngData());
    EXPECT_EQ(fromPng, *painter.bitmap());
    // With straight alpha red stays at 255; premultiplied it would be near 128.
    EXPECT_EQ(fromPng.pixel(0, 0)[0], 255);
    // Half of 255 is 127.5, so either rounding is accepted.
    EXPECT_NEAR(fromPng.pixel(0, 0)[3], 128, 1);
    EXPECT_EQ(fromPng.pixel(1, 1)[3], 0);
    // NaN compares false with everything, so a guard that only asks whether a side is <= 0 would
    // let it through.
    for (Size bad : {Size{0, 10}, Size{10, -1}, Size{1e6, 10}, Size{std::nan(""), 1}}) {
        Painter invalid(bad, 2);
        EXPECT_FALSE(invalid.isValid());
        EXPECT_EQ(invalid.pngData(), std::nullopt);
        invalid.paint(Canvas{});  // harmless
    }
}

TEST(PainterTest, TransformsClipsAndLayers) {
    Painter painter(Size{100, 100}, 1);
    painter.clear(Color::white());
    Canvas canvas;
    canvas.save();
    // The clip is set before the translation and so stays at x 0 to 50, while the rect after it
    // moves to x 10 to 90. Only x 10 to 50 is painted; with the two calls swapped the clip would
    // end at 60.
    canvas.clipToRect(Rect{0, 0, 50, 100});
    canvas.translate(10, 10);
    canvas.fillRect(Rect{0, 0, 80, 10}, Color::black());  // clipped at x = 50
    // This drops both the clip and the translation. Otherwise the layer below would be shifted and
    // cut at x = 50.
    canvas.restore();
    // Two overlapping rects in a half-transparent layer blend once, as one.
    canvas.beginTransparencyLayer(0.5);
    canvas.fillRect(Rect{0, 50, 60, 20}, Color::blue());
    canvas.fillRect(Rect{40, 50, 60, 20}, Color::blue());
    canvas.endTransparencyLayer();
    // A collapsed transform hides what follows until the restore.
    canvas.save();
    // With an x scale of 0 the rect has no width left to cover. The green rect drawn after the
    // restore proves that painting recovers.
    canvas.scale(0, 1);
    canvas.fillRect(Rect{0, 80, 100, 10}, Color::red());
    canvas.restore();
    canvas.fillRect(Rect{0, 95, 5, 5}, Color::green());
    painter.paint(canvas);
    const platform::Bitmap b = *painter.bitmap();
    EXPECT_EQ(at(b, 10, 10), Color::black());
    EXPECT_EQ(at(b, 49, 15), Color::black());
    EXPECT_EQ(at(b, 50, 15), Color::white());
    EXPECT_EQ(at(b, 5, 15), Color::white());
    // x = 20 lies in one rect and x = 50 in both. Blended one by one over white, the overlap would
    // have red at 0.25 instead of 0.5.
    EXPECT_EQ(at(b, 20, 60), at(b, 50, 60));
    EXPECT_NEAR(at(b, 50, 60).r, 0.5, 0.01);
    EXPECT_EQ(at(b, 50, 85), Color::white());
    EXPECT_EQ(at(b, 2, 97), Color::green());
}

TEST(PainterTest, PathsAndBorders) {
    Painter painter(Size{60, 60}, 2);
    painter.clear(Color::white());
    Canvas canvas;
    canvas.setFillColor(Color::red());
    canvas.fillPath(Path::ellipse(Rect{0, 0, 60, 60}));
    // The border lies wholly inside its rect and is drawn after the ellipse, which reaches the
    // same edges; in the other order red would cover blue at the middle of each side.
    canvas.strokeBorder(Rect{0, 0, 60, 60}, 2, Color::blue());
    painter.paint(canvas);
    const platform::Bitmap b = *painter.bitmap();
    EXPECT_EQ(at(b, 60, 60), Color::red());  // centre
    // From the centre (60, 60) this pixel is about 71 pixels away, beyond the radius of 60.
    EXPECT_EQ(at(b, 10, 10), Color::white());  // outside the circle, inside the border
    EXPECT_EQ(at(b, 0, 60), Color::blue());  // border, 2 points = 4 pixels
    EXPECT_EQ(at(b, 3, 30), Color::blue());
    EXPECT_EQ(at(b, 4, 10), Color::white());  // just inside the border
}

TEST(PainterTest, ImagesScaledTintedAndNinePatched) {
    // 3 × 3 pixels: red corners, green edges, blue centre.
    platform::Bitmap nine = *platform::Bitmap::create(3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            std::uint8_t* p = nine.pixel(x, y);
            // The count of middle coordinates tells the part: 0 for a corner, 1 for an edge, 2 for
            // the centre.
            const int edges = (x == 1) + (y == 1);
            p[0] = edges == 0 ? 255 : 0;
            p[1] = edges == 1 ? 255 : 0;
            p[2] = edges == 2 ? 255 : 0;
            p[3] = 255;
        }
    const ImagePtr image = Image::fromBitmap(nine, 1);
    Painter painter(Size{90, 30}, 1);
    Canvas canvas;
    // Caps of 1 leave only the middle source pixel to stretch, here over 28 of the 30 pixels.
    canvas.drawImage(image->resizable(EdgeInsets{1, 1, 1, 1}, ImageResizingMode::Stretch), Rect{0, 0, 30, 30});
    canvas.drawImage(image, Rect{30, 0, 30, 30});
    canvas.drawImage(Image::fromColor(Color::white(), Size{2, 2}), Rect{60, 0, 30, 30}, 1, Color::magenta());
    painter.paint(canvas);
    const platform::Bitmap b = *painter.bitmap();
    // Nine parts: corners stay one pixel, edges and middle stretch.
    EXPECT_EQ(at(b, 0, 0), Color::red());
    EXPECT_EQ(at(b, 29, 29), Color::red());
    EXPECT_EQ(at(b, 15, 0), Color::green());
    EXPECT_EQ(at(b, 0, 15), Color::green());
    // This pixel separates the two ways of drawing. Nine-patched, (2, 2) is already in the blue
    // middle; plainly scaled, each source pixel covers about 10, so the matching (32, 2) is still
    // red.
    EXPECT_EQ(at(b, 2, 2), Color::blue());
    EXPECT_EQ(at(b, 15, 15), Color::blue());
    // Plainly scaled, the middle ninth is blue and the corners far larger.
    EXPECT_EQ(at(b, 32, 2), Color::red());
    expectNear(at(b, 45, 15), Color::blue());
    expectNear(at(b, 45, 2), Color::green());
    // A tint keeps the alpha and replaces the colour.
    EXPECT_EQ(at(b, 75, 15), Color::magenta());
}

TEST(PainterTest, EachPaintDrawsTheImagesItIsGivenNow) {
    // Images converted for one paint are kept for the next ones; a new image
    // of the same size (often at the address of one just released) or one
    // painted again must show its own pixels every time.
    const ImagePtr kept = Image::fromColor(Color::blue(), Size{4, 4});
    // Each round releases its image at the end, so a cache keyed by address alone could return the
    // colour of the round before. Red comes twice, with other colours between, to show that an
    // earlier colour can return.
    for (const Color& colour : {Color::red(), Color::green(), Color::magenta(), Color::red(), Color::white()}) {
        SCOPED_TRACE(::testing::PrintToString(colour));
        const ImagePtr fresh = Image::fromColor(colour, Size{4, 4});
        // A new painter in each round also tests that the blue image draws correctly again in a
        // painter that has not seen it.
        Painter painter(Size{8, 4}, 1);
        Canvas canvas;
        canvas.drawImage(fresh, Rect{0, 0, 4, 4});
        canvas.drawImage(kept, Rect{4, 0, 4, 4});
        painter.paint(canvas);
        const platform::Bitmap b = *painter.bitmap();
        EXPECT_EQ(at(b, 1, 1), colour);
        EXPECT_EQ(at(b, 6, 1), Color::blue());
    }
}

TEST(PainterTest, TextInkStaysInsideItsRect) {
    const Font font = Font::systemFont(16);
    const std::string text = "城市服务 City";
    const Rect rect{20, 20, 200, 40};
    Painter painter(Size{240, 80}, 2);
    painter.clear(Color::white());
    Canvas canvas;
    canvas.drawText(text, rect, font, Color::black());
    painter.paint(canvas);
    const platform::Bitmap b = *painter.bitmap();

    // The measured size is the tighter bound: the rect leaves room for 200 × 40 points, more than
    // the text needs.
    const Size measured = TextMeasurer::shared().sizeOfLine(text, font);
    // Ink inside the measured box (pixels at scale 2) and none elsewhere.
    const int x0 = 40, y0 = 40;
    // The edge in points is doubled to pixels and rounded up, with one more pixel allowed for
    // smoothing.
    const int x1 = static_cast<int>(std::ceil((rect.minX() + measured.width) * 2)) + 1;
    const int y1 = static_cast<int>(std::ceil((rect.minY() + measured.height) * 2)) + 1;
    // This demands at least the darkness of 100 fully black pixels; without it a painter that
    // draws no text would pass the loop below.
    EXPECT_GT(ink(b, x0, y0, x1, y1), 255 * 100);
    for (int y = 0; y < b.height; ++y) {
        for (int x = 0; x < b.width; ++x) {
            if (x < x0 || x >= x1 || y < y0 || y >= y1) {
                // ASSERT stops at the first stray pixel; EXPECT could report thousands out of 480
                // × 160.
                ASSERT_TRUE(isWhite(b, x, y)) << x << "," << y;
            }
        }
    }
}

TEST(PainterTest, BoldDrawsMoreInkAndColoursFollowRuns) {
    const std::string text = "Weight 重量";
    // The font passed in is the base for runs without one of their own, and black the base colour,
    // so the three drawings differ only in what a call changes.
    auto draw = [&](const AttributedString& s, const Font& f) {
        Painter painter(Size{120, 30}, 2);
        painter.clear(Color::white());
        Canvas canvas;
        canvas.drawText(s, Rect{0, 0, 120, 30}, f, Color::black());
        painter.paint(canvas);
        return *painter.bitmap();
    };
    const platform::Bitmap regular = draw(AttributedString(text), Font::systemFont(16));
    const platform::Bitmap bold = draw(AttributedString(text), Font::boldSystemFont(16));
    // Bold needs over a tenth more ink. The product comes first because 11 / 10 in integers is 1.
    EXPECT_GT(ink(bold, 0, 0, 240, 60), ink(regular, 0, 0, 240, 60) * 11 / 10);

    AttributedString red(text);
    // The range is a start and a length: the 6 letters of "Weight" turn red and the rest keeps the
    // base colour.
    red.addForegroundColor(Range{0, 6}, Color::red());
    const platform::Bitmap coloured = draw(red, Font::systemFont(16));
    bool sawRed = false, sawBlack = false;
    for (int y = 0; y < coloured.height; ++y)
        for (int x = 0; x < coloured.width; ++x) {
            const std::uint8_t* p = coloured.pixel(x, y);
            // Only solid stroke pixels count. Smoothed ones fall between the limits, and white
            // fails the test on green.
            sawRed = sawRed || (p[0] > 200 && p[1] < 60);
            sawBlack = sawBlack || (p[0] < 60 && p[1] < 60);
        }
    EXPECT_TRUE(sawRed);
    EXPECT_TRUE(sawBlack);
}

TEST(PainterTest, LineLimitDrawsOnlyTheLinesShown) {
    const Font font = Font::systemFont(14);
    const std::string text = "第一行 line one and more words that wrap onto further lines below";
    Painter painter(Size{120, 200}, 1);
    painter.clear(Color::white());
    Canvas canvas;
    canvas.drawText(text, Rect{0, 0, 120, 200}, font, Color::black(), TextAlignment::Left,
                    LineBreakMode::TruncateTail, 1);
    painter.paint(canvas);
    const platform::Bitmap b = *painter.bitmap();
    // The limit is one line height rounded up, with a pixel to spare for smoothing.
    const int lineBottom = static_cast<int>(std::ceil(font.lineHeight())) + 1;
    EXPECT_GT(ink(b, 0, 0, 120, lineBottom), 0);
    // The rect has room for many more lines, so blank space below the first comes from the limit
    // of 1 and not from a lack of height.
    EXPECT_EQ(ink(b, 0, lineBottom, 120, 200), 0);
}

}  // namespace
}  // namespace ui
