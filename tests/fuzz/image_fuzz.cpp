// The PNG and JPEG readers: a picture they read has the size its pixels
// need, and a PNG written from it reads back as the same pixels.
#include "platform/image/image_codec.h"
#include "platform/image/jpeg_codec.h"
#include "platform/image/png_codec.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    for (auto picture : {platform::decodePNG(bytes), platform::decodeJPEG(bytes), platform::decodeImage(bytes)}) {
        if (!picture) continue;
        FUZZ_CHECK(picture->width > 0 && picture->height > 0 && picture->isValid());
        if (static_cast<long long>(picture->width) * picture->height > 1 << 20) continue;
        auto png = platform::encodePNG(*picture);
        FUZZ_CHECK(png);
        auto back = platform::decodePNG(*png);
        FUZZ_CHECK(back && back->width == picture->width && back->height == picture->height);
        FUZZ_CHECK(back->pixels == picture->pixels);
    }
    return 0;
}
