/*
 * Speaks queued texts one after another and reports each to the delegate, once a set-up string has
 * been accepted. Starting and stopping are posted to the main loop; synthesis runs on a serial
 * queue and posts its result back to the main loop, where the sound is written to a file and a
 * timer stands in for playing it. Each text carries the generation number it began with, and a
 * later step gives up when that number has moved on. Locks are released before the delegate or
 * observer is called, so both may call back into the synthesizer.
 */
#include "platform/speech/speech_synthesizer.h"

#include <cstdio>
#include <filesystem>

#include "platform/log/log.h"
#include "platform/runtime/dispatch_queue.h"
#include "platform/runtime/run_loop.h"
#include "platform/store/sandbox.h"

namespace platform::speech {

namespace {

std::mutex g_utilityMutex;
std::string g_appId;
int g_timeout = 0;
std::function<void(const std::string&)> g_spokenObserver;

// Takes one to three digits up to 100: "007" gives 7, while "101", "-1" and an empty text give
// nullopt. The length limit also keeps the sum from overflowing.
std::optional<int> percent(const std::string& text) {
    if (text.empty() || text.size() > 3) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > 100) return std::nullopt;
    return value;
}

// One serial queue for the process, because engines may be used from only one thread at a time.
std::shared_ptr<DispatchQueue> synthesisQueue() {
    static auto queue = DispatchQueue::serial("speech.synthesis");
    return queue;
}

}  // namespace

