/*
 * Draws the avatar pixel by pixel into a square bitmap and encodes it as PNG; a failed bitmap or
 * encoding gives nullopt.
 */
#include "sandbox/core/avatar.h"

#include "platform/image/bitmap.h"
#include "platform/image/png_codec.h"

namespace sandbox {

std::optional<std::string> drawAvatar(std::uint32_t rgb, int size) {
    auto bitmap = platform::Bitmap::create(size, size);
    if (!bitmap) return std::nullopt;
    const double c = size / 2.0;
    auto inside = [](double x, double y, double cx, double cy, double r) {
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
    };
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            std::uint8_t* p = bitmap->pixel(x, y);
            // Samples pixel centres, which keeps the disc symmetric: at size 96 they run from 0.5
            // to 95.5 around 48.
            const double px = x + 0.5, py = y + 0.5;
            if (!inside(px, py, c, c, c)) {
                p[0] = p[1] = p[2] = p[3] = 0;
                continue;
            }
            const bool head = inside(px, py, c, size * 0.4, size * 0.18);
            // At size 96 this circle is centred at y 91.2 with radius 34.56, so it starts at
            // 56.64, just below the head's end at 55.68.
            const bool shoulders = inside(px, py, c, size * 0.95, size * 0.36);
            if (head || shoulders) {
                p[0] = p[1] = p[2] = 0xF4;
            } else {
                // Each cast keeps the low eight bits: 0x2A8FD8 gives 2A, 8F and D8.
                p[0] = static_cast<std::uint8_t>(rgb >> 16);
                p[1] = static_cast<std::uint8_t>(rgb >> 8);
                p[2] = static_cast<std::uint8_t>(rgb);
            }
            p[3] = 0xFF;
        }
    }
    auto png = platform::encodePNG(*bitmap);
    if (!png) return std::nullopt;
    return std::string(png->begin(), png->end());
}

}  // namespace sandbox
