// The composer's voice recorder: the button's tag is its state (ready,
// recording, recorded, playing, paused); a recording stops by itself at 30
// seconds.
#include "app/notices/notifications/kq_notification_create_view_controller.h"

#include "platform/media/audio_session.h"
#include "platform/runtime/timer.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"

namespace {

platform::AudioSession& audio() { return platform::AudioSession::shared(); }

}  // namespace

// The button's tag is the only record of the state, so later changes go through here to keep tag
// and icon in step. Recorded and paused share the play image because the next tap plays in both.
void KQ_NotificationCreateViewController::setRecorderState(int state) {
    recordButton_->setTag(state);
    const ui::ImagePtr& image = state == kRecording                  ? recordPauseImg_
                                : state == kPlaying                  ? pauseImg_
                                : state == kRecorded || state == kPaused ? playImg_
                                                                         : recordImag_;
    recordButton_->setImage(image, ui::ControlState::Normal);
}

// One tap moves the state on: ready, recording, recorded, playing, paused, playing again. Two
// moves come from elsewhere: the end of playback goes back to recorded, and the delete button goes
// back to ready.
void KQ_NotificationCreateViewController::recordAction() {
    if (!recordButton_) return;
    switch (recordButton_->tag()) {
    case kReady:
        if (recorder_ && recorder_->isRecording()) return;
        startRecording();
        break;
    case kRecording:
        stopRecording();
        break;
    case kRecorded: {
        setRecorderState(kPlaying);
        // Recording left the session in PlayAndRecord, so the category is set again before
        // playback.
        audio().setCategory(platform::AudioCategory::Playback);
        audio().setActive(true);
        player_ = platform::AudioPlayer::create(recordPath());
        if (!player_) break;  // an unreadable recording: the send step reports it
        player_->setDelegate(std::static_pointer_cast<platform::AudioPlayerDelegate>(
            sharedAs<KQ_NotificationCreateViewController>()));
        player_->prepareToPlay();
        player_->setVolume(1.0f);
        player_->play();
        break;
    }
    case kPlaying:
        setRecorderState(kPaused);
        if (player_) player_->pause();
        audio().setActive(false);
        break;
    case kPaused:
        // Resuming keeps the player made in the recorded state, whereas a tap in the recorded
        // state builds a new one from the file.
        setRecorderState(kPlaying);
        audio().setActive(true);
        if (player_) player_->play();
        break;
    default:
        break;
    }
}

void KQ_NotificationCreateViewController::startRecording() {
    audio().setCategory(platform::AudioCategory::PlayAndRecord);
    audio().setActive(true);
    // A new clip replaces an upload kept from a failed attempt.
    isUploadRecord_ = false;
    fileAddress_.clear();
    if (recorder_ && recorder_->prepareToRecord()) recorder_->record();
    // The count doubles as the sign that there is a clip: sendNotification runs its voice step
    // only when it is above zero.
    recordTime_ = 0;
    std::weak_ptr<KQ_NotificationCreateViewController> weak = sharedAs<KQ_NotificationCreateViewController>();
    // An earlier timer must be stopped first, or two would count the same seconds.
    if (timer_) timer_->invalidate();
    timer_ = platform::Timer::scheduled(1, true, [weak](platform::Timer&) {
        if (auto screen = weak.lock()) screen->recordTimeTick();
    });
    setRecorderState(kRecording);
    promptLabel_->setText("按下结束");
    recordTimeLabel_->setText("0s");
    recordTimeLabel_->setHidden(false);
}

// Reached from the second tap, from the tick at the limit and from a send during recording.
// recordTime_ keeps its value, since the send step still needs it.
void KQ_NotificationCreateViewController::stopRecording() {
    setRecorderState(kRecorded);
    deleteButton_->setHidden(false);
    promptLabel_->setHidden(true);
    if (recorder_) recorder_->stop();
    audio().setActive(false);
    if (timer_) timer_->invalidate();
    timer_.reset();
}

void KQ_NotificationCreateViewController::recordTimeTick() {
    ++recordTime_;
    // At the limit the clip is stopped first and the label written afterwards, so the 30th tick
    // leaves "30s" standing beside the recorded state.
    if (recordTime_ >= kMaxRecordSeconds) stopRecording();
    recordTimeLabel_->setText(std::to_string(recordTime_) + "s");
}

// Going back to recorded, not ready, lets the same clip be played again or deleted.
void KQ_NotificationCreateViewController::audioPlayerDidFinishPlaying(platform::AudioPlayer&, bool) {
    audio().setActive(false);
    setRecorderState(kRecorded);
}

void KQ_NotificationCreateViewController::deleteButtonAction() {
    setRecorderState(kReady);
    // Zero makes the next send skip the voice step, even though the file itself is not removed
    // here.
    recordTime_ = 0;
    if (player_ && player_->isPlaying()) player_->stop();
    if (recorder_) recorder_->stop();
    audio().setActive(false);
    if (timer_) timer_->invalidate();
    timer_.reset();
    recordTimeLabel_->setText("0s");
    recordTimeLabel_->setHidden(true);
    promptLabel_->setText("按下开始");
    promptLabel_->setHidden(false);
    deleteButton_->setHidden(true);
    // The deleted clip's upload is not sent.
    isUploadRecord_ = false;
    fileAddress_.clear();
}
