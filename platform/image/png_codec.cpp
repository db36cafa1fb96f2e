#include "platform/image/png_codec.h"

#include <new>
#include <string_view>

#include <png.h>

#include "platform/image/decode_budget.h"

namespace platform {

namespace {

// libpng's simplified API keeps its error handling (and its setjmp) inside
// the library; this guard only releases what a failed or finished read left.
struct ImageGuard {
    png_image image{};
    ImageGuard() { image.version = PNG_IMAGE_VERSION; }
    ~ImageGuard() { png_image_free(&image); }
    ImageGuard(const ImageGuard&) = delete;
    ImageGuard& operator=(const ImageGuard&) = delete;
};

// libpng stops reading once it has the pixels, so a file cut short in its
// closing chunk would still decode; we require that chunk, whole, to treat
// every incomplete download alike. Bytes after it are tolerated.
bool hasEndChunk(std::span<const std::uint8_t> data) {
    static constexpr std::string_view kEnd("\0\0\0\0IEND\xae\x42\x60\x82", 12);
    std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    std::size_t at = text.rfind(kEnd);
    return at != std::string_view::npos && at >= 8 + 25;  // after the signature and the header chunk
}

// Reads the header into the guard; false where the data is refused before
// its pixels are read.
bool beginRead(ImageGuard& guard, std::span<const std::uint8_t> data) {
    if (data.empty() || !hasEndChunk(data)) return false;
    if (!png_image_begin_read_from_memory(&guard.image, data.data(), data.size())) return false;
    return decodeSizeAllowed(guard.image.width, guard.image.height);
}

}  // namespace

std::optional<std::pair<int, int>> pngSize(std::span<const std::uint8_t> data) {
    ImageGuard guard;
    if (!beginRead(guard, data) || !Bitmap::sizeAllowed(guard.image.width, guard.image.height)) return std::nullopt;
    return std::pair{static_cast<int>(guard.image.width), static_cast<int>(guard.image.height)};
}

std::optional<Bitmap> decodePNG(std::span<const std::uint8_t> data) {
    ImageGuard guard;
    if (!beginRead(guard, data)) return std::nullopt;
    guard.image.format = PNG_FORMAT_RGBA;
    auto bitmap = Bitmap::create(static_cast<int>(guard.image.width), static_cast<int>(guard.image.height));
    if (!bitmap) return std::nullopt;
    if (!png_image_finish_read(&guard.image, nullptr, bitmap->pixels.data(), 0, nullptr)) return std::nullopt;
    return bitmap;
}

std::optional<Bytes> encodePNG(const Bitmap& bitmap) {
    if (!bitmap.isValid()) return std::nullopt;
    ImageGuard guard;
    guard.image.width = static_cast<png_uint_32>(bitmap.width);
    guard.image.height = static_cast<png_uint_32>(bitmap.height);
    guard.image.format = PNG_FORMAT_RGBA;
    // Deflate never grows data by more than a little, so one pass normally
    // suffices; libpng reports the size it needs if not.
    png_alloc_size_t capacity = bitmap.pixels.size() + bitmap.pixels.size() / 64 +
                                static_cast<png_alloc_size_t>(bitmap.height) + 4096;
    try {
        for (int attempt = 0; attempt < 2; ++attempt) {
            Bytes out(capacity);
            png_alloc_size_t size = capacity;
            if (png_image_write_to_memory(&guard.image, out.data(), &size, 0, bitmap.pixels.data(), 0, nullptr)) {
                out.resize(size);
                return out;
            }
            if (size <= capacity) return std::nullopt;  // a real failure, not a short buffer
            capacity = size;
            png_image_free(&guard.image);
            guard.image.opaque = nullptr;
            guard.image.warning_or_error = 0;
        }
    } catch (const std::bad_alloc&) {
    }
    return std::nullopt;
}

}  // namespace platform
