/*
 * Draws a QR symbol in two passes: the platform renders it at one pixel a module, then each pixel
 * of the full-size output looks up its module. Each failure on the way gives a null image.
 */
#include "app/common/qr_code_generator.h"

#include <cmath>

#include "platform/camera/qr_code.h"
#include "platform/ui/screen.h"

namespace QRCodeGenerator {

namespace {
constexpr int kMarginModules = 3;
}

ui::ImagePtr qrImageForString(const std::string& text, ui::Float imageSize) {
    if (text.empty()) return nullptr;
    // One pixel a module: the symbol's own grid, margin included.
    auto grid = platform::renderQRCode(text, 1, kMarginModules, platform::QRErrorCorrection::High);
    if (!grid || grid->width <= 0) return nullptr;
    const ui::Float scale = ui::Screen::main().scale();
    const long long side = std::lround(imageSize * scale);
    // Below one pixel a module, some modules would be skipped. The size limit is tested before the
    // bitmap is created.
    if (side < grid->width || !platform::Bitmap::sizeAllowed(side, side)) return nullptr;
    auto out = platform::Bitmap::create(static_cast<int>(side), static_cast<int>(side));
    if (!out) return nullptr;
    const auto cells = static_cast<long long>(grid->width);
    for (int y = 0; y < out->height; ++y) {
        // Rounds down to the module under this row: with 27 cells and side 270, y = 269 gives 7263
        // / 270 = 26, the last one. As y stays below side, gy stays below cells.
        const int gy = static_cast<int>(y * cells / side);
        for (int x = 0; x < out->width; ++x) {
            const int gx = static_cast<int>(x * cells / side);
            if (grid->pixel(gx, gy)[0] >= 128) continue;  // light module: left transparent
            auto* px = out->pixel(x, y);
            px[0] = px[1] = px[2] = 0;
            px[3] = 255;
        }
    }
    return ui::Image::fromBitmap(std::move(*out), scale);
}

}  // namespace QRCodeGenerator
