#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/image/bitmap.h"

namespace platform {

// Planar 4:2:0 pictures (I420): a luma plane of width × height bytes, then
// the Cb plane and the Cr plane of ceil(width / 2) × ceil(height / 2) bytes
// each, rows without padding, BT.601 video range.
struct I420 {
    static int chromaWidth(int width) { return (width + 1) / 2; }
    static int chromaHeight(int height) { return (height + 1) / 2; }
    // The byte count of a picture of that size; 0 for a size that is empty
    // or larger than a Bitmap may be.
    static std::size_t size(int width, int height);
    // The picture as opaque RGBA; nullopt when the bytes do not match the size.
    static std::optional<Bitmap> toBitmap(std::span<const std::uint8_t> i420, int width, int height);
};

}  // namespace platform
