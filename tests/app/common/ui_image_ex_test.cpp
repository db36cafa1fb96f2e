/*
 * Checks the image helpers by drawing small pictures and reading single pixels back. Many cases
 * start from a picture that is red on the left and blue on the right, so that mirroring, cropping
 * and placing show as a colour at a known spot. The last two load pictures by address from a local
 * HTTP server and count its requests to tell downloads from cache hits. The screen scale matters
 * throughout, because some helpers draw at the screen's scale and others at scale 1.
 */
#include "app/common/ui_image_ex.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "platform/ui/image_cache.h"
#include "platform/ui/screen.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"

using ui::Color;
using ui::ImagePtr;
using ui::Size;

namespace {

constexpr Color kRed = Color::rgba(1, 0, 0);
constexpr Color kBlue = Color::rgba(0, 0, 1);
constexpr Color kGreen = Color::rgba(0, 1, 0);

// w × h pixels at scale 1: the left half red, the right half blue.
ImagePtr halves(int w, int h) {
    auto bitmap = platform::Bitmap::create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The bytes are red, green, blue and alpha. Green is never written, so the bitmap has
            // to start out zeroed.
            std::uint8_t* p = bitmap->pixel(x, y);
            p[0] = x < w / 2 ? 255 : 0;
            p[2] = x < w / 2 ? 0 : 255;
            p[3] = 255;
        }
    return ui::Image::fromBitmap(std::move(*bitmap), 1);
}

// The colour of a point (in points) of the image.
Color at(const ImagePtr& image, double x, double y) {
    // Turns points into pixels and rounds down: at scale 2, the point (10, 25) reads pixel (20,
    // 50).
    return image->pixelColor(static_cast<int>(x * image->scale()), static_cast<int>(y * image->scale()));
}

// The default tolerance allows each channel, alpha included, to be off by two 8-bit steps but not
// by three, which leaves room for rounding while drawing.
bool near(const Color& a, const Color& b, double tolerance = 2.5 / 255) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

class UIImageExTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        ui::Screen::main().reset();  // scale 2
        // The cache is shared by the whole process; a picture left by an earlier test would upset
        // the request counts.
        ui::ImageCache::shared().clearMemory();
    }
    void TearDown() override {
        ui::ImageCache::shared().clearMemory();
        MainLoopTest::TearDown();
    }
    // A member, so it is set up before SetUp runs and goes only after TearDown.
    SandboxHome home;
};

}  // namespace

TEST_F(UIImageExTest, ImageFromColorIsOnePixelOfTheColour) {
    // The last two colours are half transparent and clear, so the alpha of the pixel is checked
    // along with its colour.
    for (const Color& c : {kRed, Color::rgb(71, 202, 187), Color::rgb(10, 20, 30, 0.5), Color::clear()}) {
        const ImagePtr image = UIImageEx::imageFromColor(c);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), 1);
        EXPECT_EQ(image->pixelHeight(), 1);
        EXPECT_EQ(image->scale(), 1);
        EXPECT_TRUE(near(image->pixelColor(0, 0), c)) << image->pixelColor(0, 0) << " vs " << c;
    }
}

TEST_F(UIImageExTest, GradientRunsFromTheSecondColourAtTheTopToTheFirstAtTheBottom) {
    const ImagePtr image = UIImageEx::getGradiImage(kRed, kBlue, {4, 100});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 4);
    EXPECT_EQ(image->pixelHeight(), 100);
    EXPECT_EQ(image->scale(), 1);
    EXPECT_TRUE(near(image->pixelColor(0, 99), kRed, 0.02)) << image->pixelColor(0, 99);
    EXPECT_TRUE(near(image->pixelColor(3, 0), kBlue, 0.02)) << image->pixelColor(3, 0);
    // Row 50 of 100 is halfway, so both colours have about equal parts.
    EXPECT_TRUE(near(image->pixelColor(2, 50), Color::rgba(0.5, 0, 0.5), 0.02)) << image->pixelColor(2, 50);
    // Opaque: a half-transparent colour lies on black.
    const ImagePtr dim = UIImageEx::getGradiImage(Color::white().withAlpha(0.5), Color::white().withAlpha(0.5), {2, 2});
    EXPECT_TRUE(near(dim->pixelColor(0, 0), Color::rgba(0.5, 0.5, 0.5, 1)));
    // A size without width gives no image.
    EXPECT_FALSE(UIImageEx::getGradiImage(kRed, kBlue, {0, 10}));
}

