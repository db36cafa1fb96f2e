/*
 * Turns a text into a bar code picture. The text is converted to Latin-1 bytes, libzint draws them
 * into an RGB bitmap, and that bitmap is stretched by nearest-pixel sampling to the wanted size in
 * screen pixels. A step that fails ends the work with a null image.
 */
#include "app/common/code128_generator.h"

#include <zint.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/screen.h"

namespace Code128Generator {

namespace {

// ZBarcode_Delete also frees the symbol's bitmap, so the owning pointer has to live until the
// pixels have been copied.
struct SymbolDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};
using Symbol = std::unique_ptr<zint_symbol, SymbolDeleter>;

// UTF-8 to ISO Latin-1 bytes; none for a character beyond U+00FF or a broken
// sequence.
std::optional<std::string> latin1(const std::string& text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            bytes.push_back(static_cast<char>(c));
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size() &&
                   (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
            // Only the lead bytes C2 and C3 reach U+0080 to U+00FF. For C3 A9 the lead gives 0xC0
            // and the second byte 0x29, together 0xE9. The ++i consumes the second byte, so the
            // loop does not read it again.
            bytes.push_back(static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F)));
        } else {
            return std::nullopt;
        }
    }
    return bytes;
}

}  // namespace

ui::ImagePtr barImageForString(const std::string& text, ui::Size size) {
    if (text.empty()) return nullptr;
    const auto bytes = latin1(text);
    if (!bytes) return nullptr;
    Symbol symbol(ZBarcode_Create());
    if (!symbol) return nullptr;
    symbol->symbology = BARCODE_CODE128;
    // The bytes are already Latin-1, so zint must take them as they are and not decode them as
    // UTF-8.
    symbol->input_mode = DATA_MODE;
    symbol->show_hrt = 0;
    symbol->output_options |= BARCODE_QUIET_ZONES;
    symbol->scale = 0.5f;  // one pixel a module
    // Codes below ZINT_ERROR are warnings that still leave a usable symbol. The length is passed
    // explicitly, so a NUL inside the text does not end it.
    if (ZBarcode_Encode_and_Buffer(symbol.get(), reinterpret_cast<const unsigned char*>(bytes->data()),
                                   static_cast<int>(bytes->size()), 0) >= ZINT_ERROR ||
        !symbol->bitmap || symbol->bitmap_width <= 0 || symbol->bitmap_height <= 0)
        return nullptr;

    const ui::Float scale = ui::Screen::main().scale();
    const long long width = std::lround(size.width * scale);
    const long long height = std::lround(size.height * scale);
    if (width <= 0 || height <= 0 || !platform::Bitmap::sizeAllowed(width, height)) return nullptr;
    auto out = platform::Bitmap::create(static_cast<int>(width), static_cast<int>(height));
    if (!out) return nullptr;
    const long long sourceWidth = symbol->bitmap_width;
    const long long sourceHeight = symbol->bitmap_height;
    for (int y = 0; y < out->height; ++y) {
        // Rounding down keeps the source index in range: stretching 100 rows to 300, row 299 reads
        // row 99. The products are long long, so they do not overflow an int.
        const long long sy = y * sourceHeight / height;
        for (int x = 0; x < out->width; ++x) {
            const long long sx = x * sourceWidth / width;
            // The zint bitmap is packed row by row, three bytes a pixel.
            const unsigned char* rgb = symbol->bitmap + 3 * (sy * sourceWidth + sx);
            auto* px = out->pixel(x, y);
            px[0] = rgb[0];
            px[1] = rgb[1];
            px[2] = rgb[2];
            px[3] = 255;
        }
    }
    return ui::Image::fromBitmap(std::move(*out), scale);
}

}  // namespace Code128Generator