// Parses into locals and stores them only when the whole string is valid, so a refused string
// leaves an earlier set-up as it was. "appid=ab12,timeout=20000" stores both values; without a
// timeout, 10000 is used. Unknown keys are skipped, but a part without '=' refuses everything.
bool SpeechUtility::createUtility(const std::string& parameters) {
    std::string appId;
    int timeout = 10000;
    std::size_t start = 0;
    // The <= gives an empty string, or the empty part after a trailing comma, one pass of its own,
    // where the missing '=' refuses it.
    while (start <= parameters.size()) {
        const auto comma = parameters.find(',', start);
        const std::string pair = parameters.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const auto equals = pair.find('=');
        if (equals == std::string::npos) return false;
        const std::string key = pair.substr(0, equals), value = pair.substr(equals + 1);
        if (key == "appid") {
            appId = value;
        } else if (key == "timeout") {
            // At most seven digits, so std::stoi below can neither throw nor overflow.
            if (value.empty() || value.size() > 7 || value.find_first_not_of("0123456789") != std::string::npos) return false;
            timeout = std::stoi(value);
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (appId.empty() || appId.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos)
        return false;
    std::lock_guard lock(g_utilityMutex);
    g_appId = appId;
    g_timeout = timeout;
    return true;
}

bool SpeechUtility::isSetUp() {
    std::lock_guard lock(g_utilityMutex);
    return !g_appId.empty();
}
std::string SpeechUtility::appId() {
    std::lock_guard lock(g_utilityMutex);
    return g_appId;
}
int SpeechUtility::timeoutMilliseconds() {
    std::lock_guard lock(g_utilityMutex);
    return g_timeout;
}
// The service's own log file and console output: ours go to the system log
// in any case, so the switches change nothing here.
void SpeechUtility::setLogFile(bool) {}
void SpeechUtility::setShowLog(bool) {}
// Returns to the state before createUtility(); the spoken observer stays registered.
void SpeechUtility::reset() {
    std::lock_guard lock(g_utilityMutex);
    g_appId.clear();
    g_timeout = 0;
}

std::shared_ptr<SpeechSynthesizer> SpeechSynthesizer::sharedInstance() {
    // The constructor is private, so std::make_shared cannot be used; the shared_ptr owner is what
    // lets shared_from_this() work.
    static std::shared_ptr<SpeechSynthesizer> instance(new SpeechSynthesizer());
    return instance;
}

// A change applies from the next text taken off the queue, since next() copies the settings when a
// text begins. A refused value leaves the old one in place.
bool SpeechSynthesizer::setParameter(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex_);
    if (key == "speed" || key == "volume") {
        auto number = percent(value);
        if (!number) return false;
        (key == "speed" ? voice_.speed : voice_.volume) = *number;
    } else if (key == "sample_rate") {
        if (value != "8000" && value != "16000") return false;
        voice_.sampleRate = std::stoi(value);
    } else if (key == "voice_name") {
        if (value.empty()) return false;
        voiceName_ = value;  // every name speaks with the Mandarin woman's voice
    } else if (key == "tts_audio_path") {
        audioFolder_ = value;
    } else {
        return false;
    }
    return true;
}

std::string SpeechSynthesizer::parameter(const std::string& key) const {
    std::lock_guard lock(mutex_);
    if (key == "speed") return std::to_string(voice_.speed);
    if (key == "volume") return std::to_string(voice_.volume);
    if (key == "sample_rate") return std::to_string(voice_.sampleRate);
    if (key == "voice_name") return voiceName_;
    if (key == "tts_audio_path") return audioFolder_;
    return {};
}

void SpeechSynthesizer::setDelegate(std::weak_ptr<SpeechSynthesizerDelegate> delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

// A null engine makes next() pick the default again. A text already in synthesis keeps the engine
// it started with.
void SpeechSynthesizer::setEngine(std::shared_ptr<SpeechEngine> engine) {
    std::lock_guard lock(mutex_);
    engine_ = std::move(engine);
}

void SpeechSynthesizer::setSpokenObserver(std::function<void(const std::string&)> observer) {
    // The observer is shared by the whole process, so the global mutex guards it, not the
    // instance's.
    std::lock_guard lock(g_utilityMutex);
    g_spokenObserver = std::move(observer);
}

std::string SpeechSynthesizer::lastFile() const {
    std::lock_guard lock(mutex_);
    return lastFile_;
}

// A text counts only once the main loop has queued it, so this can still be false right after
// startSpeaking().
bool SpeechSynthesizer::isSpeaking() const {
    std::lock_guard lock(mutex_);
    return speaking_ || !waiting_.empty();
}

void SpeechSynthesizer::startSpeaking(const std::string& text) {
    auto self = shared_from_this();
    RunLoop::main().post([self, text] {
        if (!SpeechUtility::isSetUp()) {
            std::shared_ptr<SpeechSynthesizerDelegate> delegate;
            {
                std::lock_guard lock(self->mutex_);
                delegate = self->delegate_.lock();
            }
            if (delegate) delegate->onCompleted({kSpeechNotSetUp, "the speech service is not set up"});
            return;
        }
        bool idle;
        {
            std::lock_guard lock(self->mutex_);
            self->waiting_.push_back(text);
            // When a text is already being spoken, nothing is started here; finish() calls next(),
            // which reaches the new one in turn.
            idle = !self->speaking_;
        }
        if (idle) self->next();
    });
}

void SpeechSynthesizer::stopSpeaking() {
    auto self = shared_from_this();
    RunLoop::main().post([self] {
        std::size_t dropped;
        bool wasSpeaking;
        std::shared_ptr<SpeechSynthesizerDelegate> delegate;
        {
            std::lock_guard lock(self->mutex_);
            // Makes the pending synthesis result or end-of-sound timer stale, so neither can
            // report the stopped text a second time.
            ++self->generation_;
            dropped = self->waiting_.size();
            self->waiting_.clear();
            wasSpeaking = self->speaking_;
            self->speaking_ = false;
            delegate = self->delegate_.lock();
        }
        if (!delegate) return;
        // One completion for each text given up: one being spoken and two waiting make three
        // calls.
        for (std::size_t i = 0; i < dropped + (wasSpeaking ? 1 : 0); ++i)
            delegate->onCompleted({kSpeechStopped, "stopped"});
    });
}

// Takes the front text and copies all it needs under one lock, so later changes to settings don't
// touch a text under way. With nothing waiting it returns and speaking_ stays false.
void SpeechSynthesizer::next() {
    std::string text;
    std::shared_ptr<SpeechEngine> engine;
    Voice voice;
    unsigned long long generation;
    std::string file;
    {
        std::lock_guard lock(mutex_);
        if (waiting_.empty()) return;
        text = waiting_.front();
        waiting_.pop_front();
        speaking_ = true;
        // The default engine is chosen at the first text, so an engine set before that keeps
        // espeak-ng from being loaded.
        if (!engine_) {
            engine_ = makeEspeakEngine();
            if (!engine_) engine_ = makeSilentEngine();
        }
        engine = engine_;
        voice = voice_;
        generation = generation_;
        const std::string folder = audioFolder_.empty() ? Sandbox::tmpPath() + "/speech" : audioFolder_;
        char name[32];
        // The count rises for the synthesizer's whole life, from prompt-0001.wav on, so a text
        // doesn't overwrite an earlier one of the same run.
        std::snprintf(name, sizeof name, "/prompt-%04llu.wav", ++fileNumber_);
        file = folder + name;
    }
    auto self = shared_from_this();
    // Works on captured copies only and so needs no lock; the main loop stays free during a long
    // synthesis.
    synthesisQueue()->async([self, engine, voice, text, generation, file] {
        auto audio = engine->synthesize(text, voice);
        RunLoop::main().post([self, audio = std::move(audio), text, generation, file] {
            {
                std::lock_guard lock(self->mutex_);
                if (self->generation_ != generation) return;  // stopped meanwhile
            }
            if (!audio) return self->finish({kSpeechEngineFailed, "the text cannot be spoken"});
            std::error_code ec;
            std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
            // A file that cannot be written costs only a warning; the text still begins and
            // completes.
            if (!writeWavFile(file, *audio)) logWarning("speech: a prompt's sound cannot be kept");
            std::function<void(const std::string&)> observer;
            std::shared_ptr<SpeechSynthesizerDelegate> delegate;
            {
                std::lock_guard lock(g_utilityMutex);
                observer = g_spokenObserver;
            }
            {
                std::lock_guard lock(self->mutex_);
                self->lastFile_ = file;
                delegate = self->delegate_.lock();
            }
            if (observer) observer(text);
            if (delegate) delegate->onSpeakBegin();
            RunLoop::main().postAfter(audio->duration(), [self, generation] {
                {
                    std::lock_guard lock(self->mutex_);
                    // After a stop another text may already be sounding, and this old timer must
                    // not end it.
                    if (self->generation_ != generation) return;
                }
                self->finish({});
            });
        });
    });
}

// Closes the current text, with a default error meaning success. The state is reset before the
// delegate hears of it, and next() comes last, so one text's completion precedes the next one's
// start.
void SpeechSynthesizer::finish(const SpeechError& error) {
    std::shared_ptr<SpeechSynthesizerDelegate> delegate;
    {
        std::lock_guard lock(mutex_);
        speaking_ = false;
        ++generation_;
        delegate = delegate_.lock();
    }
    if (delegate) delegate->onCompleted(error);
    next();
}

}  // namespace platform::speech
