/*
 * Records voice messages, plays them back and keeps the proximity, output and alert state, with
 * one mutex guarding the fields. startRecording() stores a recorder, which stopRecording() or
 * cancelRecording() takes out again; stopping turns its file into a voice attachment. Playback
 * stores a player with a PlaybackWatcher, and the end of playback reaches the completion only
 * while that watcher is still the stored one. Recorders and players are started and stopped with
 * the mutex released. Completions are posted to the main run loop, except at the end of playback,
 * where the watcher calls its own directly.
 */
#include "platform/messaging/device_manager.h"

#include <cmath>
#include <filesystem>

#include "platform/log/log.h"
#include "platform/media/audio_player.h"
#include "platform/media/audio_recorder.h"
#include "platform/media/audio_session.h"
#include "platform/messaging/client_core.h"
#include "platform/text/uuid.h"

namespace platform::im {

namespace fs = std::filesystem;

// Hands the end of one playback to its completion, unless a newer playback
// or a stop came first.
class DeviceManager::PlaybackWatcher final : public AudioPlayerDelegate {
public:
    PlaybackWatcher(DeviceManager& owner, std::weak_ptr<ClientCore> core, PlayCompletion completion)
        : owner_(owner), core_(std::move(core)), completion_(std::move(completion)) {}
    void audioPlayerDidFinishPlaying(AudioPlayer&, bool successfully) override {
        // The owner is a member of the core, so owner_ must not be touched once the core has
        // expired.
        if (!core_.lock()) return;
        std::shared_ptr<PlaybackWatcher> keepAlive;  // this object, until the completion ran
        {
            std::lock_guard l(owner_.mutex_);
            // A stop or a newer playback has replaced the stored watcher by now, so this late
            // ending is dropped and its completion never runs.
            if (owner_.watcher_.get() != this) return;
            keepAlive = std::move(owner_.watcher_);
            owner_.watcher_.reset();
            owner_.player_.reset();
        }
        // The mutex is released by this point, so the completion may call back into the manager,
        // for instance to play the next message.
        auto completion = std::move(completion_);
        if (completion) completion(successfully ? OptionalError() : Error::make(ErrorCode::PlaybackFailed));
    }

private:
    DeviceManager& owner_;
    std::weak_ptr<ClientCore> core_;
    PlayCompletion completion_;
};

void DeviceManager::addDelegate(const std::weak_ptr<DeviceDelegate>& delegate, std::shared_ptr<DispatchQueue> queue) {
    core_.deviceDelegates.add(delegate, std::move(queue));
}

void DeviceManager::removeDelegate(const DeviceDelegate* delegate) { core_.deviceDelegates.remove(delegate); }

OptionalError DeviceManager::startRecording() {
    {
        std::lock_guard l(mutex_);
        if (recorder_) return Error::make(ErrorCode::RecordFailed, "A recording is already running");
    }
    auto& session = AudioSession::shared();
    // The permission is read again after the request, so an answer given at once counts. If none
    // has arrived by then, this attempt fails and the caller has to start again later.
    if (session.recordPermission() == RecordPermission::Undetermined) session.requestRecordPermission([](bool) {});
    if (session.recordPermission() != RecordPermission::Granted)
        return Error::make(ErrorCode::RecordFailed, "Recording is not permitted");
    if (!session.allowsRecording()) session.setCategory(AudioCategory::PlayAndRecord);
    session.setActive(true);
    std::error_code ec;
    fs::path folder = fs::path(core_.options.storeRoot) / "recordings";
    fs::create_directories(folder, ec);
    // A fresh UUID for each recording keeps it from overwriting an earlier one whose attachment
    // may still point to its file.
    std::string path = (folder / (uuidString() + ".wav")).string();
    MediaError mediaError;
    auto recorder = AudioRecorder::create(path, RecorderSettings{}, &mediaError);
    // The three steps run in order and stop at the first failure. The reason comes from the
    // recorder if there is one, otherwise from mediaError, and whatever file was begun is deleted.
    if (!recorder || !recorder->prepareToRecord() || !recorder->record()) {
        std::string why = recorder ? recorder->lastError().message : mediaError.message;
        if (recorder) recorder->deleteRecording();
        return Error::make(ErrorCode::RecordFailed, "Recording could not start: " + why);
    }
    std::lock_guard l(mutex_);
    recorder_ = std::move(recorder);
    return std::nullopt;
}

// Takes the recorder out under the lock, so a second stop or a cancel that comes later finds none
// and isRecording() turns false at once. The completion gets either an attachment or an error.
void DeviceManager::stopRecording(RecordCompletion completion) {
    std::shared_ptr<AudioRecorder> recorder;
    {
        std::lock_guard l(mutex_);
        recorder = std::move(recorder_);
        recorder_.reset();
    }
    if (!recorder) {
        core_.onMain([completion] { if (completion) completion(nullptr, Error::make(ErrorCode::RecordFailed, "No recording runs")); });
        return;
    }
    // The length is taken while the recorder is still running, and decides below whether the file
    // is kept.
    double seconds = recorder->currentTime();
    recorder->stop();
    if (seconds < kMinimumRecordingSeconds) {
        recorder->deleteRecording();
        core_.onMain([completion] { if (completion) completion(nullptr, Error::make(ErrorCode::RecordTooShort)); });
        return;
    }
    // Capped first, then rounded to whole seconds: between the two limits, 12.4 becomes 12 and
    // 12.5 becomes 13.
    int whole = static_cast<int>(std::lround(std::min(seconds, kMaximumRecordingSeconds)));
    auto voice = Attachment::voice(recorder->path(), fs::path(recorder->path()).filename().string(), whole);
    std::error_code ec;
    voice->setFileLength(static_cast<long long>(fs::file_size(recorder->path(), ec)));
    core_.onMain([completion, voice] { if (completion) completion(voice, std::nullopt); });
}

void DeviceManager::cancelRecording() {
    std::shared_ptr<AudioRecorder> recorder;
    {
        std::lock_guard l(mutex_);
        recorder = std::move(recorder_);
        recorder_.reset();
    }
    if (!recorder) return;
    recorder->stop();
    recorder->deleteRecording();
}

bool DeviceManager::isRecording() const {
    std::lock_guard l(mutex_);
    return recorder_ != nullptr;
}

// The recording is discarded before the delegates are told, and they are told even if none was
// running.
void DeviceManager::notifyRecordingInterrupted() {
    cancelRecording();
    core_.deviceDelegates.notify([](DeviceDelegate& d) { d.didInterruptRecording(); });
}

// An earlier playback is stopped first, and its completion is not called. Without a local path no
// player is created, and the failure is reported through the completion.
void DeviceManager::playAudio(const std::shared_ptr<Attachment>& voice, PlayCompletion completion) {
    stopPlayingAudio();
    std::string path = voice ? voice->localPath() : std::string();
    MediaError mediaError;
    auto player = path.empty() ? nullptr : AudioPlayer::create(path, &mediaError);
    auto& session = AudioSession::shared();
    // The category is changed only when there is something to play and the current one does not
    // allow it.
    if (player && !session.allowsPlayback()) session.setCategory(AudioCategory::Playback);
    if (!player) {
        std::string why = path.empty() ? std::string("The voice message has no local file") : mediaError.message;
        core_.onMain([completion, why] { if (completion) completion(Error::make(ErrorCode::PlaybackFailed, why)); });
        return;
    }
    auto watcher = std::make_shared<PlaybackWatcher>(*this, core_.weak_from_this(), completion);
    player->setDelegate(watcher);
    {
        // Stored before play(), because an ending that arrives early is matched against watcher_
        // and would otherwise be lost.
        std::lock_guard l(mutex_);
        player_ = player;
        watcher_ = watcher;
    }
    if (!player->play()) {
        {
            std::lock_guard l(mutex_);
            player_.reset();
            watcher_.reset();
        }
        core_.onMain([completion] { if (completion) completion(Error::make(ErrorCode::PlaybackFailed, "The audio session does not play")); });
    }
}

// Clears watcher_ before stopping the player, so an ending reported by stop() no longer matches
// and the completion stays silent. The locals keep both objects alive until the stop is done,
// outside the mutex that the watcher's callback also takes.
void DeviceManager::stopPlayingAudio() {
    std::shared_ptr<AudioPlayer> player;
    std::shared_ptr<PlaybackWatcher> watcher;
    {
        std::lock_guard l(mutex_);
        player = std::move(player_);
        watcher = std::move(watcher_);
        player_.reset();
        watcher_.reset();
    }
    if (player) player->stop();
}

bool DeviceManager::isPlayingAudio() const {
    std::lock_guard l(mutex_);
    return player_ && player_->isPlaying();
}

bool DeviceManager::enableProximitySensor() {
    std::lock_guard l(mutex_);
    proximityEnabled_ = true;
    return true;
}

bool DeviceManager::disableProximitySensor() {
    std::lock_guard l(mutex_);
    proximityEnabled_ = false;
    // Forgets the last reading, so after enabling again the state starts as not close. Delegates
    // are not told of this reset.
    close_ = false;
    return true;
}

bool DeviceManager::isProximitySensorEnabled() const {
    std::lock_guard l(mutex_);
    return proximityEnabled_;
}

void DeviceManager::setProximityState(bool isCloseToUser) {
    {
        std::lock_guard l(mutex_);
        // Readings are ignored while the sensor is off, and repeats are not passed on: from not
        // close, the readings true, true, false give two notices.
        if (!proximityEnabled_ || close_ == isCloseToUser) return;
        close_ = isCloseToUser;
    }
    core_.deviceDelegates.notify([isCloseToUser](DeviceDelegate& d) { d.proximitySensorChanged(isCloseToUser); });
}

bool DeviceManager::isCloseToUser() const {
    std::lock_guard l(mutex_);
    return close_;
}

void DeviceManager::switchAudioOutput(AudioOutput output) {
    // Any output other than Speaker removes the override and leaves the route to the audio
    // session.
    AudioSession::shared().overrideOutputAudioPort(output == AudioOutput::Speaker ? AudioPortOverride::Speaker
                                                                                  : AudioPortOverride::None);
    std::lock_guard l(mutex_);
    output_ = output;
}

AudioOutput DeviceManager::audioOutput() const {
    std::lock_guard l(mutex_);
    return output_;
}

// Counts the request; newMessageSoundCount() reads the total back. playVibration() and
// vibrationCount() pair up in the same way.
void DeviceManager::playNewMessageSound() {
    std::lock_guard l(mutex_);
    ++sounds_;
}

void DeviceManager::playVibration() {
    std::lock_guard l(mutex_);
    ++vibrations_;
}

int DeviceManager::newMessageSoundCount() const {
    std::lock_guard l(mutex_);
    return sounds_;
}

int DeviceManager::vibrationCount() const {
    std::lock_guard l(mutex_);
    return vibrations_;
}

}  // namespace platform::im
