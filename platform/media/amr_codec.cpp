/*
 * Converts between 16-bit PCM samples and AMR file images, in memory or from file to file. Reading
 * rests on forEachFrame, which checks the header and steps from frame to frame by the size each
 * header byte implies; decodeAmr and amrDuration differ in what they do with each frame. Encoding
 * cuts the samples into 160-sample frames and appends each coded frame after the header. The file
 * converters wrap these two directions and write output only after the whole conversion has
 * succeeded.
 */
#include "platform/media/amr_codec.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>

#include "platform/store/atomic_file.h"

namespace platform {

namespace {

// Written out because sizeof(kAmrMagic) would be 7, counting the terminating zero.
constexpr std::size_t kMagicSize = 6;

// Speech bytes after the table-of-contents byte, by frame type; -1 for the
// reserved types, which no encoder writes.
constexpr std::array<int, 16> kFramePayload = {12, 13, 15, 17, 19, 20, 26, 31, 5, -1, -1, -1, -1, -1, -1, 0};

// The codec hands out its state as a bare pointer; these deleters let unique_ptr release it on
// every return path.
struct EncoderCloser {
    void operator()(void* state) const { Encoder_Interface_exit(state); }
};
struct DecoderCloser {
    void operator()(void* state) const { Decoder_Interface_exit(state); }
};

// The size test runs first so that memcmp never reads past a short input.
bool hasMagic(std::span<const std::uint8_t> amr) {
    return amr.size() >= kMagicSize && std::memcmp(amr.data(), kAmrMagic, kMagicSize) == 0;
}

// Walks the frames, checking each; calls `frame` with the whole frame
// (table-of-contents byte first). False with `error` on a bad file.
template <typename Frame>
bool forEachFrame(std::span<const std::uint8_t> amr, MediaError* error, Frame frame) {
    // A header with nothing after it passes as a file of zero frames, which decodes to no samples
    // and lasts 0 seconds.
    if (!hasMagic(amr)) {
        setMediaError(error, MediaError::Code::NotAmr, "no AMR header");
        return false;
    }
    std::size_t pos = kMagicSize;
    std::size_t index = 0;
    while (pos < amr.size()) {
        // The limit works out to 180000 frames. Testing before the frame is read lets exactly that
        // many through and refuses the next.
        if (index == kAmrMaxFrames) {
            setMediaError(error, MediaError::Code::Malformed,
                          "more than " + std::to_string(kAmrMaxFrames) + " frames (an hour)");
            return false;
        }
        // The type sits in bits 3 to 6. Header byte 0x3C gives type 7, a payload of 31 and so a
        // frame of 32 bytes.
        const unsigned type = (amr[pos] >> 3) & 0x0F;
        const int payload = kFramePayload[type];
        // The top bit and the two lowest bits must be zero; a set one often means the walk has
        // lost its place between frames.
        if (payload < 0 || (amr[pos] & 0x83) != 0) {
            setMediaError(error, MediaError::Code::Malformed,
                          "frame " + std::to_string(index) + " has a bad header byte");
            return false;
        }
        const std::size_t size = 1 + static_cast<std::size_t>(payload);
        // This must come before subspan, whose behaviour is undefined when the range runs past the
        // end.
        if (pos + size > amr.size()) {
            setMediaError(error, MediaError::Code::Truncated, "frame " + std::to_string(index) + " is cut short");
            return false;
        }
        frame(amr.subspan(pos, size));
        pos += size;
        ++index;
    }
    return true;
}

std::optional<std::string> readInput(const std::string& path, MediaError* error) {
    auto content = readFile(path);
    if (!content) setMediaError(error, MediaError::Code::NotFound, "cannot read " + path);
    return content;
}

// The span borrows the string's memory, so the string must outlive it and stay unchanged.
std::span<const std::uint8_t> asBytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

std::optional<Bytes> encodeAmr(std::span<const std::int16_t> samples, AmrMode mode, MediaError* error) {
    if (samples.empty()) {
        setMediaError(error, MediaError::Code::EmptyInput, "no samples to encode");
        return std::nullopt;
    }
    // The 0 switches off discontinuous transmission, so silence is coded as ordinary speech
    // frames.
    std::unique_ptr<void, EncoderCloser> encoder(Encoder_Interface_init(0));
    if (!encoder) {
        setMediaError(error, MediaError::Code::CodecFailed, "the AMR encoder did not start");
        return std::nullopt;
    }
    Bytes out(kAmrMagic, kAmrMagic + kMagicSize);
    std::array<short, kAmrFrameSamples> frame{};
    std::array<unsigned char, 64> coded{};
    for (std::size_t start = 0; start < samples.size(); start += kAmrFrameSamples) {
        // With 400 samples the frames start at 0, 160 and 320; the last takes 80 samples and keeps
        // 80 zeros from the fill.
        const std::size_t n = std::min(kAmrFrameSamples, samples.size() - start);
        frame.fill(0);
        std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(start), n, frame.begin());
        // One encoder serves all frames, in order, because the codec carries state from frame to
        // frame. The cast needs AmrMode to list its modes in the library's order.
        const int bytes = Encoder_Interface_Encode(encoder.get(), static_cast<Mode>(mode), frame.data(), coded.data(), 0);
        if (bytes <= 0 || static_cast<std::size_t>(bytes) > coded.size()) {
            setMediaError(error, MediaError::Code::CodecFailed, "the AMR encoder refused a frame");
            return std::nullopt;
        }
        out.insert(out.end(), coded.begin(), coded.begin() + bytes);
    }
    return out;
}

std::optional<PcmAudio> decodeAmr(std::span<const std::uint8_t> amr, MediaError* error) {
    // Check the whole file first, so the decoder only ever sees whole frames.
    if (!forEachFrame(amr, error, [](std::span<const std::uint8_t>) {})) return std::nullopt;
    std::unique_ptr<void, DecoderCloser> decoder(Decoder_Interface_init());
    if (!decoder) {
        setMediaError(error, MediaError::Code::CodecFailed, "the AMR decoder did not start");
        return std::nullopt;
    }
    PcmAudio audio;
    audio.format = {kAmrSampleRate, 1, 16};
    std::array<short, kAmrFrameSamples> pcm{};
    // The decoder may read a few bytes past a short frame; give it a padded copy.
    std::array<unsigned char, 64> frame{};
    // The same input has already passed the check, so this second walk cannot fail and needs no
    // error.
    forEachFrame(amr, nullptr, [&](std::span<const std::uint8_t> f) {
        // Clears what a longer frame before this one left behind, so the padding is zeros.
        frame.fill(0);
        std::copy(f.begin(), f.end(), frame.begin());
        Decoder_Interface_Decode(decoder.get(), frame.data(), pcm.data(), 0);
        audio.samples.insert(audio.samples.end(), pcm.begin(), pcm.end());
    });
    return audio;
}

std::optional<double> amrDuration(std::span<const std::uint8_t> amr, MediaError* error) {
    std::size_t frames = 0;
    if (!forEachFrame(amr, error, [&](std::span<const std::uint8_t>) { ++frames; })) return std::nullopt;
    // Fifty frames give 50 * 160 / 8000 = 1 second. The cast comes first to keep the fraction.
    return static_cast<double>(frames) * kAmrFrameSamples / kAmrSampleRate;
}

bool convertWavToAmr(const std::string& wavPath, const std::string& amrPath, MediaError* error, AmrMode mode) {
    auto wav = readWavFile(wavPath, error);
    if (!wav) return false;
    if (wav->format.sampleRate != kAmrSampleRate || wav->format.bitsPerSample != 16) {
        setMediaError(error, MediaError::Code::UnsupportedFormat,
                      "AMR takes 16-bit audio at 8000 Hz; this is " + std::to_string(wav->format.bitsPerSample) +
                          "-bit at " + std::to_string(wav->format.sampleRate) + " Hz");
        return false;
    }
    std::vector<std::int16_t> mono;
    if (wav->format.channels == 2) {
        mono.reserve(wav->frameCount());
        // The sum is computed as int, so two samples of 32767 add up to 65534 and halve to 32767
        // without overflow.
        for (std::size_t i = 0; i + 1 < wav->samples.size(); i += 2)
            mono.push_back(static_cast<std::int16_t>((wav->samples[i] + wav->samples[i + 1]) / 2));
    } else {
        mono = std::move(wav->samples);
    }
    auto amr = encodeAmr(mono, mode, error);
    if (!amr) return false;
    if (!writeFileAtomically(amrPath, *amr)) {
        setMediaError(error, MediaError::Code::WriteFailed, "cannot write " + amrPath);
        return false;
    }
    return true;
}

bool convertAmrToWav(const std::string& amrPath, const std::string& wavPath, MediaError* error) {
    auto content = readInput(amrPath, error);
    if (!content) return false;
    // content has to stay alive through this call, since the decoder reads its bytes in place.
    auto audio = decodeAmr(asBytes(*content), error);
    if (!audio) return false;
    return writeWavFile(wavPath, *audio, error);
}

}  // namespace platform
