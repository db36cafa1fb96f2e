#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

enum class AudioCategory { Ambient, SoloAmbient, Playback, Record, PlayAndRecord };
enum class AudioPortOverride { None, Speaker };
enum class RecordPermission { Undetermined, Denied, Granted };

std::string audioCategoryName(AudioCategory category);

// The process's one audio session: the category in force, whether it is
// active, the output route, and the user's permission to record. Changes are
// recorded in order ("category:PlayAndRecord", "active:1", "override:Speaker")
// for tests. Any thread.
class AudioSession {
public:
    using PermissionHandler = std::function<void(bool granted)>;

    static AudioSession& shared();
    static void resetShared();

    bool setCategory(AudioCategory category);
    AudioCategory category() const;
    bool setActive(bool active);
    bool isActive() const;
    bool overrideOutputAudioPort(AudioPortOverride port);
    AudioPortOverride outputOverride() const;

    bool allowsRecording() const;  // Record or PlayAndRecord
    bool allowsPlayback() const;   // anything but Record

    RecordPermission recordPermission() const;
    // Answers at once, on the calling thread: the decision, or the scripted
    // answer (setRecordPermissionAnswer) when the user is asked the first
    // time. Callers may read the answer right after the call.
    void requestRecordPermission(const PermissionHandler& handler);

    // --- tests and the device console ---
    void setRecordPermission(RecordPermission permission);
    void setRecordPermissionAnswer(bool grant);
    std::vector<std::string> history() const;

private:
    AudioSession() = default;

    mutable std::mutex mutex_;
    AudioCategory category_ = AudioCategory::SoloAmbient;
    bool active_ = false;
    AudioPortOverride override_ = AudioPortOverride::None;
    RecordPermission permission_ = RecordPermission::Undetermined;
    bool answer_ = true;
    std::vector<std::string> history_;
};

}  // namespace platform
