/*
 * Loads a whole clip into memory as samples and plays it only as a position that moves with the
 * clock. position_ is the place at the last play, seek or pause, and while playing_ is set the
 * time since playStart_ is added to it. play() and a seek during playback post a delayed finish()
 * to the main run loop. generation_ ties that post to the stretch it was made for, so pausing or
 * seeking leaves an older one without effect.
 */
#include "platform/media/audio_player.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/media/amr_codec.h"
#include "platform/media/audio_session.h"
#include "platform/runtime/run_loop.h"
#include "platform/store/atomic_file.h"

namespace platform {

std::shared_ptr<AudioPlayer> AudioPlayer::create(const std::string& path, MediaError* error) {
    auto content = readFile(path);
    if (!content) {
        setMediaError(error, MediaError::Code::NotFound, "cannot read " + path);
        return nullptr;
    }
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(content->data()), content->size());
    std::optional<PcmAudio> audio;
    if (bytes.size() >= 6 && std::memcmp(bytes.data(), kAmrMagic, 6) == 0)
        audio = decodeAmr(bytes, error);
    else
        audio = parseWav(bytes, error);
    if (!audio) return nullptr;
    return std::shared_ptr<AudioPlayer>(new AudioPlayer(path, std::move(*audio)));
}

AudioPlayer::AudioPlayer(std::string path, PcmAudio audio) : path_(std::move(path)), audio_(std::move(audio)) {}

AudioPlayer::~AudioPlayer() = default;

TimeInterval AudioPlayer::currentTime() const {
    if (!playing_) return position_;
    return std::min(duration(), position_ + std::max(0.0, now() - playStart_));
}

bool AudioPlayer::play() {
    if (playing_) return true;
    if (!AudioSession::shared().allowsPlayback()) return false;
    if (position_ >= duration()) position_ = 0;
    playing_ = true;
    playStart_ = now();
    scheduleFinish();
    return true;
}

void AudioPlayer::scheduleFinish() {
    // Raising the number disarms the finish posted before. In a 10 s clip, seeking from 2 to 8
    // while playing posts a finish 2 s ahead, and the one from play() later arrives with an old
    // number and is ignored.
    const unsigned long long generation = ++generation_;
    std::weak_ptr<AudioPlayer> weak = weak_from_this();
    RunLoop::main().postAfter(std::max(0.0, duration() - position_), [weak, generation] {
        if (auto self = weak.lock()) self->finish(generation);
    });
}

void AudioPlayer::finish(unsigned long long generation) {
    if (generation != generation_ || !playing_) return;
    playing_ = false;
    position_ = 0;
    ++generation_;
    auto self = shared_from_this();  // the delegate may drop its reference
    if (auto d = delegate_.lock()) d->audioPlayerDidFinishPlaying(*this, true);
}

void AudioPlayer::pause() {
    if (!playing_) return;
    // Read before playing_ is cleared, since currentTime() adds the elapsed time only while
    // playing.
    position_ = currentTime();
    playing_ = false;
    ++generation_;
}

void AudioPlayer::stop() { pause(); }

void AudioPlayer::setCurrentTime(TimeInterval seconds) {
    if (!std::isfinite(seconds)) return;
    position_ = std::clamp(seconds, 0.0, duration());
    if (playing_) {
        playStart_ = now();
        scheduleFinish();
    }
}

void AudioPlayer::setVolume(float volume) {
    if (std::isfinite(volume)) volume_ = std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace platform
