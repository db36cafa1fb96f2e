#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace ui {

// The items a bar shows, each observed under the bar's key so the bar
// redraws when an item changes.

// Takes `next` as the bar's items (nulls left out), moving the observation
// from the old items to the new ones.
template <class Item>
void replaceObservedBarItems(std::vector<std::shared_ptr<Item>>& items, std::vector<std::shared_ptr<Item>> next,
                             const void* bar, const std::function<void()>& changed) {
    std::erase(next, nullptr);
    for (auto& item : items) item->removeObserver(bar);
    items = std::move(next);
    for (auto& item : items) item->addObserver(bar, changed);
}

// Stops observing the bar's items (when the bar goes).
template <class Item>
void stopObservingBarItems(const std::vector<std::shared_ptr<Item>>& items, const void* bar) {
    for (auto& item : items) item->removeObserver(bar);
}

}  // namespace ui
