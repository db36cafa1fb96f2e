/*
 * Checks how images are found by name, decoded, derived and encoded, using small pictures of known
 * colours. The name tests write files into a fresh temporary folder, wrap it in a bundle and look
 * names up through it; found images stay in a cache, so the fixture clears that before and after
 * each test. Image sizes are in points and bitmaps in pixels, joined by the scale: 40 × 20 pixels
 * at scale 2 make 20 × 10 points. Images that only add cap insets must share the pixels of their
 * source.
 */
#include "platform/ui/image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string_view>

#include "platform/bundle/bundle.h"
#include "platform/image/png_codec.h"

namespace ui {
namespace {

namespace fs = std::filesystem;

// The size must be one that create accepts, since its result is dereferenced at once.
platform::Bitmap solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
    platform::Bitmap bitmap = *platform::Bitmap::create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = bitmap.pixel(x, y);
            p[0] = r, p[1] = g, p[2] = b, p[3] = a;
        }
    return bitmap;
}

// A resource folder of its own for each test.
class ImageResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        root_ = fs::temp_directory_path() / ("ui-image-test-" + std::to_string(rd()));
        fs::create_directories(root_);
        // The cache outlives a single test, so it is emptied before names are looked up in the new
        // folder.
        Image::clearNamedCache();
    }
    void TearDown() override {
        Image::clearNamedCache();
        std::error_code ec;
        // With an error_code a failed removal does not throw, so a leftover file cannot fail a
        // test.
        fs::remove_all(root_, ec);
    }
    void writePNG(const std::string& relative, const platform::Bitmap& bitmap) {
        writeBytes(relative, *platform::encodePNG(bitmap));
    }
    void writeBytes(const std::string& relative, const platform::Bytes& bytes) {
        const fs::path path = root_ / relative;
        fs::create_directories(path.parent_path());
        // The temporary stream is flushed and closed at the end of this statement, so a lookup
        // right after it reads the whole file.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }
    fs::path root_;
};

TEST_F(ImageResourcesTest, NamedLookupPrefersTwoTimesFilesAndKeepsPointSizes) {
    // Both icon files come to 20 × 10 points (40 / 2 and 20 / 1), so only the scale and the colour
    // tell which one was loaded.
    writePNG("icon@2x.png", solid(40, 20, 255, 0, 0));
    writePNG("icon.png", solid(20, 10, 0, 255, 0));
    writePNG("plain.png", solid(7, 5, 0, 0, 255));
    writePNG("ZKVimbo.bundle/close@2x.png", solid(44, 44, 9, 9, 9));
    writePNG("raw", solid(3, 3, 1, 2, 3));  // a file named as given
    // This begins like a PNG and then breaks off: the file exists but holds no readable header.
    writeBytes("broken.png", platform::Bytes{0x89, 'P', 'N', 'G', 1, 2, 3});
    const platform::Bundle bundle(root_.string());

    struct Case {
        const char* name;
        Size size;
        Float scale;
    };
    // An extension in the name does not rule out the @2x file: "icon.png" still gives scale 2. A
    // name that already ends in @2x.png is found as it stands and keeps scale 2.
    for (const Case& c : {Case{"icon", {20, 10}, 2}, Case{"icon.png", {20, 10}, 2}, Case{"plain", {7, 5}, 1},
                          Case{"plain.png", {7, 5}, 1}, Case{"ZKVimbo.bundle/close", {22, 22}, 2},
                          Case{"ZKVimbo.bundle/close@2x.png", {22, 22}, 2}, Case{"raw", {3, 3}, 1}}) {
        SCOPED_TRACE(c.name);
        const ImagePtr image = Image::named(c.name, bundle);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), c.size);
        EXPECT_EQ(image->scale(), c.scale);
        // The image carries the name that was asked for, not that of the file found.
        EXPECT_EQ(image->name(), c.name);
    }
    // The @2x file wins over the plain one: it is the red one.
    EXPECT_EQ(Image::named("icon", bundle)->pixelColor(0, 0), Color::red());
    // Found images are shared.
    EXPECT_EQ(Image::named("icon", bundle), Image::named("icon", bundle));
    // An empty name, an absent file, undecodable data, a path upwards and an absolute path all end
    // in nullptr.
    for (const char* missing : {"", "nothing", "broken", "broken.png", "../icon", "/etc/passwd"}) {
        SCOPED_TRACE(missing);
        EXPECT_EQ(Image::named(missing, bundle), nullptr);
    }
}

