#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/media/wav_file.h"

namespace platform::speech {

// How a text should sound.
struct Voice {
    std::string language = "cmn";  // Mandarin
    bool female = true;
    int speed = 50;   // 0..100, 50 the normal pace
    int volume = 50;  // 0..100
    int sampleRate = 8000;
};

// Turns a text into sound. Engines are used from one thread at a time.
class SpeechEngine {
public:
    virtual ~SpeechEngine() = default;
    // Mono 16-bit audio at voice.sampleRate; nullopt when the engine cannot speak.
    virtual std::optional<PcmAudio> synthesize(const std::string& text, const Voice& voice) = 0;
};

// libespeak-ng; nullptr when the library or its voice data cannot be set up.
std::shared_ptr<SpeechEngine> makeEspeakEngine();

// An engine without a voice: silence as long as the text would take to say
// (a fifth of a second a character), for tests and machines without
// espeak-ng's data.
std::shared_ptr<SpeechEngine> makeSilentEngine();

}  // namespace platform::speech
