/*
 * Stores what a navigation bar displays for one controller and tells registered observers when it
 * changes. Setters store the value and call changed(), and the item observes its own bar buttons,
 * so a change inside a button goes out the same way. A process-wide title setter, when installed,
 * receives the titles given to setTitle.
 */
#include "platform/ui/navigation_item.h"

#include <algorithm>

#include "platform/ui/bar_button_item.h"

namespace ui {

namespace {

// A function-local static is built on first use, so a setter installed during static
// initialization finds it ready.
NavigationItem::TitleSetter& titleSetter() {
    static NavigationItem::TitleSetter setter;
    return setter;
}

}  // namespace

// Buttons may outlive this item, and their observers capture a raw this.
NavigationItem::~NavigationItem() {
    unwatch(left_);
    unwatch(right_);
    if (back_) back_->removeObserver(this);
}

void NavigationItem::setTitle(std::optional<std::string> title) {
    if (auto& setter = titleSetter()) {
        // A copy: the setter may replace itself.
        TitleSetter run = setter;
        // The title is stored only if the setter calls setPlainTitle; calling setTitle from inside
        // it would re-enter the setter.
        run(*this, std::move(title));
        return;
    }
    setPlainTitle(std::move(title));
}

void NavigationItem::setPlainTitle(std::optional<std::string> title) {
    // No title and an empty title count as different values.
    if (title_ == title) return;
    title_ = std::move(title);
    changed();
}

void NavigationItem::setTitleSetter(TitleSetter setter) { titleSetter() = std::move(setter); }

bool NavigationItem::hasTitleSetter() { return static_cast<bool>(titleSetter()); }

void NavigationItem::setTitleView(std::shared_ptr<View> view) {
    if (titleView_ == view) return;
    titleView_ = std::move(view);
    changed();
}

void NavigationItem::setPrompt(std::optional<std::string> prompt) {
    if (prompt_ == prompt) return;
    prompt_ = std::move(prompt);
    changed();
}

std::shared_ptr<BarButtonItem> NavigationItem::leftBarButtonItem() const { return left_.empty() ? nullptr : left_.front(); }

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated) {
    BarButtonItems items;
    if (item) items.push_back(std::move(item));
    setLeftBarButtonItems(std::move(items), animated);
}

void NavigationItem::setLeftBarButtonItems(BarButtonItems items, bool) {
    // watchAll and unwatch dereference entries without a check, so nulls must go first.
    std::erase(items, nullptr);
    // Must precede the assignment, while left_ still lists the buttons to unregister. There is no
    // equality check, so setting the same list notifies again.
    unwatch(left_);
    left_ = std::move(items);
    watchAll();
    changed();
}

std::shared_ptr<BarButtonItem> NavigationItem::rightBarButtonItem() const {
    return right_.empty() ? nullptr : right_.front();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated) {
    BarButtonItems items;
    if (item) items.push_back(std::move(item));
    setRightBarButtonItems(std::move(items), animated);
}

void NavigationItem::setRightBarButtonItems(BarButtonItems items, bool) {
    std::erase(items, nullptr);
    unwatch(right_);
    right_ = std::move(items);
    watchAll();
    changed();
}

void NavigationItem::setBackBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    if (back_ == item) return;
    // If the old back button is also a left or right item, this drops its only registration;
    // watchAll restores it.
    if (back_) back_->removeObserver(this);
    back_ = std::move(item);
    watchAll();
    changed();
}

void NavigationItem::setHidesBackButton(bool hides, bool) {
    if (hidesBackButton_ == hides) return;
    hidesBackButton_ = hides;
    changed();
}

void NavigationItem::setLeftItemsSupplementBackButton(bool supplements) {
    if (leftItemsSupplementBackButton_ == supplements) return;
    leftItemsSupplementBackButton_ = supplements;
    changed();
}

// A second observer under the same key replaces the first, while an empty one is ignored and
// leaves the existing one in place.
void NavigationItem::addObserver(const void* key, std::function<void()> observer) {
    if (!observer) return;
    removeObserver(key);
    observers_.emplace_back(key, std::move(observer));
}

void NavigationItem::removeObserver(const void* key) {
    std::erase_if(observers_, [key](const auto& entry) { return entry.first == key; });
}

// Works on a copy because observers may add or remove entries while running. One removed during
// the pass is skipped, and one added under a new key waits for the next change.
void NavigationItem::changed() {
    auto observers = observers_;
    for (auto& [key, observer] : observers) {
        const bool stillThere = std::any_of(observers_.begin(), observers_.end(),
                                            [k = key](const auto& entry) { return entry.first == k; });
        if (stillThere) observer();
    }
}

// The key is this navigation item, so an item on both sides is watched
// once; after a side is replaced every remaining item is watched again.
void NavigationItem::watchAll() {
    auto watch = [this](const std::shared_ptr<BarButtonItem>& item) {
        item->addObserver(this, [this] { changed(); });
    };
    for (auto& item : left_) watch(item);
    for (auto& item : right_) watch(item);
    if (back_) watch(back_);
}

void NavigationItem::unwatch(const BarButtonItems& items) {
    for (auto& item : items) item->removeObserver(this);
}

}  // namespace ui
