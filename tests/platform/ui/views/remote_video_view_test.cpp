/*
 * Checks that planar YUV pictures become RGBA bitmaps of the right colours and that a video view
 * shows the latest one it was given. remoteVideoFrame builds the input bytes, the conversion or
 * the view turns them into a bitmap, and remoteVideoNear compares single pixels of the result. The
 * view tests draw the whole tree, so scaling and clipping are judged by the pixels that come out.
 * Frames reach the view straight through showFrame, or from another thread through a sink whose
 * effect is seen once the main loop has run.
 */
#include "platform/ui/remote_video_view.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/image/i420.h"
#include "platform/ui/painter.h"
#include "platform/ui/render/view_renderer.h"
#include "tests/support/main_loop_fixture.h"

using namespace ui;

namespace {

struct RemoteVideoYuv {
    std::uint8_t y, u, v;
};

// A picture of one colour per half: the top rows `top`, the bottom ones `bottom`.
std::vector<std::uint8_t> remoteVideoFrame(int width, int height, RemoteVideoYuv top, RemoteVideoYuv bottom) {
    // The planes follow one another without gaps: luma, then U, then V. For 4 × 2 that is 8 + 2 +
    // 2 = 12 bytes.
    std::vector<std::uint8_t> bytes(platform::I420::size(width, height));
    const int cw = platform::I420::chromaWidth(width), ch = platform::I420::chromaHeight(height);
    std::uint8_t* u = bytes.data() + static_cast<std::size_t>(width) * height;
    std::uint8_t* v = u + static_cast<std::size_t>(cw) * ch;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            bytes[static_cast<std::size_t>(row) * width + column] = row < height / 2 ? top.y : bottom.y;
    for (int row = 0; row < ch; ++row)
        for (int column = 0; column < cw; ++column) {
            // Chroma changes colour at ch / 2 and luma at height / 2. The two edges line up for
            // heights divisible by four: at height 8 luma changes at row 4 and chroma at row 2,
            // which covers luma rows 4 and 5. Other heights are used here with one colour for both
            // halves.
            const auto& c = row < ch / 2 ? top : bottom;
            u[row * cw + column] = c.u;
            v[row * cw + column] = c.v;
        }
    return bytes;
}

constexpr RemoteVideoYuv kRemoteRed{81, 90, 240};
constexpr RemoteVideoYuv kRemoteBlue{41, 240, 110};

bool remoteVideoNear(const std::uint8_t* rgba, int r, int g, int b) {
    // The tolerance of 3 absorbs rounding in the colour conversion; alpha has to be exactly
    // opaque.
    return std::abs(rgba[0] - r) <= 3 && std::abs(rgba[1] - g) <= 3 && std::abs(rgba[2] - b) <= 3 && rgba[3] == 255;
}

// The view tree drawn at one pixel per point.
platform::Bitmap remoteVideoPixels(View& parent) {
    Painter painter(parent.bounds().size, 1);
    painter.paint(ViewRenderer::renderView(parent));
    return *painter.bitmap();
}

class RemoteVideoViewTest : public MainLoopTest {};

}  // namespace

TEST(I420Test, ColoursAndSizes) {
    // Luma 16 has to come out as 0 and 235 as 255, so the video range is stretched. Luma passed
    // through unchanged would miss black by 16, well outside the tolerance.
    const struct {
        RemoteVideoYuv yuv;
        int r, g, b;
    } colours[] = {{{16, 128, 128}, 0, 0, 0},     {{235, 128, 128}, 255, 255, 255}, {kRemoteRed, 255, 0, 0},
                   {{145, 54, 34}, 0, 255, 0}, {kRemoteBlue, 0, 0, 255}};
    for (const auto& c : colours) {
        const auto picture = platform::I420::toBitmap(remoteVideoFrame(2, 2, c.yuv, c.yuv), 2, 2);
        ASSERT_TRUE(picture);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                EXPECT_TRUE(remoteVideoNear(picture->pixel(x, y), c.r, c.g, c.b)) << int(c.yuv.y) << " at " << x << "," << y;
    }

    // Odd sizes: the last column and row share the rounded-up chroma samples.
    auto odd = remoteVideoFrame(3, 3, kRemoteBlue, kRemoteBlue);
    odd[8] = kRemoteRed.y;          // the bottom-right pixel's luma
    odd[9 + 3] = kRemoteRed.u;      // the bottom-right of the 2 × 2 chroma samples
    odd[9 + 4 + 3] = kRemoteRed.v;
    const auto picture = platform::I420::toBitmap(odd, 3, 3);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(remoteVideoNear(picture->pixel(2, 2), 255, 0, 0));
    EXPECT_TRUE(remoteVideoNear(picture->pixel(0, 0), 0, 0, 255));

    const struct {
        int width, height;
        std::size_t size;
    } sizes[] = {{4, 2, 12}, {3, 3, 17}, {1, 1, 3}, {0, 2, 0}, {-2, 2, 0}, {40000, 2, 0}};
    for (const auto& s : sizes) EXPECT_EQ(platform::I420::size(s.width, s.height), s.size) << s.width << "x" << s.height;

    // Twelve bytes are exactly right for 4 × 2, so each row below is wrong in one respect only.
    const std::vector<std::uint8_t> twelve(12, 128);
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int width, height;
    } refused[] = {{"one byte short", std::vector<std::uint8_t>(11, 128), 4, 2},
                   {"one byte more", std::vector<std::uint8_t>(13, 128), 4, 2},
                   {"no width", twelve, 0, 2},
                   {"a negative height", twelve, 4, -2},
                   {"no bytes", {}, 4, 2}};
    for (const auto& r : refused) EXPECT_FALSE(platform::I420::toBitmap(r.bytes, r.width, r.height)) << r.name;
}

