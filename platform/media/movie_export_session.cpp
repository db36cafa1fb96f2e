/*
 * Copies a movie file to a new path on a worker queue and reports how that ended.
 * exportAsynchronously() moves the status from Unknown to Waiting and queues run(), which checks
 * the settings and the source, copies to a temporary name and renames. run() and cancelExport()
 * both finish through end(), where the first to arrive sets the final status and calls the
 * completion. mutex_ guards the status, error, flags and completion; the paths and file type are
 * read without it, so they must be set before the export starts.
 */
#include "platform/media/movie_export_session.h"

#include <atomic>
#include <chrono>
#include <filesystem>

#include <unistd.h>

#include "platform/media/movie_file.h"
#include "platform/runtime/dispatch_queue.h"

namespace platform {

namespace fs = std::filesystem;

std::vector<std::string> MovieExportSession::compatiblePresets(const std::string& sourcePath) {
    if (!inspectMovieFile(sourcePath)) return {};
    return {kMoviePresetLowQuality, kMoviePresetMediumQuality, kMoviePresetHighestQuality, kMoviePresetPassthrough};
}

std::shared_ptr<MovieExportSession> MovieExportSession::create(const std::string& sourcePath, const std::string& preset) {
    for (const char* known : {kMoviePresetLowQuality, kMoviePresetMediumQuality, kMoviePresetHighestQuality,
                              kMoviePresetPassthrough})
        if (preset == known)
            return std::shared_ptr<MovieExportSession>(new MovieExportSession(sourcePath, preset));
    return nullptr;
}

MovieExportSession::MovieExportSession(std::string source, std::string preset)
    : sourcePath_(std::move(source)), preset_(std::move(preset)) {}

void MovieExportSession::exportAsynchronously(Completion completion) {
    {
        std::lock_guard lock(mutex_);
        // A second call returns here and its completion is never called.
        if (status_ != Status::Unknown) return;
        status_ = Status::Waiting;
        completion_ = std::move(completion);
    }
    auto self = shared_from_this();  // the session lives until it ended
    DispatchQueue::global()->async([self] { self->run(); });
}

void MovieExportSession::run() {
    {
        std::lock_guard lock(mutex_);
        if (cancelRequested_) {
            // ended by cancelExport() already
            return;
        }
        status_ = Status::Exporting;
    }
    using Code = MediaError::Code;
    if (outputPath_.empty()) return end(Status::Failed, MediaError::make(Code::WriteFailed, "no output file"));
    if (outputFileType_ != kMovieFileTypeMpeg4 && outputFileType_ != kMovieFileTypeQuickTime)
        return end(Status::Failed, MediaError::make(Code::UnsupportedFormat, "unknown file type " + outputFileType_));
    if (!inspectMovieFile(sourcePath_))
        return end(Status::Failed, MediaError::make(Code::NotMovie, sourcePath_ + " is not a movie"));
    std::error_code ec;
    if (fs::exists(outputPath_, ec))
        return end(Status::Failed, MediaError::make(Code::WriteFailed, outputPath_ + " already exists"));
    // Copy beside the target, then rename: the output appears whole or not at all.
    static std::atomic<unsigned long long> exports{0};
    // The process id and the counter keep exports to the same target from sharing a temporary
    // file: process 412 writes out.mp4.partial-412-1, then out.mp4.partial-412-2. Staying in the
    // target's directory keeps the rename within one file system.
    const std::string partial =
        outputPath_ + ".partial-" + std::to_string(::getpid()) + "-" + std::to_string(++exports);
    if (!fs::copy_file(sourcePath_, partial, ec)) {
        fs::remove(partial, ec);
        return end(Status::Failed, MediaError::make(Code::WriteFailed, "cannot write " + outputPath_));
    }
    {
        // Under the lock, so a cancel either comes first (no output) or finds
        // the export completed.
        std::lock_guard lock(mutex_);
        if (cancelRequested_) {
            fs::remove(partial, ec);
            return;
        }
        fs::rename(partial, outputPath_, ec);
        // Covers the gap between this lock and the one in end(): a cancel arriving there would
        // otherwise report Cancelled with the output already in place.
        if (!ec) finishing_ = true;
    }
    if (ec) {
        fs::remove(partial, ec);
        return end(Status::Failed, MediaError::make(Code::WriteFailed, "cannot write " + outputPath_));
    }
    end(Status::Completed, {});
}

void MovieExportSession::end(Status status, MediaError error) {
    Completion completion;
    {
        std::lock_guard lock(mutex_);
        if (status_ == Status::Completed || status_ == Status::Failed || status_ == Status::Cancelled) return;
        status_ = status;
        error_ = std::move(error);
        // Moved out so that it runs without the lock and may call status() or error().
        completion = std::move(completion_);
    }
    // Waiters go on only once the completion has run, as with a semaphore it signals.
    if (completion) completion();
    {
        std::lock_guard lock(mutex_);
        ended_ = true;
    }
    done_.notify_all();
}

void MovieExportSession::cancelExport() {
    {
        std::lock_guard lock(mutex_);
        if ((status_ != Status::Waiting && status_ != Status::Exporting) || finishing_) return;
        cancelRequested_ = true;
    }
    // Runs the completion on the cancelling thread, possibly while the worker is still copying;
    // the worker later sees cancelRequested_ and removes its partial file.
    end(Status::Cancelled, MediaError::make(MediaError::Code::Cancelled, "the export was cancelled"));
}

bool MovieExportSession::waitUntilDone(TimeInterval realLimit) {
    std::unique_lock lock(mutex_);
    // Inside the completion ended_ is still false, so waiting there would last the whole limit and
    // return false.
    return done_.wait_for(lock, std::chrono::duration<double>(realLimit),
                          [this] { return ended_ || status_ == Status::Unknown; });
}

MovieExportSession::Status MovieExportSession::status() const {
    std::lock_guard lock(mutex_);
    return status_;
}

MediaError MovieExportSession::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

}  // namespace platform
