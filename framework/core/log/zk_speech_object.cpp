/*
 * Sets up the speech service in one pass: the utility is created from the application id first,
 * then the shared synthesizer is fetched and given its parameters as texts.
 */
#include "framework/core/log/zk_speech_object.h"

void ZKSpeechObject::initZKSpeechParam(const std::string& appId) {
    using platform::speech::SpeechUtility;
    SpeechUtility::createUtility("appid=" + appId + ",timeout=" + "20000");
    SpeechUtility::setLogFile(false);
    SpeechUtility::setShowLog(false);
    // The settings below go to the shared instance, the same one initZKSpeech hands to its other
    // callers.
    auto synthesizer = initZKSpeech();
    synthesizer->setParameter("speed", "50");
    synthesizer->setParameter("volume", "50");
    synthesizer->setParameter("voice_name", "xiaoyan");
    synthesizer->setParameter("sample_rate", "8000");
    // No folder of our own: the spoken files are the service's passing ones.
    synthesizer->setParameter("tts_audio_path", "");
}

std::shared_ptr<platform::speech::SpeechSynthesizer> ZKSpeechObject::initZKSpeech() {
    return platform::speech::SpeechSynthesizer::sharedInstance();
}
