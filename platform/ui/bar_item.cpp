/*
 * Stores the looks shared by bar items and tells the bars about changes. The setters here write
 * first and then call changed(), so an observer that reads the item sees the new value; those that
 * compare first skip an equal value.
 */
#include "platform/ui/bar_item.h"

#include <algorithm>

namespace ui {

void BarItem::setTitle(std::optional<std::string> title) {
    if (title_ == title) return;
    title_ = std::move(title);
    changed();
}

void BarItem::setImage(ImagePtr image) {
    if (image_ == image) return;
    image_ = std::move(image);
    changed();
}

void BarItem::setImageInsets(const EdgeInsets& insets) {
    if (imageInsets_ == insets) return;
    imageInsets_ = insets;
    changed();
}

void BarItem::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    changed();
}

TextAttributes BarItem::titleTextAttributes(ControlState state) const {
    auto it = titleAttributes_.find(static_cast<unsigned>(state));
    if (it != titleAttributes_.end()) return it->second;
    it = titleAttributes_.find(static_cast<unsigned>(ControlState::Normal));
    return it != titleAttributes_.end() ? it->second : TextAttributes{};
}

void BarItem::setTitleTextAttributes(const TextAttributes& attributes, ControlState state) {
    titleAttributes_[static_cast<unsigned>(state)] = attributes;
    changed();
}

void BarItem::addObserver(const void* key, std::function<void()> observer) {
    // An empty observer is ignored and leaves one already registered under the key in place.
    if (!observer) return;
    removeObserver(key);
    observers_.emplace_back(key, std::move(observer));
}

void BarItem::removeObserver(const void* key) {
    std::erase_if(observers_, [key](const auto& entry) { return entry.first == key; });
}

void BarItem::changed() {
    // An observer may remove itself (a bar rebuilding its items).
    auto observers = observers_;
    // The copy stays valid while observers_ is edited. One removed during the pass is skipped, and
    // one added under a new key waits for the next change.
    for (auto& [key, observer] : observers) {
        const bool stillThere = std::any_of(observers_.begin(), observers_.end(),
                                            [k = key](const auto& entry) { return entry.first == k; });
        if (stillThere) observer();
    }
}

}  // namespace ui
