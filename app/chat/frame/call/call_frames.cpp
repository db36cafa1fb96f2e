/*
 * Turns a camera frame into a rotated planar frame in three steps: check the sizes, split the
 * interleaved chroma, rotate each plane. Only convert runs the check, so direct callers of the
 * later steps must call fits first and supply output buffers of the full I420 size.
 */
#include "app/chat/frame/call/call_frames.h"

#include <cstring>

#include "platform/camera/capture_session.h"
#include "platform/image/i420.h"

bool CallFrameConverter::fits(const platform::VideoFrame& frame) {
    // A zero size is refused first, before the unsigned height - 1 and chromaRows - 1 below are
    // computed.
    if (platform::I420::size(frame.width, frame.height) == 0) return false;
    const auto width = static_cast<std::size_t>(frame.width);
    const auto height = static_cast<std::size_t>(frame.height);
    const auto chromaRow = 2 * static_cast<std::size_t>(platform::I420::chromaWidth(frame.width));
    const auto chromaRows = static_cast<std::size_t>(platform::I420::chromaHeight(frame.height));
    if (frame.lumaBytesPerRow < width || frame.chromaBytesPerRow < chromaRow) return false;
    // The last row need not carry its padding.
    if (frame.luma.size() < frame.lumaBytesPerRow * (height - 1) + width) return false;
    // For a 5 × 3 frame the chroma has 2 rows of 6 bytes; with 8 bytes per row, 8 * 1 + 6 = 14
    // bytes are enough.
    if (frame.chroma.size() < frame.chromaBytesPerRow * (chromaRows - 1) + chromaRow) return false;
    return true;
}

void CallFrameConverter::toI420(const platform::VideoFrame& frame, std::uint8_t* out) {
    const auto width = static_cast<std::size_t>(frame.width);
    for (int row = 0; row < frame.height; ++row)
        std::memcpy(out + row * width, frame.luma.data() + row * frame.lumaBytesPerRow, width);
    const int cw = platform::I420::chromaWidth(frame.width), ch = platform::I420::chromaHeight(frame.height);
    // The output has no row padding: U starts right after width * height luma bytes, and V right
    // after U.
    std::uint8_t* u = out + width * static_cast<std::size_t>(frame.height);
    std::uint8_t* v = u + static_cast<std::size_t>(cw) * ch;
    for (int row = 0; row < ch; ++row) {
        const std::uint8_t* in = frame.chroma.data() + row * frame.chromaBytesPerRow;
        for (int column = 0; column < cw; ++column) {
            u[row * cw + column] = in[2 * column];
            v[row * cw + column] = in[2 * column + 1];
        }
    }
}

namespace {

// Output row i is source column i read from the bottom row up.
void rotatePlane(const std::uint8_t* in, int width, int height, std::uint8_t* out) {
    // With width 2 and height 3, rows ab, cd, ef become eca, fdb: the output is 3 wide and 2 high.
    for (int column = 0; column < width; ++column)
        for (int row = 0; row < height; ++row)
            out[static_cast<std::size_t>(column) * height + row] =
                in[static_cast<std::size_t>(height - 1 - row) * width + column];
}

}  // namespace

void CallFrameConverter::rotateClockwise(const std::uint8_t* in, int width, int height, std::uint8_t* out) {
    const int cw = platform::I420::chromaWidth(width), ch = platform::I420::chromaHeight(height);
    const std::size_t luma = static_cast<std::size_t>(width) * height;
    const std::size_t chroma = static_cast<std::size_t>(cw) * ch;
    // Rotation swaps a plane's sides but keeps its byte count, so the same offsets serve input and
    // output.
    rotatePlane(in, width, height, out);
    rotatePlane(in + luma, cw, ch, out + luma);
    rotatePlane(in + luma + chroma, cw, ch, out + luma + chroma);
}

const std::vector<std::uint8_t>* CallFrameConverter::convert(const platform::VideoFrame& frame) {
    if (!fits(frame)) return nullptr;
    const std::size_t size = platform::I420::size(frame.width, frame.height);
    planar_.resize(size);
    rotated_.resize(size);
    toI420(frame, planar_.data());
    rotateClockwise(planar_.data(), frame.width, frame.height, rotated_.data());
    // The result points into a member buffer, which the next convert overwrites.
    return &rotated_;
}
