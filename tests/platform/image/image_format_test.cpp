/*
 * Checks that the image format is recognised from its leading bytes alone, that formats map to
 * MIME types, and that decodeImage gives an empty result for data it cannot read.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/crypto/bytes.h"
#include "platform/image/image_codec.h"
#include "platform/image/image_format.h"

namespace platform {
namespace {

Bytes bytesOf(std::string_view s) { return Bytes(s.begin(), s.end()); }

TEST(ImageFormat, DetectsFromLeadingBytes) {
    using namespace std::string_view_literals;
    // The sv suffix keeps the zero bytes inside the literals; a plain C string would end at the
    // first one. Near misses matter as much as hits: RIFF needs WEBP at byte 8 and not WAVE, a PNG
    // signature is all eight bytes, and starting with BM does not make BMW a bitmap.
    const std::pair<std::string_view, ImageFormat> cases[] = {
        {"\x89PNG\r\n\x1a\n\0\0\0\rIHDR"sv, ImageFormat::PNG},
        {"\xff\xd8\xff\xe0\0\x10JFIF"sv, ImageFormat::JPEG},
        {"GIF89a\x01\0"sv, ImageFormat::GIF},
        {"GIF87a"sv, ImageFormat::GIF},
        {"RIFF\x24\0\0\0WEBPVP8 "sv, ImageFormat::WebP},
        {"BM\x36\0\0\0\0\0\0\0\x36\0\0\0"sv, ImageFormat::BMP},
        {"II*\0\x08\0\0\0"sv, ImageFormat::TIFF},
        {"MM\0*\0\0\0\x08"sv, ImageFormat::TIFF},
        {""sv, ImageFormat::Unknown},
        {"\x89PNG\r\n"sv, ImageFormat::Unknown},  // cut short
        {"\xff\xd8"sv, ImageFormat::Unknown},
        {"RIFF\x24\0\0\0WAVEfmt "sv, ImageFormat::Unknown},
        {"<html>"sv, ImageFormat::Unknown},
        {"BMW"sv, ImageFormat::Unknown},
    };
    for (const auto& [data, format] : cases) {
        SCOPED_TRACE(std::string(data));
        EXPECT_EQ(detectImageFormat(bytesOf(data)), format);
    }
    EXPECT_EQ(mimeType(ImageFormat::JPEG), "image/jpeg");
    EXPECT_EQ(mimeType(ImageFormat::PNG), "image/png");
    EXPECT_EQ(mimeType(ImageFormat::Unknown), "application/octet-stream");
}

TEST(ImageFormat, DecodeImageRefusesWhatItCannotRead) {
    EXPECT_FALSE(decodeImage(bytesOf("GIF89a\x01\0\x01\0\0\0\0")));
    EXPECT_FALSE(decodeImage(bytesOf("not an image at all")));
    EXPECT_FALSE(decodeImage(Bytes{}));
}

}  // namespace
}  // namespace platform
