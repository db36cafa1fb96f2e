/*
 * Checks the image, network and storage functions of KTTool by building small pictures in memory
 * and reading back pixels, sizes and encoded bytes. The helpers at the top produce sources with
 * known content and compare results within a tolerance where drawing may round. The fixture
 * supplies a sandbox home, a captured log, and a fresh screen and network state, because output
 * scale and JPEG quality depend on them. Within the network and JPEG tests the steps build on each
 * other: a value stored early is meant to be ignored at first and to take effect after the network
 * changes.
 */
#include "app/common/kt_tool.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/bundle/settings.h"
#include "platform/device/reachability.h"
#include "platform/image/jpeg_codec.h"
#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "platform/store/sandbox.h"
#include "platform/store/user_defaults.h"
#include "platform/ui/screen.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"

using platform::NetworkStatus;
using ui::Color;
using ui::ImagePtr;

namespace {

// A picture whose pixels are given by `rgba(x, y, out)`.
template <class Fill>
ImagePtr makeImage(int width, int height, Fill&& rgba, double scale = 1) {
    // A bitmap that cannot be created gives a null image, which callers have to expect.
    auto bitmap = platform::Bitmap::create(width, height);
    if (!bitmap) return nullptr;
    // The callback receives pixel coordinates, not points, and writes straight into the four bytes
    // at that position. The scale plays no part until the finished image is made.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) rgba(x, y, bitmap->pixel(x, y));
    return ui::Image::fromBitmap(std::move(*bitmap), scale);
}

// Bytes are in red, green, blue, alpha order. The casts keep only the low eight bits, so values
// must lie in 0 to 255; 256 would become 0.
void setPixel(std::uint8_t* p, int r, int g, int b, int a) {
    p[0] = static_cast<std::uint8_t>(r);
    p[1] = static_cast<std::uint8_t>(g);
    p[2] = static_cast<std::uint8_t>(b);
    p[3] = static_cast<std::uint8_t>(a);
}

// Detail that JPEG quality visibly changes the size of.
ImagePtr noisyImage() {
    // Unsigned arithmetic makes the pattern the same on each run. At x = 1, y = 0 the product is
    // 0x9E3779B1, and its three low bytes give red 177, green 121 and blue 55.
    return makeImage(64, 64, [](int x, int y, std::uint8_t* p) {
        const unsigned v = (static_cast<unsigned>(x) * 2654435761u) ^ (static_cast<unsigned>(y) * 40503u);
        setPixel(p, v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff, 255);
    });
}

// Coordinates are bitmap pixels, so point (10, 13) of an image at scale 2 is read at (20, 26). A
// tolerance of 0 demands the exact bytes.
void expectPixel(const ui::Image& image, int x, int y, int r, int g, int b, int a, int tolerance = 1) {
    const std::uint8_t* p = image.bitmap().pixel(x, y);
    EXPECT_NEAR(p[0], r, tolerance) << x << "," << y;
    EXPECT_NEAR(p[1], g, tolerance) << x << "," << y;
    EXPECT_NEAR(p[2], b, tolerance) << x << "," << y;
    EXPECT_NEAR(p[3], a, tolerance) << x << "," << y;
}

class KTToolImages : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        ui::Screen::main().reset();
        platform::NetworkConditions::reset();
        logGuard_ = platform::installLogSink(log_);
    }
    void TearDown() override {
        // Dropping the guard first ends the log capture before the other shared state is put back.
        logGuard_.reset();
        platform::NetworkConditions::reset();
        ui::Screen::main().reset();
        MainLoopTest::TearDown();
    }

    // Declared first, so the sandbox home is built before the log members and destroyed after
    // them.
    SandboxHome home_;
    std::shared_ptr<platform::MemoryLogSink> log_ = std::make_shared<platform::MemoryLogSink>();
    platform::LogSinkGuard logGuard_;
};

}  // namespace

TEST_F(KTToolImages, CreateImageWithColorFillsTheSize) {
    const Color colour = Color::rgb(10, 120, 240, 1);
    const ImagePtr dot = KTTool::createImageWithColor(colour);
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->size(), ui::Size(1, 1));
    expectPixel(*dot, 0, 0, 10, 120, 240, 255, 0);

    // Only the size of the rectangle matters: its origin of 5, 5 neither shifts nor enlarges the
    // image, and the far corner pixel is filled.
    const ImagePtr block = KTTool::createImageWithColor(colour, ui::Rect{5, 5, 30, 20});
    ASSERT_TRUE(block);
    EXPECT_EQ(block->size(), ui::Size(30, 20));
    EXPECT_EQ(block->pixelWidth(), 30);
    expectPixel(*block, 29, 19, 10, 120, 240, 255, 0);

    EXPECT_FALSE(KTTool::createImageWithColor(colour, ui::Rect{0, 0, 0, 20}));
    // NaN makes every ordered comparison false, so a plain "width <= 0" test would let it through;
    // it has to end in null like the zero width.
    EXPECT_FALSE(KTTool::createImageWithColor(colour, ui::Rect{0, 0, NAN, 20}));
}

