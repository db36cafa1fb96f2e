/*
 * Turns elapsed clock time into microphone samples and appends them to a WAV file. record() checks
 * the session category, then the permission, opens a writer if needed and starts a repeating timer
 * whose ticks call pull(). Each stretch of recording has its own start time and starting frame
 * count, from which pull() works out how many frames the file should hold by now. stop() and a
 * failed write close the writer, so the next record() begins a new file, while pause() keeps it
 * open for more.
 */
#include "platform/media/audio_recorder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "platform/log/log.h"
#include "platform/media/audio_input.h"
#include "platform/media/audio_session.h"
#include "platform/runtime/run_loop.h"
#include "platform/runtime/timer.h"

namespace platform {

namespace {

constexpr TimeInterval kPullInterval = 0.02;  // one speech frame

}  // namespace

std::shared_ptr<AudioRecorder> AudioRecorder::create(const std::string& path, const RecorderSettings& settings,
                                                     MediaError* error) {
    if (path.empty()) {
        setMediaError(error, MediaError::Code::WriteFailed, "no file to record into");
        return nullptr;
    }
    if (settings.encoding != AudioEncoding::LinearPCM || settings.bitsPerSample != 16 || settings.channels < 1 ||
        settings.channels > 2 || settings.sampleRate < 8000 || settings.sampleRate > 48000) {
        setMediaError(error, MediaError::Code::UnsupportedFormat,
                      "the recorder writes 16-bit linear PCM, mono or stereo, 8000 to 48000 Hz");
        return nullptr;
    }
    return std::shared_ptr<AudioRecorder>(new AudioRecorder(path, settings));
}

AudioRecorder::AudioRecorder(std::string path, RecorderSettings settings)
    : path_(std::move(path)), settings_(settings) {}

AudioRecorder::~AudioRecorder() {
    if (timer_) timer_->invalidate();
}

void AudioRecorder::fail(MediaError::Code code, std::string message) {
    lastError_ = MediaError::make(code, std::move(message));
    logWarning("recorder: " + lastError_.message);
}

bool AudioRecorder::prepareToRecord() {
    if (recording_) return true;
    MediaError error;
    writer_ = WavWriter::create(path_, {settings_.sampleRate, settings_.channels, 16}, &error);
    if (!writer_) {
        lastError_ = error;
        return false;
    }
    stopped_ = false;
    return true;
}

bool AudioRecorder::record() {
    if (recording_) return true;
    AudioSession& session = AudioSession::shared();
    if (!session.allowsRecording()) {
        fail(MediaError::Code::NotPermitted,
             "the audio session category " + audioCategoryName(session.category()) + " does not record");
        return false;
    }
    bool granted = false;
    session.requestRecordPermission([&](bool g) { granted = g; });
    if (!granted) {
        fail(MediaError::Code::NotPermitted, "the user did not allow recording");
        return false;
    }
    if ((stopped_ || !writer_) && !prepareToRecord()) return false;
    recording_ = true;
    segmentStart_ = now();
    framesAtSegment_ = writer_->framesWritten();
    std::weak_ptr<AudioRecorder> weak = weak_from_this();
    // The recorder owns the timer, so a strong pointer in the callback would keep both alive and
    // the destructor would never get to invalidate it.
    timer_ = Timer::scheduled(kPullInterval, true, [weak](Timer&) {
        if (auto self = weak.lock()) self->pull();
    });
    return true;
}

void AudioRecorder::pull() {
    if (!recording_ || !writer_) return;
    // The clock counts seconds since 1970, so an elapsed time carries an error of
    // a few 1e-7 s; a hundredth of a sample of slack keeps whole counts whole.
    const double elapsed = std::max(0.0, now() - segmentStart_);
    // The target is counted from the start of the stretch and not from the last pull, so rounding
    // does not add up and a late tick catches up. At 8000 Hz, 0.05 s into a stretch that began at
    // 1600 frames gives 2000; with 1920 written, 80 are read.
    const auto due = framesAtSegment_ + static_cast<std::size_t>(std::floor(elapsed * settings_.sampleRate + 0.01));
    if (due <= writer_->framesWritten()) return;
    std::vector<std::int16_t> mono(due - writer_->framesWritten());
    AudioInput::read(mono);
    std::vector<std::int16_t> frames;
    if (settings_.channels == 2) {
        frames.reserve(mono.size() * 2);
        // The count due is in frames, so the one microphone sample of a frame goes to both
        // channels: 80 samples become 160 values.
        for (auto s : mono) frames.insert(frames.end(), {s, s});
    } else {
        frames = std::move(mono);
    }
    if (!writer_->append(frames)) {
        fail(MediaError::Code::WriteFailed, "cannot write " + path_);
        // A copy, because the delegate may call record() again and a new failure would overwrite
        // lastError_ while it still holds the reference.
        const MediaError error = lastError_;
        recording_ = false;
        if (timer_) timer_->invalidate();
        writer_.reset();
        stopped_ = true;
        if (auto d = delegate_.lock()) d->audioRecorderEncodeError(*this, error);
    }
}

void AudioRecorder::pause() {
    if (!recording_) return;
    // Must come before recording_ is cleared, or pull() would return at once and lose the samples
    // since the last tick.
    pull();
    recording_ = false;
    if (timer_) timer_->invalidate();
}

void AudioRecorder::stop() {
    if (!writer_) return;
    pull();
    recording_ = false;
    if (timer_) timer_->invalidate();
    writer_.reset();
    stopped_ = true;
    std::weak_ptr<AudioRecorder> weak = weak_from_this();
    RunLoop::main().post([weak] {
        auto self = weak.lock();
        if (!self) return;
        if (auto d = self->delegate_.lock()) d->audioRecorderDidFinishRecording(*self, true);
    });
}

TimeInterval AudioRecorder::currentTime() const {
    if (!writer_) return 0;
    if (!recording_) return double(writer_->framesWritten()) / settings_.sampleRate;
    return double(framesAtSegment_) / settings_.sampleRate + std::max(0.0, now() - segmentStart_);
}

bool AudioRecorder::deleteRecording() {
    if (recording_) return false;
    // Dropping a paused recording's writer also makes the next record() open a new file. The
    // result is false when there was no file to remove.
    writer_.reset();
    std::error_code ec;
    return std::filesystem::remove(path_, ec);
}

}  // namespace platform
