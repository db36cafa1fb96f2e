/*
 * Passes 16-bit samples to a LAME handle and returns whatever MP3 bytes LAME has ready. create()
 * configures the handle, encode() may then run many times, and flush() drains and frees it, after
 * which both calls return nullopt.
 */
#include "platform/media/mp3_encoder.h"

#include <lame/lame.h>

namespace platform {

// Owns the LAME handle, so the early returns in create() close it too.
struct Mp3Encoder::Lame {
    lame_global_flags* flags = nullptr;
    ~Lame() {
        if (flags) lame_close(flags);
    }
};

Mp3Encoder::Mp3Encoder(std::unique_ptr<Lame> lame, int channels) : lame_(std::move(lame)), channels_(channels) {}
// Defined here because unique_ptr needs the complete Lame type to delete it.
Mp3Encoder::~Mp3Encoder() = default;

std::unique_ptr<Mp3Encoder> Mp3Encoder::create(int sampleRate, int channels) {
    if (channels != 1 && channels != 2) return nullptr;
    auto lame = std::make_unique<Lame>();
    lame->flags = lame_init();
    if (!lame->flags) return nullptr;
    lame_set_in_samplerate(lame->flags, sampleRate);
    lame_set_num_channels(lame->flags, channels);
    if (channels == 1) lame_set_mode(lame->flags, MONO);
    lame_set_VBR(lame->flags, vbr_default);
    // LAME checks and applies the settings here, so they have to be set before this call.
    if (lame_init_params(lame->flags) < 0) return nullptr;
    return std::unique_ptr<Mp3Encoder>(new Mp3Encoder(std::move(lame), channels));
}

std::optional<Bytes> Mp3Encoder::encode(std::span<const std::int16_t> samples) {
    if (!lame_) return std::nullopt;
    // Integer division drops a partial frame: 5 stereo samples make 2 frames.
    const int frames = static_cast<int>(samples.size() / static_cast<size_t>(channels_));
    if (frames == 0) return Bytes{};
    // LAME's bound for its output: 1.25 × samples + 7200 bytes.
    Bytes out(static_cast<size_t>(frames) * 5 / 4 + 7200);
    int written = 0;
    auto* pcm = const_cast<short*>(reinterpret_cast<const short*>(samples.data()));
    if (channels_ == 2)
        written = lame_encode_buffer_interleaved(lame_->flags, pcm, frames, out.data(), static_cast<int>(out.size()));
    else
        written = lame_encode_buffer(lame_->flags, pcm, nullptr, frames, out.data(), static_cast<int>(out.size()));
    // Negative values are LAME errors. Zero is normal, since LAME holds samples back until it can
    // complete a frame.
    if (written < 0) return std::nullopt;
    out.resize(static_cast<size_t>(written));
    return out;
}

std::optional<Bytes> Mp3Encoder::flush() {
    if (!lame_) return std::nullopt;
    Bytes out(7200);
    const int written = lame_encode_flush(lame_->flags, out.data(), static_cast<int>(out.size()));
    // Freed even when the flush failed, so the encoder cannot be used again either way.
    lame_.reset();
    if (written < 0) return std::nullopt;
    out.resize(static_cast<size_t>(written));
    return out;
}

}  // namespace platform
