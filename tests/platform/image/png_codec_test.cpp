/*
 * Checks PNG encoding and decoding, where the round trip must return the very same bytes, and the
 * limit on how large a picture may be decoded. Inputs come from the encoder, from libpng for grey
 * and palette files, and from greyPng(), which builds files chunk by chunk with zlib. The headers
 * that declare huge sizes carry correct checksums, so that a refusal is due to the size.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <png.h>
#include <zlib.h>

#include "platform/image/decode_budget.h"
#include "platform/image/image_codec.h"
#include "platform/image/png_codec.h"

namespace platform {
namespace {

// A small picture with every kind of alpha, including colour under full
// transparency (straight alpha must keep it).
Bitmap sampleBitmap() {
    Bitmap b = Bitmap::create(7, 5).value();
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) {
            std::uint8_t* p = b.pixel(x, y);
            p[0] = static_cast<std::uint8_t>(x * 36);
            p[1] = static_cast<std::uint8_t>(y * 60);
            p[2] = static_cast<std::uint8_t>((x * y * 17) & 0xff);
            // x + y * 7 numbers the pixels from 0 to 34, so the alphas differ and reach at most 34
            // * 7 = 238; full opacity is therefore set by hand below.
            p[3] = static_cast<std::uint8_t>((x + y * 7) * 7);
        }
    b.pixel(0, 0)[3] = 0;
    b.pixel(1, 0)[3] = 255;
    return b;
}

Bytes writeWithLibpng(png_uint_32 w, png_uint_32 h, png_uint_32 format, const void* pixels, const void* colormap,
                      png_uint_32 colormapEntries) {
    // libpng's simplified API needs the struct zeroed and its version set before use. The first
    // call works out the size and the second writes the file; a row stride of 0 means tightly
    // packed rows.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = format;
    image.colormap_entries = colormapEntries;
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_get_memory_size(image, size, 0, pixels, 0, colormap));
    Bytes out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels, 0, colormap));
    out.resize(size);
    return out;
}

TEST(PngCodec, RoundTripKeepsEveryByte) {
    Bitmap original = sampleBitmap();
    auto png = encodePNG(original);
    ASSERT_TRUE(png);
    EXPECT_EQ(detectImageFormat(*png), ImageFormat::PNG);
    auto decoded = decodePNG(*png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 7);
    EXPECT_EQ(decoded->height, 5);
    EXPECT_EQ(decoded->pixels, original.pixels);
    EXPECT_EQ(decodeImage(*png), decoded);
}

TEST(PngCodec, GreyAndPaletteBecomeRgba) {
    const std::uint8_t grey[] = {0, 128, 255, 7};
    auto decodedGrey = decodePNG(writeWithLibpng(2, 2, PNG_FORMAT_GRAY, grey, nullptr, 0));
    ASSERT_TRUE(decodedGrey);
    EXPECT_EQ(decodedGrey->pixels, (Bytes{0, 0, 0, 255, 128, 128, 128, 255, 255, 255, 255, 255, 7, 7, 7, 255}));

    const std::uint8_t palette[] = {10, 20, 30, 255, 200, 100, 50, 128};  // RGBA entries
    const std::uint8_t indices[] = {1, 0, 0, 1};
    auto decodedPalette = decodePNG(writeWithLibpng(2, 2, PNG_FORMAT_RGBA_COLORMAP, indices, palette, 2));
    ASSERT_TRUE(decodedPalette);
    EXPECT_EQ(decodedPalette->pixels,
              (Bytes{200, 100, 50, 128, 10, 20, 30, 255, 10, 20, 30, 255, 200, 100, 50, 128}));
}

TEST(PngCodec, CorruptOrTruncatedDataGivesNullopt) {
    Bytes png = encodePNG(sampleBitmap()).value();
    // 33 is the signature plus the whole header chunk (8 + 25). The last chunk takes 12 bytes, so
    // size - 13 also cuts into the one before, and size - 1 takes just a byte of its checksum.
    for (std::size_t cut : {std::size_t{0}, std::size_t{4}, std::size_t{8}, std::size_t{20}, std::size_t{33},
                            png.size() / 2, png.size() - 13, png.size() - 1}) {
        SCOPED_TRACE(cut);
        EXPECT_FALSE(decodePNG(Bytes(png.begin(), png.begin() + static_cast<long>(cut))));
        EXPECT_FALSE(decodeImage(Bytes(png.begin(), png.begin() + static_cast<long>(cut))));
    }
    Bytes damaged = png;
    damaged[png.size() / 2] ^= 0x55;  // inside the image data: its CRC no longer matches
    EXPECT_FALSE(decodePNG(damaged));
    Bytes garbage(200, 0x42);
    std::memcpy(garbage.data(), png.data(), 8);
    EXPECT_FALSE(decodePNG(garbage));
}

TEST(PngCodec, RefusesHeadersThatClaimHugeImages) {
    // A well-formed header (correct CRC) for 100000 x 100000 pixels.
    Bytes png = encodePNG(sampleBitmap()).value();
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) png[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    };
    // Width and height stand big-endian at bytes 16 and 20, after 8 signature, 4 length and 4 type
    // bytes.
    put32(16, 100000);
    put32(20, 100000);
    // The checksum covers the type and 13 data bytes from byte 12 on, and is computed last because
    // it depends on both sizes.
    put32(29, static_cast<std::uint32_t>(crc32(0, png.data() + 12, 17)));
    EXPECT_FALSE(decodePNG(png));
}

TEST(PngCodec, EncodeRefusesInvalidBitmaps) {
    Bitmap empty;
    EXPECT_FALSE(encodePNG(empty));
    Bitmap wrongSize = sampleBitmap();
    wrongSize.pixels.pop_back();
    EXPECT_FALSE(encodePNG(wrongSize));
    EXPECT_FALSE(Bitmap::create(0, 5));
    // 40000 x 1 would take just 160000 bytes, so it is the side length that is refused here; 10000
    // x 10000 would take 400 MB.
    EXPECT_FALSE(Bitmap::create(40000, 1));
    EXPECT_FALSE(Bitmap::create(10000, 10000));
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// A complete, well-formed black-and-white PNG (one bit a pixel) of any size,
// written row by row so that the test never holds the picture itself.
Bytes greyPng(std::uint32_t w, std::uint32_t h) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    auto chunk = [&](const char* type, const Bytes& data) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(data.size() >> (24 - 8 * i)));
        const std::size_t start = out.size();
        out.insert(out.end(), type, type + 4);
        out.insert(out.end(), data.begin(), data.end());
        const auto crc = static_cast<std::uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start)));
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(crc >> (24 - 8 * i)));
    };
    Bytes header;
    for (std::uint32_t v : {w, h})
        for (int i = 0; i < 4; ++i) header.push_back(static_cast<std::uint8_t>(v >> (24 - 8 * i)));
    header.insert(header.end(), {1, 0, 0, 0, 0});  // 1-bit grey
    chunk("IHDR", header);

    z_stream z{};
    EXPECT_EQ(deflateInit(&z, Z_BEST_SPEED), Z_OK);
    // One filter byte (0, none) comes before the packed bits: a width of 6400 gives 800 + 1 bytes.
    // Zeros mean a black row, so the same buffer serves for all rows.
    Bytes row((w + 7) / 8 + 1, 0), packed, buffer(1 << 16);
    // The extra pass at y == h feeds no input and ends the stream with Z_FINISH.
    for (std::uint32_t y = 0; y <= h; ++y) {
        z.next_in = row.data();
        z.avail_in = y < h ? static_cast<uInt>(row.size()) : 0;
        // A full output buffer may mean that more is waiting, so deflate runs again until it
        // leaves room.
        do {
            z.next_out = buffer.data();
            z.avail_out = static_cast<uInt>(buffer.size());
            deflate(&z, y < h ? Z_NO_FLUSH : Z_FINISH);
            packed.insert(packed.end(), buffer.data(), z.next_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    chunk("IDAT", packed);
    chunk("IEND", {});
    return out;
}

TEST(PngCodec, AWholePictureDeclaringMoreThanTheDecodeBudgetIsRefusedBeforeDecoding) {
    // Reading a small picture first rules out that the large one is refused for being malformed.
    const Bytes small = greyPng(64, 48);
    auto decoded = decodeImage(small);
    ASSERT_TRUE(decoded) << "the writer makes pictures the decoder reads";
    EXPECT_EQ(decoded->width, 64);
    // 6400 x 6400 is 41 megapixels: inside Bitmap's limit, past the budget.
    EXPECT_FALSE(decodeImage(greyPng(6400, 6400)));
}

TEST(DecodeBudget, KeepsCameraPhotosAndRefusesWhatPassesFortyMegapixels) {
    // The limit is inclusive: 8000 x 5000 is 40000000 and passes, one more row does not. It counts
    // total pixels, so a single row of 40000001 fails too, as does a zero side.
    const struct {
        long long width, height;
        bool allowed;
    } cases[] = {
        {4032, 3024, true},   // a 12-megapixel phone photo
        {8000, 5000, true},   // the budget itself
        {8000, 5001, false},
        {8192, 8192, false},  // what a 631-byte JPEG can declare
        {40'000'001, 1, false},
        {0, 10, false},
    };
    for (const auto& c : cases) EXPECT_EQ(decodeSizeAllowed(c.width, c.height), c.allowed) << c.width << "x" << c.height;
}

}  // namespace
}  // namespace platform
