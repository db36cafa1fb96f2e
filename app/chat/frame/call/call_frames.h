#pragma once

#include <cstdint>
#include <vector>

namespace platform {
struct VideoFrame;
}

// The camera's bi-planar 4:2:0 frames turned into the planar I420 frames a
// call sends, rotated a quarter turn clockwise. Chroma planes are
// ceil(width / 2) × ceil(height / 2), for odd sizes too (platform::I420). The buffers are
// sized for each frame, growing only when a frame is larger.
class CallFrameConverter {
public:
    // The rotated I420 frame, or nullptr for a frame whose bytes per row or
    // planes do not fit its width and height.
    const std::vector<std::uint8_t>* convert(const platform::VideoFrame& frame);

    // The steps, for frames already checked.
    static void toI420(const platform::VideoFrame& frame, std::uint8_t* out);
    static void rotateClockwise(const std::uint8_t* in, int width, int height, std::uint8_t* out);
    static bool fits(const platform::VideoFrame& frame);

private:
    std::vector<std::uint8_t> planar_;
    std::vector<std::uint8_t> rotated_;
};
