/*
 * Runs generated test pictures through the sandbox H.264 encoder and checks what VideoFrameDecoder
 * makes of the result: picture sizes, likeness to the source, and how often the scaler is built.
 * Bytes that are no video must give no picture and leave the decoder usable. Packing is also
 * checked directly on small hand-made planes, where each expected byte can be worked out.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/life/camera/video_decoder.h"
#include "platform/image/i420.h"
#include "sandbox/video/h264_encoder.h"
#include "sandbox/video/test_picture.h"

namespace {

// A failed create is recorded without ending the test, and the loop is then skipped. Frames the
// encoder gives nothing for are left out, so the result can be shorter than count; callers check
// its size before indexing.
std::vector<sandbox::EncodedFrame> encodedFrames(int width, int height, int count) {
    sandbox::H264Encoder::Options options;
    options.width = width;
    options.height = height;
    options.keyInterval = 10;
    auto encoder = sandbox::H264Encoder::create(options);
    EXPECT_TRUE(encoder);
    std::vector<sandbox::EncodedFrame> frames;
    for (int i = 0; encoder && i < count; ++i)
        if (auto frame = encoder->encode(sandbox::testPicture(width, height, "测试", i, count)))
            frames.push_back(std::move(*frame));
    return frames;
}

TEST(CameraVideoDecoder, DecodesEachFrameIntoAPackedPictureOfItsSize) {
    VideoFrameDecoder decoder;
    ASSERT_TRUE(decoder.isOpen());
    EXPECT_EQ(decoder.outputWidth(), 320);
    EXPECT_EQ(decoder.outputHeight(), 240);
    const auto source = sandbox::testPicture(640, 480, "测试", 0, 10);
    const auto frames = encodedFrames(640, 480, 3);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_TRUE(frames[0].key);
    for (const auto& frame : frames) {
        auto picture = decoder.decode(frame.bytes);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width, 640);
        EXPECT_EQ(picture->height, 480);
        EXPECT_EQ(picture->i420.size(), platform::I420::size(640, 480));
    }
    // Three frames of one size share a single scaler.
    EXPECT_EQ(decoder.scalerBuilds(), 1);
    // The first frame looks like its picture (lossy: on average close).
    VideoFrameDecoder fresh;
    // A new decoder sees the first frame with no earlier frame behind it, as a stream's start
    // would be.
    auto first = fresh.decode(frames[0].bytes);
    ASSERT_TRUE(first);
    long long difference = 0;
    // Both buffers are walked byte by byte, so luma and chroma count alike. The division below
    // drops the fraction: a mean of 5.9 passes as 5.
    for (std::size_t i = 0; i < source.bytes.size(); ++i) difference += std::abs(int(source.bytes[i]) - int(first->i420[i]));
    EXPECT_LT(difference / static_cast<long long>(source.bytes.size()), 6);
}

TEST(CameraVideoDecoder, ASizeChangeRebuildsTheScalerAndOddSizesKeepTheirLastColumn) {
    VideoFrameDecoder decoder;
    auto big = encodedFrames(640, 480, 1);
    auto odd = encodedFrames(322, 242, 1);
    ASSERT_FALSE(big.empty());
    ASSERT_FALSE(odd.empty());
    ASSERT_TRUE(decoder.decode(big[0].bytes));
    auto picture = decoder.decode(odd[0].bytes);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 322);
    EXPECT_EQ(picture->height, 242);
    // One build for 640 x 480 and one more for 322 x 242.
    EXPECT_EQ(decoder.scalerBuilds(), 2);
    EXPECT_EQ(decoder.outputWidth(), 322);

    // Packing an odd picture takes the rounded-up chroma planes whole.
    const int width = 5, height = 3;
    // Rows are 8 bytes apart but only 5 luma or 3 chroma bytes of each belong to the picture.
    // Chroma is (5 + 1) / 2 = 3 wide and (3 + 1) / 2 = 2 high, 6 bytes a plane.
    std::vector<std::uint8_t> y(8 * 3, 1), u(8 * 2, 2), v(8 * 2, 3);
    for (int row = 0; row < 2; ++row) u[static_cast<std::size_t>(row * 8 + 2)] = 20;  // the last chroma column
    const std::uint8_t* planes[3] = {y.data(), u.data(), v.data()};
    const int lines[3] = {8, 8, 8};
    const auto packed = packI420(planes, lines, width, height);
    ASSERT_EQ(packed.size(), platform::I420::size(width, height));
    EXPECT_EQ(packed.size(), 15u + 2 * 6u);
    // U starts after the 15 luma bytes, so its last column lands at 15 + 2 and 15 + 5; rounding
    // the width down to 2 would lose both.
    EXPECT_EQ(packed[15 + 2], 20);
    EXPECT_EQ(packed[15 + 5], 20);
    EXPECT_EQ(packed.back(), 3);
    EXPECT_TRUE(platform::I420::toBitmap(packed, width, height));
}

TEST(CameraVideoDecoder, NoiseAndEmptyFramesAreDroppedWithoutAPicture) {
    VideoFrameDecoder decoder;
    std::string noise;
    // Unsigned multiplication wraps, so the bytes look random yet are the same in each run.
    for (int i = 0; i < 4096; ++i) noise += static_cast<char>((i * 2654435761u) >> 13);
    // The explicit length 5 is needed because the literal begins with zero bytes, where a plain C
    // string would end.
    const std::string withStartCode = std::string("\0\0\0\1\x65", 5) + noise;
    for (const std::string& bytes : {noise, withStartCode, std::string()}) {
        const std::span<const std::uint8_t> frame(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        EXPECT_FALSE(decoder.decode(frame));
    }
    // Rejected input must not get as far as building a scaler.
    EXPECT_EQ(decoder.scalerBuilds(), 0);
    // A good frame still decodes afterwards.
    auto frames = encodedFrames(640, 480, 1);
    ASSERT_FALSE(frames.empty());
    EXPECT_TRUE(decoder.decode(frames[0].bytes));
}

}  // namespace
