#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "platform/crypto/bytes.h"
#include "platform/image/bitmap.h"

namespace platform {

// Any PNG (palette, grey, 16-bit, interlaced, with or without alpha) to
// straight RGBA8; colours are given in sRGB. nullopt for corrupt, truncated
// or oversized data.
std::optional<Bitmap> decodePNG(std::span<const std::uint8_t> data);

// The pixel size decodePNG would give the data, from its header alone (the
// same checks of the closing chunk and the size; the pixels are not read):
// for a picture decoded only when first drawn. nullopt where decodePNG
// would refuse at once.
std::optional<std::pair<int, int>> pngSize(std::span<const std::uint8_t> data);

// An 8-bit RGBA PNG of the bitmap; nullopt if the bitmap is not valid.
std::optional<Bytes> encodePNG(const Bitmap& bitmap);

}  // namespace platform
