#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/messaging/attachment.h"
#include "platform/value/value.h"

namespace platform::im {

// Body kinds, numbered as callers store and compare them.
enum class BodyKind { Text = 1, Image = 2, Video = 3, Location = 4, Voice = 5, File = 6, Command = 7 };

struct MediaSize {
    double width = 0;
    double height = 0;
    bool operator==(const MediaSize&) const = default;
};

// One body of a message. Text, location and command bodies carry plain
// values; image, video, voice and file bodies carry their attachment (image
// and video also a thumbnail). Safe to share between threads.
class MessageBody {
public:
    static std::shared_ptr<MessageBody> text(std::string text);
    // A picture to send; the thumbnail is made at send time when none is given.
    static std::shared_ptr<MessageBody> image(std::shared_ptr<Attachment> picture,
                                              std::shared_ptr<Attachment> thumbnail = nullptr);
    static std::shared_ptr<MessageBody> video(std::shared_ptr<Attachment> video,
                                              std::shared_ptr<Attachment> thumbnail = nullptr);
    static std::shared_ptr<MessageBody> voice(std::shared_ptr<Attachment> voice);
    static std::shared_ptr<MessageBody> file(std::shared_ptr<Attachment> file);
    static std::shared_ptr<MessageBody> location(double latitude, double longitude, std::string address);
    static std::shared_ptr<MessageBody> command(std::string action);

    BodyKind kind() const { return kind_; }
    const std::string& text() const { return text_; }        // text
    const std::string& action() const { return text_; }      // command
    double latitude() const { return latitude_; }            // location, degrees
    double longitude() const { return longitude_; }
    const std::string& address() const { return address_; }

    // The picture, video, voice recording or file; null for the other kinds.
    std::shared_ptr<Attachment> attachment() const { return attachment_; }
    // Image and video; null for the other kinds.
    std::shared_ptr<Attachment> thumbnail() const;
    void setThumbnail(std::shared_ptr<Attachment> thumbnail);

    // Image: the picture's size; video: the video's size.
    MediaSize size() const;
    void setSize(MediaSize size);
    MediaSize thumbnailSize() const;
    void setThumbnailSize(MediaSize size);
    // Voice and video: whole seconds.
    int duration() const;

    // Shortcuts to the attachment and the thumbnail; empty and NotStarted
    // where the kind has none.
    std::string localPath() const;
    std::string remotePath() const;
    DownloadState attachmentDownloadState() const;
    std::string thumbnailLocalPath() const;
    std::string thumbnailRemotePath() const;
    DownloadState thumbnailDownloadState() const;

    // Store form (withLocalState) and wire form. fromValue gives null for a
    // value that is not a body of a known kind.
    Value toValue(bool withLocalState) const;
    static std::shared_ptr<MessageBody> fromValue(const Value& value);

    explicit MessageBody(BodyKind kind) : kind_(kind) {}

private:
    BodyKind kind_;
    std::string text_;
    double latitude_ = 0;
    double longitude_ = 0;
    std::string address_;
    std::shared_ptr<Attachment> attachment_;
    mutable std::mutex mutex_;
    std::shared_ptr<Attachment> thumbnail_;
    MediaSize size_;
    MediaSize thumbnailSize_;
};

}  // namespace platform::im
