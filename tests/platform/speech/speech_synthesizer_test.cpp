/*
 * Tests speech from the set-up string through the queue of texts and the written audio file to the
 * completion codes. Two clocks are involved: synthesis is awaited in real time, by watching for
 * texts that have begun to sound, while the length of playback is measured on the loop's clock,
 * which the tests move with advance. All tests but the last use a silent engine, so they depend on
 * lengths and order, not on a voice. The synthesizer is shared, so the fixture clears its engine,
 * the observer and the set-up after each test.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/media/wav_file.h"
#include "platform/speech/speech_synthesizer.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"

using namespace platform::speech;

namespace {

// Keeps the codes in order of arrival, so a test can compare a whole run of completions at once.
class CompletionLog : public SpeechSynthesizerDelegate {
public:
    std::vector<int> codes;
    void onCompleted(const SpeechError& error) override { codes.push_back(error.code); }
};

class SpeechTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        SpeechUtility::reset();
        synthesizer->setEngine(makeSilentEngine());
        synthesizer->setDelegate(log);
        SpeechSynthesizer::setSpokenObserver([this](const std::string& text) { spoken.push_back(text); });
    }
    // Speech is stopped and the loop drained while the observer is still in place, so anything
    // still pending runs against a complete fixture. The observer captures this and has to be
    // cleared before the fixture is destroyed.
    void TearDown() override {
        synthesizer->stopSpeaking();
        runUntilIdle();
        SpeechSynthesizer::setSpokenObserver(nullptr);
        synthesizer->setEngine(nullptr);
        SpeechUtility::reset();
        MainLoopTest::TearDown();
    }
    // Waits (in real time) until `count` texts have begun to sound.
    bool begun(std::size_t count) {
        // The count is a running total since SetUp: after one text has sounded, the next is
        // awaited with begun(2).
        return runUntil([&] { return spoken.size() >= count; }, 5.0);
    }

    SandboxHome home;
    std::shared_ptr<SpeechSynthesizer> synthesizer = SpeechSynthesizer::sharedInstance();
    std::shared_ptr<CompletionLog> log = std::make_shared<CompletionLog>();
    std::vector<std::string> spoken;
};

TEST_F(SpeechTest, SetUpStringsAreCheckedAndSpeakingBeforeSetUpIsAnError) {
    struct Case {
        const char* parameters;
        bool taken;
    };
    // A usable string needs a non-empty appid without blanks and a numeric timeout. The last case
    // has no equals sign, so it holds no appid at all.
    for (const Case& c : {Case{"appid=5a1b2c3d,timeout=20000", true}, Case{"timeout=20000", false},
                          Case{"appid=,timeout=20000", false}, Case{"appid=5a1b 2c,timeout=1", false},
                          Case{"appid=5a1b2c3d,timeout=soon", false}, Case{"appid5a1b", false}}) {
        SpeechUtility::reset();
        EXPECT_EQ(SpeechUtility::createUtility(c.parameters), c.taken) << c.parameters;
    }
    SpeechUtility::reset();
    synthesizer->startSpeaking("前方路口右转");
    runUntilIdle();
    // The error reaches the delegate once the loop has run, and the text itself never sounds.
    EXPECT_EQ(log->codes, std::vector<int>{kSpeechNotSetUp});
    EXPECT_TRUE(spoken.empty());
}

TEST_F(SpeechTest, TextsAreSpokenInOrderEachForItsLengthOnTheLoopsClock) {
    ASSERT_TRUE(SpeechUtility::createUtility("appid=5a1b2c3d,timeout=20000"));
    synthesizer->startSpeaking("一二三四五");  // five characters: one second
    synthesizer->startSpeaking("六七");
    ASSERT_TRUE(begun(1));
    EXPECT_EQ(spoken, std::vector<std::string>{"一二三四五"});
    const auto audio = platform::readWavFile(synthesizer->lastFile());
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->format.sampleRate, 8000);
    EXPECT_DOUBLE_EQ(audio->duration(), 1.0);

    // The first text lasts 1.0 s: nothing may be reported at 0.9 s, and exactly one completion by
    // 1.1 s.
    advance(0.9);
    EXPECT_TRUE(log->codes.empty());
    advance(0.2);
    EXPECT_EQ(log->codes, std::vector<int>{kSpeechOk});
    ASSERT_TRUE(begun(2));
    EXPECT_EQ(spoken.back(), "六七");
    // Two characters at five a second last 0.4 s, so this step covers the second text.
    advance(0.5);
    EXPECT_EQ(log->codes, (std::vector<int>{kSpeechOk, kSpeechOk}));
    EXPECT_FALSE(synthesizer->isSpeaking());
}

TEST_F(SpeechTest, StopEndsTheTextAndDropsThoseWaiting) {
    ASSERT_TRUE(SpeechUtility::createUtility("appid=5a1b2c3d,timeout=20000"));
    synthesizer->startSpeaking("第一句话");
    synthesizer->startSpeaking("第二句话");
    synthesizer->startSpeaking("第三句话");
    ASSERT_TRUE(begun(1));
    synthesizer->stopSpeaking();
    runUntilIdle();
    // One code is for the text that had begun, the other two for those still waiting, which are
    // reported although they never sounded.
    EXPECT_EQ(log->codes, (std::vector<int>{kSpeechStopped, kSpeechStopped, kSpeechStopped}));
    // Three texts of four characters would take 2.4 s, so a dropped text that started after all
    // would show up here.
    advance(5);
    EXPECT_EQ(spoken, std::vector<std::string>{"第一句话"});
    EXPECT_FALSE(synthesizer->isSpeaking());

    // Speaking goes on afterwards.
    synthesizer->startSpeaking("第四句话");
    ASSERT_TRUE(begun(2));
    advance(1);
    EXPECT_EQ(log->codes.back(), kSpeechOk);
}

// Real synthesis with espeak-ng's Mandarin voice (slow: listed in slow_tests.cmake).
TEST_F(SpeechTest, EspeakSpeaksMandarinIntoAnEightKilohertzFile) {
    auto engine = makeEspeakEngine();
    ASSERT_TRUE(engine) << "espeak-ng and espeak-ng-data are in scripts/setup";
    ASSERT_TRUE(SpeechUtility::createUtility("appid=5a1b2c3d,timeout=20000"));
    synthesizer->setEngine(engine);
    synthesizer->startSpeaking("前方两百米右转");
    ASSERT_TRUE(runUntil([&] { return !spoken.empty(); }, 20.0));
    const auto audio = platform::readWavFile(synthesizer->lastFile());
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->format.sampleRate, 8000);
    EXPECT_GT(audio->duration(), 0.5);
    EXPECT_LT(audio->duration(), 10.0);
    bool sound = false;
    // One sample beyond 1000 in either direction is enough to tell speech from a silent file.
    for (auto sample : audio->samples) sound = sound || sample > 1000 || sample < -1000;
    EXPECT_TRUE(sound);
    EXPECT_EQ(std::filesystem::path(synthesizer->lastFile()).parent_path().filename(), "speech");
}

}  // namespace
