/*
 * Converts between WAV bytes and 16-bit samples in memory, and writes WAV files that grow while
 * they are recorded. parseWav() walks the chunks after the 12-byte RIFF header, remembers the
 * format and returns at the first data chunk. header() builds the 44-byte header for both
 * encodeWav() and WavWriter. The writer rewrites that header from its running sample count after
 * an append, then moves back to the end of the file, where the next append continues.
 */
#include "platform/media/wav_file.h"

#include <algorithm>
#include <cstring>

#include "platform/store/atomic_file.h"

namespace platform {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
// This tag says that the real format tag is in the sub-format field further on in the chunk.
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr std::size_t kHeaderSize = 44;

// Built from single bytes, so the result depends on neither the host's byte order nor the
// pointer's alignment.
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t le32(const std::uint8_t* p) {
    // Widened to unsigned before shifting: a top byte of 0x80 or more, shifted by 24, would not
    // fit in a signed int.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
void put16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

Bytes header(const AudioFormat& format, std::size_t dataBytes) {
    // The RIFF size written below is 36 + data in 32 bits, so data is capped to keep that sum from
    // wrapping round to a small number.
    const auto data = static_cast<std::uint32_t>(std::min<std::size_t>(dataBytes, 0xFFFFFFFFu - 36));
    // Bytes per frame: 2 channels of 16 bits give 4, and at 8000 Hz the byte rate below becomes
    // 32000.
    const int blockAlign = format.channels * format.bitsPerSample / 8;
    Bytes h;
    h.reserve(kHeaderSize);
    h.insert(h.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes, so the 44-byte header counts as 36.
    put32(h, 36 + data);
    h.insert(h.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(h, 16);
    put16(h, kFormatPcm);
    put16(h, static_cast<std::uint16_t>(format.channels));
    put32(h, static_cast<std::uint32_t>(format.sampleRate));
    put32(h, static_cast<std::uint32_t>(format.sampleRate * blockAlign));
    put16(h, static_cast<std::uint16_t>(blockAlign));
    put16(h, static_cast<std::uint16_t>(format.bitsPerSample));
    h.insert(h.end(), {'d', 'a', 't', 'a'});
    put32(h, data);
    return h;
}

}  // namespace

std::optional<PcmAudio> parseWav(std::span<const std::uint8_t> bytes, MediaError* error) {
    using Code = MediaError::Code;
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        // Input of 4 to 11 bytes that starts with "RIFF" may be the beginning of a real file, so
        // it is reported as Truncated; other mismatches are NotWav.
        setMediaError(error, bytes.size() < 12 && bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0
                                 ? Code::Truncated
                                 : Code::NotWav,
                      "not a RIFF/WAVE file");
        return std::nullopt;
    }
    std::optional<AudioFormat> format;
    std::size_t pos = 12;
    while (true) {
        // A skipped chunk whose size runs past the end of the file also lands here, because pos is
        // then beyond the last byte.
        if (pos + 8 > bytes.size()) {
            setMediaError(error, Code::Truncated, format ? "no data chunk" : "no format chunk");
            return std::nullopt;
        }
        const std::uint8_t* chunk = bytes.data() + pos;
        const std::size_t size = le32(chunk + 4);
        const std::size_t body = pos + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The fields read below take up the first 16 bytes of the body, so a shorter chunk is
            // refused before they are touched.
            if (size < 16 || body + size > bytes.size()) {
                // Truncated means the file ends before those 16 bytes; a bad size in a file that
                // does hold them is Malformed.
                setMediaError(error, body + 16 > bytes.size() ? Code::Truncated : Code::Malformed,
                              "bad format chunk");
                return std::nullopt;
            }
            const std::uint8_t* f = bytes.data() + body;
            std::uint16_t tag = le16(f);
            // The sub-format GUID starts at offset 24 and carries the plain format tag in its
            // first two bytes. The 40-byte minimum ensures that the whole GUID is there.
            if (tag == kFormatExtensible && size >= 40) tag = le16(f + 24);  // the sub-format GUID
            AudioFormat fmt{static_cast<int>(le32(f + 4)), le16(f + 2), le16(f + 14)};
            if (tag != kFormatPcm) {
                setMediaError(error, Code::UnsupportedFormat, "not linear PCM (format " + std::to_string(tag) + ")");
                return std::nullopt;
            }
            // These limits also keep the frame size used for the data chunk between 1 byte (8-bit
            // mono) and 4 bytes (16-bit stereo), so the division there cannot be by zero.
            if ((fmt.bitsPerSample != 8 && fmt.bitsPerSample != 16) || fmt.channels < 1 || fmt.channels > 2 ||
                fmt.sampleRate < 1000 || fmt.sampleRate > 192000) {
                setMediaError(error, Code::UnsupportedFormat,
                              "unsupported PCM: " + std::to_string(fmt.bitsPerSample) + " bits, " +
                                  std::to_string(fmt.channels) + " channels, " + std::to_string(fmt.sampleRate) + " Hz");
                return std::nullopt;
            }
            format = fmt;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!format) {
                setMediaError(error, Code::Malformed, "data chunk before the format chunk");
                return std::nullopt;
            }
            // The check at the top of the loop guarantees that body is not past the end, so the
            // subtraction cannot wrap.
            const std::size_t available = std::min(size, bytes.size() - body);
            const std::size_t frameBytes = static_cast<std::size_t>(format->channels * format->bitsPerSample / 8);
            // Bytes of an incomplete last frame are dropped: 10 bytes of 16-bit stereo give 2
            // frames, which is 4 samples.
            const std::size_t frames = available / frameBytes;
            PcmAudio audio;
            audio.format = *format;
            audio.samples.resize(frames * static_cast<std::size_t>(format->channels));
            const std::uint8_t* d = bytes.data() + body;
            if (format->bitsPerSample == 16) {
                for (std::size_t i = 0; i < audio.samples.size(); ++i)
                    audio.samples[i] = static_cast<std::int16_t>(le16(d + 2 * i));
            } else {
                // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -32768, 128
                // becomes 0 and 255 becomes 32512.
                for (std::size_t i = 0; i < audio.samples.size(); ++i)
                    audio.samples[i] = static_cast<std::int16_t>((static_cast<int>(d[i]) - 128) * 256);
            }
            return audio;
        }
        // Chunks are padded to an even length.
        pos = body + size + (size & 1);
    }
}

