/*
 * Converts planar I420 bytes to an opaque RGBA Bitmap. toBitmap refuses input whose length differs
 * from what size computes, which keeps the plane offsets and sample indexes inside the span.
 */
#include "platform/image/i420.h"

#include <algorithm>

namespace platform {

namespace {

// Adding 0.5 makes the truncating cast round to nearest. The limits apply before the cast, since
// converting an out-of-range double is undefined.
std::uint8_t clamp(double value) { return static_cast<std::uint8_t>(std::clamp(value + 0.5, 0.0, 255.0)); }

}  // namespace

std::size_t I420::size(int width, int height) {
    if (width <= 0 || height <= 0 || !Bitmap::sizeAllowed(width, height)) return 0;
    const auto luma = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const auto chroma = static_cast<std::size_t>(chromaWidth(width)) * static_cast<std::size_t>(chromaHeight(height));
    // For 5 x 3 this is 15 luma bytes plus two 3 x 2 chroma planes, 27 in all.
    return luma + 2 * chroma;
}

std::optional<Bitmap> I420::toBitmap(std::span<const std::uint8_t> i420, int width, int height) {
    const std::size_t expected = size(width, height);
    if (expected == 0 || i420.size() != expected) return std::nullopt;
    auto picture = Bitmap::create(width, height);
    if (!picture) return std::nullopt;
    const std::size_t cw = static_cast<std::size_t>(chromaWidth(width));
    const std::uint8_t* luma = i420.data();
    const std::uint8_t* cb = luma + static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const std::uint8_t* cr = cb + cw * static_cast<std::size_t>(chromaHeight(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Each 2 x 2 block shares one chroma sample: at width 5, pixel (4, 2) reads index 1 *
            // 3 + 2 = 5.
            const std::size_t c = static_cast<std::size_t>(y / 2) * cw + static_cast<std::size_t>(x / 2);
            // Stretches video range to full range: luma 16 gives 0 and 235 about 255.
            const double l = 1.164 * (luma[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] - 16);
            const double u = cb[c] - 128.0, v = cr[c] - 128.0;
            std::uint8_t* p = picture->pixel(x, y);
            p[0] = clamp(l + 1.596 * v);
            p[1] = clamp(l - 0.392 * u - 0.813 * v);
            p[2] = clamp(l + 2.017 * u);
            p[3] = 255;
        }
    return picture;
}

}  // namespace platform
