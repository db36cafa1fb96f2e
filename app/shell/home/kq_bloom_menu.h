#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/image.h"
#include "platform/ui/view.h"

namespace ui {
class ImageView;
class Label;
class ScrollView;
class ViewController;
}  // namespace ui
class KQ_BloomMenu;

// One entry of the pop-up module menu.
struct KQ_BloomMenuItem {
    long long index = 0;
    std::string title;
    ui::ImagePtr iconImage;
    std::function<void(KQ_BloomMenu& menu, KQ_BloomMenuItem& item)> bloomMenuViewSelectedBlock;
};

// The control of one entry: its icon over its title.
class KQ_BloomMenuItemButton : public ui::Control {
public:
    explicit KQ_BloomMenuItemButton(std::shared_ptr<KQ_BloomMenuItem> item);
    void setFrame(const ui::Rect& frame) override;
    const std::shared_ptr<ui::ImageView>& iconView() const { return iconView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<KQ_BloomMenuItem>& bloomMenuItem() const { return item_; }

private:
    std::shared_ptr<ui::ImageView> iconView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<KQ_BloomMenuItem> item_;
};

// A grid of icon buttons with titles, three to a row, in a scroll view. The
// items can rise into place with staggered spring animations (the middle
// column of each row first) and fly off the top when the menu is
// dismissed, which then fades out (or shrinks).
class KQ_BloomMenu : public ui::View {
public:
    static constexpr double kStagger = 0.074;
    static constexpr int kReplacedTag = 1999;
    static constexpr const char* kRiseKey = "riseAnimation";
    static constexpr const char* kRiseId = "KQ_BloomMenuViewRriseAnimationID";
    static constexpr const char* kDismissId = "KQ_BloomMenuViewDismissAnimationID";

    explicit KQ_BloomMenu(const ui::Rect& frame);

    void addTapGestureRecognizer();
    void addMenuItemWithBloomMenuItem(std::shared_ptr<KQ_BloomMenuItem> item);
    // Over the whole host view, with the rise.
    void show(const std::shared_ptr<ui::ViewController>& screen);
    // Below a top offset (the rectangle's height), without animation.
    void show(const std::shared_ptr<ui::ViewController>& screen, const ui::Rect& frame);
    ui::Rect frameForButtonAtIndex(long long index) const;
    void riseAnimation();
    void dropAnimation();
    void dismiss();
    void layoutSubviews() override;

    // The delay of an item's rise or drop.
    static double delayForIndex(long long index);

    const std::vector<std::shared_ptr<KQ_BloomMenuItemButton>>& items() const { return items_; }
    const std::shared_ptr<ui::ScrollView>& backScrollView() const { return backScrollView_; }
    const std::shared_ptr<ui::ImageView>& backgroundImgView() const { return backgroundImgView_; }
    double bloomMenuViewShowItemAnimationTime = 0.37;
    long long dissmissAnimationType = 0;  // 0 fade out, 1 shrink to nothing
    double dissMissDuration = 0.1;

private:
    static std::shared_ptr<ui::View> hostView(const std::shared_ptr<ui::ViewController>& screen);
    void animateItems(bool rise);

    std::vector<std::shared_ptr<KQ_BloomMenuItemButton>> items_;
    std::shared_ptr<ui::ImageView> backgroundImgView_;
    std::shared_ptr<ui::ScrollView> backScrollView_;
};

// The entries of a menu property list of the bundle ("BloomMenuList",
// "MenuItemList"): the array under the key of the file's name, each a
// {"title", "icon"} dictionary. Empty for a missing or unreadable file.
struct BloomMenuEntry {
    std::string title;
    std::string icon;
};
std::vector<BloomMenuEntry> bloomMenuEntries(const std::string& listName);

// A menu of the entries of a menu property list, tagged; choosing an item
// calls `onSelect` with the item's index (the caller holds itself weakly).
std::shared_ptr<KQ_BloomMenu> makeBloomMenu(const std::string& listName, const ui::Rect& frame, int tag,
                                            std::function<void(long long index, KQ_BloomMenu& menu)> onSelect);
