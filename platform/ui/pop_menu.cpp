/*
 * Covers the host with a tinted view and puts a panel of item buttons below the anchor.
 * showMenuInView dismisses a menu already in the host, then builds, wires and adds the new one;
 * the host's subviews are the record of what is showing. Item taps and touches that end on the
 * cover both close it through dismiss.
 */
#include "platform/ui/pop_menu.h"

#include <algorithm>

#include "platform/ui/button.h"
#include "platform/ui/font.h"

namespace ui {

PopMenu::PopMenu(const Rect& frame, const Rect& anchor, std::vector<Item> items) : View(frame), items_(std::move(items)) {
    setTag(kTag);
    setBackgroundColor(Color::rgba(0, 0, 0, 0.1));
    const Float height = kRowHeight * static_cast<Float>(items_.size());
    Float x = anchor.origin.x + anchor.size.width - kWidth;
    // Keeps 4 points free at the sides: in a width of 320, an anchor ending at 320 asks for x =
    // 180 and gets 176. The inner max keeps the upper bound from falling below 4 in a host
    // narrower than 148.
    x = std::clamp<Float>(x, 4, std::max<Float>(4, frame.size.width - kWidth - 4));
    const Float y = std::max<Float>(0, anchor.origin.y + anchor.size.height);
    panel_ = std::make_shared<View>(Rect(x, y, kWidth, height));
    panel_->setBackgroundColor(Color::rgba(0.2, 0.2, 0.2, 0.95));
    panel_->layer().setCornerRadius(4);
    panel_->setClipsToBounds(true);
    addSubview(panel_);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto button = std::make_shared<Button>(ButtonType::Custom,
                                               Rect(0, kRowHeight * static_cast<Float>(i), kWidth, kRowHeight));
        button->setTitle(items_[i].title, ControlState::Normal);
        button->setTitleColor(Color::white(), ControlState::Normal);
        button->setImage(items_[i].image, ControlState::Normal);
        button->setTitleEdgeInsets(EdgeInsets{0, 10, 0, 0});
        panel_->addSubview(button);
        buttons_.push_back(button);
    }
}

std::shared_ptr<PopMenu> PopMenu::showMenuInView(View& host, const Rect& anchor, std::vector<Item> items) {
    if (auto shown = menuIn(host)) shown->dismiss();
    auto menu = std::make_shared<PopMenu>(host.bounds(), anchor, std::move(items));
    std::weak_ptr<PopMenu> weak = menu;
    for (std::size_t i = 0; i < menu->buttons_.size(); ++i) {
        // The menu owns the button that holds this handler, so a strong capture would make a
        // cycle. The index fits items_ because buttons_ was filled in the same order.
        menu->buttons_[i]->addTarget(menu, [weak, i] {
            auto me = weak.lock();
            if (!me) return;
            const Item item = me->items_[i];
            // `me` keeps the menu alive after it leaves the host.
            me->dismiss();
            if (item.action) item.action(item);
        }, ControlEvents::TouchUpInside);
    }
    host.addSubview(menu);
    return menu;
}

std::shared_ptr<PopMenu> PopMenu::menuIn(const View& host) {
    for (const auto& sub : host.subviews())
        if (auto menu = std::dynamic_pointer_cast<PopMenu>(sub)) return menu;
    return nullptr;
}

void PopMenu::dismiss() { removeFromSuperview(); }

void PopMenu::touchesEnded(const TouchSet& touches, const Event& event) {
    View::touchesEnded(touches, event);
    dismiss();
}

}  // namespace ui
