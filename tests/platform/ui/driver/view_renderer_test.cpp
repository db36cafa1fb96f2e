/*
 * Renders the fixture's screen and samples the result, so the tests judge what is painted and not
 * what the views report about themselves. A test places views under root, takes a bitmap with
 * shot(), then reads single points with at() or counts dark pixels where the exact shape of the
 * glyphs does not matter. Positions are given in points, and the helpers double them into pixels.
 * A bitmap is a snapshot, so a change on the screen shows only in a new shot().
 */
#include "platform/ui/render/view_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/image/png_codec.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/label.h"
#include "platform/ui/text_field.h"
#include "tests/platform/ui/driver/driver_fixture.h"

using namespace ui;

namespace {

struct RGB {
    int r, g, b;
};

class Rendering : public ScreenTest {
protected:
    // The screen's pixels, as the PNG file holds them (`viaPNG`) or straight
    // from the painter.
    platform::Bitmap shot(bool viaPNG = false) {
        std::optional<platform::Bitmap> bitmap;
        if (viaPNG) {
            auto png = ViewRenderer::screenPNG();
            EXPECT_TRUE(png);
            if (png) bitmap = platform::decodePNG(*png);
        } else {
            bitmap = ViewRenderer::screenBitmap();
        }
        EXPECT_TRUE(bitmap);
        // A fatal ASSERT cannot be used in a function that returns a value, so a failed render is
        // reported by the EXPECT above and an empty bitmap is returned.
        return bitmap ? *bitmap : platform::Bitmap{};
    }
    // The pixel at a point of the screen (scale 2).
    static RGB at(const platform::Bitmap& bitmap, Float x, Float y) {
        // The cast drops the fraction: x = 319.5 becomes column 639, the last of 640, and y =
        // 567.5 becomes row 1135, the last of 1136.
        const std::uint8_t* p = bitmap.pixel(static_cast<int>(x * 2), static_cast<int>(y * 2));
        return {p[0], p[1], p[2]};
    }
    static bool near(RGB a, RGB b, int tolerance = 3) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }
    // Pixels in the rectangle (points) clearly darker than `than`.
    static int darkPixels(const platform::Bitmap& bitmap, const Rect& rect, int than = 100) {
        int count = 0;
        for (int y = static_cast<int>(rect.minY() * 2); y < static_cast<int>(rect.maxY() * 2); ++y)
            for (int x = static_cast<int>(rect.minX() * 2); x < static_cast<int>(rect.maxX() * 2); ++x) {
                const std::uint8_t* p = bitmap.pixel(x, y);
                // Compares the sum of the channels with three times the limit, which avoids a
                // division. At the default of 100 a sum below 300 counts as dark; the background
                // (30, 120, 200) used below sums to 350 and does not.
                if (p[0] + p[1] + p[2] < 3 * than) ++count;
            }
        return count;
    }
};

}  // namespace

TEST_F(Rendering, PngShowsTheBackgroundAndTheLabelsText) {
    const Color background = Color::rgb(30, 120, 200);
    root->setBackgroundColor(background);
    auto label = std::make_shared<Label>(Rect{20, 100, 240, 40});
    label->setText("Hello 你好");
    label->setTextColor(Color::black());
    label->setBackgroundColor(Color::white());
    root->addSubview(label);

    // Goes through the PNG, so encoding and decoding are covered along with the painting.
    const platform::Bitmap bitmap = shot(true);
    ASSERT_EQ(bitmap.width, 640);
    ASSERT_EQ(bitmap.height, 1136);
    EXPECT_TRUE(near(at(bitmap, 0.5, 567.5), {30, 120, 200}));
    EXPECT_TRUE(near(at(bitmap, 319.5, 300), {30, 120, 200}));
    // Text inside the label's frame, none in an empty part of it.
    EXPECT_GT(darkPixels(bitmap, {20, 100, 120, 40}), 100);
    EXPECT_EQ(darkPixels(bitmap, {200, 100, 60, 40}), 0);
    // The status bar draws over the top.
    EXPECT_GT(darkPixels(bitmap, {0, 0, 320, 20}), 50);
    Application::shared().setStatusBarHidden(true);
    EXPECT_EQ(darkPixels(shot(), {0, 0, 320, 20}), 0);
}