std::optional<PcmAudio> readWavFile(const std::string& path, MediaError* error) {
    auto content = readFile(path);
    if (!content) {
        setMediaError(error, MediaError::Code::NotFound, "cannot read " + path);
        return std::nullopt;
    }
    return parseWav({reinterpret_cast<const std::uint8_t*>(content->data()), content->size()}, error);
}

Bytes encodeWav(const PcmAudio& audio) {
    AudioFormat format = audio.format;
    // Samples in memory are 16-bit whatever the source was, so audio read from an 8-bit file is
    // written with a 16-bit header.
    format.bitsPerSample = 16;
    Bytes out = header(format, audio.samples.size() * 2);
    out.reserve(kHeaderSize + audio.samples.size() * 2);
    for (std::int16_t s : audio.samples) put16(out, static_cast<std::uint16_t>(s));
    return out;
}

bool writeWavFile(const std::string& path, const PcmAudio& audio, MediaError* error) {
    if (!writeFileAtomically(path, encodeWav(audio))) {
        setMediaError(error, MediaError::Code::WriteFailed, "cannot write " + path);
        return false;
    }
    return true;
}

std::unique_ptr<WavWriter> WavWriter::create(const std::string& path, const AudioFormat& format, MediaError* error) {
    // The writer stores two bytes per sample and divides by the channel count, so other formats
    // are refused before the file is created or truncated.
    if (format.bitsPerSample != 16 || format.channels < 1 || format.channels > 2 || format.sampleRate < 1000 ||
        format.sampleRate > 192000) {
        setMediaError(error, MediaError::Code::UnsupportedFormat, "the writer takes 16-bit mono or stereo PCM");
        return nullptr;
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "w+b"));
    if (!file) {
        setMediaError(error, MediaError::Code::WriteFailed, "cannot create " + path);
        return nullptr;
    }
    std::unique_ptr<WavWriter> writer(new WavWriter(std::move(file), format));
    // Writes a header for zero samples, so the file can be parsed before the first append.
    if (!writer->writeHeader()) {
        setMediaError(error, MediaError::Code::WriteFailed, "cannot write " + path);
        return nullptr;
    }
    return writer;
}

WavWriter::WavWriter(std::unique_ptr<std::FILE, FileCloser> file, AudioFormat format)
    : file_(std::move(file)), format_(format) {}

WavWriter::~WavWriter() = default;

bool WavWriter::writeHeader() {
    const Bytes h = header(format_, samplesWritten_ * 2);
    if (std::fseek(file_.get(), 0, SEEK_SET) != 0) return false;
    if (std::fwrite(h.data(), 1, h.size(), file_.get()) != h.size()) return false;
    // Back to the end, or the next append would overwrite the samples that follow the header.
    if (std::fseek(file_.get(), 0, SEEK_END) != 0) return false;
    // Flushed so that another reader of the file sees the new samples and the size that covers
    // them.
    return std::fflush(file_.get()) == 0;
}

bool WavWriter::append(std::span<const std::int16_t> samples) {
    if (samples.empty()) return true;
    Bytes data;
    data.reserve(samples.size() * 2);
    // put16() fixes the byte order to little-endian, as WAV requires, on whatever host this runs.
    for (std::int16_t s : samples) put16(data, static_cast<std::uint16_t>(s));
    if (std::fwrite(data.data(), 1, data.size(), file_.get()) != data.size()) return false;
    // Counted only after a complete write, so the header does not claim samples whose write
    // failed.
    samplesWritten_ += samples.size();
    // Derived from the total and not added up per call: 3 stereo samples followed by 1 more count
    // as 1 frame, then 2.
    framesWritten_ = samplesWritten_ / static_cast<std::size_t>(format_.channels);
    return writeHeader();
}

}  // namespace platform
