#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/color.h"
#include "platform/ui/control.h"
#include "platform/ui/view.h"

namespace platform {
class AudioPlayer;
}

namespace ui {

class WaveformPlayerView;

// The play and pause button at the left of a waveform player: a triangle
// while stopped or paused ("play"), two bars while playing ("pause"); the
// accessibility label names what a tap does.
class WaveformPlayButton : public Button {
public:
    explicit WaveformPlayButton(const Rect& frame);
    void showPlaying(bool playing);
    bool showsPlaying() const { return playing_; }
    void draw(Canvas& canvas, const Rect& rect) override;

private:
    bool playing_ = false;
};

// The wave itself: one bar per few points, as high as the clip's loudest
// sample in that stretch, the played part in the progress colour. A finger
// on it pauses the clip, moves the position with the finger and plays from
// there on release.
class WaveformTrack : public Control {
public:
    WaveformTrack(const Rect& frame, WaveformPlayerView& owner);

    // The position shown, in seconds (follows the finger while dragged).
    double shownTime() const;
    bool isDragging() const { return dragging_; }

    bool beginTracking(const Touch& touch, const Event& event) override;
    bool continueTracking(const Touch& touch, const Event& event) override;
    void endTracking(const Touch* touch, const Event* event) override;
    void cancelTracking(const Event* event) override;
    // Keeps the list around it from scrolling on a drag of the wave.
    bool preventsGestureRecognizer(const GestureRecognizer& recognizer) const override;
    void draw(Canvas& canvas, const Rect& rect) override;

private:
    friend class WaveformPlayerView;
    double timeAt(Float x) const;

    WaveformPlayerView* owner_;  // cleared when the owner goes
    bool dragging_ = false;
    double dragTime_ = 0;
};

// A voice clip's player: the clip's waveform with a play and pause button at
// its left. It plays a WAV or AMR file (platform::AudioPlayer); a missing or
// unreadable file leaves it with nothing to play (a flat line, the button
// disabled). The player is exposed so that a screen can stop it; the view
// stops it when it goes. Main loop only.
class WaveformPlayerView : public View {
public:
    static constexpr Float kButtonSize = 40;
    static constexpr Float kBarStep = 3;  // points per bar
    static constexpr Float kBarWidth = 2;

    WaveformPlayerView(const Rect& frame, std::string audioPath, Color waveColor, Color progressColor);
    ~WaveformPlayerView() override;

    const std::string& audioPath() const { return audioPath_; }
    const Color& waveColor() const { return waveColor_; }
    const Color& progressColor() const { return progressColor_; }
    // Nothing when the file gave nothing to play.
    const std::shared_ptr<platform::AudioPlayer>& player() const { return player_; }
    const std::shared_ptr<WaveformPlayButton>& playButton() const { return button_; }
    const std::shared_ptr<WaveformTrack>& waveform() const { return track_; }

    bool isPlaying() const;
    double currentTime() const;
    double duration() const;
    // The played share of the clip, 0…1 (0 without a player).
    double progress() const;
    // The bar heights, 0…1 of the loudest stretch, one per kBarStep points
    // of the wave's width.
    const std::vector<float>& peaks() const { return peaks_; }

    // What the button does.
    void togglePlayback();
    void play();
    void pause();
    // Pauses and puts the button back to play (the player keeps its place).
    void stop();

    void layoutSubviews() override;

private:
    friend class WaveformTrack;
    class Finish;
    void syncButton();
    void computePeaks();

    std::string audioPath_;
    Color waveColor_;
    Color progressColor_;
    std::shared_ptr<platform::AudioPlayer> player_;
    std::shared_ptr<Finish> finish_;
    std::shared_ptr<WaveformPlayButton> button_;
    std::shared_ptr<WaveformTrack> track_;
    std::vector<float> peaks_;
};

}  // namespace ui
