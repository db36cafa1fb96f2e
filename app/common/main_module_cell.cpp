/*
 * Places a picture and a caption from the size of the construction frame.
 */
#include "app/common/main_module_cell.h"

#include "platform/ui/font.h"

MainModuleCell::MainModuleCell(const ui::Rect& frame) : ui::CollectionViewCell(frame) {
    setBackgroundColor(ui::Color::white());
    const ui::Float w = frame.size.width, h = frame.size.height;
    imageView_ = std::make_shared<ui::ImageView>(ui::Rect((w - 60) / 2, 0, 60, 60));
    addSubview(imageView_);
    // Covers h - 28 to h - 8, leaving 8 points free below the caption.
    titleLabel_ = std::make_shared<ui::Label>(ui::Rect(0, h - 28, w, 20));
    titleLabel_->setTextAlignment(ui::TextAlignment::Center);
    titleLabel_->setFont(ui::Font::systemFont(14));
    addSubview(titleLabel_);
}
