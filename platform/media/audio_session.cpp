/*
 * Keeps the process-wide audio state that players and recorders consult before they start. It
 * drives no device: setters store a value, and those for category, activation and output route
 * also append a line to the history. One mutex guards all the fields and getters return copies, so
 * a single call sees a consistent value, but two calls in a row may see different states.
 */
#include "platform/media/audio_session.h"

namespace platform {

std::string audioCategoryName(AudioCategory category) {
    switch (category) {
    case AudioCategory::Ambient: return "Ambient";
    case AudioCategory::SoloAmbient: return "SoloAmbient";
    case AudioCategory::Playback: return "Playback";
    case AudioCategory::Record: return "Record";
    case AudioCategory::PlayAndRecord: return "PlayAndRecord";
    }
    return "?";
}

AudioSession& AudioSession::shared() {
    static AudioSession session;
    return session;
}

void AudioSession::resetShared() {
    // Resets the fields in place, so references from shared() stay valid. The values repeat the
    // defaults in the class and must change along with them.
    AudioSession& s = shared();
    std::lock_guard lock(s.mutex_);
    s.category_ = AudioCategory::SoloAmbient;
    s.active_ = false;
    s.override_ = AudioPortOverride::None;
    s.permission_ = RecordPermission::Undetermined;
    s.answer_ = true;
    s.history_.clear();
}

bool AudioSession::setCategory(AudioCategory category) {
    std::lock_guard lock(mutex_);
    category_ = category;
    history_.push_back("category:" + audioCategoryName(category));
    return true;
}

AudioCategory AudioSession::category() const {
    std::lock_guard lock(mutex_);
    return category_;
}

bool AudioSession::setActive(bool active) {
    std::lock_guard lock(mutex_);
    active_ = active;
    history_.push_back(active ? "active:1" : "active:0");
    return true;
}

bool AudioSession::isActive() const {
    std::lock_guard lock(mutex_);
    return active_;
}

bool AudioSession::overrideOutputAudioPort(AudioPortOverride port) {
    std::lock_guard lock(mutex_);
    // Only a session that can play and record has an earpiece to move away from.
    if (port == AudioPortOverride::Speaker && category_ != AudioCategory::PlayAndRecord) return false;
    override_ = port;
    history_.push_back(port == AudioPortOverride::Speaker ? "override:Speaker" : "override:None");
    return true;
}

AudioPortOverride AudioSession::outputOverride() const {
    std::lock_guard lock(mutex_);
    return override_;
}

bool AudioSession::allowsRecording() const {
    std::lock_guard lock(mutex_);
    // Only the category counts here, neither active_ nor the user's permission;
    // AudioRecorder::record() asks for the permission separately.
    return category_ == AudioCategory::Record || category_ == AudioCategory::PlayAndRecord;
}

bool AudioSession::allowsPlayback() const {
    std::lock_guard lock(mutex_);
    return category_ != AudioCategory::Record;
}

RecordPermission AudioSession::recordPermission() const {
    std::lock_guard lock(mutex_);
    return permission_;
}

void AudioSession::requestRecordPermission(const PermissionHandler& handler) {
    bool granted;
    {
        std::lock_guard lock(mutex_);
        // The scripted answer settles an open decision and is ignored once there is one. With
        // answer_ false the first request gives Denied, and setting it to true afterwards does not
        // change the next result.
        if (permission_ == RecordPermission::Undetermined)
            permission_ = answer_ ? RecordPermission::Granted : RecordPermission::Denied;
        granted = permission_ == RecordPermission::Granted;
    }
    // Called after the lock is released, since the mutex is not recursive and a handler that asks
    // the session for its state would deadlock.
    if (handler) handler(granted);
}

void AudioSession::setRecordPermission(RecordPermission permission) {
    std::lock_guard lock(mutex_);
    permission_ = permission;
}

void AudioSession::setRecordPermissionAnswer(bool grant) {
    std::lock_guard lock(mutex_);
    answer_ = grant;
}

std::vector<std::string> AudioSession::history() const {
    std::lock_guard lock(mutex_);
    return history_;
}

}  // namespace platform
