/*
 * Picks a decoder from the leading bytes; formats that are recognised but have no decoder, such as
 * GIF, give nullopt.
 */
#include "platform/image/image_codec.h"

#include "platform/image/jpeg_codec.h"
#include "platform/image/png_codec.h"

namespace platform {

std::optional<Bitmap> decodeImage(std::span<const std::uint8_t> data) {
    switch (detectImageFormat(data)) {
    case ImageFormat::PNG: return decodePNG(data);
    case ImageFormat::JPEG: return decodeJPEG(data);
    default: return std::nullopt;
    }
}

}  // namespace platform
