#include <cmath>
#include <filesystem>
#include <numbers>

#include <gtest/gtest.h>

#include "platform/media/amr_codec.h"
#include "platform/media/audio_input.h"
#include "platform/media/audio_recorder.h"
#include "platform/media/audio_session.h"
#include "platform/media/wav_file.h"
#include "platform/store/atomic_file.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Power of one frequency in the samples (Goertzel).
double powerAt(const std::vector<std::int16_t>& samples, double frequency, int rate) {
    const double w = 2 * std::numbers::pi * frequency / rate;
    double s1 = 0, s2 = 0;
    for (auto x : samples) {
        const double s = x + 2 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
}

class AmrConversionTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        AudioSession::resetShared();
        AudioInput::reset();
    }
    void TearDown() override {
        AudioInput::reset();
        AudioSession::resetShared();
        MainLoopTest::TearDown();
    }
    std::string tmp(const std::string& name) { return home.file("tmp/" + name); }

    // Records `seconds` of a 440 Hz tone the way the notice composer does.
    std::string record(double seconds) {
        const std::string path = tmp("selfRecord.wav");
        AudioSession::shared().setCategory(AudioCategory::PlayAndRecord);
        AudioSession::shared().setActive(true);
        auto recorder = AudioRecorder::create(path, {AudioEncoding::LinearPCM, 8000, 1, 16});
        EXPECT_TRUE(recorder);
        if (!recorder) return path;
        AudioInput::pushTone(440, seconds, 8000);
        EXPECT_TRUE(recorder->prepareToRecord());
        EXPECT_TRUE(recorder->record());
        advance(seconds);
        recorder->stop();
        return path;
    }

    SandboxHome home;
};

TEST_F(AmrConversionTest, ARecordedWavGoesToAmrAndBackWithItsDuration) {
    const std::string wav = record(1.51);
    MediaError error;
    auto recorded = readWavFile(wav, &error);
    ASSERT_TRUE(recorded) << error.message;
    EXPECT_EQ(recorded->format, (AudioFormat{8000, 1, 16}));
    EXPECT_EQ(recorded->frameCount(), 12080u) << "duration is samples over rate";

    const std::string amr = tmp("myselfRecord.amr");
    ASSERT_TRUE(convertWavToAmr(wav, amr, &error)) << error.message;
    auto amrBytes = readFile(amr);
    ASSERT_TRUE(amrBytes);
    EXPECT_EQ(amrBytes->substr(0, 6), "#!AMR\n");
    // 12080 samples are 75.5 frames: 76 frames of 31 + 1 bytes at 12.2 kbit/s.
    EXPECT_EQ(amrBytes->size(), 6u + 76u * 32u);
    const std::span<const std::uint8_t> amrSpan(reinterpret_cast<const std::uint8_t*>(amrBytes->data()),
                                               amrBytes->size());
    EXPECT_NEAR(amrDuration(amrSpan).value_or(0), 1.51, 0.02);

    const std::string back = tmp("back.wav");
    ASSERT_TRUE(convertAmrToWav(amr, back, &error)) << error.message;
    auto decoded = readWavFile(back, &error);
    ASSERT_TRUE(decoded) << error.message;
    EXPECT_EQ(decoded->format, (AudioFormat{8000, 1, 16}));
    EXPECT_NEAR(decoded->duration(), 1.51, 0.02);
    // Still the tone: the codec keeps 440 Hz and adds nothing much at 1 kHz.
    EXPECT_GT(powerAt(decoded->samples, 440, 8000), 50 * powerAt(decoded->samples, 1000, 8000));
    double energy = 0;
    for (auto s : decoded->samples) energy += double(s) * s;
    EXPECT_GT(std::sqrt(energy / double(decoded->samples.size())), 3000) << "not silence";
}

TEST_F(AmrConversionTest, ALowerModeMakesSmallerFrames) {
    std::vector<std::int16_t> samples(800, 1000);
    auto mr122 = encodeAmr(samples, AmrMode::MR122);
    auto mr475 = encodeAmr(samples, AmrMode::MR475);
    ASSERT_TRUE(mr122 && mr475);
    EXPECT_EQ(mr122->size(), 6u + 5u * 32u);
    EXPECT_EQ(mr475->size(), 6u + 5u * 13u);
    MediaError error;
    EXPECT_FALSE(encodeAmr({}, AmrMode::MR122, &error));
    EXPECT_EQ(error.code, MediaError::Code::EmptyInput);
}