TEST_F(KTToolImages, BlackWhitImageHalvesOpaquePixelsAndKeepsTransparency) {
    // Left half opaque, right half clear.
    const ImagePtr source = makeImage(8, 4, [](int x, int, std::uint8_t* p) {
        if (x < 4) setPixel(p, 200, 100, 50, 255);
        else setPixel(p, 0, 0, 0, 0);
    });
    const ImagePtr dimmed = KTTool::getBlackWhitImage(source);
    ASSERT_TRUE(dimmed);
    EXPECT_EQ(dimmed->size(), ui::Size(8, 4));
    EXPECT_EQ(dimmed->scale(), 2);
    EXPECT_EQ(dimmed->pixelWidth(), 16);
    // At scale 2 the clear half starts at pixel 8. Pixel 2 is in the opaque half, where 200, 100,
    // 50 becomes 100, 50, 25 with alpha kept, while pixel 13 is in the clear half.
    expectPixel(*dimmed, 2, 3, 100, 50, 25, 255);
    EXPECT_EQ(dimmed->bitmap().pixel(13, 3)[3], 0);
    EXPECT_FALSE(KTTool::getBlackWhitImage(nullptr));
}

TEST_F(KTToolImages, BiggerImageAddsTheMarginsOnBothSides) {
    const ImagePtr source = KTTool::createImageWithColor(Color::red(), ui::Rect{0, 0, 10, 20});
    const ImagePtr bigger = KTTool::getBiggerImage(source, 5, 3);
    ASSERT_TRUE(bigger);
    // Each margin counts twice: 10 + 2 * 5 = 20 wide and 20 + 2 * 3 = 26 high.
    EXPECT_EQ(bigger->size(), ui::Size(20, 26));
    EXPECT_EQ(bigger->pixelWidth(), 40);  // screen scale
    EXPECT_EQ(bigger->bitmap().pixel(4, 4)[3], 0);           // left margin
    expectPixel(*bigger, 20, 26, 255, 0, 0, 255);            // the image
    // Row 50 is point 25, below the image, which ends at point 3 + 20 = 23.
    EXPECT_EQ(bigger->bitmap().pixel(20, 50)[3], 0);         // bottom margin
    // A negative margin trims instead, and 10 - 2 * 6 = -2 leaves no width.
    EXPECT_FALSE(KTTool::getBiggerImage(source, -6, 0));     // nothing left
}

TEST_F(KTToolImages, MirrorImageAddsAFadingReflectionBelow) {
    // Top half red, bottom half blue.
    const ImagePtr source = makeImage(10, 20, [](int, int y, std::uint8_t* p) {
        if (y < 10) setPixel(p, 255, 0, 0, 255);
        else setPixel(p, 0, 0, 255, 255);
    });
    for (double scale : {0.0, 0.5, 1.0, 2.0}) {
        const ImagePtr mirror = KTTool::getMirrorImage(source, scale);
        ASSERT_TRUE(mirror) << scale;
        // The scale is the share of the source height added below: 0.5 gives 20 + 10 = 30, and 0
        // adds nothing but still returns an image.
        EXPECT_EQ(mirror->size(), ui::Size(10, 20 * (1 + scale))) << scale;
    }

    const ImagePtr mirror = KTTool::getMirrorImage(source, 0.5);
    expectPixel(*mirror, 3, 0, 255, 0, 0, 255, 0);   // the source on top
    expectPixel(*mirror, 3, 19, 0, 0, 255, 255, 0);
    // Rows 0 to 19 are the source, so row 20 is the first of the reflection and row 29 the last.
    const std::uint8_t* first = mirror->bitmap().pixel(3, 20);  // mirrors the bottom row
    const std::uint8_t* last = mirror->bitmap().pixel(3, 29);
    // Blue stays at 255 while alpha is below 255, so the fade lies in the alpha channel and the
    // colour bytes are not multiplied by it.
    EXPECT_EQ(first[2], 255);
    EXPECT_EQ(first[0], 0);
    EXPECT_GT(first[3], 0);
    EXPECT_LT(first[3], 255);
    EXPECT_LT(last[3], first[3]);

    // A full reflection reaches the red top of the source, upside down.
    const ImagePtr full = KTTool::getMirrorImage(source, 1.0);
    // Row 39 is 19 rows into the reflection and mirrors row 0 of the source.
    EXPECT_EQ(full->bitmap().pixel(3, 39)[0], 255);

    EXPECT_FALSE(KTTool::getMirrorImage(source, -0.5));
    EXPECT_FALSE(KTTool::getMirrorImage(source, INFINITY));
    EXPECT_FALSE(KTTool::getMirrorImage(nullptr, 1));
}

