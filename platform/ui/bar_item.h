#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/attributed_string.h"
#include "platform/ui/control.h"
#include "platform/ui/geometry.h"
#include "platform/ui/image.h"

namespace ui {

// What bar button items and tab bar items share: a title, an image, an
// enabled flag, a tag and title attributes per control state. The bars that
// show an item watch it and redraw when it changes. Main thread only.
class BarItem {
public:
    BarItem() = default;
    virtual ~BarItem() = default;
    BarItem(const BarItem&) = delete;
    BarItem& operator=(const BarItem&) = delete;

    const std::optional<std::string>& title() const { return title_; }
    virtual void setTitle(std::optional<std::string> title);
    const ImagePtr& image() const { return image_; }
    void setImage(ImagePtr image);
    const EdgeInsets& imageInsets() const { return imageInsets_; }
    void setImageInsets(const EdgeInsets& insets);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // The attributes set for the state; Normal's for a state without its own.
    TextAttributes titleTextAttributes(ControlState state) const;
    void setTitleTextAttributes(const TextAttributes& attributes, ControlState state);

    // Observers (the bars showing the item), called after every visible
    // change. The key removes them again.
    void addObserver(const void* key, std::function<void()> observer);
    void removeObserver(const void* key);

protected:
    void changed();

private:
    std::optional<std::string> title_;
    ImagePtr image_;
    EdgeInsets imageInsets_;
    bool enabled_ = true;
    int tag_ = 0;
    std::map<unsigned, TextAttributes> titleAttributes_;
    std::vector<std::pair<const void*, std::function<void()>>> observers_;
};

}  // namespace ui
