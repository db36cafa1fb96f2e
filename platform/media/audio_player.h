#pragma once

#include <memory>
#include <string>

#include "platform/media/media_error.h"
#include "platform/media/wav_file.h"
#include "platform/runtime/clock.h"

namespace platform {

class AudioPlayer;

class AudioPlayerDelegate {
public:
    virtual ~AudioPlayerDelegate() = default;
    virtual void audioPlayerDidFinishPlaying(AudioPlayer&, bool /*successfully*/) {}
};

// Plays a WAV (linear PCM) or AMR-NB file, told apart by content. No sound
// comes out; playback is time on the main loop's clock: a playing player
// reaches the end `duration() - currentTime()` seconds after play(), then
// tells its delegate (successfully) and goes back to the start. Main loop
// only.
class AudioPlayer : public std::enable_shared_from_this<AudioPlayer> {
public:
    // nullptr with `error` for a missing, unreadable or unsupported file.
    static std::shared_ptr<AudioPlayer> create(const std::string& path, MediaError* error = nullptr);
    ~AudioPlayer();

    void setDelegate(std::weak_ptr<AudioPlayerDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::string& path() const { return path_; }

    bool prepareToPlay() { return true; }
    // Starts or resumes. False when the audio session category does not
    // play (Record).
    bool play();
    void pause();
    // Stops and keeps the position (as pausing, without a finish event).
    void stop();
    bool isPlaying() const { return playing_; }

    TimeInterval duration() const { return audio_.duration(); }
    TimeInterval currentTime() const;
    // Moves the position (clamped to the clip); playing goes on from there.
    void setCurrentTime(TimeInterval seconds);
    float volume() const { return volume_; }
    void setVolume(float volume);

    // The decoded samples, for waveform views.
    const PcmAudio& audio() const { return audio_; }

private:
    AudioPlayer(std::string path, PcmAudio audio);
    void scheduleFinish();
    void finish(unsigned long long generation);

    std::string path_;
    PcmAudio audio_;
    std::weak_ptr<AudioPlayerDelegate> delegate_;
    bool playing_ = false;
    TimeInterval position_ = 0;   // when not playing, or at playStart_
    TimeInterval playStart_ = 0;  // clock time playing began from position_
    float volume_ = 1;
    unsigned long long generation_ = 0;  // invalidates a scheduled finish
};

}  // namespace platform