TEST_F(KTToolImages, OnlineStatusMarks) {
    const ImagePtr avatar = KTTool::createImageWithColor(Color::rgb(200, 40, 90, 1), ui::Rect{0, 0, 40, 40});
    // Compares pointers: this status hands back the same image object, not a copy.
    EXPECT_EQ(KTTool::setImage(avatar, "chat"), avatar);

    const ImagePtr grey = KTTool::setImage(avatar, "xa");
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->size(), avatar->size());
    // The weights give 59.8 + 23.48 + 10.26 = 93.54, rounded to 94 and expected in all three
    // colour channels.
    const int luma = static_cast<int>(std::lround(0.299 * 200 + 0.587 * 40 + 0.114 * 90));
    expectPixel(*grey, 10, 10, luma, luma, luma, 255);

    // The shipped marks (12 points, a coloured disc in a white ring) sit in
    // the lower right corner; the rest of the avatar stays.
    struct Mark {
        const char* status;
        int r, g, b;
    };
    for (const Mark& m : {Mark{"dnd", 239, 83, 80}, Mark{"away", 242, 158, 76}}) {
        SCOPED_TRACE(m.status);
        const ImagePtr marked = KTTool::setImage(avatar, m.status);
        ASSERT_TRUE(marked);
        // A different object shows that a mark was drawn instead of the avatar being passed
        // through as for "chat".
        ASSERT_NE(marked, avatar);
        EXPECT_EQ(marked->size(), avatar->size());
        // The mark starts at 40 - 12 = 28 points on both axes. Samples are chosen in points and
        // multiplied by the scale, so at scale 2 the disc is read at pixel (63, 65).
        const double scale = marked->scale();
        // A point of the disc beside its sign, and one well outside the mark.
        expectPixel(*marked, static_cast<int>((28 + 3.5) * scale), static_cast<int>((28 + 4.5) * scale), m.r, m.g, m.b,
                    255, 12);
        expectPixel(*marked, static_cast<int>(20 * scale), static_cast<int>(20 * scale), 200, 40, 90, 255, 2);
    }
}

TEST_F(KTToolImages, CurrentNetFollowsTheDeviceAndTheTestHost) {
    const std::string host = platform::Settings::shared().string("reachabilityTestHost");
    // The host is used further down to make a single address unreachable, so the test stops here
    // without one.
    ASSERT_FALSE(host.empty());

    struct Case {
        NetworkStatus status;
        std::optional<std::string> net;
    };
    const Case cases[] = {
        {NetworkStatus::ReachableViaWiFi, "wifi"},
        {NetworkStatus::ReachableViaWWAN, "3g"},
        {NetworkStatus::NotReachable, std::nullopt},
    };
    for (const Case& c : cases) {
        platform::NetworkConditions::setStatus(c.status);
        EXPECT_EQ(KTTool::getCurrntNet(), c.net) << platform::networkStatusName(c.status);
    }

    // Connected, but the test host cannot be reached.
    platform::NetworkConditions::setStatus(NetworkStatus::ReachableViaWiFi);
    // The status for one host overrides the device-wide one, which stays at WiFi.
    platform::NetworkConditions::setStatus(host, NetworkStatus::NotReachable);
    EXPECT_EQ(KTTool::getCurrntNet(), std::nullopt);

    platform::Settings::shared().setOverride("reachabilityTestHost", platform::Value(""));
    EXPECT_EQ(KTTool::getCurrntNet(), std::nullopt);
}

