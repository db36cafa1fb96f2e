#pragma once

#include <string>

#include "platform/ui/color.h"
#include "platform/ui/geometry.h"
#include "platform/ui/image.h"

// The PNG bytes of a picture filled with one colour, as a server would send it.
inline std::string pngOf(const ui::Color& color, ui::Size size) {
    auto bytes = ui::Image::fromColor(color, size)->pngData();
    return std::string(bytes->begin(), bytes->end());
}
