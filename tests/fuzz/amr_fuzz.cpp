// The AMR reader: the samples it gives are 160 a frame, never more than a
// frame per input byte and an hour in all; its duration agrees.
#include "platform/media/amr_codec.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> amr(data, size);
    platform::MediaError error;
    auto audio = platform::decodeAmr(amr, &error);
    auto duration = platform::amrDuration(amr);
    FUZZ_CHECK(audio.has_value() == duration.has_value());
    if (!audio) {
        FUZZ_CHECK(error.code != platform::MediaError::Code::None);
        return 0;
    }
    const std::size_t frames = audio->samples.size() / platform::kAmrFrameSamples;
    FUZZ_CHECK(audio->samples.size() % platform::kAmrFrameSamples == 0);
    FUZZ_CHECK(frames <= size && frames <= platform::kAmrMaxFrames);
    FUZZ_CHECK(*duration == static_cast<double>(frames) * platform::kAmrFrameSamples / platform::kAmrSampleRate);
    return 0;
}
