// The WAV reader: a file it reads, written again, reads back as the same
// audio.
#include "platform/media/wav_file.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::MediaError error;
    auto audio = platform::parseWav(std::span<const std::uint8_t>(data, size), &error);
    if (!audio) {
        FUZZ_CHECK(error.code != platform::MediaError::Code::None);
        return 0;
    }
    FUZZ_CHECK(audio->samples.size() <= size);  // a byte a sample at the least
    const platform::Bytes written = platform::encodeWav(*audio);
    auto back = platform::parseWav(written);
    FUZZ_CHECK(back && back->samples == audio->samples);
    FUZZ_CHECK(back->format.sampleRate == audio->format.sampleRate && back->format.channels == audio->format.channels);
    return 0;
}
