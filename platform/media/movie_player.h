#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/media/media_error.h"
#include "platform/runtime/clock.h"

namespace platform {

// Plays a movie file full screen, as a service: present() records that it is
// on screen; playback is time on the main loop's clock. A file that is not a
// movie fails to load (loadError()), and play() then ends at once with
// Finish::PlaybackError. A movie with a known duration ends by itself after
// it; without one it plays until stopped or dismissed. Main loop only.
class MoviePlayer : public std::enable_shared_from_this<MoviePlayer> {
public:
    enum class Finish { PlaybackEnded, PlaybackError, UserExited };
    enum class State { Stopped, Playing, Paused };
    using FinishHandler = std::function<void(MoviePlayer&, Finish)>;

    static std::shared_ptr<MoviePlayer> create(const std::string& path);
    static std::shared_ptr<MoviePlayer> presented();

    const std::string& path() const { return path_; }
    void setFinishHandler(FinishHandler handler) { onFinish_ = std::move(handler); }

    // Reads the file; false (with loadError()) when it is not a playable movie.
    bool prepareToPlay();
    void play();
    void pause();
    void stop();
    State state() const { return state_; }
    std::optional<TimeInterval> duration() const { return duration_; }
    TimeInterval currentTime() const;
    const std::optional<MediaError>& loadError() const { return loadError_; }

    void present();
    // The user closes the player: playback ends with Finish::UserExited.
    void dismiss();
    bool isPresented() const { return presented_; }

private:
    explicit MoviePlayer(std::string path) : path_(std::move(path)) {}
    void end(Finish reason);

    std::string path_;
    FinishHandler onFinish_;
    bool prepared_ = false;
    std::optional<MediaError> loadError_;
    std::optional<TimeInterval> duration_;
    State state_ = State::Stopped;
    TimeInterval position_ = 0;
    TimeInterval playStart_ = 0;
    bool presented_ = false;
    unsigned long long generation_ = 0;
};

}  // namespace platform
