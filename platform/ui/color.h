#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/geometry.h"

namespace ui {

// A colour in sRGB: r(ed), g(reen), b(lue) and a(lpha) each in 0..1 (straight, not
// premultiplied alpha). A plain value; equality compares the components.
struct Color {
    Float r = 0;
    Float g = 0;
    Float b = 0;
    Float a = 0;

    // Transparent black (the clear colour).
    constexpr Color() = default;
    // Components in 0..1; values outside are clamped, NaN counts as 0.
    static constexpr Color rgba(Float red, Float green, Float blue, Float alpha = 1) {
        return Color(clamp01(red), clamp01(green), clamp01(blue), clamp01(alpha));
    }
    // Components in 0..255 (divided by 255), alpha in 0..1.
    static constexpr Color rgb(Float red, Float green, Float blue, Float alpha = 1) {
        return rgba(red / 255, green / 255, blue / 255, alpha);
    }
    // 0xRRGGBB; bits above the lowest 24 are ignored.
    static constexpr Color hex(std::uint32_t rgb24, Float alpha = 1) {
        return rgb((rgb24 >> 16) & 0xff, (rgb24 >> 8) & 0xff, rgb24 & 0xff, alpha);
    }
    // A grey: white 0 is black, 1 is white.
    static constexpr Color withWhite(Float white, Float alpha = 1) { return rgba(white, white, white, alpha); }
    // "#RRGGBB", "RRGGBB", "0xRRGGBB" or the same with eight digits
    // (RRGGBBAA), digits in either case; nullopt for anything else.
    static std::optional<Color> fromHexString(std::string_view text);

    static constexpr Color clear() { return {}; }
    static constexpr Color black() { return withWhite(0); }
    static constexpr Color white() { return withWhite(1); }
    static constexpr Color darkGray() { return withWhite(1.0 / 3); }
    static constexpr Color gray() { return withWhite(0.5); }
    static constexpr Color lightGray() { return withWhite(2.0 / 3); }
    static constexpr Color red() { return rgba(1, 0, 0); }
    static constexpr Color green() { return rgba(0, 1, 0); }
    static constexpr Color blue() { return rgba(0, 0, 1); }
    static constexpr Color cyan() { return rgba(0, 1, 1); }
    static constexpr Color yellow() { return rgba(1, 1, 0); }
    static constexpr Color magenta() { return rgba(1, 0, 1); }
    static constexpr Color orange() { return rgba(1, 0.5, 0); }
    static constexpr Color purple() { return rgba(0.5, 0, 0.5); }
    static constexpr Color brown() { return rgba(0.6, 0.4, 0.2); }
    static constexpr Color groupTableViewBackground() { return rgb(239, 239, 244); }

    constexpr Color withAlpha(Float alpha) const { return Color(r, g, b, clamp01(alpha)); }
    constexpr bool isClear() const { return a == 0; }
    // The 8-bit component (0..255), rounded.
    static constexpr std::uint8_t toByte(Float v) { return static_cast<std::uint8_t>(clamp01(v) * 255 + 0.5); }
    // 0xRRGGBBAA of the rounded 8-bit components.
    constexpr std::uint32_t rgba32() const {
        return (std::uint32_t{toByte(r)} << 24) | (std::uint32_t{toByte(g)} << 16) | (std::uint32_t{toByte(b)} << 8) |
               toByte(a);
    }
    // "#RRGGBBAA", for logs and test messages.
    std::string description() const;

    constexpr bool operator==(const Color&) const = default;

private:
    constexpr Color(Float red, Float green, Float blue, Float alpha) : r(red), g(green), b(blue), a(alpha) {}
    static constexpr Float clamp01(Float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }
};

// Writes description(), for test messages and logs.
std::ostream& operator<<(std::ostream& out, const Color& c);

}  // namespace ui