TEST_F(ImageResourcesTest, NamedPicturesDecodeOnFirstUseAndASpoiledBodyGivesAClearPictureOfItsSize) {
    writePNG("good@2x.png", solid(8, 6, 0, 0, 255));
    // A sound header over pixel data that does not inflate.
    platform::Bytes spoiled = *platform::encodePNG(solid(10, 4, 255, 0, 0));
    const std::string_view text(reinterpret_cast<const char*>(spoiled.data()), spoiled.size());
    // This finds the chunk's four-letter type; the compressed data starts 4 bytes after it.
    const auto data = text.find("IDAT");
    ASSERT_NE(data, std::string_view::npos);
    // Six bytes at the start of the compressed stream change in place. The header chunk comes
    // earlier in a PNG, so the size stays readable.
    for (std::size_t i = data + 4; i < data + 10; ++i) spoiled[i] ^= 0x5A;
    writeBytes("spoiled.png", spoiled);
    const platform::Bundle bundle(root_.string());

    const ImagePtr good = Image::named("good", bundle);
    ASSERT_TRUE(good);
    EXPECT_EQ(good->size(), (Size{4, 3}));
    // Derived pictures share the one decode.
    const ImagePtr capped = good->resizable({1, 1, 1, 1});
    // The caps were added before this test read a pixel, so sharing has to hold for a decode still
    // to come, not just for a finished bitmap.
    EXPECT_EQ(capped->sharedBitmap(), good->sharedBitmap());
    EXPECT_EQ(good->bitmap().width, 8);
    EXPECT_EQ(good->pixelColor(7, 5), Color::rgb(0, 0, 255));

    const ImagePtr bad = Image::named("spoiled", bundle);
    // Unlike broken.png in the test above, this file still tells its size, so the lookup succeeds
    // and the damage shows only as clear pixels.
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->size(), (Size{10, 4}));
    EXPECT_EQ(bad->bitmap().width, 10);
    EXPECT_EQ(bad->bitmap().height, 4);
    EXPECT_TRUE(bad->bitmap().isValid());
    EXPECT_EQ(bad->pixelColor(9, 3), Color::clear());
    EXPECT_TRUE(bad->pngData());
}

TEST(ImageTest, FromColorHasTheSizeAndColour) {
    const ImagePtr image = Image::fromColor(Color::rgb(238, 238, 238), Size{10, 5}, 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 20);
    EXPECT_EQ(image->pixelHeight(), 10);
    EXPECT_EQ(image->size(), (Size{10, 5}));
    EXPECT_EQ(image->pixelColor(19, 9), Color::rgb(238, 238, 238));
    // Columns run from 0 to 19; a read beyond the edge gives clear.
    EXPECT_EQ(image->pixelColor(20, 0), Color::clear());
    // The default is one pixel; sizes that make no sense still give one.
    EXPECT_EQ(Image::fromColor(Color::red())->size(), (Size{1, 1}));
    // Both sides are raised to 1, the negative one and the fraction alike.
    EXPECT_EQ(Image::fromColor(Color::red(), Size{-3, 0.2})->size(), (Size{1, 1}));
    // A size far too large is refused instead of being clamped, so a caller with computed sizes
    // has to check for nullptr.
    EXPECT_EQ(Image::fromColor(Color::red(), Size{1e9, 1e9}), nullptr);
}

