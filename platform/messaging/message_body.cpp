/*
 * Builds message bodies of each kind, gives access to their attachments, and converts them to and
 * from a Value. The factories and fromValue fill in a body before anyone else holds it. After that
 * the kind, text, place and attachment pointer stay fixed and are read without a lock. The
 * thumbnail and the two sizes can still change, so they go through the mutex.
 */
#include "platform/messaging/message_body.h"

#include <cmath>

namespace platform::im {

namespace {

Value sizeValue(MediaSize s) { return Value::object({{"width", s.width}, {"height", s.height}}); }

// Makes a usable size from stored or received numbers: a negative, infinite or NaN side becomes 0
// and the other side is kept, so -5 by 40 reads as 0 by 40.
MediaSize readSize(const Value& v) {
    MediaSize s{v["width"].doubleValue(), v["height"].doubleValue()};
    if (!std::isfinite(s.width) || s.width < 0) s.width = 0;
    if (!std::isfinite(s.height) || s.height < 0) s.height = 0;
    return s;
}

// The kinds that cannot exist without an attachment; fromValue refuses them when it is missing.
bool hasFile(BodyKind k) {
    return k == BodyKind::Image || k == BodyKind::Video || k == BodyKind::Voice || k == BodyKind::File;
}

}  // namespace

std::shared_ptr<MessageBody> MessageBody::text(std::string text) {
    auto b = std::make_shared<MessageBody>(BodyKind::Text);
    b->text_ = std::move(text);
    return b;
}

std::shared_ptr<MessageBody> MessageBody::image(std::shared_ptr<Attachment> picture, std::shared_ptr<Attachment> thumbnail) {
    // A body without its main file is never made. The null result is dropped later by
    // Message::create and setBodies.
    if (!picture) return nullptr;
    auto b = std::make_shared<MessageBody>(BodyKind::Image);
    b->attachment_ = std::move(picture);
    // May be null, as image and video bodies are valid without a thumbnail.
    b->thumbnail_ = std::move(thumbnail);
    return b;
}

std::shared_ptr<MessageBody> MessageBody::video(std::shared_ptr<Attachment> video, std::shared_ptr<Attachment> thumbnail) {
    if (!video) return nullptr;
    auto b = std::make_shared<MessageBody>(BodyKind::Video);
    b->attachment_ = std::move(video);
    b->thumbnail_ = std::move(thumbnail);
    return b;
}

std::shared_ptr<MessageBody> MessageBody::voice(std::shared_ptr<Attachment> voice) {
    if (!voice) return nullptr;
    auto b = std::make_shared<MessageBody>(BodyKind::Voice);
    b->attachment_ = std::move(voice);
    return b;
}

std::shared_ptr<MessageBody> MessageBody::file(std::shared_ptr<Attachment> file) {
    if (!file) return nullptr;
    auto b = std::make_shared<MessageBody>(BodyKind::File);
    b->attachment_ = std::move(file);
    return b;
}

std::shared_ptr<MessageBody> MessageBody::location(double latitude, double longitude, std::string address) {
    auto b = std::make_shared<MessageBody>(BodyKind::Location);
    // Each coordinate is checked alone, so a NaN latitude becomes 0 while a good longitude stays.
    // The range in degrees is not checked.
    b->latitude_ = std::isfinite(latitude) ? latitude : 0;
    b->longitude_ = std::isfinite(longitude) ? longitude : 0;
    b->address_ = std::move(address);
    return b;
}

std::shared_ptr<MessageBody> MessageBody::command(std::string action) {
    auto b = std::make_shared<MessageBody>(BodyKind::Command);
    // The action shares the text field; toValue and fromValue tell the two apart by kind and use
    // different keys.
    b->text_ = std::move(action);
    return b;
}

// Returns a counted pointer, so the caller's thumbnail stays alive even if another thread replaces
// it right after.
std::shared_ptr<Attachment> MessageBody::thumbnail() const { std::lock_guard l(mutex_); return thumbnail_; }
void MessageBody::setThumbnail(std::shared_ptr<Attachment> t) { std::lock_guard l(mutex_); thumbnail_ = std::move(t); }
MediaSize MessageBody::size() const { std::lock_guard l(mutex_); return size_; }
void MessageBody::setSize(MediaSize s) { std::lock_guard l(mutex_); size_ = s; }
MediaSize MessageBody::thumbnailSize() const { std::lock_guard l(mutex_); return thumbnailSize_; }
void MessageBody::setThumbnailSize(MediaSize s) { std::lock_guard l(mutex_); thumbnailSize_ = s; }
// Reads the attachment pointer without the lock, since it is never reassigned once the body is
// built.
int MessageBody::duration() const { return attachment_ ? attachment_->duration() : 0; }

std::string MessageBody::localPath() const { return attachment_ ? attachment_->localPath() : std::string(); }
std::string MessageBody::remotePath() const { return attachment_ ? attachment_->remotePath() : std::string(); }
DownloadState MessageBody::attachmentDownloadState() const {
    return attachment_ ? attachment_->downloadState() : DownloadState::NotStarted;
}
std::string MessageBody::thumbnailLocalPath() const {
    // Fetched once into a local: testing and then fetching again could meet a different or null
    // thumbnail in between.
    auto t = thumbnail();
    return t ? t->localPath() : std::string();
}
std::string MessageBody::thumbnailRemotePath() const {
    auto t = thumbnail();
    return t ? t->remotePath() : std::string();
}
DownloadState MessageBody::thumbnailDownloadState() const {
    auto t = thumbnail();
    return t ? t->downloadState() : DownloadState::NotStarted;
}

Value MessageBody::toValue(bool withLocalState) const {
    // The kind's number is the stored and sent form, so renumbering BodyKind would change the
    // meaning of existing data.
    Value v = Value::object({{"kind", static_cast<int>(kind_)}});
    switch (kind_) {
    case BodyKind::Text: v.set("text", text_); break;
    case BodyKind::Command: v.set("action", text_); break;
    case BodyKind::Location:
        v.set("latitude", latitude_);
        v.set("longitude", longitude_);
        v.set("address", address_);
        break;
    default: break;
    }
    if (attachment_) v.set("file", attachment_->toValue(withLocalState));
    // The lock is held only inside thumbnail(), size() and thumbnailSize(); holding it across this
    // method would block on those calls.
    auto thumb = thumbnail();
    if (thumb) v.set("thumbnail", thumb->toValue(withLocalState));
    if (kind_ == BodyKind::Image || kind_ == BodyKind::Video) {
        v.set("size", sizeValue(size()));
        v.set("thumbnailSize", sizeValue(thumbnailSize()));
    }
    return v;
}

std::shared_ptr<MessageBody> MessageBody::fromValue(const Value& value) {
    if (!value.isObject() || !value["kind"].isNumber()) return nullptr;
    long long k = value["kind"].integerValue();
    // Checked before the cast, so 0 or 8 gives null and not a BodyKind without a name. A new kind
    // must widen this range.
    if (k < 1 || k > 7) return nullptr;
    auto kind = static_cast<BodyKind>(k);
    auto b = std::make_shared<MessageBody>(kind);
    switch (kind) {
    case BodyKind::Text: b->text_ = value["text"].stringValue(); break;
    case BodyKind::Command: b->text_ = value["action"].stringValue(); break;
    case BodyKind::Location: {
        double lat = value["latitude"].doubleValue(), lon = value["longitude"].doubleValue();
        // The same rule as in location(), applied again because this path does not go through that
        // factory.
        b->latitude_ = std::isfinite(lat) ? lat : 0;
        b->longitude_ = std::isfinite(lon) ? lon : 0;
        b->address_ = value["address"].stringValue();
        break;
    }
    default: break;
    }
    if (hasFile(kind)) {
        b->attachment_ = Attachment::fromValue(value["file"]);
        // Here a missing or unreadable file fails the body, and through Message::fromValue the
        // whole message.
        if (!b->attachment_) return nullptr;
    }
    if (kind == BodyKind::Image || kind == BodyKind::Video) {
        // A null result is accepted: the picture or video is still usable without its thumbnail.
        b->thumbnail_ = Attachment::fromValue(value["thumbnail"]);
        b->size_ = readSize(value["size"]);
        b->thumbnailSize_ = readSize(value["thumbnailSize"]);
    }
    return b;
}

}  // namespace platform::im
