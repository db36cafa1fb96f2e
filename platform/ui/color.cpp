/*
 * Reads a Color from hex digits and writes one back as "#" with eight of them, a form
 * fromHexString() accepts again.
 */
#include "platform/ui/color.h"

#include <cstdio>
#include <ostream>

namespace ui {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<Color> Color::fromHexString(std::string_view text) {
    if (text.starts_with('#'))
        text.remove_prefix(1);
    else if (text.starts_with("0x") || text.starts_with("0X"))
        text.remove_prefix(2);
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    // Alpha starts at 255, so six digits give an opaque colour.
    int bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < text.size(); i += 2) {
        const int hi = hexDigit(text[i]);
        const int lo = hexDigit(text[i + 1]);
        // A bad digit gives -1 and refuses the whole text; "80" gives 8 * 16 + 0 = 128.
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[i / 2] = hi * 16 + lo;
    }
    // rgb() divides only the colours by 255, so alpha is divided here.
    return rgb(bytes[0], bytes[1], bytes[2], bytes[3] / 255.0);
}

std::string Color::description() const {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#%08X", static_cast<unsigned>(rgba32()));
    return buffer;
}

std::ostream& operator<<(std::ostream& out, const Color& c) { return out << c.description(); }

}  // namespace ui
