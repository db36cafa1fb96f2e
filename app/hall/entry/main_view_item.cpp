/*
 * Places an icon and a title inside a button once, from the frame given at construction.
 */
#include "app/hall/entry/main_view_item.h"

#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

MainViewItem::MainViewItem(const ui::Rect& frame) : ui::Button(ui::ButtonType::Custom, frame) {
    const ui::Float w = frame.width();
    const ui::Float h = frame.height();
    setBackgroundColor(ui::Color::white());
    layer().setBorderWidth(1);
    layer().setBorderColor(ui::Color::white());
    layer().setMasksToBounds(true);
    // In an item 85 wide the icon starts at 20, leaving 20 on each side.
    logView_ = std::make_shared<ui::ImageView>(ui::Rect((w - 45) / 2, 10, 45, 45));
    addSubview(logView_);
    title_ = std::make_shared<ui::Label>(ui::Rect(0, h - 17, w, 19));
    title_->setTextAlignment(ui::TextAlignment::Center);
    title_->setFont(ui::Font::systemFont(14));
    addSubview(title_);
}