TEST_F(Rendering, LayersClipRoundBorderFadeHideAndMove) {
    auto rounded = std::make_shared<View>(Rect{40, 100, 100, 100});
    rounded->setBackgroundColor(Color::red());
    rounded->layer().setCornerRadius(30);
    rounded->setClipsToBounds(true);
    auto filling = std::make_shared<View>(Rect{0, 0, 100, 100});
    filling->setBackgroundColor(Color::green());
    // The green child fills its parent completely, so a white corner in the result shows that the
    // rounding clips subviews too, not just the parent's own background.
    rounded->addSubview(filling);
    root->addSubview(rounded);

    auto bordered = std::make_shared<View>(Rect{200, 100, 80, 80});
    bordered->setBackgroundColor(Color::white());
    bordered->layer().setBorderWidth(4);
    bordered->layer().setBorderColor(Color::blue());
    root->addSubview(bordered);

    auto faded = std::make_shared<View>(Rect{40, 250, 80, 80});
    faded->setBackgroundColor(Color::black());
    faded->setAlpha(0.5);
    root->addSubview(faded);

    auto hidden = std::make_shared<View>(Rect{200, 250, 80, 80});
    hidden->setBackgroundColor(Color::red());
    hidden->setHidden(true);
    root->addSubview(hidden);

    auto moved = std::make_shared<View>(Rect{40, 400, 40, 40});
    moved->setBackgroundColor(Color::red());
    moved->setTransform(AffineTransform::makeTranslation(100, 0));
    root->addSubview(moved);

    const platform::Bitmap bitmap = shot();
    EXPECT_TRUE(near(at(bitmap, 90, 150), {0, 255, 0}));
    // The corner arc is centred on (70, 130) with radius 30. This point is about 39.6 away from
    // it, so it lies outside the arc and shows the white behind.
    EXPECT_TRUE(near(at(bitmap, 42, 102), {255, 255, 255}));  // the cut-off corner
    // The border takes up the 4 points inside the left edge, x from 200 to 204, so 201 is blue
    // while the middle stays white.
    EXPECT_TRUE(near(at(bitmap, 201, 140), {0, 0, 255}));
    EXPECT_TRUE(near(at(bitmap, 240, 140), {255, 255, 255}));
    // Black at half opacity over white gives 127.5 per channel; the wider tolerance leaves room
    // for rounding.
    EXPECT_TRUE(near(at(bitmap, 80, 290), {128, 128, 128}, 4));
    EXPECT_TRUE(near(at(bitmap, 240, 290), {255, 255, 255}));
    // The translation carries the view from x 40–80 to 140–180, so its old place must be white
    // again.
    EXPECT_TRUE(near(at(bitmap, 160, 420), {255, 0, 0}));
    EXPECT_TRUE(near(at(bitmap, 60, 420), {255, 255, 255}));
}

TEST_F(Rendering, KeyboardAndAlertsLieOnTop) {
    auto field = std::make_shared<TextField>(Rect{20, 80, 200, 30});
    field->setReturnKeyType(ReturnKeyType::Done);
    root->addSubview(field);
    EXPECT_TRUE(near(at(shot(), 5, 565), {255, 255, 255}));

    ASSERT_TRUE(driver.showKeyboard(field).ok());
    EXPECT_TRUE(near(at(shot(), 2, 565), {209, 212, 217}));
    // The keys are sketched, the return key named for the field.
    const Canvas canvas = ViewRenderer::renderScreen();
    // Searches the recorded text operations, since key names could hardly be read back from
    // pixels.
    const auto texts = canvas.opsOf<DrawTextOp>();
    auto shows = [&](const std::string& text) {
        return std::any_of(texts.begin(), texts.end(), [&](const DrawTextOp& op) { return op.text.string() == text; });
    };
    EXPECT_TRUE(shows("Done"));
    EXPECT_TRUE(shows("q"));
    ASSERT_TRUE(driver.hideKeyboard().ok());

    auto alert = AlertView::create("Careful", "Something happened.", {}, "OK");
    alert->show();
    const platform::Bitmap dimmed = shot();
    const RGB corner = at(dimmed, 5, 400);
    EXPECT_LT(corner.r, 230);  // the backdrop dims the screen
    // Brings the alert's bounds into the screen's coordinates, which darkPixels() expects.
    const Rect panel = alert->convertRectToView(alert->bounds(), nullptr);
    EXPECT_GT(darkPixels(dimmed, panel, 90), 50);  // the alert's texts
    EXPECT_FALSE(ViewRenderer::renderScreen({.statusBar = false, .keyboard = false}).ops().empty());
}

TEST_F(Rendering, OneViewRendersAtItsOwnSize) {
    auto view = std::make_shared<View>(Rect{50, 60, 30, 20});
    view->setBackgroundColor(Color::red());
    // The view has no superview, and its origin of (50, 60) must not shift the picture: 30 by 20
    // points give 60 by 40 pixels, red from the corner on.
    auto png = ViewRenderer::viewPNG(*view);
    ASSERT_TRUE(png);
    auto bitmap = platform::decodePNG(*png);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->width, 60);
    EXPECT_EQ(bitmap->height, 40);
    EXPECT_TRUE(near(at(*bitmap, 1, 1), {255, 0, 0}));

    // A width of zero leaves nothing to draw, so no PNG comes back at all.
    auto empty = std::make_shared<View>(Rect{0, 0, 0, 10});
    EXPECT_FALSE(ViewRenderer::viewPNG(*empty));
}
