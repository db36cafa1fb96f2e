/*
 * Identifies an image format by its leading signature bytes and maps formats to MIME types. A
 * match does not mean that the rest of the data can be decoded.
 */
#include "platform/image/image_format.h"

#include <cstring>

namespace platform {

namespace {

bool startsWith(std::span<const std::uint8_t> data, std::string_view prefix, std::size_t offset = 0) {
    // The length test comes first, so short or empty data fails without being read.
    return data.size() >= offset + prefix.size() && std::memcmp(data.data() + offset, prefix.data(), prefix.size()) == 0;
}

}  // namespace

ImageFormat detectImageFormat(std::span<const std::uint8_t> data) {
    using namespace std::string_view_literals;
    if (startsWith(data, "\x89PNG\r\n\x1a\n"sv)) return ImageFormat::PNG;
    if (startsWith(data, "\xff\xd8\xff"sv)) return ImageFormat::JPEG;
    if (startsWith(data, "GIF87a"sv) || startsWith(data, "GIF89a"sv)) return ImageFormat::GIF;
    // RIFF is a container that other formats such as WAV share, so the type at offset 8 decides.
    if (startsWith(data, "RIFF"sv) && startsWith(data, "WEBP"sv, 8)) return ImageFormat::WebP;
    // Two letters match easily by chance, so the length must also cover the 14-byte BMP file
    // header.
    if (startsWith(data, "BM"sv) && data.size() >= 14) return ImageFormat::BMP;
    // The sv suffix keeps the embedded zero, so all four bytes are compared.
    if (startsWith(data, "II*\0"sv) || startsWith(data, "MM\0*"sv)) return ImageFormat::TIFF;
    return ImageFormat::Unknown;
}

std::string_view mimeType(ImageFormat format) {
    switch (format) {
    case ImageFormat::PNG: return "image/png";
    case ImageFormat::JPEG: return "image/jpeg";
    case ImageFormat::GIF: return "image/gif";
    case ImageFormat::WebP: return "image/webp";
    case ImageFormat::BMP: return "image/bmp";
    case ImageFormat::TIFF: return "image/tiff";
    case ImageFormat::Unknown: break;
    }
    return "application/octet-stream";
}

}  // namespace platform
