#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/geometry.h"
#include "platform/ui/view.h"

namespace ui {

class Button;

// Posted on platform::NotificationCenter::defaultCenter() (sender: the menu
// controller) around showing and hiding the menu.
inline constexpr char kMenuControllerWillShowMenuNotification[] = "MenuControllerWillShowMenuNotification";
inline constexpr char kMenuControllerDidShowMenuNotification[] = "MenuControllerDidShowMenuNotification";
inline constexpr char kMenuControllerWillHideMenuNotification[] = "MenuControllerWillHideMenuNotification";
inline constexpr char kMenuControllerDidHideMenuNotification[] = "MenuControllerDidHideMenuNotification";

struct MenuItem {
    std::string title;
    std::function<void()> action;
};

enum class MenuArrowDirection { Default, Up, Down, Left, Right };

// The edit menu: a row of item buttons in a dark callout pointing at a
// target rectangle of a view, placed in that view's window above the
// rectangle (below it when there is no room above, or as the arrow
// direction says). Choosing an item hides the menu, then runs the item's
// action. The menu shows only with items and a target view in a window.
class MenuController {
public:
    static constexpr Float kHeight = 36;

    static MenuController& shared();

    const std::vector<MenuItem>& menuItems() const { return items_; }
    void setMenuItems(std::vector<MenuItem> items);
    // In `view`'s coordinates.
    void setTargetRect(const Rect& rect, const std::shared_ptr<View>& view);
    const Rect& targetRect() const { return targetRect_; }
    std::shared_ptr<View> targetView() const { return targetView_.lock(); }
    MenuArrowDirection arrowDirection() const { return arrow_; }
    void setArrowDirection(MenuArrowDirection direction) { arrow_ = direction; }

    bool isMenuVisible() const { return visible_; }
    void setMenuVisible(bool visible, bool animated = false);
    // Rebuilds a shown menu after its items or target changed.
    void update();

    // What a tap on an item does; false when the menu is not shown or there
    // is no such item.
    bool pressItem(std::size_t index);
    bool pressItem(std::string_view title);

    // The callout while shown, in the window's coordinates.
    std::shared_ptr<View> menuView() const { return visible_ ? menuView_ : nullptr; }
    Rect menuFrame() const;

    // Hidden, no items, no target (between tests).
    void reset();

    MenuController(const MenuController&) = delete;
    MenuController& operator=(const MenuController&) = delete;

private:
    MenuController() = default;
    void build();
    void post(const char* name);

    std::vector<MenuItem> items_;
    Rect targetRect_;
    std::weak_ptr<View> targetView_;
    MenuArrowDirection arrow_ = MenuArrowDirection::Default;
    bool visible_ = false;
    std::shared_ptr<View> menuView_;
    std::vector<std::shared_ptr<Button>> buttons_;
};

}  // namespace ui
