/*
 * Turns H.264 frames into tightly packed planar pictures with FFmpeg. decode copies the bytes into
 * a packet, sends it to the decoder, takes at most one picture back, converts it with the scaler
 * and has packI420 strip the row padding. Context, frame, packet and scaler are members used again
 * from call to call, so frames must come in stream order, and the buffers behind packet and frame
 * are released before decode returns.
 */
#include "app/life/camera/video_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include <cstring>
#include <string>

#include "platform/image/i420.h"
#include "platform/log/log.h"

// FFmpeg's free functions for these three types take the address of a pointer and null it. Here
// that is the local parameter, which is enough because the unique_ptr does not use its pointer
// afterwards.
void VideoFrameDecoder::CodecContextFree::operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
void VideoFrameDecoder::FrameFree::operator()(AVFrame* frame) const { av_frame_free(&frame); }
void VideoFrameDecoder::PacketFree::operator()(AVPacket* packet) const { av_packet_free(&packet); }
void VideoFrameDecoder::ScalerFree::operator()(SwsContext* scaler) const { sws_freeContext(scaler); }

namespace {

// A picture of av_image_alloc, freed with its block.
struct ImageBuffer {
    std::uint8_t* planes[4] = {};
    int lineSizes[4] = {};
    bool allocated = false;
    ImageBuffer(int width, int height) {
        // Line sizes are aligned to 32 bytes, so rows can be longer than the picture is wide: at
        // width 100 a luma row takes 128 bytes.
        allocated = av_image_alloc(planes, lineSizes, width, height, AV_PIX_FMT_YUV420P, 32) >= 0;
    }
    ~ImageBuffer() {
        // The planes share one block that starts at planes[0], so this single call frees them all.
        if (allocated) av_freep(&planes[0]);
    }
    // A copy would free the same block twice.
    ImageBuffer(const ImageBuffer&) = delete;
    ImageBuffer& operator=(const ImageBuffer&) = delete;
};

}  // namespace

VideoFrameDecoder::VideoFrameDecoder() {
    frame_.reset(av_frame_alloc());
    packet_.reset(av_packet_alloc());
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    if (codec) context_.reset(avcodec_alloc_context3(codec));
    // Stands when the decoder is not found or an allocation failed; it is negative, so open_
    // becomes false.
    int result = AVERROR_DECODER_NOT_FOUND;
    if (context_ && frame_ && packet_) {
        // Slices, not frames, on threads: frame threads would hold each
        // picture back by a frame per thread, and live video shows at once.
        context_->thread_type = FF_THREAD_SLICE;
        // The threading mode is read while the codec opens, so it has to be set before this call.
        result = avcodec_open2(context_.get(), codec, nullptr);
    }
    open_ = result >= 0;
    if (!open_) platform::logWarning("open codec failed :" + std::to_string(result));
}

VideoFrameDecoder::~VideoFrameDecoder() = default;

std::optional<VideoFrameDecoder::Picture> VideoFrameDecoder::decode(std::span<const std::uint8_t> bytes) {
    if (!open_) {
        if (!droppedUnopened_) platform::logWarning("recorder: no decoder; video frames are dropped");
        droppedUnopened_ = true;
        return std::nullopt;
    }
    // av_new_packet takes an int and adds the padding to it, so the limit leaves room for that
    // sum.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX - AV_INPUT_BUFFER_PADDING_SIZE))
        return std::nullopt;
    // The decoder reads a little past the end: the frame goes in a padded copy.
    if (av_new_packet(packet_.get(), static_cast<int>(bytes.size())) < 0) return std::nullopt;
    std::memcpy(packet_->data, bytes.data(), bytes.size());
    packet_->flags |= AV_PKT_FLAG_KEY;
    int result = avcodec_send_packet(context_.get(), packet_.get());
    // The decoder holds its own reference to data it still needs, so the packet can be emptied at
    // once, after success and failure alike, and filled again by the next call.
    av_packet_unref(packet_.get());
    if (result < 0 && result != AVERROR(EAGAIN)) {
        platform::logInfo("decode error");
        return std::nullopt;
    }
    result = avcodec_receive_frame(context_.get(), frame_.get());
    // Not an error: the decoder needs more input before it can give a picture, for example after a
    // packet with parameter sets only.
    if (result == AVERROR(EAGAIN)) {
        platform::logInfo("didn't get picture");
        return std::nullopt;
    }
    if (result < 0) {
        platform::logInfo("decode error");
        return std::nullopt;
    }
    AVFrame& frame = *frame_;
    if (!frame.data[0] || frame.width <= 0 || frame.height <= 0 || platform::I420::size(frame.width, frame.height) == 0) {
        platform::logInfo("empty");
        av_frame_unref(frame_.get());
        return std::nullopt;
    }
    width_ = frame.width;
    height_ = frame.height;
    // Source and target sizes are equal, so the scaler changes only the pixel format and the row
    // layout.
    if (!scaler_ || scalerWidth_ != frame.width || scalerHeight_ != frame.height || scalerFormat_ != frame.format) {
        // sws_getCachedContext either returns the old context or frees it, so release must give up
        // ownership first; otherwise the unique_ptr would free it a second time.
        scaler_.reset(sws_getCachedContext(scaler_.release(), frame.width, frame.height,
                                           static_cast<AVPixelFormat>(frame.format), width_, height_,
                                           AV_PIX_FMT_YUV420P, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr));
        scalerWidth_ = frame.width;
        scalerHeight_ = frame.height;
        scalerFormat_ = frame.format;
        ++scalerBuilds_;
    }
    if (!scaler_) {
        av_frame_unref(frame_.get());
        scalerFormat_ = -1;
        return std::nullopt;
    }
    ImageBuffer picture(width_, height_);
    if (!picture.allocated) {
        av_frame_unref(frame_.get());
        return std::nullopt;
    }
    sws_scale(scaler_.get(), frame.data, frame.linesize, 0, frame.height, picture.planes, picture.lineSizes);
    // The frame's planes are the decoder's buffers, so they are given back only after sws_scale
    // has read them.
    av_frame_unref(frame_.get());
    const std::uint8_t* planes[3] = {picture.planes[0], picture.planes[1], picture.planes[2]};
    Picture out;
    out.i420 = packI420(planes, picture.lineSizes, width_, height_);
    out.width = width_;
    out.height = height_;
    return out;
}

// For a 5 × 3 picture luma takes 15 bytes and each chroma plane 3 × 2 = 6, which makes 27 in all.
std::vector<std::uint8_t> packI420(const std::uint8_t* const planes[3], const int lineSizes[3], int width, int height) {
    const int chromaWidth = platform::I420::chromaWidth(width);
    const int chromaHeight = platform::I420::chromaHeight(height);
    std::vector<std::uint8_t> out(platform::I420::size(width, height));
    std::uint8_t* to = out.data();
    // The write position is captured by reference and moves on with each row, so a plane starts
    // where the previous one ended and the order of the calls sets the layout. Computing the row
    // offset as ptrdiff_t keeps large pictures from overflowing int.
    auto copyPlane = [&to](const std::uint8_t* from, int lineSize, int rowBytes, int rows) {
        for (int row = 0; row < rows; ++row, to += rowBytes)
            std::memcpy(to, from + static_cast<std::ptrdiff_t>(row) * lineSize, static_cast<std::size_t>(rowBytes));
    };
    if (out.empty()) return out;
    copyPlane(planes[0], lineSizes[0], width, height);
    copyPlane(planes[1], lineSizes[1], chromaWidth, chromaHeight);
    copyPlane(planes[2], lineSizes[2], chromaWidth, chromaHeight);
    return out;
}
