// The I420 reader of a call's remote frames: the first four bytes are the
// width and the height (16 bits each, little-endian), the rest the frame. A
// frame is read exactly when its bytes match its size, into an opaque
// picture of that size.
#include "platform/image/i420.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const int width = data[0] | (data[1] << 8);
    const int height = data[2] | (data[3] << 8);
    const std::span<const std::uint8_t> frame(data + 4, size - 4);
    const std::size_t expected = platform::I420::size(width, height);
    const auto picture = platform::I420::toBitmap(frame, width, height);
    FUZZ_CHECK(picture.has_value() == (expected != 0 && frame.size() == expected));
    if (!picture) return 0;
    FUZZ_CHECK(picture->width == width && picture->height == height && picture->isValid());
    for (std::size_t i = 3; i < picture->pixels.size(); i += 4) FUZZ_CHECK(picture->pixels[i] == 255);
    return 0;
}
