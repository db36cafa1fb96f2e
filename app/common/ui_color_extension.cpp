/*
 * Converts packed integers to colours with components from 0 to 1, and colours back to hexadecimal
 * text, keeping no state.
 */
#include "app/common/ui_color_extension.h"

#include <cmath>
#include <cstdio>

namespace {

// The component as the colour keeps it: the quotient taken in single
// precision, then widened.
double component(std::int64_t hex, int shift) {
    // With shift 16, 0x336699 gives 0x33, which is 51, and 51 / 255 is 0.2.
    const auto byte = static_cast<float>((hex >> shift) & 0xff);
    return static_cast<double>(byte / 255.0f);
}

int byteOf(double component) {
    const double scaled = component * 255.0;
    // The negated comparison also catches NaN, which must not reach the integer cast.
    if (!(scaled > 0)) return 0;
    if (scaled >= 255) return 255;
    return static_cast<int>(scaled);
}

}  // namespace

ui::Color UIColorExtension::colorWithHex(std::int64_t hex, double alpha) {
    return ui::Color::rgba(component(hex, 16), component(hex, 8), component(hex, 0), alpha);
}

std::string UIColorExtension::hexFromUIColor(const ui::Color& color) {
    // Exactly "#", six digits and the terminator; byteOf's 0 to 255 range keeps each component at
    // two digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", byteOf(color.r), byteOf(color.g), byteOf(color.b));
    return text;
}

ui::Color UIColorExtension::getColrWithNumber(std::uint32_t rgba) {
    return ui::Color::rgba(((rgba >> 24) & 0xff) / 255.0, ((rgba >> 16) & 0xff) / 255.0, ((rgba >> 8) & 0xff) / 255.0,
                           (rgba & 0xff) / 255.0);
}
