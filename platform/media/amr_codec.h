#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/crypto/bytes.h"
#include "platform/media/media_error.h"
#include "platform/media/wav_file.h"

namespace platform {

// AMR narrow-band speech: 8 kHz mono, 20 ms frames of 160 samples, in the
// single-channel storage format (the "#!AMR\n" header, then one frame after
// another, each led by its table-of-contents byte).
enum class AmrMode { MR475, MR515, MR59, MR67, MR74, MR795, MR102, MR122 };

inline constexpr int kAmrSampleRate = 8000;
inline constexpr std::size_t kAmrFrameSamples = 160;
inline constexpr char kAmrMagic[] = "#!AMR\n";  // 6 bytes
// The most frames a file may hold: an hour of speech. A frame can be a
// single byte that decodes to 160 samples, so without a bound a small file
// would fill memory; longer files are refused as Malformed.
inline constexpr std::size_t kAmrMaxFrames = 60 * 60 * kAmrSampleRate / kAmrFrameSamples;

// Encodes 8 kHz mono samples; a last partial frame is padded with silence.
// No samples is EmptyInput.
std::optional<Bytes> encodeAmr(std::span<const std::int16_t> samples, AmrMode mode = AmrMode::MR122,
                               MediaError* error = nullptr);
// Decodes a whole file image to 8 kHz mono samples. A bad header is NotAmr,
// a frame cut short is Truncated, a reserved frame type or more
// than kAmrMaxFrames frames is Malformed.
std::optional<PcmAudio> decodeAmr(std::span<const std::uint8_t> amr, MediaError* error = nullptr);
// The duration of a file image without decoding it (20 ms a frame).
std::optional<double> amrDuration(std::span<const std::uint8_t> amr, MediaError* error = nullptr);

// WAV (16-bit linear PCM at 8 kHz; mono, or stereo mixed down) to AMR. No
// resampling: any other rate or sample size is UnsupportedFormat. The
// output is written atomically, so a failure never leaves a partial file
// (and keeps an older one as it was).
bool convertWavToAmr(const std::string& wavPath, const std::string& amrPath, MediaError* error = nullptr,
                     AmrMode mode = AmrMode::MR122);
// AMR to a 16-bit mono 8 kHz WAV file, written atomically.
bool convertAmrToWav(const std::string& amrPath, const std::string& wavPath, MediaError* error = nullptr);

}  // namespace platform
