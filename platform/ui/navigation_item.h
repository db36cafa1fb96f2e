#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/view.h"

namespace ui {

class BarButtonItem;

// What a navigation bar shows while a controller is on top: a title or a
// title view, the bar buttons on the left and the right, and what the back
// button of the controller pushed above it says. The bar showing the item
// follows every change at once. Held by shared_ptr (each controller owns
// one); main thread only.
class NavigationItem : public std::enable_shared_from_this<NavigationItem> {
public:
    using BarButtonItems = std::vector<std::shared_ptr<BarButtonItem>>;
    // A replacement of the title setter for every navigation item of the
    // process (an application's category over the platform class): when
    // installed, setTitle() hands the title to it instead of storing it.
    using TitleSetter = std::function<void(NavigationItem& item, std::optional<std::string> title)>;

    NavigationItem() = default;
    explicit NavigationItem(std::optional<std::string> title) : title_(std::move(title)) {}
    ~NavigationItem();
    NavigationItem(const NavigationItem&) = delete;
    NavigationItem& operator=(const NavigationItem&) = delete;

    const std::optional<std::string>& title() const { return title_; }
    // Through the installed title setter when there is one.
    void setTitle(std::optional<std::string> title);
    // The platform's own setter, which the installed one may call.
    void setPlainTitle(std::optional<std::string> title);
    static void setTitleSetter(TitleSetter setter);
    static bool hasTitleSetter();

    // Shown in place of the title.
    const std::shared_ptr<View>& titleView() const { return titleView_; }
    void setTitleView(std::shared_ptr<View> view);
    const std::optional<std::string>& prompt() const { return prompt_; }
    void setPrompt(std::optional<std::string> prompt);

    // The first of each list is the outermost (leftmost on the left,
    // rightmost on the right).
    std::shared_ptr<BarButtonItem> leftBarButtonItem() const;
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);
    const BarButtonItems& leftBarButtonItems() const { return left_; }
    void setLeftBarButtonItems(BarButtonItems items, bool animated = false);
    std::shared_ptr<BarButtonItem> rightBarButtonItem() const;
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);
    const BarButtonItems& rightBarButtonItems() const { return right_; }
    void setRightBarButtonItems(BarButtonItems items, bool animated = false);

    // The back button shown while this item is just below the top one;
    // without it the back button takes this item's title ("Back" when none).
    const std::shared_ptr<BarButtonItem>& backBarButtonItem() const { return back_; }
    void setBackBarButtonItem(std::shared_ptr<BarButtonItem> item);
    bool hidesBackButton() const { return hidesBackButton_; }
    void setHidesBackButton(bool hides, bool animated = false);
    // Left items next to the back button instead of in its place.
    bool leftItemsSupplementBackButton() const { return leftItemsSupplementBackButton_; }
    void setLeftItemsSupplementBackButton(bool supplements);

    // The bar's observers (see BarItem).
    void addObserver(const void* key, std::function<void()> observer);
    void removeObserver(const void* key);

private:
    void changed();
    void watchAll();
    void unwatch(const BarButtonItems& items);

    std::optional<std::string> title_;
    std::shared_ptr<View> titleView_;
    std::optional<std::string> prompt_;
    BarButtonItems left_;
    BarButtonItems right_;
    std::shared_ptr<BarButtonItem> back_;
    bool hidesBackButton_ = false;
    bool leftItemsSupplementBackButton_ = false;
    std::vector<std::pair<const void*, std::function<void()>>> observers_;
};

}  // namespace ui
