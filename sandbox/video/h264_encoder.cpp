/*
 * Turns I420 pictures into H.264 frames through libavcodec, one call per picture. create sets up
 * the codec context, one reusable frame and one reusable packet, and encode copies each picture
 * into that frame, sends it and gathers the packets that come out. The counter next_ gives the
 * timestamps and also decides where key frames fall, so pictures must be passed in display order.
 * The settings made before the codec is opened are what let a picture's output be collected in the
 * same call.
 */
#include "sandbox/video/h264_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

#include <cstring>

namespace sandbox {

// A black picture in video range: luma 16, both chroma planes 128. Odd sizes round the chroma up,
// so 5 × 3 has 15 luma bytes and 3 × 2 = 6 in each chroma plane, 27 in all.
YuvPicture YuvPicture::blank(int width, int height) {
    YuvPicture picture;
    picture.width = width;
    picture.height = height;
    const std::size_t luma = static_cast<std::size_t>(width) * height;
    const std::size_t chroma = static_cast<std::size_t>((width + 1) / 2) * ((height + 1) / 2);
    picture.bytes.assign(luma + 2 * chroma, 128);
    std::memset(picture.bytes.data(), 16, luma);
    return picture;
}

// The libav free functions take the address of a pointer and null it. Here that is the parameter's
// own copy, which is enough because unique_ptr drops its pointer itself.
void H264Encoder::ContextFree::operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
void H264Encoder::FrameFree::operator()(AVFrame* frame) const { av_frame_free(&frame); }
void H264Encoder::PacketFree::operator()(AVPacket* packet) const { av_packet_free(&packet); }

std::unique_ptr<H264Encoder> H264Encoder::create(const Options& options, std::string* why) {
    auto fail = [why](const std::string& reason) {
        if (why) *why = reason;
        return nullptr;
    };
    // The encoder's statistics are not the sandbox's log.
    if (av_log_get_level() > AV_LOG_ERROR) av_log_set_level(AV_LOG_ERROR);
    // libx264 is preferred because the private options set below are written for it; another H.264
    // encoder is the fallback.
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!codec) return fail("no H.264 encoder in libavcodec");
    // The constructor is private, which rules out make_unique. From here on an early return frees
    // whatever has been allocated.
    std::unique_ptr<H264Encoder> encoder(new H264Encoder());
    encoder->context_.reset(avcodec_alloc_context3(codec));
    encoder->frame_.reset(av_frame_alloc());
    encoder->packet_.reset(av_packet_alloc());
    if (!encoder->context_ || !encoder->frame_ || !encoder->packet_) return fail("out of memory");
    AVCodecContext& context = *encoder->context_;
    context.width = options.width;
    context.height = options.height;
    context.pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one picture, so encode can use a plain picture counter as the timestamp.
    context.time_base = AVRational{1, options.framesPerSecond};
    context.framerate = AVRational{options.framesPerSecond, 1};
    context.gop_size = options.keyInterval;
    // Without B-frames the packets leave in display order, which the MP4 writer relies on when it
    // sets dts equal to pts.
    context.max_b_frames = 0;
    context.bit_rate = options.bitRate;
    context.thread_count = 1;
    // Parameter sets travel in band, before every key frame.
    context.flags &= ~AV_CODEC_FLAG_GLOBAL_HEADER;
    // These must be set before avcodec_open2. zerolatency turns off the lookahead that would hold
    // pictures back, repeat-headers writes the parameter sets again at key frames, and scenecut=0
    // stops extra key frames at picture changes. The results are ignored, so an encoder without
    // these options can still be opened.
    av_opt_set(context.priv_data, "preset", "ultrafast", 0);
    av_opt_set(context.priv_data, "tune", "zerolatency", 0);
    av_opt_set(context.priv_data, "x264-params", "repeat-headers=1:scenecut=0", 0);
    if (const int result = avcodec_open2(&context, codec, nullptr); result < 0)
        return fail("the H.264 encoder does not open (" + std::to_string(result) + ")");
    AVFrame& frame = *encoder->frame_;
    frame.format = AV_PIX_FMT_YUV420P;
    frame.width = options.width;
    frame.height = options.height;
    // Needs the format and size set above. Alignment 0 leaves the choice to libavutil, so a row in
    // the frame may be longer than the picture's width.
    if (av_frame_get_buffer(&frame, 0) < 0) return fail("out of memory");
    return encoder;
}

H264Encoder::~H264Encoder() = default;

std::optional<EncodedFrame> H264Encoder::encode(const YuvPicture& picture) {
    AVCodecContext& context = *context_;
    // A refused picture returns before next_ moves, so it does not shift the later key frames.
    if (picture.width != context.width || picture.height != context.height ||
        picture.bytes.size() < static_cast<std::size_t>(picture.width) * picture.height * 3 / 2)
        return std::nullopt;
    // The encoder may still hold a reference to the buffer of the previous picture; in that case
    // this gives the frame a fresh one to write into.
    if (av_frame_make_writable(frame_.get()) < 0) return std::nullopt;
    const int chromaWidth = (picture.width + 1) / 2;
    const int chromaHeight = (picture.height + 1) / 2;
    const std::uint8_t* from = picture.bytes.data();
    // The source pointer is captured by reference and runs on through the tightly packed planes,
    // so the three calls must stay in the order Y, Cb, Cr. The target moves by lineSize because
    // its rows may be padded.
    auto copy = [&from](std::uint8_t* to, int lineSize, int width, int rows) {
        for (int row = 0; row < rows; ++row, from += width) std::memcpy(to + row * lineSize, from, width);
    };
    copy(frame_->data[0], frame_->linesize[0], picture.width, picture.height);
    copy(frame_->data[1], frame_->linesize[1], chromaWidth, chromaHeight);
    copy(frame_->data[2], frame_->linesize[2], chromaWidth, chromaHeight);
    frame_->pts = next_++;
    // Key frames at fixed places, so a loop of the frames stays decodable.
    const bool key = (frame_->pts % context.gop_size) == 0;
    // With an interval of 25, pictures 0, 25 and 50 are forced to be key frames; the type of the
    // others is left to the encoder.
    frame_->pict_type = key ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    if (avcodec_send_frame(&context, frame_.get()) < 0) return std::nullopt;
    EncodedFrame out;
    // Takes packets until the encoder has no more for now, joining them into one frame that counts
    // as key if one of its packets does.
    while (avcodec_receive_packet(&context, packet_.get()) == 0) {
        out.bytes.insert(out.bytes.end(), packet_->data, packet_->data + packet_->size);
        out.key = out.key || (packet_->flags & AV_PKT_FLAG_KEY);
        av_packet_unref(packet_.get());
    }
    if (out.bytes.empty()) return std::nullopt;
    return out;
}

}  // namespace sandbox
