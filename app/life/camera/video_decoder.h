#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

// The live screen's H.264 decoding: one decoder context, one reusable frame
// and one packet for the whole viewing; each decoded picture converted to
// planar 4:2:0 at its own size (the scaler built again when the size or the
// pixel format changes) and packed without row padding, its chroma planes
// ceil(width / 2) × ceil(height / 2) as platform::I420 counts them.
// One thread at a time (the socket's read queue).
class VideoFrameDecoder {
public:
    struct Picture {
        std::vector<std::uint8_t> i420;
        int width = 0;
        int height = 0;
    };

    // Opens the decoder; a failure is logged ("open codec failed :N") and
    // leaves a decoder that drops every frame.
    VideoFrameDecoder();
    ~VideoFrameDecoder();
    VideoFrameDecoder(const VideoFrameDecoder&) = delete;
    VideoFrameDecoder& operator=(const VideoFrameDecoder&) = delete;

    bool isOpen() const { return open_; }
    // The picture of one whole frame, or nothing (logged) when it does not
    // decode or holds no picture.
    std::optional<Picture> decode(std::span<const std::uint8_t> frame);

    // The output size: the last picture's, 320 × 240 before the first.
    int outputWidth() const { return width_; }
    int outputHeight() const { return height_; }
    // Conversion contexts built so far.
    int scalerBuilds() const { return scalerBuilds_; }

private:
    struct CodecContextFree {
        void operator()(AVCodecContext* context) const;
    };
    struct FrameFree {
        void operator()(AVFrame* frame) const;
    };
    struct PacketFree {
        void operator()(AVPacket* packet) const;
    };
    struct ScalerFree {
        void operator()(SwsContext* scaler) const;
    };

    std::unique_ptr<AVCodecContext, CodecContextFree> context_;
    std::unique_ptr<AVFrame, FrameFree> frame_;
    std::unique_ptr<AVPacket, PacketFree> packet_;
    std::unique_ptr<SwsContext, ScalerFree> scaler_;
    bool open_ = false;
    bool droppedUnopened_ = false;
    int width_ = 320;
    int height_ = 240;
    int scalerWidth_ = 0;
    int scalerHeight_ = 0;
    int scalerFormat_ = -1;
    int scalerBuilds_ = 0;
};

// Packs a picture's three planes (given with their line sizes) into one
// buffer of luma, then Cb, then Cr, each row exactly as wide as its plane.
std::vector<std::uint8_t> packI420(const std::uint8_t* const planes[3], const int lineSizes[3], int width, int height);
