/*
 * Creates attachments from a local file, a picture in memory, a server address or a stored value,
 * and guards later access with a mutex in each object. The factories write fields without locking
 * because the new object is not shared yet. A picture given to fromImage or fromImageData waits
 * until a take method moves it out, so one caller gets it. The value form carries neither a
 * waiting picture nor the compression quality.
 */
#include "platform/messaging/attachment.h"

#include <cmath>

namespace platform::im {

// The state keeps its default, Downloaded, since the file is already on this device.
std::shared_ptr<Attachment> Attachment::fromFile(std::string localPath, std::string displayName) {
    auto a = std::make_shared<Attachment>();
    a->localPath_ = std::move(localPath);
    a->displayName_ = std::move(displayName);
    return a;
}

std::shared_ptr<Attachment> Attachment::voice(std::string localPath, std::string displayName, int durationSeconds) {
    auto a = fromFile(std::move(localPath), std::move(displayName));
    // A negative length counts as 0, the same rule setDuration applies.
    a->duration_ = durationSeconds < 0 ? 0 : durationSeconds;
    return a;
}

std::shared_ptr<Attachment> Attachment::fromImage(Bitmap image, std::string displayName) {
    auto a = std::make_shared<Attachment>();
    a->displayName_ = std::move(displayName);
    a->pendingImage_ = std::move(image);
    return a;
}

std::shared_ptr<Attachment> Attachment::fromImageData(Bytes data, std::string displayName) {
    auto a = std::make_shared<Attachment>();
    a->displayName_ = std::move(displayName);
    a->pendingImageData_ = std::move(data);
    return a;
}

std::shared_ptr<Attachment> Attachment::remote(std::string remotePath, std::string displayName, long long fileLength) {
    auto a = std::make_shared<Attachment>();
    a->remotePath_ = std::move(remotePath);
    a->displayName_ = std::move(displayName);
    a->fileLength_ = fileLength;
    // Replaces the default Downloaded, which would claim a local copy that does not exist yet.
    a->state_ = DownloadState::NotStarted;
    return a;
}

std::string Attachment::displayName() const { std::lock_guard l(mutex_); return displayName_; }
std::string Attachment::localPath() const { std::lock_guard l(mutex_); return localPath_; }
void Attachment::setLocalPath(std::string path) { std::lock_guard l(mutex_); localPath_ = std::move(path); }
std::string Attachment::remotePath() const { std::lock_guard l(mutex_); return remotePath_; }
void Attachment::setRemotePath(std::string path) { std::lock_guard l(mutex_); remotePath_ = std::move(path); }
DownloadState Attachment::downloadState() const { std::lock_guard l(mutex_); return state_; }
void Attachment::setDownloadState(DownloadState state) { std::lock_guard l(mutex_); state_ = state; }
long long Attachment::fileLength() const { std::lock_guard l(mutex_); return fileLength_; }
void Attachment::setFileLength(long long length) { std::lock_guard l(mutex_); fileLength_ = length; }
int Attachment::duration() const { std::lock_guard l(mutex_); return duration_; }
void Attachment::setDuration(int seconds) { std::lock_guard l(mutex_); duration_ = seconds < 0 ? 0 : seconds; }
double Attachment::compressionQuality() const { std::lock_guard l(mutex_); return quality_; }

void Attachment::setCompressionQuality(double quality) {
    std::lock_guard l(mutex_);
    // NaN compares false with both bounds and would pass through the clamp below, so it becomes 0
    // first. Otherwise 1.4 gives 1 and -0.2 gives 0.
    if (std::isnan(quality)) quality = 0;
    quality_ = quality < 0 ? 0 : (quality > 1 ? 1 : quality);
}

std::optional<Bitmap> Attachment::takePendingImage() {
    std::lock_guard l(mutex_);
    auto out = std::move(pendingImage_);
    // A moved-from optional still has a value, so without the reset hasPendingImage() would stay
    // true and a second take would return an emptied picture.
    pendingImage_.reset();
    return out;
}

std::optional<Bytes> Attachment::takePendingImageData() {
    std::lock_guard l(mutex_);
    auto out = std::move(pendingImageData_);
    pendingImageData_.reset();
    return out;
}

bool Attachment::hasPendingImage() const {
    std::lock_guard l(mutex_);
    return pendingImage_.has_value() || pendingImageData_.has_value();
}

Value Attachment::toValue(bool withLocalState) const {
    std::lock_guard l(mutex_);
    Value v = Value::object();
    v.set("displayName", displayName_);
    v.set("remotePath", remotePath_);
    v.set("fileLength", fileLength_);
    v.set("duration", duration_);
    if (withLocalState) {
        v.set("localPath", localPath_);
        // Stored as a number, so renumbering DownloadState would change the meaning of values
        // already saved.
        v.set("state", static_cast<int>(state_));
    }
    return v;
}

std::shared_ptr<Attachment> Attachment::fromValue(const Value& value) {
    if (!value.isObject()) return nullptr;
    auto a = std::make_shared<Attachment>();
    a->displayName_ = value["displayName"].stringValue();
    a->remotePath_ = value["remotePath"].stringValue();
    a->fileLength_ = value["fileLength"].integerValue();
    a->duration_ = static_cast<int>(value["duration"].integerValue());
    if (a->duration_ < 0) a->duration_ = 0;
    a->localPath_ = value["localPath"].stringValue();
    if (value.contains("state")) {
        long long s = value["state"].integerValue();
        // The range is checked before the cast, so a stored 7 becomes NotStarted instead of a
        // value outside the enumeration.
        a->state_ = (s >= 0 && s <= 3) ? static_cast<DownloadState>(s) : DownloadState::NotStarted;
    } else {
        // The wire form has no state: a server address means the file is still to be fetched, and
        // without one it counts as local.
        a->state_ = a->remotePath_.empty() ? DownloadState::Downloaded : DownloadState::NotStarted;
    }
    return a;
}

}  // namespace platform::im