TEST_F(AmrConversionTest, BrokenAmrIsRejectedAndTheOldWavStays) {
    std::vector<std::int16_t> samples(1600, 0);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(8000 * std::sin(i * 0.3));
    auto good = encodeAmr(samples);
    ASSERT_TRUE(good);
    const std::string out = tmp("clip.wav");
    ASSERT_TRUE(writeFileAtomically(out, std::string("previous")));

    struct Case {
        const char* what;
        Bytes bytes;
        MediaError::Code code;
    };
    Bytes truncated(good->begin(), good->end() - 5);
    Bytes badHeader = *good;
    badHeader[1] = 'X';
    Bytes reserved = *good;
    reserved[6] = static_cast<std::uint8_t>(12 << 3 | 0x04);  // frame type 12 is reserved
    Bytes padding = *good;
    padding[6] |= 0x80;
    const Case cases[] = {
        {"truncated", truncated, MediaError::Code::Truncated},
        {"bad header", badHeader, MediaError::Code::NotAmr},
        {"reserved type", reserved, MediaError::Code::Malformed},
        {"padding bit", padding, MediaError::Code::Malformed},
        {"empty file", {}, MediaError::Code::NotAmr},
    };
    for (const auto& c : cases) {
        const std::string in = tmp("clip.amr");
        ASSERT_TRUE(writeFileAtomically(in, c.bytes));
        MediaError error;
        EXPECT_FALSE(convertAmrToWav(in, out, &error)) << c.what;
        EXPECT_EQ(error.code, c.code) << c.what << ": " << error.message;
        EXPECT_EQ(readFile(out), "previous") << c.what;
    }
    MediaError error;
    EXPECT_FALSE(convertAmrToWav(tmp("missing.amr"), out, &error));
    EXPECT_EQ(error.code, MediaError::Code::NotFound);
}

// One-byte no-data frames decode to 160 samples each: the frame count is
// bounded, so a small file cannot fill memory.
TEST(AmrDecoding, MoreFramesThanAnHourAreRefused) {
    const std::uint8_t noData = 15 << 3 | 0x04;
    Bytes hour(kAmrMagic, kAmrMagic + 6);
    hour.insert(hour.end(), kAmrMaxFrames, noData);
    EXPECT_EQ(amrDuration(hour), 3600.0);

    Bytes longer = hour;
    longer.push_back(noData);
    MediaError error;
    EXPECT_FALSE(decodeAmr(longer, &error));
    EXPECT_EQ(error.code, MediaError::Code::Malformed) << error.message;
    error = {};
    EXPECT_FALSE(amrDuration(longer, &error));
    EXPECT_EQ(error.code, MediaError::Code::Malformed) << error.message;
}

TEST_F(AmrConversionTest, InputThatIsNotAnEightKilohertzWavIsRejected) {
    PcmAudio cd;
    cd.format = {44100, 1, 16};
    cd.samples.assign(4410, 100);
    const Bytes cdWav = encodeWav(cd);
    Bytes headerOnly(cdWav.begin(), cdWav.begin() + 20);
    Bytes adpcm = encodeWav(PcmAudio{{8000, 1, 16}, std::vector<std::int16_t>(160, 1)});
    adpcm[20] = 0x11;  // format tag: IMA ADPCM
    struct Case {
        const char* what;
        std::string bytes;
        MediaError::Code code;
    };
    auto text = [](const Bytes& b) { return std::string(b.begin(), b.end()); };
    const Case cases[] = {
        {"text", "this is not audio", MediaError::Code::NotWav},
        {"44.1 kHz", text(cdWav), MediaError::Code::UnsupportedFormat},
        {"cut in the header", text(headerOnly), MediaError::Code::Truncated},
        {"compressed", text(adpcm), MediaError::Code::UnsupportedFormat},
    };
    const std::string out = tmp("out.amr");
    for (const auto& c : cases) {
        const std::string in = tmp("in.wav");
        ASSERT_TRUE(writeFileAtomically(in, c.bytes));
        MediaError error;
        EXPECT_FALSE(convertWavToAmr(in, out, &error)) << c.what;
        EXPECT_EQ(error.code, c.code) << c.what << ": " << error.message;
        EXPECT_FALSE(fs::exists(out)) << c.what;
    }
}

TEST_F(AmrConversionTest, StereoIsMixedDownAndAnEmptyRecordingIsNotAudio) {
    PcmAudio stereo;
    stereo.format = {8000, 2, 16};
    stereo.samples.assign(3200, 2000);  // 1600 frames
    ASSERT_TRUE(writeWavFile(tmp("stereo.wav"), stereo));
    ASSERT_TRUE(convertWavToAmr(tmp("stereo.wav"), tmp("stereo.amr")));
    EXPECT_EQ(readFile(tmp("stereo.amr"))->size(), 6u + 10u * 32u);

    ASSERT_TRUE(writeWavFile(tmp("silent.wav"), PcmAudio{{8000, 1, 16}, {}}));
    MediaError error;
    EXPECT_FALSE(convertWavToAmr(tmp("silent.wav"), tmp("silent.amr"), &error));
    EXPECT_EQ(error.code, MediaError::Code::EmptyInput);
}

}  // namespace
