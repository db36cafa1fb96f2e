/*
 * Converts pixels between straight RGBA bitmaps and cairo surfaces, whose 32-bit words hold colour
 * already multiplied by alpha. One direction allocates a surface and premultiplies into it, the
 * other divides the alpha back out. The round trip is lossy for translucent pixels, as
 * premultiplying leaves fewer colour levels the lower the alpha.
 */
#include "platform/ui/cairo_bitmap.h"

#include <cstdint>
#include <cstring>
#include <algorithm>

namespace ui::detail {

SurfacePtr createSurface(int width, int height) {
    if (!platform::Bitmap::sizeAllowed(width, height)) return nullptr;
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    // Cairo reports failure through an error surface rather than a null pointer, so the status has
    // to be asked. The surface is already owned here and is released on return.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    return surface;
}

SurfacePtr surfaceFromBitmap(const platform::Bitmap& bitmap) {
    if (!bitmap.isValid()) return nullptr;
    SurfacePtr surface = createSurface(bitmap.width, bitmap.height);
    if (!surface) return nullptr;
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < bitmap.height; ++y) {
        // Rows are stride bytes apart, which need not equal width * 4. The cast keeps y * stride
        // from overflowing int.
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < bitmap.width; ++x) {
            const std::uint8_t* p = bitmap.pixel(x, y);
            const std::uint32_t a = p[3];
            if (a == 255) {
                row[x] = 0xff000000u | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
                continue;
            }
            // Adding 127 rounds to nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100. The
            // result cannot exceed the alpha, as premultiplied colour requires.
            auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            row[x] = (a << 24) | (pre(p[0]) << 16) | (pre(p[1]) << 8) | pre(p[2]);
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

std::optional<platform::Bitmap> bitmapFromSurface(cairo_surface_t* surface) {
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
        return std::nullopt;
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    std::optional<platform::Bitmap> bitmap = platform::Bitmap::create(width, height);
    if (!bitmap) return std::nullopt;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v = row[x];
            const std::uint32_t a = v >> 24;
            std::uint8_t* p = bitmap->pixel(x, y);
            p[3] = static_cast<std::uint8_t>(a);
            if (a == 255) {  // the common case: nothing to divide
                p[0] = static_cast<std::uint8_t>(v >> 16);
                p[1] = static_cast<std::uint8_t>(v >> 8);
                p[2] = static_cast<std::uint8_t>(v);
                continue;
            }
            // Must come before the division below; a fully transparent pixel has no colour to
            // recover.
            if (a == 0) {
                p[0] = p[1] = p[2] = 0;
                continue;
            }
            // 100 at alpha 128 gives (25500 + 64) / 128 = 199, one below the 200 that went in. The
            // limit of 255 matters for words whose colour exceeds their alpha.
            auto un = [a](std::uint32_t c) { return static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (c * 255 + a / 2) / a)); };
            p[0] = un((v >> 16) & 0xff);
            p[1] = un((v >> 8) & 0xff);
            p[2] = un(v & 0xff);
        }
    }
    return bitmap;
}

}  // namespace ui::detail