TEST_F(UIImageExTest, RoundedGradientLeavesTheCornersClear) {
    const ImagePtr image = UIImageEx::getGradiImage(kRed, kBlue, {40, 40}, 10);
    ASSERT_TRUE(image);
    // The centre of the corner pixel lies about 13.4 pixels from the centre of the arc, outside
    // the radius of 10. The edge points read below lie in the middle of a side, away from the
    // curves.
    EXPECT_EQ(image->pixelColor(0, 0).a, 0);
    EXPECT_EQ(image->pixelColor(39, 39).a, 0);
    EXPECT_TRUE(near(image->pixelColor(20, 39), kRed, 0.05)) << image->pixelColor(20, 39);
    EXPECT_TRUE(near(image->pixelColor(20, 0), kBlue, 0.05));
    // No radius: the whole rectangle.
    EXPECT_EQ(UIImageEx::getGradiImage(kRed, kBlue, {40, 40}, 0)->pixelColor(0, 0).a, 1);
}

TEST_F(UIImageExTest, ScalingAndCompressing) {
    const ImagePtr big = halves(640, 480);
    const ImagePtr small = UIImageEx::compressWithImage(big, 320);
    ASSERT_TRUE(small);
    // Half the width, with the height following the ratio: 480 becomes 240.
    EXPECT_EQ(small->size(), Size(320, 240));
    EXPECT_EQ(small->scale(), 1);
    // Already narrower than the limit, so the very same image object comes back.
    EXPECT_EQ(UIImageEx::compressWithImage(big, 800), big);

    const ImagePtr stretched = UIImageEx::scaleToSize(big, {10, 100});
    EXPECT_EQ(stretched->size(), Size(10, 100));
    // After stretching, the colours meet at x = 5. Columns 1 and 8 keep clear of the pixels
    // blended around that edge.
    EXPECT_TRUE(near(stretched->pixelColor(1, 50), kRed));
    EXPECT_TRUE(near(stretched->pixelColor(8, 50), kBlue));
}

TEST_F(UIImageExTest, CutToSizeReducesTheLongerSideAndMirrors) {
    const ImagePtr cut = UIImageEx::cutToSize(halves(400, 200), 100);
    ASSERT_TRUE(cut);
    // The longer side of 400 is divided by 4 to reach 100, and the 200 along with it.
    EXPECT_EQ(cut->size(), Size(100, 50));
    EXPECT_EQ(cut->scale(), 2);
    EXPECT_TRUE(near(at(cut, 10, 25), kBlue));  // mirrored
    EXPECT_TRUE(near(at(cut, 90, 25), kRed));

    const ImagePtr kept = UIImageEx::cutToSize(halves(50, 80), 100);
    // Both sides are within the limit, so the size stays, but the picture is still mirrored: blue
    // is now on the left.
    EXPECT_EQ(kept->size(), Size(50, 80));
    EXPECT_TRUE(near(at(kept, 5, 40), kBlue));

    const ImagePtr tall = UIImageEx::cutToSize(halves(50, 200), 100);
    // Here the height is the longer side: 200 is halved to 100, and 50 becomes 25.
    EXPECT_EQ(tall->size(), Size(25, 100));
}