TEST_F(RemoteVideoViewTest, AFrameFillsTheViewClippedToIt) {
    // The parent is twice as tall as the video view, so a picture spilling out of it would show up
    // in rows 40 to 79.
    auto parent = std::make_shared<View>(Rect{0, 0, 40, 80});
    auto video = std::make_shared<RemoteVideoView>(Rect{0, 0, 40, 40});
    parent->addSubview(video);
    EXPECT_FALSE(video->picture());
    EXPECT_EQ(remoteVideoPixels(*parent).pixel(20, 20)[3], 0);  // nothing before the first frame

    // 4 wide and 8 tall, red over blue: filling 40 × 40 it is 40 × 80,
    // centred, so the view shows the lower red quarter over the upper blue one.
    ASSERT_TRUE(video->showFrame(remoteVideoFrame(4, 8, kRemoteRed, kRemoteBlue), 4, 8));
    EXPECT_EQ(video->picture()->pixelWidth(), 4);
    EXPECT_EQ(video->picture()->pixelHeight(), 8);
    auto pixels = remoteVideoPixels(*parent);
    // The picture starts 20 rows above the view at ten pixels per source row. View row 2 is
    // therefore source row 2, red, and view row 37 is source row 5, blue.
    EXPECT_TRUE(remoteVideoNear(pixels.pixel(20, 2), 255, 0, 0));
    EXPECT_TRUE(remoteVideoNear(pixels.pixel(20, 37), 0, 0, 255));
    EXPECT_EQ(pixels.pixel(20, 50)[3], 0);  // clipped: nothing below the view

    // A frame that does not fit its size changes nothing.
    EXPECT_FALSE(video->showFrame(std::vector<std::uint8_t>(11), 4, 2));
    EXPECT_EQ(video->droppedFrames(), 1);
    EXPECT_EQ(video->shownFrames(), 1);
    EXPECT_EQ(video->picture()->pixelHeight(), 8);

    video->clear();
    EXPECT_FALSE(video->picture());
    EXPECT_EQ(remoteVideoPixels(*parent).pixel(20, 2)[3], 0);
}

TEST_F(RemoteVideoViewTest, FramesFromAnotherThreadShowOnTheMainLoopTheLatestWinning) {
    auto video = std::make_shared<RemoteVideoView>(Rect{0, 0, 10, 10});
    auto sink = video->frameSink();
    std::thread sender([&] {
        sink(remoteVideoFrame(4, 4, kRemoteBlue, kRemoteBlue), 4, 4);
        sink(std::vector<std::uint8_t>(5), 4, 4);  // refused
        sink(remoteVideoFrame(2, 2, kRemoteRed, kRemoteRed), 2, 2);
    });
    // Joining before the checks makes sure that all three frames were handed over while the main
    // loop had not yet run.
    sender.join();
    EXPECT_FALSE(video->picture());  // not before the main loop runs
    runUntilIdle();
    ASSERT_TRUE(video->picture());
    EXPECT_EQ(video->picture()->pixelWidth(), 2);
    EXPECT_TRUE(remoteVideoNear(video->picture()->bitmap().pixel(1, 1), 255, 0, 0));
    // Three frames were sent, but the counts add up to two: the blue one was replaced before it
    // could be shown and counts as neither shown nor dropped. Only the five-byte frame, where 24
    // were needed, is dropped.
    EXPECT_EQ(video->shownFrames(), 1);
    EXPECT_EQ(video->droppedFrames(), 1);

    // A sink outliving its view drops what comes.
    video.reset();
    sink(remoteVideoFrame(2, 2, kRemoteRed, kRemoteRed), 2, 2);
    EXPECT_NO_FATAL_FAILURE(runUntilIdle());
}
