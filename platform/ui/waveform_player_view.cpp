/*
 * Plays an audio clip and draws its loudness as a row of bars beside a button. The view holds the
 * player and both parts: the button toggles playback, and the track pauses on touch, seeks on
 * release and then resumes. play(), pause() and stop() refresh the button from the player's own
 * state and redraw the bars; without a player they do nothing. The track points back to the view
 * and the player reports to a delegate, so the destructor has to undo both links.
 */
#include "platform/ui/waveform_player_view.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/log/log.h"
#include "platform/media/audio_player.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event.h"
#include "platform/ui/gesture_recognizer.h"

namespace ui {

// --- The button ---

WaveformPlayButton::WaveformPlayButton(const Rect& frame) : Button(ButtonType::Custom, frame) {
    // showPlaying returns early for an unchanged state, so the first label has to be set here.
    setAccessibilityLabel(std::string("play"));
}

void WaveformPlayButton::showPlaying(bool playing) {
    if (playing_ == playing) return;
    playing_ = playing;
    setAccessibilityLabel(std::string(playing ? "pause" : "play"));
    setNeedsDisplay();
}

void WaveformPlayButton::draw(Canvas& canvas, const Rect& rect) {
    Button::draw(canvas, rect);
    const Rect b = bounds();
    // The symbol fills a centred square of half the shorter side: on a 40 point button it is 20
    // wide, with two bars of 7 and a gap of 6.
    const Float side = std::min(b.width(), b.height()) * 0.5;
    const Float x = b.midX() - side / 2;
    const Float y = b.midY() - side / 2;
    canvas.setFillColor(isEnabled() ? tintColor() : Color::lightGray());
    if (playing_) {
        canvas.fillRect(Rect{x, y, side * 0.35, side});
        canvas.fillRect(Rect{x + side * 0.65, y, side * 0.35, side});
    } else {
        Path triangle;
        triangle.moveTo({x, y});
        triangle.lineTo({x + side, y + side / 2});
        triangle.lineTo({x, y + side});
        triangle.close();
        canvas.fillPath(triangle);
    }
}

// --- The wave ---

WaveformTrack::WaveformTrack(const Rect& frame, WaveformPlayerView& owner) : Control(frame), owner_(&owner) {}

double WaveformTrack::timeAt(Float x) const {
    const Float width = bounds().width();
    // A place becomes a share of the clip: x 50 of 200 points in a 12 second clip is 3 seconds.
    // The clamp holds a finger beyond either end at 0 or at the full length.
    if (width <= 0 || !owner_) return 0;
    return std::clamp(x / width, 0.0, 1.0) * owner_->duration();
}

double WaveformTrack::shownTime() const {
    // The player is not moved during a drag, so the finger's time stands in for its own.
    if (dragging_) return dragTime_;
    return owner_ ? owner_->currentTime() : 0;
}

bool WaveformTrack::beginTracking(const Touch& touch, const Event& event) {
    // Without a clip the touch is refused and no drag starts.
    if (!owner_ || !owner_->player_) return false;
    Control::beginTracking(touch, event);
    owner_->pause();
    dragging_ = true;
    dragTime_ = timeAt(touch.locationInView(this).x);
    setNeedsDisplay();
    return true;
}

bool WaveformTrack::continueTracking(const Touch& touch, const Event& event) {
    Control::continueTracking(touch, event);
    dragTime_ = timeAt(touch.locationInView(this).x);
    setNeedsDisplay();
    return true;
}

void WaveformTrack::endTracking(const Touch* touch, const Event* event) {
    Control::endTracking(touch, event);
    // The touch may be null; the last place seen during the drag then counts.
    if (touch) dragTime_ = timeAt(touch->locationInView(this).x);
    dragging_ = false;
    if (owner_ && owner_->player_) {
        // timeAt clamps, so letting go at or beyond the right edge gives exactly the duration.
        if (dragTime_ >= owner_->duration()) {
            // Let go at the very end: the clip is done, back at its start.
            owner_->player_->setCurrentTime(0);
            // play() is not called on this path, so the button is refreshed here.
            owner_->syncButton();
        } else {
            owner_->player_->setCurrentTime(dragTime_);
            owner_->play();
        }
    }
    setNeedsDisplay();
}

void WaveformTrack::cancelTracking(const Event* event) {
    Control::cancelTracking(event);
    dragging_ = false;  // a cancelled drag leaves the clip paused where it was
    setNeedsDisplay();
}

bool WaveformTrack::preventsGestureRecognizer(const GestureRecognizer& recognizer) const {
    if (Control::preventsGestureRecognizer(recognizer)) return true;
    // Only drags that belong to another view are held off, and only while there is a clip to move.
    return owner_ && owner_->player_ && recognizer.isDrag() && recognizer.view().get() != this;
}

void WaveformTrack::draw(Canvas& canvas, const Rect& rect) {
    Control::draw(canvas, rect);
    if (!owner_) return;
    const Rect b = bounds();
    const auto& peaks = owner_->peaks();
    const double duration = owner_->duration();
    const double played = duration > 0 ? std::clamp(shownTime() / duration, 0.0, 1.0) : 0;
    const Float playedX = b.width() * played;
    const Float middle = b.midY();
    // Peaks are also missing for a clip without frames or a view too narrow for one bar.
    if (peaks.empty()) {
        canvas.fillRect(Rect{0, middle - 0.5, b.width(), 1}, owner_->waveColor());
        return;
    }
    const Float halfHeight = b.height() / 2 - 2;
    for (std::size_t i = 0; i < peaks.size(); ++i) {
        const Float x = static_cast<Float>(i) * WaveformPlayerView::kBarStep;
        // Silence still gets a bar one point high, and the loudest bar stays two points clear of
        // the top and bottom.
        const Float half = std::max<Float>(0.5, peaks[i] * halfHeight);
        // A bar changes colour once the position passes its left edge: with playedX 7 the bars at
        // 0, 3 and 6 are played, the one at 9 is not.
        const Color& colour = x < playedX ? owner_->progressColor() : owner_->waveColor();
        canvas.fillRect(Rect{x, middle - half, WaveformPlayerView::kBarWidth, half * 2}, colour);
    }
}

// --- The player view ---

// Hears the end of the clip for the view (the player holds it weakly).
class WaveformPlayerView::Finish : public platform::AudioPlayerDelegate {
public:
    explicit Finish(WaveformPlayerView& view) : view_(&view) {}
    // The clip ended by itself, without pause() or stop(), so the parts are refreshed here.
    void audioPlayerDidFinishPlaying(platform::AudioPlayer&, bool) override {
        view_->syncButton();
        view_->track_->setNeedsDisplay();
    }

private:
    WaveformPlayerView* view_;  // the view owns this object
};

WaveformPlayerView::WaveformPlayerView(const Rect& frame, std::string audioPath, Color waveColor, Color progressColor)
    : View(frame), audioPath_(std::move(audioPath)), waveColor_(waveColor), progressColor_(progressColor) {
    // The parts start with empty frames; layoutSubviews places them once both exist.
    button_ = std::make_shared<WaveformPlayButton>(Rect::zero());
    track_ = std::make_shared<WaveformTrack>(Rect::zero(), *this);
    addSubview(button_);
    addSubview(track_);
    layoutSubviews();

    platform::MediaError error;
    player_ = audioPath_.empty() ? nullptr : platform::AudioPlayer::create(audioPath_, &error);
    if (player_) {
        // finish_ is what keeps the delegate alive, as the player does not.
        finish_ = std::make_shared<Finish>(*this);
        player_->setDelegate(finish_);
        player_->prepareToPlay();
    } else if (!audioPath_.empty()) {
        platform::logInfo("waveform player: nothing to play in " + audioPath_ + " (" + error.message + ")");
    }
    button_->setEnabled(player_ != nullptr);
    computePeaks();
    // The action holds a bare `this`, which is why the destructor calls removeTarget.
    button_->addAction([this] { togglePlayback(); }, ControlEvents::TouchUpInside);
}

WaveformPlayerView::~WaveformPlayerView() {
    // The parts may be held elsewhere a little longer: they no longer reach this view.
    track_->owner_ = nullptr;
    button_->removeTarget(nullptr);
    if (player_) {
        player_->stop();
        player_->setDelegate({});
    }
}

void WaveformPlayerView::layoutSubviews() {
    View::layoutSubviews();
    const Rect b = bounds();
    const Float side = std::min(kButtonSize, b.height());
    // In a view of 200 by 30 the button is 30 wide, and the wave starts at 35 and is 165 wide.
    button_->setFrame(Rect{0, (b.height() - side) / 2, side, side});
    track_->setFrame(Rect{side + 5, 0, std::max<Float>(0, b.width() - side - 5), b.height()});
}

void WaveformPlayerView::computePeaks() {
    peaks_.clear();
    if (!player_) return;
    const auto& audio = player_->audio();
    const std::size_t frames = audio.frameCount();
    const int channels = std::max(1, audio.format.channels);
    // The same width as layoutSubviews gives the track, so the two must change together: 200 by 40
    // leaves 155 points, which is 51 bars.
    const Float width = std::max<Float>(0, bounds().width() - std::min(kButtonSize, bounds().height()) - 5);
    const std::size_t bars = static_cast<std::size_t>(width / kBarStep);
    if (frames == 0 || bars == 0) return;
    peaks_.assign(bars, 0.0f);
    float loudest = 0;
    for (std::size_t bar = 0; bar < bars; ++bar) {
        // The stretches follow each other without gaps: 100 frames in 3 bars split at 33 and 66.
        // With fewer frames than bars, from + 1 still gives each bar one frame, which neighbours
        // may share.
        const std::size_t from = frames * bar / bars;
        const std::size_t to = std::max(from + 1, frames * (bar + 1) / bars);
        int peak = 0;
        for (std::size_t frame = from; frame < to && frame < frames; ++frame)
            for (int c = 0; c < channels; ++c)
                peak = std::max(peak, std::abs(static_cast<int>(audio.samples[frame * channels + c])));
        peaks_[bar] = static_cast<float>(peak);
        loudest = std::max(loudest, peaks_[bar]);
    }
    // Heights are relative to the loudest stretch, so a quiet clip fills the view too; pure
    // silence stays at 0.
    if (loudest > 0)
        for (auto& peak : peaks_) peak /= loudest;
}

bool WaveformPlayerView::isPlaying() const { return player_ && player_->isPlaying(); }
double WaveformPlayerView::currentTime() const { return player_ ? player_->currentTime() : 0; }
double WaveformPlayerView::duration() const { return player_ ? player_->duration() : 0; }

double WaveformPlayerView::progress() const {
    const double total = duration();
    return total > 0 ? std::clamp(currentTime() / total, 0.0, 1.0) : 0;
}

void WaveformPlayerView::togglePlayback() {
    if (isPlaying())
        pause();
    else
        play();
}

void WaveformPlayerView::play() {
    if (!player_) return;
    // A refusal is only logged; syncButton then asks the player, so the button does not claim to
    // play.
    if (!player_->play()) platform::logInfo("waveform player: the audio session does not play");
    syncButton();
    track_->setNeedsDisplay();
}

void WaveformPlayerView::pause() {
    if (!player_) return;
    player_->pause();
    syncButton();
    track_->setNeedsDisplay();
}

void WaveformPlayerView::stop() {
    if (!player_) return;
    player_->stop();
    syncButton();
    track_->setNeedsDisplay();
}

// Reads the player's state and not what was asked of it, so it has to come after the change.
void WaveformPlayerView::syncButton() { button_->showPlaying(isPlaying()); }

}  // namespace ui
