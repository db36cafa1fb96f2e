#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace sandbox {

// A planar 4:2:0 picture (I420) the encoder takes.
struct YuvPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;  // Y, then Cb, then Cr, rows unpadded
    static YuvPicture blank(int width, int height);
    std::uint8_t* y() { return bytes.data(); }
    std::uint8_t* cb() { return bytes.data() + static_cast<std::size_t>(width) * height; }
    std::uint8_t* cr() { return cb() + static_cast<std::size_t>((width + 1) / 2) * ((height + 1) / 2); }
};

// One encoded frame: Annex B bytes, parameter sets in band before each key
// frame.
struct EncodedFrame {
    std::vector<std::uint8_t> bytes;
    bool key = false;
};

// A small H.264 encoder on libavcodec (libx264): no delay (every picture in
// gives its frame out), a key frame every `keyInterval` pictures. For the
// sandbox's sample videos and streams.
class H264Encoder {
public:
    struct Options {
        int width = 640;
        int height = 480;
        int framesPerSecond = 25;
        int keyInterval = 25;
        int bitRate = 800'000;
    };
    // Nothing when libavcodec has no H.264 encoder (why in `why`).
    static std::unique_ptr<H264Encoder> create(const Options& options, std::string* why = nullptr);
    ~H264Encoder();
    H264Encoder(const H264Encoder&) = delete;
    H264Encoder& operator=(const H264Encoder&) = delete;

    // The frame of one picture of the options' size; nothing on an error.
    std::optional<EncodedFrame> encode(const YuvPicture& picture);

private:
    H264Encoder() = default;
    struct ContextFree {
        void operator()(AVCodecContext* context) const;
    };
    struct FrameFree {
        void operator()(AVFrame* frame) const;
    };
    struct PacketFree {
        void operator()(AVPacket* packet) const;
    };
    std::unique_ptr<AVCodecContext, ContextFree> context_;
    std::unique_ptr<AVFrame, FrameFree> frame_;
    std::unique_ptr<AVPacket, PacketFree> packet_;
    long long next_ = 0;
};

}  // namespace sandbox
