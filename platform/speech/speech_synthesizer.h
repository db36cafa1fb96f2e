#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/speech/speech_engine.h"

namespace platform::speech {

inline constexpr int kSpeechOk = 0;
inline constexpr int kSpeechNotSetUp = 21001;  // speaking before the utility was made
inline constexpr int kSpeechStopped = 21002;   // stopSpeaking() ended it
inline constexpr int kSpeechEngineFailed = 21003;

struct SpeechError {
    int code = kSpeechOk;
    std::string description;
};

// The speech service's set-up: one utility per process, made from
// "appid=ID,timeout=MILLISECONDS" (an id of letters and digits is required),
// and its log switches.
class SpeechUtility {
public:
    static bool createUtility(const std::string& parameters);
    static bool isSetUp();
    static std::string appId();
    static int timeoutMilliseconds();
    static void setLogFile(bool on);
    static void setShowLog(bool on);
    static void reset();  // tests
};

class SpeechSynthesizerDelegate {
public:
    virtual ~SpeechSynthesizerDelegate() = default;
    virtual void onSpeakBegin() {}
    // Once per text asked for, on the main loop.
    virtual void onCompleted(const SpeechError&) {}
};

// The one synthesizer. Texts may be given from any thread; they are spoken
// in the order they came, one at a time. A text lasts as long as its sound,
// on the main loop's clock; with no sound device here, each is written as
// an 8 kHz WAV file below the home's tmp/speech and "played" for its length.
// stopSpeaking() ends the text being spoken and drops those waiting (each
// completes with kSpeechStopped). Before the utility is made every text
// completes at once with kSpeechNotSetUp.
class SpeechSynthesizer : public std::enable_shared_from_this<SpeechSynthesizer> {
public:
    static std::shared_ptr<SpeechSynthesizer> sharedInstance();

    // "speed", "volume" (0..100), "voice_name", "sample_rate", "tts_audio_path"
    // (a folder to keep the files in; empty: tmp/speech). False for a key
    // or value it does not take.
    bool setParameter(const std::string& key, const std::string& value);
    std::string parameter(const std::string& key) const;
    void setDelegate(std::weak_ptr<SpeechSynthesizerDelegate> delegate);

    void startSpeaking(const std::string& text);
    void stopSpeaking();
    bool isSpeaking() const;

    // The engine (default: espeak-ng, else silent).
    void setEngine(std::shared_ptr<SpeechEngine> engine);
    // Told of every text as it starts to sound, on the main loop (the console
    // prints "spoke: TEXT").
    static void setSpokenObserver(std::function<void(const std::string&)> observer);
    // The file of the last text spoken.
    std::string lastFile() const;

private:
    SpeechSynthesizer() = default;
    void next();                 // main loop
    void finish(const SpeechError& error);  // main loop

    mutable std::mutex mutex_;
    std::weak_ptr<SpeechSynthesizerDelegate> delegate_;
    std::shared_ptr<SpeechEngine> engine_;
    Voice voice_;
    std::string voiceName_ = "xiaoyan";
    std::string audioFolder_;
    std::deque<std::string> waiting_;
    bool speaking_ = false;
    unsigned long long generation_ = 0;
    unsigned long long fileNumber_ = 0;
    std::string lastFile_;
};

}  // namespace platform::speech
