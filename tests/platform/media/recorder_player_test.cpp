/*
 * Runs the audio recorder and player on the main loop clock that the tests move with advance, so
 * seconds of sound pass without real waiting. Microphone samples are queued in AudioInput
 * beforehand, the recorder writes them to a WAV file in a sandbox folder, and the tests read that
 * file back to count frames. What may record or play depends on the category and permission held
 * by the shared AudioSession, which is why the fixture resets both shared objects around each
 * test. The ends of recordings and clips reach small delegate logs from the main loop.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/media/amr_codec.h"
#include "platform/media/audio_input.h"
#include "platform/media/audio_player.h"
#include "platform/media/audio_recorder.h"
#include "platform/media/audio_session.h"
#include "platform/media/wav_file.h"
#include "platform/store/atomic_file.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"

using namespace platform;

namespace {

// Keeps the clock time of each finish and not just a count, so a test can check when the clip
// ended.
struct PlayerLog : AudioPlayerDelegate {
    std::vector<TimeInterval> finishedAt;
    void audioPlayerDidFinishPlaying(AudioPlayer&, bool ok) override {
        EXPECT_TRUE(ok);
        finishedAt.push_back(platform::now());
    }
};

struct RecorderLog : AudioRecorderDelegate {
    int finished = 0;
    void audioRecorderDidFinishRecording(AudioRecorder&, bool ok) override {
        EXPECT_TRUE(ok);
        ++finished;
    }
};

class RecorderPlayerTest : public MainLoopTest {
protected:
    void SetUp() override {
        // The base fixture comes up first and goes down last, so the shared audio objects are
        // reset while the main loop fixture is in place.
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
    SandboxHome home;
};

TEST_F(RecorderPlayerTest, TheRecordingIsAWholeWavFileEvenWhileItRuns) {
    AudioSession::shared().setCategory(AudioCategory::PlayAndRecord);
    auto log = std::make_shared<RecorderLog>();
    auto recorder = AudioRecorder::create(tmp("r.wav"), {});
    ASSERT_TRUE(recorder);
    recorder->setDelegate(log);
    // Each sample equals its own index, so a lost, repeated or reordered sample shows up as a
    // wrong value. 8000 samples are one second of sound, and the largest, 7999, fits in 16 bits.
    std::vector<std::int16_t> ramp(8000);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::int16_t>(i);
    AudioInput::push(ramp);  // then silence
    ASSERT_TRUE(recorder->record());
    advance(0.5);
    EXPECT_NEAR(recorder->currentTime(), 0.5, 1e-6);
    // Read while still recording, as a send that does not stop it would.
    auto partial = readWavFile(tmp("r.wav"));
    ASSERT_TRUE(partial);
    // Half a second at 8000 frames a second gives 4000 frames, the last at index 3999.
    EXPECT_EQ(partial->frameCount(), 4000u);
    EXPECT_EQ(partial->samples[3999], 3999) << "samples come in order from the microphone";

    recorder->pause();
    advance(2);  // paused time is not recorded
    ASSERT_TRUE(recorder->record());
    advance(1.5);
    recorder->stop();
    EXPECT_EQ(log->finished, 0) << "the delegate hears of the end on a later turn";
    runUntilIdle();
    EXPECT_EQ(log->finished, 1);
    auto whole = readWavFile(tmp("r.wav"));
    ASSERT_TRUE(whole);
    // 0.5 s before the pause and 1.5 s after it make 2 s, or 16000 frames; counting the pause
    // would give 32000. The ramp runs out at index 7999 and silence follows.
    EXPECT_EQ(whole->frameCount(), 16000u);
    EXPECT_EQ(whole->samples[7999], 7999);
    EXPECT_EQ(whole->samples[8000], 0);

    // Recording again starts a new file (the composer's "ready" state overwrites).
    AudioInput::pushTone(300, 0.25, 8000);
    ASSERT_TRUE(recorder->record());
    advance(0.25);
    recorder->stop();
    // 0.25 s gives 2000 frames; had the recorder appended to the old file there would be 18000.
    EXPECT_EQ(readWavFile(tmp("r.wav"))->frameCount(), 2000u);
}

TEST_F(RecorderPlayerTest, RecordingNeedsARecordingCategoryAndThePermission) {
    auto recorder = AudioRecorder::create(tmp("r.wav"), {});
    ASSERT_TRUE(recorder);
    // Creating the recorder succeeds whatever the category; the check comes at record(), so a
    // change of category in between counts.
    AudioSession::shared().setCategory(AudioCategory::Playback);
    EXPECT_FALSE(recorder->record());
    EXPECT_EQ(recorder->lastError().code, MediaError::Code::NotPermitted);

    AudioSession::shared().setCategory(AudioCategory::Record);
    // The category now allows recording, so the refusal below can only come from the permission
    // answer.
    AudioSession::shared().setRecordPermissionAnswer(false);
    EXPECT_FALSE(recorder->record());
    EXPECT_EQ(AudioSession::shared().recordPermission(), RecordPermission::Denied);

    MediaError error;
    // An unsupported format is refused at creation, while a missing folder is found only by
    // prepareToRecord.
    EXPECT_FALSE(AudioRecorder::create(tmp("x.wav"), {AudioEncoding::LinearPCM, 8000, 1, 8}, &error));
    EXPECT_EQ(error.code, MediaError::Code::UnsupportedFormat);
    EXPECT_FALSE(AudioRecorder::create(home.file("no/such/folder/x.wav"), {})->prepareToRecord());
}

TEST_F(RecorderPlayerTest, ThePlayerFinishesAfterTheClipOnTheMainLoopClock) {
    // 16000 frames at 8000 a second make a clip of 2.0 s.
    ASSERT_TRUE(writeWavFile(tmp("clip.wav"), PcmAudio{{8000, 1, 16}, std::vector<std::int16_t>(16000, 5)}));
    auto log = std::make_shared<PlayerLog>();
    MediaError error;
    auto player = AudioPlayer::create(tmp("clip.wav"), &error);
    ASSERT_TRUE(player) << error.message;
    player->setDelegate(log);
    EXPECT_DOUBLE_EQ(player->duration(), 2.0);
    AudioSession::shared().setCategory(AudioCategory::Playback);
    const TimeInterval start = now();
    ASSERT_TRUE(player->play());
    advance(0.5);
    player->pause();
    EXPECT_NEAR(player->currentTime(), 0.5, 1e-6);
    advance(10);
    EXPECT_TRUE(log->finishedAt.empty()) << "a paused player does not finish";
    ASSERT_TRUE(player->play());
    // 0.5 s and 1.4 s make 1.9 s played, just short of the end; the next 0.2 s crosses it.
    advance(1.4);
    EXPECT_TRUE(log->finishedAt.empty());
    advance(0.2);
    ASSERT_EQ(log->finishedAt.size(), 1u);
    // 0.5 s played, 10 s paused and the remaining 1.5 s add up to 12.0. The clock stands at 12.1
    // after the last advance, so the callback ran at the moment the clip ended and not when
    // advance returned.
    EXPECT_NEAR(log->finishedAt[0] - start, 12.0, 1e-6);
    EXPECT_FALSE(player->isPlaying());
    // The position returns to the start after the end, so the next play() runs the clip from the
    // beginning.
    EXPECT_DOUBLE_EQ(player->currentTime(), 0);

    // Seeking while playing moves the end.
    ASSERT_TRUE(player->play());
    player->setCurrentTime(1.9);
    // From 1.9 only 0.1 s is left, so 0.11 s is enough; an end still timed from play() would be
    // nearly 2 s away.
    advance(0.11);
    EXPECT_EQ(log->finishedAt.size(), 2u);

    AudioSession::shared().setCategory(AudioCategory::Record);
    EXPECT_FALSE(player->play()) << "a recording-only session plays nothing";
}

TEST_F(RecorderPlayerTest, ThePlayerTakesAmrByContentAndRefusesOtherFiles) {
    auto amr = encodeAmr(std::vector<std::int16_t>(4000, 100));
    ASSERT_TRUE(amr);
    ASSERT_TRUE(writeFileAtomically(tmp("voice.wav"), *amr));  // misnamed: content decides
    auto player = AudioPlayer::create(tmp("voice.wav"));
    ASSERT_TRUE(player);
    // 4000 samples are 0.5 s, exactly 25 AMR frames of 160 samples, so no padding lengthens the
    // clip.
    EXPECT_NEAR(player->duration(), 0.5, 1e-9);

    MediaError error;
    ASSERT_TRUE(writeFileAtomically(tmp("junk.wav"), std::string("junk")));
    EXPECT_FALSE(AudioPlayer::create(tmp("junk.wav"), &error));
    EXPECT_EQ(error.code, MediaError::Code::NotWav);
    EXPECT_FALSE(AudioPlayer::create(tmp("none.wav"), &error));
    EXPECT_EQ(error.code, MediaError::Code::NotFound);
}

}  // namespace