TEST_F(KTToolImages, JpegDataTakesTheQualityOfTheNetwork) {
    const ImagePtr image = noisyImage();
    auto& defaults = platform::UserDefaults::standard();
    // Expected bytes come from encoding the same picture at a known quality, so equality pins down
    // the quality that was used and not merely a similar file size.
    const auto at = [&](double quality) { return image->jpegData(quality).value(); };

    // WiFi: the WiFi key, 0.3 when absent or out of range.
    EXPECT_EQ(KTTool::getImageJpegData(image).value(), at(0.3));
    // Storing the 2G value first shows that WiFi does not read it: the result stays at 0.3.
    defaults.setDouble("compress2GParamFromServer", 0.9);
    EXPECT_EQ(KTTool::getImageJpegData(image).value(), at(0.3));
    defaults.setDouble("compressWifiParamFromServer", 0.9);
    const platform::Bytes high = KTTool::getImageJpegData(image).value();
    EXPECT_EQ(high, at(0.9));
    defaults.setDouble("compressWifiParamFromServer", 0.1);
    const platform::Bytes low = KTTool::getImageJpegData(image).value();
    EXPECT_GT(high.size(), low.size());
    // An out-of-range value is replaced by the default, not clamped to 1.
    defaults.setDouble("compressWifiParamFromServer", 1.5);
    EXPECT_EQ(KTTool::getImageJpegData(image).value(), at(0.3));

    // Any other network: the 2G key, 0.2 when absent or out of range.
    platform::NetworkConditions::setStatus(NetworkStatus::ReachableViaWWAN);
    // The 0.9 stored under the 2G key near the start, ignored until now, takes effect once the
    // network is no longer WiFi.
    EXPECT_EQ(KTTool::getImageJpegData(image).value(), at(0.9));
    defaults.setDouble("compress2GParamFromServer", -1);
    EXPECT_EQ(KTTool::getImageJpegData(image).value(), at(0.2));
    platform::NetworkConditions::setStatus(NetworkStatus::NotReachable);
    // Removing the key tests absence separately from the out-of-range -1 above. Being offline
    // counts as another network, so the image is still encoded.
    defaults.removeObject("compress2GParamFromServer");
    // Clears the earlier encodings' messages, so the size line checked below can only come from
    // the next call.
    log_->clear();
    const platform::Bytes offline = KTTool::getImageJpegData(image).value();
    EXPECT_EQ(offline, at(0.2));

    const auto decoded = platform::decodeJPEG(offline);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 64);
    EXPECT_EQ(decoded->height, 64);
    EXPECT_TRUE(log_->contains("image size=64.000000,64.000000  filesize=" + std::to_string(offline.size())))
        << log_->text();
    EXPECT_FALSE(KTTool::getImageJpegData(nullptr));
}

TEST_F(KTToolImages, SavedImagesLoadBackAndPathsStayInDocuments) {
    const ImagePtr image = noisyImage();
    const std::optional<std::string> saved = KTTool::saveImageAtPath(image);
    ASSERT_TRUE(saved);
    // The name is the fixture clock cut to whole seconds. The clock is not advanced in this test,
    // so the second save meets the same name.
    const std::string expectedName = std::to_string(static_cast<long long>(now())) + ".jpg";
    EXPECT_EQ(*saved, "media/images/" + expectedName);
    EXPECT_TRUE(std::filesystem::is_regular_file(platform::Sandbox::documentsPath() + "/" + *saved));

    const ImagePtr loaded = KTTool::loadImageAtPath(*saved);
    ASSERT_TRUE(loaded);
    // Only the size is compared, since JPEG does not give back the exact pixels.
    EXPECT_EQ(loaded->size(), image->size());

    // A second picture in the same second gets a name of its own.
    const std::optional<std::string> second = KTTool::saveImageAtPath(KTTool::createImageWithColor(Color::red()));
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *saved);
    // Reading the first file again shows that the second save did not overwrite it: 64 by 64
    // against 1 by 1.
    EXPECT_EQ(KTTool::loadImageAtPath(*saved)->size(), image->size());
    EXPECT_EQ(KTTool::loadImageAtPath(*second)->size(), ui::Size(1, 1));

    // Files outside the documents folder are not read, even when they exist.
    const std::string outside = home_.file("outside.jpg");
    std::filesystem::copy_file(platform::Sandbox::documentsPath() + "/" + *saved, outside,
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_FALSE(KTTool::loadImageAtPath("../outside.jpg"));
    // This path goes down one folder and then up two, so looking only for a leading ".." would
    // miss it.
    EXPECT_FALSE(KTTool::loadImageAtPath("media/../../outside.jpg"));
    EXPECT_FALSE(KTTool::loadImageAtPath(outside));
    EXPECT_FALSE(KTTool::loadImageAtPath("media/images/missing.jpg"));
    EXPECT_FALSE(KTTool::saveImageAtPath(nullptr));
}
