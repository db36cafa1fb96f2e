#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/color.h"

// Colours from numbers, and back to a "#rrggbb" text.
class UIColorExtension {
public:
    // 0xRRGGBB; bits above the lowest 24 are ignored. Each component is
    // divided by 255 in single precision; the alpha is used as given.
    static ui::Color colorWithHex(std::int64_t hex, double alpha);
    static ui::Color colorWithHex(std::int64_t hex) { return colorWithHex(hex, 1.0); }

    // "#" and red, green and blue as two lower-case hexadecimal digits each
    // (component × 255, truncated). Greys are RGB colours here, so a grey
    // gives its value three times.
    static std::string hexFromUIColor(const ui::Color& color);

    // 0xRRGGBBAA, each component ÷ 255.
    static ui::Color getColrWithNumber(std::uint32_t rgba);
};
