// The live camera's per-frame work: decoding, converting and packing one
// 640×480 H.264 frame through VideoFrameDecoder beside the bare FFmpeg calls
// that do the same (a frame lasts 40 ms at 25 a second; the goal is under
// 5 ms), and the reassembly of the recorder's packets beside a plain copy of
// the same bytes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "app/life/camera/recorder_packets.h"
#include "app/life/camera/video_decoder.h"
#include "bench/side_by_side.h"
#include "platform/image/i420.h"
#include "sandbox/video/h264_encoder.h"
#include "sandbox/video/test_picture.h"

namespace {

constexpr int kWidth = 640, kHeight = 480, kFrames = 50;

// Returns fewer than kFrames frames, or none when no encoder can be created, because the loop
// condition tests the encoder before each frame. The caller has to check the count before it
// divides by kFrames.
std::vector<sandbox::EncodedFrame> sampleStream() {
    sandbox::H264Encoder::Options options;
    options.width = kWidth;
    options.height = kHeight;
    auto encoder = sandbox::H264Encoder::create(options);
    std::vector<sandbox::EncodedFrame> frames;
    for (int i = 0; encoder && i < kFrames; ++i)
        if (auto frame = encoder->encode(sandbox::testPicture(kWidth, kHeight, "教室前方", i, kFrames)))
            frames.push_back(std::move(*frame));
    return frames;
}

// The same work with FFmpeg alone: one context, frame and packet, the scaler
// once, the picture allocated per frame and packed.
std::size_t bareFFmpeg(const std::vector<sandbox::EncodedFrame>& frames) {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    // Slice threading splits the work inside one picture. Frame threading would hold pictures
    // back, and the loop below asks for a picture right after each packet.
    context->thread_type = FF_THREAD_SLICE;
    avcodec_open2(context, codec, nullptr);
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    SwsContext* scaler = nullptr;
    std::size_t bytes = 0;
    for (const auto& encoded : frames) {
        // av_new_packet allocates the padding that FFmpeg's readers need past the end of the data,
        // which the encoded vector does not promise; hence the copy.
        av_new_packet(packet, static_cast<int>(encoded.bytes.size()));
        std::memcpy(packet->data, encoded.bytes.data(), encoded.bytes.size());
        avcodec_send_packet(context, packet);
        av_packet_unref(packet);
        // Any non-zero result, be it "needs more input" or an error, skips the frame, so its bytes
        // are missing from the returned total.
        if (avcodec_receive_frame(context, frame) != 0) continue;
        // The cached context is handed back while size and format stay the same, so a stream of
        // one size sets the scaler up once.
        scaler = sws_getCachedContext(scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                      frame->width, frame->height, AV_PIX_FMT_YUV420P, SWS_FAST_BILINEAR, nullptr,
                                      nullptr, nullptr);
        std::uint8_t* planes[4];
        int lines[4];
        // An alignment of 32 may make a row in memory longer than the picture is wide, so the
        // planes are packed row by row with lines[] as the source step.
        av_image_alloc(planes, lines, frame->width, frame->height, AV_PIX_FMT_YUV420P, 32);
        sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, lines);
        std::vector<std::uint8_t> packed(platform::I420::size(frame->width, frame->height));
        std::uint8_t* to = packed.data();
        // Chroma sides round up, so an odd width keeps its last column: 5 gives 3. At 640x480 they
        // are 320 and 240, and the copies write 307,200 + 2 * 76,800 = 460,800 bytes.
        const int cw = (frame->width + 1) / 2, ch = (frame->height + 1) / 2;
        for (int y = 0; y < frame->height; ++y, to += frame->width) std::memcpy(to, planes[0] + y * lines[0], frame->width);
        for (int p = 1; p < 3; ++p)
            for (int y = 0; y < ch; ++y, to += cw) std::memcpy(to, planes[p] + y * lines[p], cw);
        bytes += packed.size();
        // av_image_alloc puts the planes in one block that starts at planes[0], so this single
        // call frees them together.
        av_freep(&planes[0]);
        av_frame_unref(frame);
    }
    sws_freeContext(scaler);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&context);
    return bytes;
}

// A sink that only adds up the frames and their bytes and ignores text, so the reassembly timing
// holds next to no work of the receiver.
struct Counting : RecorderReassembler::Sink {
    std::size_t frames = 0, bytes = 0;
    void text(std::optional<std::string>) override {}
    void frame(std::span<const std::uint8_t> frame) override {
        ++frames;
        bytes += frame.size();
    }
};

}  // namespace

