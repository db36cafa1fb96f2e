/*
 * Holds one kind of content at a time under a mutex: each change fills or empties all three fields
 * and raises the count in one locked step, so readers never see two kinds together. The
 * notification goes out after the lock is released. Getters return copies, and another thread may
 * already have changed the content by the time an observer reads it.
 */
#include "platform/ui/pasteboard.h"

#include "platform/runtime/notification_center.h"

namespace ui {

Pasteboard& Pasteboard::general() {
    static Pasteboard board;
    return board;
}

std::optional<std::string> Pasteboard::string() const {
    std::lock_guard lock(mutex_);
    // Tells an empty pasteboard from one holding an empty text.
    if (strings_.empty()) return std::nullopt;
    return strings_.front();
}

void Pasteboard::setString(std::string text) { setStrings({std::move(text)}); }

std::vector<std::string> Pasteboard::strings() const {
    std::lock_guard lock(mutex_);
    return strings_;
}

void Pasteboard::setStrings(std::vector<std::string> texts) {
    {
        std::lock_guard lock(mutex_);
        strings_ = std::move(texts);
        images_.clear();
        url_.reset();
        ++changeCount_;
    }
    changed();
}

ImagePtr Pasteboard::image() const {
    std::lock_guard lock(mutex_);
    return images_.empty() ? nullptr : images_.front();
}

void Pasteboard::setImage(ImagePtr image) {
    std::vector<ImagePtr> images;
    // Null leaves the list empty, so setting it clears the pasteboard and still counts as a
    // change.
    if (image) images.push_back(std::move(image));
    setImages(std::move(images));
}

std::vector<ImagePtr> Pasteboard::images() const {
    std::lock_guard lock(mutex_);
    return images_;
}

void Pasteboard::setImages(std::vector<ImagePtr> images) {
    // With nulls gone, hasImages means that image() has one to give.
    std::erase(images, nullptr);
    {
        std::lock_guard lock(mutex_);
        images_ = std::move(images);
        strings_.clear();
        url_.reset();
        ++changeCount_;
    }
    changed();
}

std::optional<std::string> Pasteboard::url() const {
    std::lock_guard lock(mutex_);
    return url_;
}

void Pasteboard::setURL(std::string url) {
    {
        std::lock_guard lock(mutex_);
        url_ = std::move(url);
        strings_.clear();
        images_.clear();
        ++changeCount_;
    }
    changed();
}

bool Pasteboard::hasStrings() const {
    std::lock_guard lock(mutex_);
    return !strings_.empty();
}

bool Pasteboard::hasImages() const {
    std::lock_guard lock(mutex_);
    return !images_.empty();
}

long Pasteboard::changeCount() const {
    std::lock_guard lock(mutex_);
    return changeCount_;
}

void Pasteboard::clear() {
    {
        std::lock_guard lock(mutex_);
        strings_.clear();
        images_.clear();
        url_.reset();
        ++changeCount_;
    }
    changed();
}

// Call without holding mutex_: it is not recursive, so an observer reading the pasteboard from
// within the post would deadlock.
void Pasteboard::changed() {
    platform::NotificationCenter::defaultCenter().post(kPasteboardChangedNotification, {}, {}, this);
}

}  // namespace ui
