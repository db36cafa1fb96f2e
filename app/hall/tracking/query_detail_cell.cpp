/*
 * Lays out one timeline row in the constructor: two equal text columns on either side of a middle
 * that holds the arrow. The texts and the arrow's visibility and fading are left to the table's
 * data source.
 */
#include "app/hall/tracking/query_detail_cell.h"

#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"

QueryDetailCell::QueryDetailCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const ui::Float W = ui::Screen::main().bounds().width();
    // With W 320, c is 109: the name ends at 115, the arrow spans 135 to 170 and the date starts
    // at 195.
    const ui::Float c = (W - 32 - 70) / 2;
    titleLabel_ = std::make_shared<ui::Label>(ui::Rect(16, 0, c - 10, 30));
    titleLabel_->setTextAlignment(ui::TextAlignment::Right);
    titleLabel_->setFont(ui::Font::boldSystemFont(17));
    titleLabel_->setTextColor(ui::Color::rgb(71, 201, 188));
    // Reaches down to y 50, the foot of a QueryDetailVC row.
    downImageView_ = std::make_shared<ui::ImageView>(ui::Rect(c + 26, 15, 35, 35));
    downImageView_->setImage(ui::Image::named("downgreen"));
    dateLabel_ = std::make_shared<ui::Label>(ui::Rect(W - c - 16, 0, c, 30));
    dateLabel_->setFont(ui::Font::systemFont(16));
    dateLabel_->setTextColor(ui::Color::rgb(108, 108, 108));
    contentView()->addSubview(titleLabel_);
    contentView()->addSubview(downImageView_);
    contentView()->addSubview(dateLabel_);
}
