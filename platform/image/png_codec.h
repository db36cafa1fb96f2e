#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/crypto/bytes.h"
#include "platform/image/bitmap.h"

namespace platform {

// Any PNG (palette, grey, 16-bit, interlaced, with or without alpha) to
// straight RGBA8; colours are given in sRGB. nullopt for corrupt, truncated
// or oversized data.
std::optional<Bitmap> decodePNG(std::span<const std::uint8_t> data);

// An 8-bit RGBA PNG of the bitmap; nullopt if the bitmap is not valid.
std::optional<Bytes> encodePNG(const Bitmap& bitmap);

}  // namespace platform
