#pragma once

#include <string>

#include "platform/ui/geometry.h"
#include "platform/ui/image.h"

// Code 128 bar codes for screens, through libzint.
namespace Code128Generator {

// The bars of the text's ISO Latin-1 bytes (a text outside Latin-1 gives
// nothing), black on white with the symbol's quiet zones, scaled apart in
// width and height to fill `size` points at the screen's scale; nothing for
// an empty text or one the symbology refuses.
ui::ImagePtr barImageForString(const std::string& text, ui::Size size);

}  // namespace Code128Generator
