#pragma once

#include <string>

#include "platform/ui/geometry.h"
#include "platform/ui/image.h"

// QR symbols for screens: the UTF-8 text at error-correction level H, black
// modules on a transparent square with a three-module margin.
namespace QRCodeGenerator {

// A square of `imageSize` points (drawn at the screen's scale) whose modules
// each take imageSize / (modules per side + 6); nothing for an empty text,
// a text too long for a symbol or a size under one module a pixel.
ui::ImagePtr qrImageForString(const std::string& text, ui::Float imageSize);

}  // namespace QRCodeGenerator
