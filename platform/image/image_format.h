#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

enum class ImageFormat { Unknown, PNG, JPEG, GIF, WebP, BMP, TIFF };

// Tells the format from the leading signature bytes alone; a few bytes are
// enough (8 for PNG, 3 for JPEG, 12 for WebP).
ImageFormat detectImageFormat(std::span<const std::uint8_t> data);

// "image/png" and so on; "application/octet-stream" for Unknown.
std::string_view mimeType(ImageFormat format);

}  // namespace platform
