/*
 * Runs one shared edit menu whose callout is built afresh from the stored items and target.
 * Showing and hiding pass through setMenuVisible, which posts notifications before and after;
 * changes to a shown menu go through update, which rebuilds it, or hides it once it has nothing to
 * show or nowhere to stand. Taps and direct calls meet in pressItem.
 */
#include "platform/ui/menu_controller.h"

#include <algorithm>

#include "platform/runtime/notification_center.h"
#include "platform/ui/button.h"

namespace ui {

namespace {

constexpr Float kItemPadding = 12;
constexpr Float kArrowRoom = 10;

}  // namespace

MenuController& MenuController::shared() {
    static MenuController controller;
    return controller;
}

void MenuController::post(const char* name) {
    platform::NotificationCenter::defaultCenter().post(name, {}, {}, this);
}

void MenuController::setMenuItems(std::vector<MenuItem> items) {
    items_ = std::move(items);
    if (visible_) update();
}

// The target is held weakly, so the menu does not keep a view alive.
void MenuController::setTargetRect(const Rect& rect, const std::shared_ptr<View>& view) {
    targetRect_ = rect;
    targetView_ = view;
    if (visible_) update();
}

// Asking for the present state, or for a menu that cannot be shown, posts nothing. visible_ is set
// only after build, so items changed by an observer of the first notification are just stored and
// then built in.
void MenuController::setMenuVisible(bool visible, bool) {
    if (visible == visible_) return;
    if (visible) {
        auto target = targetView();
        if (items_.empty() || !target || !target->window()) return;
        post(kMenuControllerWillShowMenuNotification);
        build();
        visible_ = true;
        post(kMenuControllerDidShowMenuNotification);
    } else {
        post(kMenuControllerWillHideMenuNotification);
        visible_ = false;
        if (menuView_) menuView_->removeFromSuperview();
        menuView_.reset();
        buttons_.clear();
        post(kMenuControllerDidHideMenuNotification);
    }
}

void MenuController::update() {
    if (!visible_) return;
    auto target = targetView();
    if (items_.empty() || !target || !target->window()) {
        setMenuVisible(false);
        return;
    }
    build();
}

void MenuController::build() {
    if (menuView_) menuView_->removeFromSuperview();
    buttons_.clear();
    auto target = targetView();
    auto window = target ? target->window() : nullptr;
    if (!window) return;

    menuView_ = std::make_shared<View>();
    menuView_->setBackgroundColor(Color::withWhite(0.1, 0.9));
    menuView_->layer().setCornerRadius(6);
    menuView_->setClipsToBounds(true);
    Float x = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto button = std::make_shared<Button>(ButtonType::Custom);
        button->setTitle(items_[i].title, ControlState::Normal);
        button->setTitleColor(Color::white(), ControlState::Normal);
        button->titleLabel()->setFont(Font::systemFont(14));
        button->sizeToFit();
        const Float width = button->frame().width() + 2 * kItemPadding;
        button->setFrame({x, 0, width, kHeight});
        // The button knows its item by index only, which stays right because new items for a shown
        // menu rebuild the buttons.
        button->addAction([this, i]() { pressItem(i); }, ControlEvents::TouchUpInside);
        menuView_->addSubview(button);
        buttons_.push_back(button);
        x += width;
    }

    const Rect inWindow = target->convertRectToView(targetRect_, nullptr);
    const Rect bounds = window->bounds();
    // Limiting the width also keeps the clamp's bounds in order. In a window 320 wide, a row of
    // 200 centred on x 300 would start at 200 and is moved to 120.
    const Float width = std::min(x, bounds.width());
    Float left = std::clamp(inWindow.midX() - width / 2, bounds.minX(), bounds.maxX() - width);
    // Above needs 36 + 10 + 20 = 66 points: in a window starting at 0, a target with its top at 50
    // gets the menu below.
    const bool roomAbove = inWindow.minY() - kHeight - kArrowRoom >= bounds.minY() + 20;
    const bool below = arrow_ == MenuArrowDirection::Up || (arrow_ == MenuArrowDirection::Default && !roomAbove);
    const Float top = below ? inWindow.maxY() + kArrowRoom : inWindow.minY() - kHeight - kArrowRoom;
    menuView_->setFrame({left, top, width, kHeight});
    window->addSubview(menuView_);
}

Rect MenuController::menuFrame() const { return visible_ && menuView_ ? menuView_->frame() : Rect::zero(); }

// The action is copied first, since observers of the hiding, or the action itself, may replace
// items_.
bool MenuController::pressItem(std::size_t index) {
    if (!visible_ || index >= items_.size()) return false;
    auto action = items_[index].action;
    setMenuVisible(false);
    if (action) action();
    return true;
}

// Among equal titles the first one wins.
bool MenuController::pressItem(std::string_view title) {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].title == title) return pressItem(i);
    return false;
}

// Unlike setMenuVisible(false), this posts no notifications.
void MenuController::reset() {
    if (menuView_) menuView_->removeFromSuperview();
    menuView_.reset();
    buttons_.clear();
    visible_ = false;
    items_.clear();
    targetRect_ = Rect::zero();
    targetView_.reset();
    arrow_ = MenuArrowDirection::Default;
}

}  // namespace ui
