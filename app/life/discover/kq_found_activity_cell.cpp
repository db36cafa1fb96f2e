/*
 * Builds the views of an activity row at fixed places beside a 70 by 70 picture, for the list to
 * fill in again each time it uses the cell. The picture and time set here stand only until then.
 */
#include "app/life/discover/kq_found_activity_cell.h"

#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/value/value.h"

KQ_FoundActivityCell::KQ_FoundActivityCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    const ui::Float w = ui::Screen::main().bounds().width();
    setBackgroundColor(ui::Color::white());
    head_ = std::make_shared<ui::ImageView>(ui::Rect(15, 15, 70, 70));
    head_->setImage(ui::Image::named("discover_pic1"));
    // The texts start at 100, 15 past the picture's right edge (15 + 70). On a screen 320 wide the
    // time is 205 wide and ends at 305.
    time_ = std::make_shared<ui::Label>(ui::Rect(100, 65, w - 115, 20));
    time_->setTextColor(ui::Color::black());
    time_->setFont(ui::Font::systemFont(12));
    time_->setText("活动时间:2014.8.20起");
    title_ = std::make_shared<ui::Label>(ui::Rect(100, 15, w - 130, 40));
    title_->setTextColor(ui::Color::black());
    title_->setFont(ui::Font::systemFont(16));
    title_->setNumberOfLines(0);
    unread_ = std::make_shared<ui::Label>(ui::Rect(45, 0, 20, 20));
    unread_->setTextColor(ui::Color::white());
    unread_->setBackgroundColor(ui::Color::red());
    unread_->setTextAlignment(ui::TextAlignment::Center);
    unread_->setFont(ui::Font::systemFont(11));
    // Half of the 20 by 20 frame, which makes the badge a circle.
    unread_->layer().setCornerRadius(10);
    contentView()->addSubview(head_);
    contentView()->addSubview(time_);
    contentView()->addSubview(title_);
}

void KQ_FoundActivityCell::setUnreadLabelNum(const std::string& text) {
    unread_->setText(text);
    unread_->setHidden(platform::Value(text).integerValue() <= 0);
}