TEST_F(UIImageExTest, MirrorAndComposition) {
    const ImagePtr mirrored = UIImageEx::getMirror(halves(20, 10));
    EXPECT_EQ(mirrored->size(), Size(20, 10));
    EXPECT_TRUE(near(at(mirrored, 2, 5), kBlue));
    EXPECT_TRUE(near(at(mirrored, 18, 5), kRed));

    const ImagePtr green = UIImageEx::getImageWithColor(kGreen, {5, 5});
    const ImagePtr over = UIImageEx::addImage(halves(20, 10), green);
    EXPECT_EQ(over->size(), Size(20, 10));
    // The second picture is laid at the top left in its own size of 5 by 5, so it covers (2, 2)
    // but not (2, 8).
    EXPECT_TRUE(near(over->pixelColor(2, 2), kGreen));
    EXPECT_TRUE(near(over->pixelColor(2, 8), kRed));
    EXPECT_TRUE(near(over->pixelColor(18, 8), kBlue));

    // Image 1 into a frame over image 2, at screen scale.
    const ImagePtr framed = UIImageEx::addImage(green, halves(20, 10), ui::Rect(15, 0, 5, 5));
    EXPECT_EQ(framed->size(), Size(20, 10));
    EXPECT_EQ(framed->scale(), 2);
    // The frame covers x from 15 to 20 and y from 0 to 5, so the first point lies in it and the
    // second below it.
    EXPECT_TRUE(near(at(framed, 17, 2), kGreen));
    EXPECT_TRUE(near(at(framed, 17, 8), kBlue));
}

TEST_F(UIImageExTest, CroppingInPixels) {
    const ImagePtr image = halves(20, 10);
    const ImagePtr right = UIImageEx::imageFromImage(image, ui::Rect(10, 0, 10, 10));
    ASSERT_TRUE(right);
    EXPECT_EQ(right->pixelWidth(), 10);
    EXPECT_TRUE(near(right->pixelColor(0, 0), kBlue));
    // Partly outside: what lies inside.
    EXPECT_EQ(UIImageEx::imageFromImage(image, ui::Rect(15, 5, 100, 100))->size(), Size(5, 5));
    // A rectangle entirely outside gives no image, and so does a null source; neither yields an
    // empty picture.
    EXPECT_FALSE(UIImageEx::imageFromImage(image, ui::Rect(30, 0, 5, 5)));
    EXPECT_FALSE(UIImageEx::imageFromImage(nullptr, ui::Rect(0, 0, 5, 5)));
}

TEST_F(UIImageExTest, TintKeepsAlphaAndTakesTheColour) {
    auto bitmap = platform::Bitmap::create(2, 1);
    // Only alpha is set, because tinting should depend on the shape alone and bring its own
    // colour.
    bitmap->pixel(0, 0)[3] = 255;  // opaque black
    bitmap->pixel(1, 0)[3] = 0;    // clear
    const ImagePtr image = ui::Image::fromBitmap(std::move(*bitmap), 1);
    const ImagePtr tinted = UIImageEx::tintedImageUsingColor(image, kGreen);
    EXPECT_EQ(tinted->scale(), 1);
    EXPECT_TRUE(near(tinted->pixelColor(0, 0), kGreen));
    EXPECT_EQ(tinted->pixelColor(1, 0).a, 0);
    const ImagePtr tinted2 = UIImageEx::tintedImageUsingColor2(image, kGreen);
    // The second variant draws at the screen's scale of 2, where the first keeps the scale of the
    // source. Callers that read pixels must not swap them blindly.
    EXPECT_EQ(tinted2->scale(), 2);
    EXPECT_TRUE(near(tinted2->pixelColor(0, 0), kGreen));
}

TEST_F(UIImageExTest, SplitColourBands) {
    struct Case {
        int direction;
        double x, y;  // a point of colour 1
        double ox, oy;  // a point of colour 2
    } cases[] = {
        {0, 50, 1, 50, 8},   // top band of 3 points
        {1, 95, 5, 65, 5},   // right 30 points
        {2, 5, 5, 35, 5},    // left 30 points
    };
    for (const Case& c : cases) {
        // The share of 0.3 applies to the height in direction 0, giving 3 of 10 points, and to the
        // width in directions 1 and 2, giving 30 of 100.
        const ImagePtr image = UIImageEx::getSplitColor(0.3, kRed, kBlue, {100, 10}, c.direction);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), Size(100, 10));
        EXPECT_TRUE(near(at(image, c.x, c.y), kRed)) << c.direction;
        EXPECT_TRUE(near(at(image, c.ox, c.oy), kBlue)) << c.direction;
    }
    // The edge of direction 1 lies at x = 70.
    const ImagePtr right = UIImageEx::getSplitColor(0.3, kRed, kBlue, {100, 10}, 1);
    // At scale 2 the edge falls on pixel 140. The two points read pixels 140 and 139, direct
    // neighbours, so the edge may not be off by even one pixel.
    EXPECT_TRUE(near(at(right, 70.2, 5), kRed));
    EXPECT_TRUE(near(at(right, 69.7, 5), kBlue));
    // For direction 3 neither band is drawn: an image still comes back, but it is clear.
    const ImagePtr none = UIImageEx::getSplitColor(0.3, kRed, kBlue, {100, 10}, 3);
    EXPECT_EQ(at(none, 50, 5).a, 0);
}

