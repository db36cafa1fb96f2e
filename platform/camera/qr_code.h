#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/camera/metadata_object.h"
#include "platform/image/bitmap.h"

namespace platform {

enum class QRErrorCorrection { Low, Medium, Quartile, High };

// A QR code of the text's bytes (UTF-8, 8-bit mode), black modules on white,
// `moduleSize` pixels a module and a quiet zone of `margin` modules. nullopt
// when the text does not fit in a QR code or the sizes are out of range
// (module 1..64 pixels, margin 0..16).
std::optional<Bitmap> renderQRCode(const std::string& text, int moduleSize = 8, int margin = 4,
                                   QRErrorCorrection level = QRErrorCorrection::Medium);

// Every code found in the picture (transparent pixels count as white), in
// the order found, with its bounds normalised to the picture.
std::vector<MetadataObject> readCodes(const Bitmap& picture);

}  // namespace platform
