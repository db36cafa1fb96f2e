#pragma once

#include <memory>
#include <string>

#include "platform/media/media_error.h"
#include "platform/media/wav_file.h"
#include "platform/runtime/clock.h"

namespace platform {

class AudioRecorder;
class Timer;

enum class AudioEncoding { LinearPCM, AmrNarrowBand };

struct RecorderSettings {
    AudioEncoding encoding = AudioEncoding::LinearPCM;
    int sampleRate = 8000;
    int channels = 1;
    int bitsPerSample = 16;
};

class AudioRecorderDelegate {
public:
    virtual ~AudioRecorderDelegate() = default;
    virtual void audioRecorderDidFinishRecording(AudioRecorder&, bool /*successfully*/) {}
    virtual void audioRecorderEncodeError(AudioRecorder&, const MediaError&) {}
};

// Records the microphone (AudioInput) into a WAV file of linear PCM. Time is
// the main loop's clock: while recording, the recorder takes rate × elapsed
// seconds of samples, so a recording's duration is its sample count divided
// by its rate. The file is a complete WAV file at every moment (the header
// follows every write). Main loop only.
class AudioRecorder : public std::enable_shared_from_this<AudioRecorder> {
public:
    // nullptr with `error` for settings it cannot record: only 16-bit linear
    // PCM, 1 or 2 channels, 8000 to 48000 Hz.
    static std::shared_ptr<AudioRecorder> create(const std::string& path, const RecorderSettings& settings,
                                                 MediaError* error = nullptr);
    ~AudioRecorder();

    void setDelegate(std::weak_ptr<AudioRecorderDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::string& path() const { return path_; }
    const RecorderSettings& settings() const { return settings_; }

    // Creates (or empties) the file. False when it cannot be written.
    bool prepareToRecord();
    // Starts or resumes. Needs an audio session category that records and
    // the user's permission; a stopped recording starts a new file.
    bool record();
    void pause();
    // Ends the recording, tells the delegate; the file stays.
    void stop();
    bool isRecording() const { return recording_; }
    // Seconds recorded so far (0 after stop).
    TimeInterval currentTime() const;
    bool deleteRecording();

    // The last error (the reason record() or prepareToRecord() said no).
    const MediaError& lastError() const { return lastError_; }

private:
    AudioRecorder(std::string path, RecorderSettings settings);
    void pull();  // takes the samples due up to now
    void fail(MediaError::Code code, std::string message);

    std::string path_;
    RecorderSettings settings_;
    std::weak_ptr<AudioRecorderDelegate> delegate_;
    std::unique_ptr<WavWriter> writer_;
    std::shared_ptr<Timer> timer_;
    bool recording_ = false;
    bool stopped_ = false;
    TimeInterval segmentStart_ = 0;     // when the current stretch of recording began
    std::size_t framesAtSegment_ = 0;   // frames written before it
    MediaError lastError_;
};

}  // namespace platform
