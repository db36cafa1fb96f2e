/*
 * Wraps encoded H.264 frames into an MP4 file with libavformat, and makes whole test clips on top
 * of that. testPictureClip draws and encodes each picture in turn, collects the frames in memory,
 * has writeMp4 put them into a scratch file, and reads the file back as bytes. The frames must be
 * in display order and begin with a key frame carrying the parameter sets. Errors travel as a
 * false or empty result with the reason in why.
 */
#include "sandbox/video/mp4_writer.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
}

#include <cmath>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/store/atomic_file.h"
#include "sandbox/video/test_picture.h"

namespace sandbox {

namespace {

// The file has to be closed before the context that points to it is freed. pb is still null when a
// failure comes before the file was opened.
struct OutputFree {
    void operator()(AVFormatContext* context) const {
        if (context->pb) avio_closep(&context->pb);
        avformat_free_context(context);
    }
};
struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

}  // namespace

// Header, frames and trailer must be written in this order. Once the file is open, a failure can
// leave a partial file at path; removing it is up to the caller.
bool writeMp4(const std::string& path, const Mp4Track& track, const std::vector<EncodedFrame>& frames,
              std::string* why) {
    auto fail = [why](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    // The frame rate becomes the denominator of the time bases below, so zero must not get past
    // this check.
    if (frames.empty() || track.width <= 0 || track.height <= 0 || track.framesPerSecond <= 0)
        return fail("no frames to write");
    AVFormatContext* raw = nullptr;
    if (avformat_alloc_output_context2(&raw, nullptr, "mp4", path.c_str()) < 0 || !raw)
        return fail("libavformat has no MP4 muxer");
    std::unique_ptr<AVFormatContext, OutputFree> output(raw);
    AVStream* stream = avformat_new_stream(output.get(), nullptr);
    if (!stream) return fail("out of memory");
    // Only a wish: avformat_write_header may replace it with a time base of the muxer's own, which
    // is why the timestamps are rescaled below.
    stream->time_base = AVRational{1, track.framesPerSecond};
    AVCodecParameters& parameters = *stream->codecpar;
    parameters.codec_type = AVMEDIA_TYPE_VIDEO;
    parameters.codec_id = AV_CODEC_ID_H264;
    parameters.width = track.width;
    parameters.height = track.height;
    parameters.format = AV_PIX_FMT_YUV420P;
    // The muxer takes the parameter sets from the first (key) frame and
    // turns the in-band Annex B stream into MP4's length-prefixed form.
    if (avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return fail("cannot write " + path);
    if (avformat_write_header(output.get(), nullptr) < 0) return fail("the MP4 header was refused");
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    if (!packet) return fail("out of memory");
    const AVRational frameTime{1, track.framesPerSecond};
    long long index = 0;
    for (const auto& frame : frames) {
        if (av_new_packet(packet.get(), static_cast<int>(frame.bytes.size())) < 0) return fail("out of memory");
        std::copy(frame.bytes.begin(), frame.bytes.end(), packet->data);
        packet->stream_index = stream->index;
        // Converts a picture number into the stream's ticks. At 25 pictures a second and a time
        // base of 1/12800, picture 3 gets 3 × 512 = 1536. Both timestamps are equal because
        // nothing is reordered.
        packet->pts = packet->dts = av_rescale_q(index, frameTime, stream->time_base);
        packet->duration = av_rescale_q(1, frameTime, stream->time_base);
        // The muxer lists flagged frames as the points where a player may start after a seek.
        if (frame.key) packet->flags |= AV_PKT_FLAG_KEY;
        ++index;
        // This call takes over the packet's data and leaves the packet blank even on an error, so
        // the unref that follows has nothing left to free and the packet can be used again.
        const int written = av_interleaved_write_frame(output.get(), packet.get());
        av_packet_unref(packet.get());
        if (written < 0) return fail("a frame was refused");
    }
    // The index is written here; without it a player cannot find the frames in the file.
    if (av_write_trailer(output.get()) < 0) return fail("the MP4 index was refused");
    return true;
}

std::optional<std::string> testPictureClip(const std::string& label, double seconds, const Mp4Track& track,
                                           const std::string& scratchPath, std::string* why) {
    H264Encoder::Options options;
    options.width = track.width;
    options.height = track.height;
    options.framesPerSecond = track.framesPerSecond;
    // One key frame for each second of the clip.
    options.keyInterval = track.framesPerSecond;
    options.bitRate = 200'000;
    auto encoder = H264Encoder::create(options, why);
    if (!encoder) return std::nullopt;
    // Rounds to the nearest picture, halves upwards: 2.5 seconds at 25 a second is 62.5 and gives
    // 63. A length that rounds to zero encodes nothing, and writeMp4 then refuses the empty list.
    const int count = static_cast<int>(std::lround(seconds * track.framesPerSecond));
    std::vector<EncodedFrame> frames;
    for (int i = 0; i < count; ++i) {
        auto frame = encoder->encode(testPicture(track.width, track.height, label, i, track.framesPerSecond * 2));
        if (!frame) {
            if (why) *why = "a picture was not encoded";
            return std::nullopt;
        }
        frames.push_back(std::move(*frame));
    }
    const bool written = writeMp4(scratchPath, track, frames, why);
    // The scratch file is read only after a complete write but removed in both cases, and the
    // error code keeps a failed removal from throwing.
    auto bytes = written ? platform::readFile(scratchPath) : std::nullopt;
    std::error_code ignored;
    std::filesystem::remove(scratchPath, ignored);
    // Set only when the write succeeded, so that a reason from writeMp4 is not overwritten.
    if (written && !bytes && why) *why = "cannot read " + scratchPath;
    return bytes;
}

}  // namespace sandbox