TEST_F(UIImageExTest, FittingIntoASize) {
    const ImagePtr image = halves(200, 100);
    // A picture that already has the target size is returned as the same object.
    EXPECT_EQ(UIImageEx::convertToFitSize(image, {200, 100}), image);
    EXPECT_EQ(UIImageEx::convertToFitSize(image, {100, 100})->size(), Size(100, 50));
    // The height limits here: 60 / 100 = 0.6, and 200 × 0.6 = 120, well within the width of 400.
    EXPECT_EQ(UIImageEx::convertToFitSize(image, {400, 60})->size(), Size(120, 60));
    EXPECT_EQ(UIImageEx::convertToFitSize(image, {400, 400})->size(), Size(200, 100));  // never enlarged
    EXPECT_FALSE(UIImageEx::convertToFitSize(image, {30, 0}));  // zero height: the empty target

    // Centred by its pixel ratio.
    const ImagePtr centred = UIImageEx::convertToFitSizeNew(image, {100, 100});
    EXPECT_EQ(centred->size(), Size(100, 100));
    // The picture shrinks to 100 by 50 and sits between y = 25 and y = 75, so y = 10 lies in the
    // clear margin above it.
    EXPECT_EQ(at(centred, 50, 10).a, 0);
    EXPECT_TRUE(near(at(centred, 10, 50), kRed));
    EXPECT_TRUE(near(at(centred, 90, 50), kBlue));

    const ImagePtr framed = UIImageEx::addBackgroundWithColor(image, kGreen, {100, 100});
    // Same placing as before, but the margin is filled with the colour.
    EXPECT_TRUE(near(at(framed, 50, 10), kGreen));
    EXPECT_TRUE(near(at(framed, 10, 50), kRed));
    // With a target of the same size there is no margin to fill, so the source itself is returned.
    EXPECT_EQ(UIImageEx::addBackgroundWithColor(image, kGreen, {200, 100}), image);
}

TEST_F(UIImageExTest, NormalizeAndSplitLineAreTrivial) {
    const ImagePtr image = halves(4, 4);
    // Compares pointers: the same object comes back, not a copy that may be changed freely.
    EXPECT_EQ(UIImageEx::normalizeSize(image), image);
    EXPECT_EQ(UIImageEx::setDPI(image, 300), image);
    EXPECT_FALSE(UIImageEx::getSplitLine(kRed, kBlue, {10, 10}));
}

TEST_F(UIImageExTest, BadgeOutlineIsACapsule) {
    struct Case {
        Size text;
        double length, height;
    } cases[] = {{{7, 14}, 18, 18}, {{20, 14}, 31, 18}, {{0, 10}, 14, 14}};
    // The height is the text height plus 4. The length grows with the text, from 18 to 31 when the
    // text gets 13 wider, but does not drop below the height: empty text 10 high still gives 14 by
    // 14.
    for (const Case& c : cases) {
        const ui::Rect box = UIImageEx::createBadgePathForTextSize(c.text).bounds();
        EXPECT_NEAR(box.origin.x, 0, 1e-6);
        EXPECT_NEAR(box.origin.y, 0, 1e-6);
        EXPECT_NEAR(box.size.width, c.length, 1e-6) << c.text.width;
        EXPECT_NEAR(box.size.height, c.height, 1e-6) << c.text.width;
    }
}

TEST_F(UIImageExTest, NumberBadgeIsRedWithTheReceiverAround) {
    const ImagePtr base = UIImageEx::getImageWithColor(kGreen, {60, 40});
    const ImagePtr badged = UIImageEx::addNumberBadge(base, "8", {10, 10});
    ASSERT_TRUE(badged);
    EXPECT_EQ(badged->size(), Size(60, 40));
    // The lower part of the capsule (below the shine, beside the digit).
    const Color inside = at(badged, 12.5, 19);
    // Limits on red and green instead of near(), so the exact shade of the badge may vary.
    EXPECT_GT(inside.r, 0.9) << inside;
    EXPECT_LT(inside.g, 0.2) << inside;
    EXPECT_TRUE(near(at(badged, 55, 5), kGreen));
}

