#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/crypto/bytes.h"
#include "platform/image/bitmap.h"
#include "platform/value/value.h"

namespace platform::im {

// How far the local copy of a remote file has come; numbered as callers
// compare them.
enum class DownloadState { Downloading = 0, Downloaded = 1, Failed = 2, NotStarted = 3 };

// One file of a message: a picture, a thumbnail, a video, a voice recording
// or any file, with its local copy and its address on the server. A sender's
// attachment starts from a local file (or a picture still to be encoded); a
// receiver's starts from the remote address and is downloaded on request.
// Safe to share between threads.
class Attachment {
public:
    // A local file to send as it is (video, voice, any file).
    static std::shared_ptr<Attachment> fromFile(std::string localPath, std::string displayName);
    // A voice recording of `durationSeconds`.
    static std::shared_ptr<Attachment> voice(std::string localPath, std::string displayName, int durationSeconds);
    // A picture, encoded as JPEG at compressionQuality() when its message is sent.
    static std::shared_ptr<Attachment> fromImage(Bitmap image, std::string displayName);
    // An encoded picture (JPEG or PNG), sent as it is.
    static std::shared_ptr<Attachment> fromImageData(Bytes data, std::string displayName);
    // A file known only by its server address (what a receiver gets).
    static std::shared_ptr<Attachment> remote(std::string remotePath, std::string displayName, long long fileLength);

    std::string displayName() const;
    std::string localPath() const;
    void setLocalPath(std::string path);
    std::string remotePath() const;
    void setRemotePath(std::string path);
    DownloadState downloadState() const;
    void setDownloadState(DownloadState state);
    long long fileLength() const;
    void setFileLength(long long length);
    // Whole seconds of a voice recording or a video; 0 otherwise.
    int duration() const;
    void setDuration(int seconds);
    // Image options: the JPEG quality (0 to 1) used when a picture is encoded
    // for sending; 0.75 unless set.
    double compressionQuality() const;
    void setCompressionQuality(double quality);

    // The picture or encoded bytes waiting to be written when the message is
    // sent; taken (and cleared) by the sender.
    std::optional<Bitmap> takePendingImage();
    std::optional<Bytes> takePendingImageData();
    bool hasPendingImage() const;

    // Store and wire forms. The wire form leaves the local path and state out.
    Value toValue(bool withLocalState) const;
    static std::shared_ptr<Attachment> fromValue(const Value& value);

    Attachment() = default;

private:
    mutable std::mutex mutex_;
    std::string displayName_;
    std::string localPath_;
    std::string remotePath_;
    DownloadState state_ = DownloadState::Downloaded;
    long long fileLength_ = 0;
    int duration_ = 0;
    double quality_ = 0.75;
    std::optional<Bitmap> pendingImage_;
    std::optional<Bytes> pendingImageData_;
};

}  // namespace platform::im
