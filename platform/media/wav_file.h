#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/crypto/bytes.h"
#include "platform/media/media_error.h"

namespace platform {

struct AudioFormat {
    int sampleRate = 8000;
    int channels = 1;
    int bitsPerSample = 16;

    bool operator==(const AudioFormat&) const = default;
};

// Linear PCM audio in memory: 16-bit samples, channels interleaved. 8-bit
// files are widened on reading; `format` keeps what the file said.
struct PcmAudio {
    AudioFormat format;
    std::vector<std::int16_t> samples;

    std::size_t frameCount() const {
        return format.channels > 0 ? samples.size() / static_cast<std::size_t>(format.channels) : 0;
    }
    double duration() const { return format.sampleRate > 0 ? double(frameCount()) / format.sampleRate : 0; }
};

// Reads a RIFF/WAVE file of linear PCM (8 or 16 bits, 1 or 2 channels, any
// rate; the extensible header with a PCM sub-format too). Chunks other than
// "fmt " and "data" are skipped. A data chunk that claims more bytes than
// the file holds is cut to what is there (a recording still being written
// says its size as of the last write); a file that ends inside the header
// or before "data" is Truncated.
std::optional<PcmAudio> parseWav(std::span<const std::uint8_t> bytes, MediaError* error = nullptr);
std::optional<PcmAudio> readWavFile(const std::string& path, MediaError* error = nullptr);

// A 16-bit linear PCM WAV file image.
Bytes encodeWav(const PcmAudio& audio);
// Writes atomically.
bool writeWavFile(const std::string& path, const PcmAudio& audio, MediaError* error = nullptr);

// Writes a 16-bit PCM WAV file as samples come in. The header is brought up
// to date after every append, so the file is a complete WAV file at every
// moment. The file closes when the writer goes.
class WavWriter {
public:
    // Creates (or truncates) the file; nullptr with `error` on failure.
    static std::unique_ptr<WavWriter> create(const std::string& path, const AudioFormat& format,
                                             MediaError* error = nullptr);
    ~WavWriter();

    // Interleaved samples, whole frames. False when the disk refused the
    // bytes.
    bool append(std::span<const std::int16_t> samples);
    std::size_t framesWritten() const { return framesWritten_; }
    const AudioFormat& format() const { return format_; }

private:
    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    WavWriter(std::unique_ptr<std::FILE, FileCloser> file, AudioFormat format);
    bool writeHeader();

    std::unique_ptr<std::FILE, FileCloser> file_;
    AudioFormat format_;
    std::size_t samplesWritten_ = 0;
    std::size_t framesWritten_ = 0;
};

}  // namespace platform
