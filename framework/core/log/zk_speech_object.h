#pragma once

#include <memory>
#include <string>

#include "platform/speech/speech_synthesizer.h"

// The speech service's set-up for the framework's navigation screens
// (class operations only; the set-up on the caller's thread).
class ZKSpeechObject {
public:
    ZKSpeechObject() = delete;

    // Makes the service's utility from "appid=ID,timeout=20000", turns its
    // own log file and console output off, and sets the shared synthesizer
    // to speed 50, volume 50, voice "xiaoyan", 8000 Hz, no audio file kept.
    static void initZKSpeechParam(const std::string& appId);
    // The shared synthesizer the screens speak through.
    static std::shared_ptr<platform::speech::SpeechSynthesizer> initZKSpeech();
};
