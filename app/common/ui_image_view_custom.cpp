/*
 * Builds the tile by placing a square picture and a bottom caption from the frame given to the
 * constructor, once and for all.
 */
#include "app/common/ui_image_view_custom.h"

#include "platform/ui/font.h"

UIImageViewCustom::UIImageViewCustom(const ui::Rect& frame) : ui::ImageView(frame) {
    setBackgroundColor(ui::Color::clear());
    setClipsToBounds(true);
    const ui::Float w = frame.size.width, h = frame.size.height;
    // Both sides come from the width: a tile 90 wide gets a 75 × 75 picture ending at y 80, so a
    // height of 100 just clears the caption.
    imageView_ = std::make_shared<ui::ImageView>(ui::Rect(7.5, 5, w - 15, w - 15));
    addSubview(imageView_);
    titleLable_ = std::make_shared<ui::Label>(ui::Rect(0, h - kCaptionHeight, w, kCaptionHeight));
    titleLable_->setTextAlignment(ui::TextAlignment::Center);
    titleLable_->setFont(ui::Font::systemFont(14));
    addSubview(titleLable_);
}
