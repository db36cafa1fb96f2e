/*
 * Checks the JPEG encoder and decoder by round trips, with files written directly by libjpeg and
 * with damaged or forged data. solid() and noise() make the pictures, and expectNear() allows for
 * the loss of JPEG in the colours while it demands full opacity. Failures must come back as empty
 * results.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

#include "platform/image/image_codec.h"
#include "platform/image/jpeg_codec.h"

namespace platform {
namespace {

Bitmap solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
    Bitmap bitmap = Bitmap::create(w, h).value();
    for (std::size_t i = 0; i < bitmap.pixels.size(); i += 4) {
        bitmap.pixels[i] = r;
        bitmap.pixels[i + 1] = g;
        bitmap.pixels[i + 2] = b;
        bitmap.pixels[i + 3] = a;
    }
    return bitmap;
}

Bitmap noise(int w, int h) {
    Bitmap bitmap = Bitmap::create(w, h).value();
    // The fixed seed gives the same picture on each run. The unsigned product wraps at 32 bits,
    // and the top byte is used because the low bits of such a generator repeat quickly; the first
    // byte is 3554416254 >> 24 = 211.
    std::uint32_t state = 12345;
    for (auto& byte : bitmap.pixels) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    return bitmap;
}

// Writes a JPEG with libjpeg directly, for colour spaces our encoder does
// not produce. Errors here abort the test program, which is fine in a test.
Bytes writeWithLibjpeg(int w, int h, int components, J_COLOR_SPACE space, const std::uint8_t* pixels) {
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    // With a null buffer libjpeg allocates the output itself and grows it as needed; the caller
    // owns it and frees it after copying.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    info.input_components = components;
    info.in_color_space = space;
    // The defaults depend on in_color_space, so it has to be set before this call; the quality
    // comes after, as the defaults would overwrite it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<std::uint8_t*>(pixels) + info.next_scanline * static_cast<unsigned>(w * components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

void expectNear(const Bitmap& bitmap, std::uint8_t r, std::uint8_t g, std::uint8_t b, int tolerance) {
    for (std::size_t i = 0; i < bitmap.pixels.size(); i += 4) {
        // ASSERT leaves just this helper, so one bad pixel stops the loop and does not flood the
        // output, while the calling test goes on.
        ASSERT_NEAR(bitmap.pixels[i], r, tolerance) << "pixel " << i / 4;
        ASSERT_NEAR(bitmap.pixels[i + 1], g, tolerance) << "pixel " << i / 4;
        ASSERT_NEAR(bitmap.pixels[i + 2], b, tolerance) << "pixel " << i / 4;
        ASSERT_EQ(bitmap.pixels[i + 3], 255) << "pixel " << i / 4;
    }
}

TEST(JpegCodec, RoundTripKeepsSizeAndColour) {
    // Odd sizes exercise partial MCUs at the right and bottom edges.
    auto jpeg = encodeJPEG(solid(37, 19, 200, 60, 30, 90), 0.9);
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(detectImageFormat(*jpeg), ImageFormat::JPEG);
    auto decoded = decodeJPEG(*jpeg);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 37);
    EXPECT_EQ(decoded->height, 19);
    expectNear(*decoded, 200, 60, 30, 4);  // alpha is dropped: decoded opaque
    EXPECT_EQ(decodeImage(*jpeg), decoded);
}

TEST(JpegCodec, QualityRunsFromZeroToOne) {
    Bitmap picture = noise(64, 64);
    auto low = encodeJPEG(picture, 0.1);
    auto high = encodeJPEG(picture, 1.0);
    auto clampedHigh = encodeJPEG(picture, 7.0);
    auto clampedLow = encodeJPEG(picture, -3.0);
    ASSERT_TRUE(low && high && clampedHigh && clampedLow);
    EXPECT_LT(low->size() * 2, high->size());
    // Qualities outside the range are clamped: 7.0 must give the very bytes of 1.0, and -3.0 a
    // file no larger than 0.1 does.
    EXPECT_EQ(*clampedHigh, *high);
    EXPECT_LE(clampedLow->size(), low->size());
    EXPECT_TRUE(decodeJPEG(*clampedLow));
}

TEST(JpegCodec, GreyAndCmykBecomeRgba) {
    std::uint8_t grey[8 * 8];
    std::memset(grey, 90, sizeof grey);
    auto decodedGrey = decodeJPEG(writeWithLibjpeg(8, 8, 1, JCS_GRAYSCALE, grey));
    ASSERT_TRUE(decodedGrey);
    EXPECT_EQ(decodedGrey->width, 8);
    expectNear(*decodedGrey, 90, 90, 90, 2);

    // libjpeg marks CMYK files as Adobe's, whose values are inverted: all
    // 255 is bare paper (white), and K at 0 is full black ink.
    std::uint8_t paper[8 * 8 * 4];
    std::memset(paper, 255, sizeof paper);
    auto white = decodeJPEG(writeWithLibjpeg(8, 8, 4, JCS_CMYK, paper));
    ASSERT_TRUE(white);
    expectNear(*white, 255, 255, 255, 2);
    // Setting just the K samples to 0 leaves the three colours without ink, so black has to come
    // from K alone.
    for (std::size_t i = 3; i < sizeof paper; i += 4) paper[i] = 0;
    auto black = decodeJPEG(writeWithLibjpeg(8, 8, 4, JCS_CMYK, paper));
    ASSERT_TRUE(black);
    expectNear(*black, 0, 0, 0, 2);
}

TEST(JpegCodec, CorruptOrTruncatedDataGivesNullopt) {
    Bytes jpeg = encodeJPEG(noise(48, 32), 0.8).value();
    // The cuts run from inside the signature to shortly before the end. libjpeg by itself only
    // warns about data that ends early and fills in the rest, so the decoder has to treat that as
    // a failure.
    for (std::size_t cut : {std::size_t{1}, std::size_t{3}, std::size_t{40}, std::size_t{200}, jpeg.size() / 2,
                            jpeg.size() - 100}) {
        SCOPED_TRACE(cut);
        EXPECT_FALSE(decodeJPEG(Bytes(jpeg.begin(), jpeg.begin() + static_cast<long>(cut))));
        EXPECT_FALSE(decodeImage(Bytes(jpeg.begin(), jpeg.begin() + static_cast<long>(cut))));
    }
    EXPECT_FALSE(decodeJPEG(Bytes{}));
    // Begins with the JPEG signature, so the refusal has to come from what follows it.
    Bytes garbage(500, 0x33);
    garbage[0] = 0xff;
    garbage[1] = 0xd8;
    garbage[2] = 0xff;
    EXPECT_FALSE(decodeJPEG(garbage));
}

TEST(JpegCodec, RefusesHeadersThatClaimHugeImages) {
    Bytes jpeg = encodeJPEG(solid(16, 16, 1, 2, 3), 0.5).value();
    // Rewrite the frame header (SOF0: FF C0, length, precision, height, width).
    std::size_t sof = 2;
    while (sof + 9 < jpeg.size() && !(jpeg[sof] == 0xff && jpeg[sof + 1] == 0xc0)) ++sof;
    ASSERT_LT(sof + 9, jpeg.size());
    jpeg[sof + 5] = 0xea;  // height 60000
    jpeg[sof + 6] = 0x60;
    jpeg[sof + 7] = 0xea;  // width 60000
    jpeg[sof + 8] = 0x60;
    EXPECT_FALSE(decodeJPEG(jpeg));
    // 8192 x 8192 is within Bitmap's limit (256 MB), past the decode budget.
    jpeg[sof + 5] = jpeg[sof + 7] = 0x20;
    jpeg[sof + 6] = jpeg[sof + 8] = 0x00;
    EXPECT_LT(jpeg.size(), 1000u);
    EXPECT_FALSE(decodeJPEG(jpeg));
}

TEST(JpegCodec, EncodeRefusesInvalidBitmaps) {
    EXPECT_FALSE(encodeJPEG(Bitmap{}));
    Bitmap wrong = solid(4, 4, 0, 0, 0);
    // Width 5 needs 5 * 4 * 4 = 80 bytes, but the bitmap holds 64.
    wrong.width = 5;
    EXPECT_FALSE(encodeJPEG(wrong));
}

}  // namespace
}  // namespace platform
