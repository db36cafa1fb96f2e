/*
 * Models playback as elapsed clock time instead of decoding: while a movie plays, its position is
 * the stored offset plus the time since the last start. The end of a movie is a delayed main-loop
 * callback that carries the generation number it was created with. Pausing, stopping, ending or
 * starting again raises that number, so an older callback finds a mismatch and does nothing.
 */
#include "platform/media/movie_player.h"

#include <algorithm>
#include <mutex>

#include "platform/media/movie_file.h"
#include "platform/runtime/run_loop.h"

namespace platform {

namespace {

std::mutex g_mutex;
// Weak, so being on screen does not by itself keep a player alive.
std::weak_ptr<MoviePlayer> g_presented;

}  // namespace

std::shared_ptr<MoviePlayer> MoviePlayer::create(const std::string& path) {
    return std::shared_ptr<MoviePlayer>(new MoviePlayer(path));
}

std::shared_ptr<MoviePlayer> MoviePlayer::presented() {
    std::lock_guard lock(g_mutex);
    auto player = g_presented.lock();
    // dismiss() leaves g_presented pointing at the player, so the flag has to be checked too.
    return player && player->presented_ ? player : nullptr;
}

bool MoviePlayer::prepareToPlay() {
    // The file is read once; later calls repeat the first outcome.
    if (prepared_) return !loadError_;
    prepared_ = true;
    auto info = inspectMovieFile(path_);
    if (!info) {
        loadError_ = MediaError::make(MediaError::Code::NotMovie, path_ + " is not a playable movie");
        return false;
    }
    duration_ = info->duration;
    return true;
}

TimeInterval MoviePlayer::currentTime() const {
    if (state_ != State::Playing) return position_;
    // With position_ 10 and a start 3 seconds ago this gives 13, or 12 if the movie lasts 12
    // seconds.
    const TimeInterval t = position_ + std::max(0.0, now() - playStart_);
    return duration_ ? std::min(*duration_, t) : t;
}

void MoviePlayer::play() {
    if (state_ == State::Playing) return;
    const unsigned long long generation = ++generation_;
    std::weak_ptr<MoviePlayer> weak = weak_from_this();
    if (!prepareToPlay()) {
        // Posted, so the finish handler is not run from inside play().
        RunLoop::main().post([weak, generation] {
            auto self = weak.lock();
            if (self && self->generation_ == generation) self->end(Finish::PlaybackError);
        });
        return;
    }
    if (duration_ && position_ >= *duration_) position_ = 0;
    state_ = State::Playing;
    playStart_ = now();
    if (!duration_) return;
    RunLoop::main().postAfter(*duration_ - position_, [weak, generation] {
        auto self = weak.lock();
        if (self && self->generation_ == generation && self->state_ == State::Playing)
            self->end(Finish::PlaybackEnded);
    });
}

void MoviePlayer::pause() {
    if (state_ != State::Playing) return;
    // Must come before the state change: currentTime() counts running time only while Playing.
    position_ = currentTime();
    state_ = State::Paused;
    ++generation_;
}

void MoviePlayer::stop() {
    ++generation_;
    state_ = State::Stopped;
    position_ = 0;
}

void MoviePlayer::end(Finish reason) {
    ++generation_;
    state_ = State::Stopped;
    position_ = 0;
    // Keeps the player alive if the handler drops the last outside reference. The state is already
    // reset, so the handler may call play() again.
    auto self = shared_from_this();
    if (onFinish_) onFinish_(*this, reason);
}

void MoviePlayer::present() {
    presented_ = true;
    std::lock_guard lock(g_mutex);
    g_presented = weak_from_this();
}

void MoviePlayer::dismiss() {
    if (!presented_) return;
    // Cleared before end(), so a handler that calls dismiss() again returns at once.
    presented_ = false;
    if (state_ != State::Stopped) end(Finish::UserExited);
}

}  // namespace platform
