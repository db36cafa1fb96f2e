#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/image.h"

namespace ui {

// Posted on platform::NotificationCenter::defaultCenter() (sender: the
// pasteboard) after its contents changed.
inline constexpr char kPasteboardChangedNotification[] = "PasteboardChangedNotification";

// The system clipboard. Holds either texts, images or an address (setting
// one kind replaces what was there); the singular getters answer the first
// item. Safe from any thread.
class Pasteboard {
public:
    static Pasteboard& general();

    std::optional<std::string> string() const;
    void setString(std::string text);
    std::vector<std::string> strings() const;
    void setStrings(std::vector<std::string> texts);
    ImagePtr image() const;
    void setImage(ImagePtr image);
    std::vector<ImagePtr> images() const;
    void setImages(std::vector<ImagePtr> images);
    std::optional<std::string> url() const;
    void setURL(std::string url);

    bool hasStrings() const;
    bool hasImages() const;
    // Goes up with every change.
    long changeCount() const;
    // Empties the pasteboard (between tests; counts as a change).
    void clear();

    Pasteboard(const Pasteboard&) = delete;
    Pasteboard& operator=(const Pasteboard&) = delete;

private:
    Pasteboard() = default;
    void changed();

    mutable std::mutex mutex_;
    std::vector<std::string> strings_;
    std::vector<ImagePtr> images_;
    std::optional<std::string> url_;
    long changeCount_ = 0;
};

}  // namespace ui
