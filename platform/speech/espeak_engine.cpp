/*
 * Turns text into mono 16-bit sound, either with espeak-ng or as silence of a fitting length. The
 * library is set up once per process, and each synthesis then runs under one mutex, because voice,
 * pace and the sample buffer are process-wide. A callback gathers the samples, which are resampled
 * from the library's rate to the one the voice asks for. The silent engine needs neither the
 * library nor the lock.
 */
#include <cmath>
#include <mutex>
#include <vector>

#include <espeak-ng/speak_lib.h>

#include "platform/log/log.h"
#include "platform/speech/speech_engine.h"

namespace platform::speech {

namespace {

// espeak-ng keeps one state per process; this engine is its only user.
std::mutex g_espeakMutex;
bool g_espeakReady = false;
std::vector<short>* g_collecting = nullptr;  // the samples of the text being synthesised

// espeak hands over the sound in pieces, so each piece is appended; the closing call passes null
// samples and adds nothing. Returning 0 lets the synthesis go on.
int collect(short* samples, int count, espeak_EVENT*) {
    if (g_collecting && samples && count > 0) g_collecting->insert(g_collecting->end(), samples, samples + count);
    return 0;
}

// Linear resampling to the wanted rate.
std::vector<std::int16_t> resample(const std::vector<short>& in, int from, int to) {
    if (in.empty() || from <= 0 || to <= 0) return {};
    const std::size_t outCount = static_cast<std::size_t>(static_cast<double>(in.size()) * to / from);
    std::vector<std::int16_t> out(outCount);
    for (std::size_t i = 0; i < outCount; ++i) {
        const double at = static_cast<double>(i) * from / to;
        const std::size_t j = static_cast<std::size_t>(at);
        const double t = at - static_cast<double>(j);
        // The last sample has no right neighbour and stands in for it. From 22050 to 8000 Hz,
        // output 1 lies at 2.756, so it mixes in[2] and in[3] with weight 0.756 on the latter.
        const double a = in[j], b = j + 1 < in.size() ? in[j + 1] : in[j];
        out[i] = static_cast<std::int16_t>(std::lround(a + (b - a) * t));
    }
    return out;
}

class EspeakEngine : public SpeechEngine {
public:
    explicit EspeakEngine(int rate) : rate_(rate) {}

    std::optional<PcmAudio> synthesize(const std::string& text, const Voice& voice) override {
        std::lock_guard lock(g_espeakMutex);
        espeak_VOICE wanted{};
        wanted.languages = voice.language.c_str();
        wanted.gender = voice.female ? 2 : 1;
        if (espeak_SetVoiceByProperties(&wanted) != EE_OK) return std::nullopt;
        // espeak's pace is in words a minute (80..450, 175 normal).
        espeak_SetParameter(espeakRATE, 80 + voice.speed * 19 / 10, 0);
        // Volume 50 becomes 100, espeak's normal loudness.
        espeak_SetParameter(espeakVOLUME, voice.volume * 2, 0);
        std::vector<short> samples;
        g_collecting = &samples;
        const auto status = espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
        espeak_Synchronize();
        // The buffer is a local, so the global pointer is cleared before any return, including the
        // one for a failed status.
        g_collecting = nullptr;
        if (status != EE_OK) return std::nullopt;
        PcmAudio audio;
        audio.format = {voice.sampleRate, 1, 16};
        audio.samples = resample(samples, rate_, voice.sampleRate);
        return audio;
    }

private:
    int rate_;
};

}  // namespace

std::shared_ptr<SpeechEngine> makeEspeakEngine() {
    std::lock_guard lock(g_espeakMutex);
    static int rate = 0;
    if (!g_espeakReady) {
        // Without DONT_EXIT, missing voice data would end the process. A failure leaves
        // g_espeakReady false, so a later call tries again.
        rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (rate <= 0) {
            logWarning("speech: espeak-ng cannot be set up; speaking silently");
            return nullptr;
        }
        espeak_SetSynthCallback(collect);
        g_espeakReady = true;
    }
    return std::make_shared<EspeakEngine>(rate);
}

namespace {

class SilentEngine : public SpeechEngine {
public:
    std::optional<PcmAudio> synthesize(const std::string& text, const Voice& voice) override {
        std::size_t characters = 0;
        // UTF-8 continuation bytes are skipped: two Chinese characters are six bytes but count as
        // 2, giving 2 * 8000 / 5 = 3200 samples, or 0.4 s, at 8 kHz.
        for (unsigned char c : text)
            if ((c & 0xC0) != 0x80) ++characters;
        PcmAudio audio;
        audio.format = {voice.sampleRate, 1, 16};
        audio.samples.assign(characters * static_cast<std::size_t>(voice.sampleRate) / 5, 0);
        return audio;
    }
};

}  // namespace

std::shared_ptr<SpeechEngine> makeSilentEngine() { return std::make_shared<SilentEngine>(); }

}  // namespace platform::speech