TEST_F(UIImageExTest, TintedImageWithTextOnEitherSide) {
    const ImagePtr icon = UIImageEx::getImageWithColor(kRed, {20, 20});
    const ImagePtr left = UIImageEx::getImgWithImg(icon, kBlue, "Go", Color::black(), 0);
    ASSERT_TRUE(left);
    // The icon takes 20 points, so the text must add more than 10. Its exact width depends on the
    // font and is left open.
    EXPECT_GT(left->size().width, 30);
    EXPECT_EQ(left->size().height, 20);
    // The source icon is red; blue here shows that it was tinted before being placed.
    EXPECT_TRUE(near(at(left, 5, 10), kBlue));
    const ImagePtr right = UIImageEx::getImgWithImg(icon, kBlue, "Go", Color::black(), 1);
    EXPECT_EQ(right->size(), left->size());
    // With 1 as the last argument the icon moves to the right end, and the corner where it used to
    // be is clear.
    EXPECT_EQ(at(right, 2, 2).a, 0);
    EXPECT_TRUE(near(at(right, right->size().width - 5, 10), kBlue));
    // With 2 the icon is not drawn on the left either, so its old place is clear.
    EXPECT_EQ(at(UIImageEx::getImgWithImg(icon, kBlue, "Go", Color::black(), 2), 5, 10).a, 0);
}

TEST_F(UIImageExTest, AvatarByKeyDownloadsOnceThenComesFromTheCache) {
    FakeHttpServer server;
    const auto png = halves(8, 8)->pngData();
    // The body is built from a pair of iterators because PNG data contains zero bytes, at which a
    // C string would end.
    server.route("GET", "/city/head.png", FakeHttpReply::text(200, std::string(png->begin(), png->end()), "image/png"));
    const std::string key = server.url("/city/head.png");

    const ImagePtr first = UIImageEx::imageWithKey(key, false);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->pixelWidth(), 8);
    EXPECT_EQ(server.requestCount(), 1u);
    // The disk copy is stored under the full address. The next step depends on it, since it
    // empties only the memory cache.
    EXPECT_TRUE(ui::ImageCache::shared().diskContains(key));

    // Groups get the same picture; the disk copy serves without a request,
    // even from a fresh memory cache.
    ui::ImageCache::shared().clearMemory();
    const ImagePtr again = UIImageEx::imageWithKey(key, true);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->bitmap(), first->bitmap());
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(UIImageExTest, AvatarByKeyFallsBackToTheDefaultPictureAndTriesAgainLater) {
    FakeHttpServer server;
    server.route("GET", "/not-a-picture", FakeHttpReply::text(200, "<html>no</html>", "text/html"));
    const auto png = halves(8, 8)->pngData();
    // A valid picture sent with status 404: if the fallback appears here, the status was respected
    // and not just the data.
    server.route("GET", "/missing.png", FakeHttpReply::text(404, std::string(png->begin(), png->end()), "image/png"));
    const ImagePtr fallback = ui::Image::named("chatListCellHead.png");
    ASSERT_TRUE(fallback) << "resource chatListCellHead.png";

    // Four ways to fail: a body that is no picture, an error status, a text that is no address,
    // and an empty key.
    for (const std::string& key :
         {server.url("/not-a-picture"), server.url("/missing.png"), std::string("no address"), std::string()}) {
        const ImagePtr image = UIImageEx::imageWithKey(key, false);
        ASSERT_TRUE(image) << key;
        EXPECT_EQ(image->name(), "chatListCellHead.png") << key;
        EXPECT_EQ(UIImageEx::imageWithKey(key, true), image) << key;
    }
    // Nothing was cached, so each call asked again.
    EXPECT_EQ(server.requestCount(), 4u);
    // The count of four comes from the two server addresses, each asked for twice; the other two
    // keys sent no request to the server.
    EXPECT_FALSE(ui::ImageCache::shared().diskContains(server.url("/not-a-picture")));
}
