#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/media/media_error.h"
#include "platform/runtime/clock.h"

namespace platform {

inline constexpr const char* kMoviePresetLowQuality = "low";
inline constexpr const char* kMoviePresetMediumQuality = "medium";
inline constexpr const char* kMoviePresetHighestQuality = "highest";
inline constexpr const char* kMoviePresetPassthrough = "passthrough";

inline constexpr const char* kMovieFileTypeMpeg4 = "mp4";
inline constexpr const char* kMovieFileTypeQuickTime = "mov";

// Exports a movie to another file. This stand-in does not transcode: a
// movie file (ISO base-media / QuickTime container) is copied as it is,
// which is what every preset gives for our purposes; anything else has no
// compatible preset. The export runs on a worker thread and calls its
// completion there (not on the main loop); waitUntilDone() lets a caller
// block until it ends, as the chat's video sending does.
//
// It fails, as a real export does, when the source is not a movie, when the
// output file already exists (also when it is the source itself) or cannot
// be written; a partial output is never left behind.
class MovieExportSession : public std::enable_shared_from_this<MovieExportSession> {
public:
    enum class Status { Unknown, Waiting, Exporting, Completed, Failed, Cancelled };
    using Completion = std::function<void()>;

    // The presets that can export this file: all four for a movie, none
    // otherwise (missing file included).
    static std::vector<std::string> compatiblePresets(const std::string& sourcePath);
    // nullptr when the preset is not one of ours.
    static std::shared_ptr<MovieExportSession> create(const std::string& sourcePath, const std::string& preset);

    void setOutputPath(std::string path) { outputPath_ = std::move(path); }
    const std::string& outputPath() const { return outputPath_; }
    void setOutputFileType(std::string type) { outputFileType_ = std::move(type); }
    void setShouldOptimizeForNetworkUse(bool optimize) { optimizeForNetwork_ = optimize; }
    bool shouldOptimizeForNetworkUse() const { return optimizeForNetwork_; }

    // Once per session; a second call does nothing.
    void exportAsynchronously(Completion completion);
    void cancelExport();
    // True when the export ended (and its completion ran) within `realLimit`
    // seconds; at once when it was never started.
    bool waitUntilDone(TimeInterval realLimit);

    Status status() const;
    MediaError error() const;

private:
    MovieExportSession(std::string source, std::string preset);
    void run();
    void end(Status status, MediaError error);

    std::string sourcePath_;
    std::string preset_;
    std::string outputPath_;
    std::string outputFileType_ = kMovieFileTypeMpeg4;
    bool optimizeForNetwork_ = false;

    mutable std::mutex mutex_;
    std::condition_variable done_;
    Status status_ = Status::Unknown;
    MediaError error_;
    bool cancelRequested_ = false;
    bool finishing_ = false;  // the output is in place; too late to cancel
    bool ended_ = false;      // the completion has run
    Completion completion_;
};

}  // namespace platform
