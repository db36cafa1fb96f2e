/*
 * Creates and validates pixel buffers, with both paths going through the same size limits.
 */
#include "platform/image/bitmap.h"

#include <new>

namespace platform {

// The sides are tested before the product, which therefore stays within 2^30 and cannot overflow.
// 32768 x 2048 is exactly 2^26 pixels and passes.
bool Bitmap::sizeAllowed(long long width, long long height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
           static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height) <= kMaxPixels;
}

std::optional<Bitmap> Bitmap::create(int width, int height) {
    if (!sizeAllowed(width, height)) return std::nullopt;
    Bitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    try {
        bitmap.pixels.assign(bitmap.rowBytes() * static_cast<std::size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    return bitmap;
}

bool Bitmap::isValid() const {
    return sizeAllowed(width, height) && pixels.size() == rowBytes() * static_cast<std::size_t>(height);
}

}  // namespace platform
