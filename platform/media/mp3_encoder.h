#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "platform/crypto/bytes.h"

namespace platform {

// MP3 encoding with LAME: interleaved 16-bit samples in, MP3 frames out, at
// LAME's default variable bit rate. Feed blocks with encode(), then take the
// last frames with flush(); the encoder is spent after that. One thread at
// a time.
class Mp3Encoder {
public:
    // nullptr when LAME refuses the format (1 or 2 channels, a rate it
    // knows).
    static std::unique_ptr<Mp3Encoder> create(int sampleRate, int channels);
    ~Mp3Encoder();
    Mp3Encoder(const Mp3Encoder&) = delete;
    Mp3Encoder& operator=(const Mp3Encoder&) = delete;

    int channels() const { return channels_; }
    // The frames `samples` (whole frames of `channels` samples; a partial
    // last frame is dropped) complete; nullopt when LAME failed.
    std::optional<Bytes> encode(std::span<const std::int16_t> samples);
    std::optional<Bytes> flush();

private:
    struct Lame;
    Mp3Encoder(std::unique_ptr<Lame> lame, int channels);
    std::unique_ptr<Lame> lame_;
    int channels_;
};

}  // namespace platform