TEST(ImageTest, CropAndScale) {
    platform::Bitmap bitmap = solid(40, 20, 0, 0, 255);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) bitmap.pixel(x, y)[0] = 255, bitmap.pixel(x, y)[2] = 0;  // left half red
    const ImagePtr image = Image::fromBitmap(bitmap, 2);  // 20 × 10 points

    // The crop is in points: x = 10 is pixel 20 at scale 2, where the blue half begins.
    const ImagePtr right = image->cropped(Rect{10, 0, 10, 10});
    ASSERT_TRUE(right);
    EXPECT_EQ(right->size(), (Size{10, 10}));
    EXPECT_EQ(right->scale(), 2);
    EXPECT_EQ(right->pixelColor(0, 0), Color::blue());
    // Clamped to the picture; nothing left is nullptr.
    EXPECT_EQ(image->cropped(Rect{15, 5, 100, 100})->size(), (Size{5, 5}));
    EXPECT_EQ(image->cropped(Rect{30, 0, 5, 5}), nullptr);

    // Each axis scales by itself, 20 to 40 and 10 to 5, so the proportions change. The scale stays
    // 2, hence 80 pixels across.
    const ImagePtr scaled = image->scaledTo(Size{40, 5});
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->size(), (Size{40, 5}));
    EXPECT_EQ(scaled->pixelWidth(), 80);
    // Both samples lie far from the seam at pixel 40, where smoothing may mix the halves.
    EXPECT_EQ(scaled->pixelColor(5, 5), Color::red());
    EXPECT_EQ(scaled->pixelColor(75, 5), Color::blue());
    EXPECT_EQ(image->scaledTo(Size{0, 5}), nullptr);
}

TEST(ImageTest, EncodedDataRoundTrips) {
    // Half transparency makes rounding visible: 200 premultiplied by 128 / 255 is stored as 100
    // and comes back as 199. The exact comparison below thus demands straight alpha throughout.
    platform::Bitmap bitmap = solid(5, 4, 10, 200, 30, 128);
    bitmap.pixel(2, 1)[0] = 250;
    const ImagePtr image = Image::fromBitmap(bitmap, 2);
    const std::optional<platform::Bytes> png = image->pngData();
    ASSERT_TRUE(png);
    // The scale is given again because size() depends on it: 5 pixels at 2 are 2.5 points.
    const ImagePtr back = Image::fromData(*png, 2);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->bitmap(), bitmap);
    EXPECT_EQ(back->size(), image->size());

    // JPEG is lossy, so a flat colour is sampled in the middle and compared within 4 steps of 255.
    const std::optional<platform::Bytes> jpeg = Image::fromBitmap(solid(16, 16, 200, 100, 50))->jpegData(0.9);
    ASSERT_TRUE(jpeg);
    const ImagePtr decoded = Image::fromData(*jpeg);
    ASSERT_TRUE(decoded);
    const Color c = decoded->pixelColor(8, 8);
    EXPECT_NEAR(c.r * 255, 200, 4);
    EXPECT_NEAR(c.g * 255, 100, 4);
    EXPECT_EQ(Image::fromData(platform::Bytes{1, 2, 3}), nullptr);
}

TEST(ImageTest, CapInsets) {
    const ImagePtr image = Image::fromBitmap(solid(60, 40, 1, 1, 1), 2);  // 30 × 20 points
    EXPECT_FALSE(image->isResizable());
    // One pixel is 0.5 point at scale 2, so the right cap is 30 - 10 - 0.5 = 19.5 and the bottom
    // cap 20 - 5 - 0.5 = 14.5.
    const ImagePtr stretch = image->stretchable(10, 5);
    EXPECT_TRUE(stretch->isResizable());
    EXPECT_EQ(stretch->resizingMode(), ImageResizingMode::Stretch);
    // The middle is one pixel; the right and bottom caps take the rest.
    EXPECT_EQ(stretch->capInsets(), (EdgeInsets{5, 10, 14.5, 19.5}));
    // A left cap of 0 means no caps on that axis: the right one is 0 as well, not 29.5, and the
    // whole width stretches.
    EXPECT_EQ(image->stretchable(0, 5)->capInsets(), (EdgeInsets{5, 0, 14.5, 0}));
    // Caps that overlap shrink to meet; negative ones are zero.
    EXPECT_EQ(image->resizable(EdgeInsets{-1, 20, 0, 20})->capInsets(), (EdgeInsets{0, 15, 0, 15}));
    // Without a mode resizable() tiles, unlike stretchable(), so a caller who wants stretching has
    // to name it.
    EXPECT_EQ(image->resizable(EdgeInsets{2, 2, 2, 2})->resizingMode(), ImageResizingMode::Tile);
    // Derived images share the pixels.
    EXPECT_EQ(&stretch->bitmap(), &image->bitmap());
}

}  // namespace
}  // namespace ui
