#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/image/bitmap.h"
#include "platform/image/image_format.h"

namespace platform {

// Decodes by content, whatever the file was called: PNG and JPEG are
// supported; other formats, as well as corrupt data, give nullopt.
std::optional<Bitmap> decodeImage(std::span<const std::uint8_t> data);

}  // namespace platform
