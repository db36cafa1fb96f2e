#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/crypto/bytes.h"
#include "platform/image/bitmap.h"

namespace platform {

// Baseline or progressive JPEG (grey, YCbCr/RGB, CMYK/YCCK) to RGBA8 with
// opaque alpha. nullopt for corrupt, truncated (premature end of data) or
// oversized input (past the decode budget, decode_budget.h).
std::optional<Bitmap> decodeJPEG(std::span<const std::uint8_t> data);

// quality runs from 0 (smallest) to 1 (best), as the platform's JPEG
// representation takes it; values outside are clamped, NaN counts as 0.
// JPEG has no alpha: the RGB values are written as they are and alpha is
// dropped. nullopt if the bitmap is not valid.
std::optional<Bytes> encodeJPEG(const Bitmap& bitmap, double quality = 0.9);

}  // namespace platform
