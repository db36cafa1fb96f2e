#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/messaging/attachment.h"
#include "platform/messaging/delegates.h"
#include "platform/runtime/dispatch_queue.h"

namespace platform {
class AudioPlayer;
class AudioRecorder;
}  // namespace platform

namespace platform::im {

struct ClientCore;

enum class AudioOutput { Speaker, Earpiece };

// The device services of the messaging client: voice recording and
// playback, the proximity sensor, the audio route, and the new-message sound
// and vibration (counted, so tests can see them).
class DeviceManager {
public:
    using RecordCompletion = std::function<void(const std::shared_ptr<Attachment>& voice, const OptionalError&)>;
    using PlayCompletion = std::function<void(const OptionalError&)>;

    // Recordings shorter than this fail with RecordTooShort (1030).
    static constexpr double kMinimumRecordingSeconds = 1.0;
    static constexpr double kMaximumRecordingSeconds = 600.0;

    explicit DeviceManager(ClientCore& core) : core_(core) {}

    void addDelegate(const std::weak_ptr<DeviceDelegate>& delegate, std::shared_ptr<DispatchQueue> queue = nullptr);
    void removeDelegate(const DeviceDelegate* delegate);

    // Recording from the microphone (platform::AudioInput) into a WAV file
    // under the store root; the audio session is switched to a category that
    // records. Fails without the user's permission to record. Main loop only,
    // like the rest of this class.
    OptionalError startRecording();
    // The voice attachment (the WAV file with its whole seconds) or an error.
    void stopRecording(RecordCompletion completion);
    void cancelRecording();
    bool isRecording() const;
    // The audio session was interrupted: the recording is dropped and the
    // delegates hear of it.
    void notifyRecordingInterrupted();

    // Plays a voice attachment's local file (WAV or AMR); the completion is
    // the end of playback. A playback stopped by stopPlayingAudio() or
    // replaced by another does not complete.
    void playAudio(const std::shared_ptr<Attachment>& voice, PlayCompletion completion);
    void stopPlayingAudio();
    bool isPlayingAudio() const;

    // Proximity sensor: readings reach the delegates only while enabled.
    bool enableProximitySensor();
    bool disableProximitySensor();
    bool isProximitySensorEnabled() const;
    void setProximityState(bool isCloseToUser);
    bool isCloseToUser() const;

    void switchAudioOutput(AudioOutput output);
    AudioOutput audioOutput() const;

    void playNewMessageSound();
    void playVibration();
    int newMessageSoundCount() const;
    int vibrationCount() const;

private:
    ClientCore& core_;
    class PlaybackWatcher;
    mutable std::mutex mutex_;
    std::shared_ptr<AudioRecorder> recorder_;
    std::shared_ptr<AudioPlayer> player_;
    std::shared_ptr<PlaybackWatcher> watcher_;
    bool proximityEnabled_ = false;
    bool close_ = false;
    AudioOutput output_ = AudioOutput::Speaker;
    int sounds_ = 0;
    int vibrations_ = 0;
};

}  // namespace platform::im
