/*
 * Drives VPImageCropperViewController in a test window with simulated taps, pans and pinches, then
 * checks where the picture lies and which part is handed to the delegate. The source picture
 * stores its own coordinates in its colours, so one corner pixel of the cut tells where it was
 * taken. CropRecorder is the delegate and keeps the outcome. The gesture tests call open() first
 * and let a second pass with advance(1) before they read the settled frame.
 */
#include <gtest/gtest.h>

#include "app/account/profile/vp_image_cropper_view_controller.h"
#include "platform/image/bitmap.h"
#include "platform/ui/image_view.h"
#include "platform/ui/painter.h"
#include "platform/ui/render/view_renderer.h"
#include "tests/app/shell/shell_fixture.h"

namespace {

// A picture whose pixel at (x, y) encodes its position: red = x / 8, green =
// y / 8, so a cut can be told by the colours at its corners.
ui::ImagePtr cropperPositions(int width, int height) {
    auto bitmap = platform::Bitmap::create(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Four bytes per pixel with no padding between rows. The cast makes the multiplication
            // run in size_t instead of int.
            auto* p = &bitmap->pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            // One byte holds positions up to 2047 this way; the largest picture here ends at 1279,
            // which gives 159.
            p[0] = static_cast<std::uint8_t>(x / 8);
            p[1] = static_cast<std::uint8_t>(y / 8);
            p[2] = 0;
            p[3] = 255;
        }
    return ui::Image::fromBitmap(std::move(*bitmap));
}

struct CropRecorder : VPImageCropperDelegate {
    void imageCropperDidFinished(VPImageCropperViewController&, const ui::ImagePtr& image) override { finished = image; }
    void imageCropperDidCancel(VPImageCropperViewController&) override { ++cancels; }
    // Stays null until a cut is delivered, so it doubles as the sign that the confirm button
    // worked.
    ui::ImagePtr finished;
    int cancels = 0;
};

class CropperTest : public ShellTest {
protected:
    std::shared_ptr<VPImageCropperViewController> open(int width, int height) {
        // The crop frame is 320 by 320 with its top at 100, hence its centre at y = 260 and its
        // bottom at 420. The last argument is the largest zoom, as the pinch test shows.
        cropper = std::make_shared<VPImageCropperViewController>(cropperPositions(width, height), ui::Rect(0, 100, 320, 320), 3);
        cropper->setDelegate(recorder);
        window->setRootViewController(cropper);
        runUntilIdle();
        return cropper;
    }
    // The pixel's encoded position in the source.
    static std::pair<int, int> at(const ui::ImagePtr& image, int x, int y) {
        // Undoes the encoding, with a precision of 8 pixels: a source x of 325 is stored as 40 and
        // read back as 320.
        const ui::Color c = image->pixelColor(x, y);
        return {static_cast<int>(std::lround(c.r * 255)) * 8, static_cast<int>(std::lround(c.g * 255)) * 8};
    }
    std::shared_ptr<CropRecorder> recorder = std::make_shared<CropRecorder>();
    std::shared_ptr<VPImageCropperViewController> cropper;
};

TEST_F(CropperTest, ATallPictureStartsCentredAndGivesItsMiddleSquare) {
    open(640, 1280);
    // 640 by 1280 fitted to the frame's width becomes 320 by 640. Centred on y = 260, it starts at
    // 260 - 320 = -60.
    EXPECT_EQ(cropper->oldFrame(), ui::Rect(0, -60, 320, 640));
    EXPECT_EQ(cropper->showImgView()->frame(), cropper->oldFrame());
    ASSERT_TRUE(driver.tap("确定").ok());
    ASSERT_TRUE(recorder->finished);
    EXPECT_EQ(recorder->finished->size(), ui::Size(640, 640));
    // The frame's top lies 100 - (-60) = 160 points below the picture's top. At two pixels per
    // point that is source row 320.
    EXPECT_EQ(at(recorder->finished, 0, 0), std::make_pair(0, 320));
    EXPECT_FALSE(cropper->presentingViewController());  // it does not dismiss itself
}

TEST_F(CropperTest, AWidePictureStaysCentredAndGivesItsMiddleSquare) {
    open(1280, 640);
    // Fitted to the width, the picture is 160 high and starts at 260 - 80 = 180, so it does not
    // fill the frame.
    EXPECT_EQ(cropper->oldFrame(), ui::Rect(0, 180, 320, 160));
    ASSERT_TRUE(driver.pan(cropper->view(), {0, 80}).ok());
    advance(1);
    // With the picture lower than the frame there is no edge to snap to, so a downward drag
    // returns it to the centre.
    EXPECT_DOUBLE_EQ(cropper->latestFrame().y(), 180);
    ASSERT_TRUE(driver.tap("确定").ok());
    ASSERT_TRUE(recorder->finished);
    EXPECT_EQ(recorder->finished->size(), ui::Size(640, 640));
    // The cut is the square of the picture's full height: (1280 - 640) / 2 = 320 pixels are left
    // off on either side.
    EXPECT_EQ(at(recorder->finished, 0, 0), std::make_pair(320, 0));
}

TEST_F(CropperTest, PinchesSpringBackToTheirLimits) {
    open(640, 1280);
    const ui::Rect start = cropper->oldFrame();
    // Beyond the limit of 3, so the picture has to shrink back to three times its starting size,
    // 960 points wide.
    ASSERT_TRUE(driver.pinch(cropper->view(), 5).ok());
    advance(1);
    EXPECT_NEAR(cropper->latestFrame().width(), 3 * start.width(), 0.01);
    EXPECT_NEAR(cropper->latestFrame().height(), 3 * start.height(), 0.01);
    // Still covering the frame.
    EXPECT_LE(cropper->latestFrame().x(), 0);
    EXPECT_GE(cropper->latestFrame().maxX(), 320);
    EXPECT_EQ(cropper->showImgView()->frame(), cropper->latestFrame());

    // Far below the starting size; the picture has to grow back to it, so the start is also the
    // smallest size.
    ASSERT_TRUE(driver.pinch(cropper->view(), 0.1).ok());
    advance(1);
    EXPECT_NEAR(cropper->latestFrame().width(), start.width(), 0.01);
    EXPECT_NEAR(cropper->latestFrame().height(), start.height(), 0.01);
}

TEST_F(CropperTest, AGapAtTheFrameEdgeClosesWhenTheFingerLifts) {
    open(640, 1280);
    // Opens a gap of 60 points at the left edge, which must be closed again after the drag.
    ASSERT_TRUE(driver.pan(cropper->view(), {60, 0}).ok());
    advance(1);
    EXPECT_DOUBLE_EQ(cropper->latestFrame().x(), 0);
    EXPECT_DOUBLE_EQ(cropper->showImgView()->frame().x(), 0);
    // The rules themselves: each edge snaps to the frame's.
    const ui::Rect big(10, 120, 640, 640);
    // Left 10 and top 120 lie inside the frame and move out to 0 and 100. In the next check the
    // right and bottom edges both end at 240, short of 320 and 420, so the origin becomes 320 -
    // 640 = -320 and 420 - 640 = -220.
    EXPECT_EQ(cropper->handleBorderOverflow(big), ui::Rect(0, 100, 640, 640));
    EXPECT_EQ(cropper->handleBorderOverflow(ui::Rect(-400, -400, 640, 640)), ui::Rect(-320, -220, 640, 640));
    EXPECT_EQ(cropper->handleScaleOverflow(ui::Rect(0, 0, 100, 200)).size, cropper->oldFrame().size);
}

TEST_F(CropperTest, TheButtonsSpeakOnlyToADelegate) {
    open(640, 1280);
    ASSERT_TRUE(driver.tap("取消").ok());
    EXPECT_EQ(recorder->cancels, 1);
    // Gives up the fixture's reference to the delegate. The taps that follow must leave the screen
    // in place.
    recorder.reset();
    ASSERT_TRUE(driver.tap("取消").ok());
    ASSERT_TRUE(driver.tap("确定").ok());  // nothing to tell, nothing happens
    EXPECT_EQ(window->rootViewController(), cropper);
}

TEST_F(CropperTest, TheOverlayDimsOnlyOutsideTheFrame) {
    // A white picture: dimmed it turns grey, undimmed it stays white.
    auto white = ui::Image::fromColor(ui::Color::white(), {640, 1280});
    // Built without open(), as this picture is plain white and no delegate is needed.
    cropper = std::make_shared<VPImageCropperViewController>(white, ui::Rect(0, 100, 320, 320), 3);
    window->setRootViewController(cropper);
    runUntilIdle();
    ASSERT_TRUE(cropper->overlayView()->layer().mask());
    // Scale 1 makes one point one pixel, so the frame's coordinates can be used directly in
    // colourAt.
    ui::Painter painter({320, 568}, 1);
    painter.paint(ui::ViewRenderer::renderScreen());
    auto pixels = painter.bitmap();
    ASSERT_TRUE(pixels);
    auto colourAt = [&](int x, int y) {
        const auto* p = &pixels->pixels[(static_cast<std::size_t>(y) * pixels->width + x) * 4];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(colourAt(160, 260), (std::array<int, 3>{255, 255, 255}));  // inside the frame
    // One point above the frame's top at 100 and one below its bottom at 420. Both still lie on
    // the picture, which spans -60 to 580, so a darker colour there comes from the overlay and not
    // from a bare background.
    for (auto [x, y] : {std::pair{160, 50}, std::pair{160, 450}}) {
        const auto outside = colourAt(x, y);
        EXPECT_LT(outside[0], 200) << x << "," << y;
    }
}

}  // namespace
