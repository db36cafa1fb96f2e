/*
 * Draws a numbered test picture with cairo and Pango and converts it to the I420 layout the
 * encoder takes. The bars are painted first, then the dark band, then the text on top, so the
 * order of drawing matters. The finished RGB surface is then read pixel by pixel into the three
 * planes. Nothing is kept between calls: the picture depends on the arguments and the installed
 * fonts.
 */
#include "sandbox/video/test_picture.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <memory>

namespace sandbox {

namespace {

struct SurfaceFree {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoFree {
    void operator()(cairo_t* cairo) const { cairo_destroy(cairo); }
};
// A PangoLayout is a GObject, so it is released by dropping its reference.
struct LayoutFree {
    void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
struct FontFree {
    void operator()(PangoFontDescription* font) const { pango_font_description_free(font); }
};

// Red, green and blue from 0 to 1, dimmed to three quarters when drawn.
constexpr double kBars[8][3] = {{1, 1, 1}, {1, 1, 0}, {0, 1, 1}, {0, 1, 0},
                                {1, 0, 1}, {1, 0, 0}, {0, 0, 1}, {0.1, 0.1, 0.1}};

}  // namespace

YuvPicture testPicture(int width, int height, const std::string& label, int index, int period) {
    std::unique_ptr<cairo_surface_t, SurfaceFree> surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    std::unique_ptr<cairo_t, CairoFree> cairo(cairo_create(surface.get()));
    const double bar = width / 8.0;
    // The offset grows with index and starts again after period pictures: at width 640 and period
    // 50, picture 10 has 640 × 10 / 50 = 128 pixels. A period of zero or less means no movement
    // and avoids a division by zero.
    const double shift = period > 0 ? bar * 8 * (index % period) / period : 0;
    for (int i = -1; i < 9; ++i) {
        // The double remainder keeps the index in 0 to 7 for negative i as well: -1 gives 7, and 8
        // gives 0.
        const auto& colour = kBars[((i % 8) + 8) % 8];
        cairo_set_source_rgb(cairo.get(), colour[0] * 0.75, colour[1] * 0.75, colour[2] * 0.75);
        // The position comes down to i * bar - shift. The extra pixel of width overlaps the next
        // bar, so no seam shows at fractional edges.
        cairo_rectangle(cairo.get(), i * bar + (bar * 8 - shift) - bar * 8, 0, bar + 1, height);
        cairo_fill(cairo.get());
    }
    cairo_set_source_rgb(cairo.get(), 0.05, 0.05, 0.05);
    // The band runs from 38 to 62 percent of the height, which puts it around the middle where the
    // text is centred.
    cairo_rectangle(cairo.get(), 0, height * 0.38, width, height * 0.24);
    cairo_fill(cairo.get());
    std::unique_ptr<PangoLayout, LayoutFree> layout(pango_cairo_create_layout(cairo.get()));
    std::unique_ptr<PangoFontDescription, FontFree> font(pango_font_description_from_string("WenQuanYi Micro Hei 30"));
    pango_layout_set_font_description(layout.get(), font.get());
    const std::string text = label + "  " + std::to_string(index);
    pango_layout_set_text(layout.get(), text.c_str(), -1);
    int textWidth = 0, textHeight = 0;
    pango_layout_get_pixel_size(layout.get(), &textWidth, &textHeight);
    cairo_set_source_rgb(cairo.get(), 1, 1, 1);
    // Centring needs the measured size. Text wider than the picture starts at a negative x and is
    // cut off on both sides.
    cairo_move_to(cairo.get(), (width - textWidth) / 2.0, (height - textHeight) / 2.0);
    pango_cairo_show_layout(cairo.get(), layout.get());
    // Cairo must finish pending drawing before the pixels are read directly.
    cairo_surface_flush(surface.get());

    // RGB to BT.601 video range (8-bit fixed point), chroma from each 2 × 2
    // block's first pixel.
    YuvPicture picture = YuvPicture::blank(width, height);
    const unsigned char* pixels = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    const int chromaWidth = (width + 1) / 2;
    for (int y = 0; y < height; ++y) {
        // The stride counts bytes and may exceed four per pixel, so the row offset is added before
        // the cast.
        const auto* row = reinterpret_cast<const std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * stride);
        std::uint8_t* luma = picture.y() + static_cast<std::ptrdiff_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            // RGB24 keeps each pixel in a native 32-bit word with red in bits 16 to 23, so the
            // shifts hold for either byte order.
            const int r = (row[x] >> 16) & 0xff, g = (row[x] >> 8) & 0xff, b = row[x] & 0xff;
            // White gives (220 × 255 + 128) >> 8 = 219, plus 16 is 235; black gives 16. The 128
            // rounds the shift.
            luma[x] = static_cast<std::uint8_t>(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
            // x | y is even only if both are even, which picks one pixel per block. At width 640,
            // pixel (6, 4) goes to 2 × 320 + 3 = 643.
            if ((x | y) % 2 == 0) {
                const int at = (y / 2) * chromaWidth + x / 2;
                // The weights in each chroma formula add up to zero, so greys come out at 128.
                // Pure blue gives a Cb of 112 + 128 = 240.
                picture.cb()[at] = static_cast<std::uint8_t>(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
                picture.cr()[at] = static_cast<std::uint8_t>(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
            }
        }
    }
    return picture;
}

}  // namespace sandbox