int main() {
    benchtool::note();
    const auto frames = sampleStream();
    // The figures below divide by kFrames, so a short stream ends the run here instead of giving
    // times that are too low.
    if (frames.size() != static_cast<std::size_t>(kFrames)) {
        std::printf("no H.264 encoder: nothing to time\n");
        return 1;
    }
    // Each timed path adds to this sum, which keeps the work from being optimised away, and the
    // exit status at the end depends on it.
    std::size_t sink = 0;
    const double ratio = benchtool::compare({
        .what = "decode, convert, pack 50 frames of 640x480",
        .rounds = 7,
        .prepare = {},
        .ours = [&] {
            // A fresh decoder each round matches bareFFmpeg, which opens its own context per call,
            // and starts the stream again at its first frame without pictures left from the last
            // round.
            VideoFrameDecoder decoder;
            for (const auto& frame : frames)
                if (auto picture = decoder.decode(frame.bytes)) sink += picture->i420.size();
        },
        .anchor = [&] { sink += bareFFmpeg(frames); },
        .anchorName = "FFmpeg",
        .goal = 1.2,
    });
    // The per-frame figure against the frame's 40 ms.
    using Clock = std::chrono::steady_clock;
    std::vector<double> rounds;
    for (int round = 0; round < 5; ++round) {
        VideoFrameDecoder decoder;
        const auto start = Clock::now();
        for (const auto& frame : frames)
            if (auto picture = decoder.decode(frame.bytes)) sink += picture->i420.size();
        // The decoder is built before the clock starts, so only decoding counts: a round of 100 ms
        // over 50 frames is 2 ms a frame.
        rounds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kFrames);
    }
    const double perFrame = benchtool::medianOf(rounds);
    std::printf("%-52s %.2f ms a frame (goal < 5 ms %s; ratio to FFmpeg %.2fx)\n", "one 640x480 frame", perFrame,
                perFrame < 5 ? "met" : "NOT MET", ratio);

    // The stream as it arrives: every frame packetised, 40 loops of them.
    std::string stream;
    for (const auto& frame : frames)
        RecorderPackets::packetise(RecorderPackets::kVideo, frame.bytes, [&](std::span<const std::uint8_t> packet) {
            // Packets are appended end to end, so the reader gets plain bytes and has to find the
            // packet edges itself.
            stream.append(reinterpret_cast<const char*>(packet.data()), packet.size());
            return true;
        });
    std::string loops;
    for (int i = 0; i < 40; ++i) loops += stream;
    std::vector<std::uint8_t> copy(16384);
    const double reassembly = benchtool::compare({
        .what = "reassemble 40 loops in 16 KB reads",
        .rounds = 7,
        .prepare = {},
        .ours = [&] {
            // The reader lives across the whole loop because a packet cut off at the end of one 16
            // KB read is completed by the next.
            RecorderReassembler reader;
            Counting counted;
            for (std::size_t at = 0; at < loops.size(); at += 16384) {
                // The last read is shorter unless the length is a multiple of 16384; without the
                // minimum the span would run past the string.
                const std::size_t n = std::min<std::size_t>(16384, loops.size() - at);
                reader.feed(std::span(reinterpret_cast<const std::uint8_t*>(loops.data() + at), n), counted);
            }
            sink += counted.bytes;
        },
        .anchor = [&] {
            for (std::size_t at = 0; at < loops.size(); at += 16384) {
                const std::size_t n = std::min<std::size_t>(16384, loops.size() - at);
                std::memcpy(copy.data(), loops.data() + at, n);
                // Reading one byte of each copy keeps the memcpy from being dropped.
                sink += copy[0];
            }
        },
        .anchorName = "memcpy",
        .goal = 0,
    });
    const auto start = Clock::now();
    RecorderReassembler reader;
    Counting counted;
    // The whole stream goes in as one feed here, so the MB/s figure has no 16 KB cuts, while the
    // ratio printed beside it comes from the comparison above. If no frame is lost the count is 50
    // * 40 = 2,000.
    reader.feed(std::span(reinterpret_cast<const std::uint8_t*>(loops.data()), loops.size()), counted);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%-52s %.0f MB/s (%zu frames; %.2fx a copy)\n", "reassembly", loops.size() / seconds / 1e6,
                counted.frames, reassembly);
    return sink == 0;
}
