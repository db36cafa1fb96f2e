/*
 * Lays out a news row once, at construction, from the screen width; the table's owner fills in the
 * three labels later.
 */
#include "app/hall/news/news_cell.h"

#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"

NewsCell::NewsCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    // Width between margins of 16. On a 375-point screen it is 343: the office takes 16 to 187.5
    // and the date 187.5 to 359.
    const ui::Float b = ui::Screen::main().bounds().width() - 32;
    setBackgroundColor(ui::Color::white());
    titleLabel_ = std::make_shared<ui::Label>(ui::Rect(16, 0, b, 40));
    titleLabel_->setTextColor(ui::Color::rgb(100, 100, 100));
    titleLabel_->setNumberOfLines(1);
    originLabel_ = std::make_shared<ui::Label>(ui::Rect(16, 40, b / 2, 20));
    originLabel_->setFont(ui::Font::systemFont(14));
    originLabel_->setTextColor(ui::Color::rgb(71, 201, 188));
    dateLabel_ = std::make_shared<ui::Label>(ui::Rect(b / 2 + 16, 40, b / 2, 20));
    dateLabel_->setFont(ui::Font::systemFont(14));
    dateLabel_->setTextAlignment(ui::TextAlignment::Right);
    dateLabel_->setTextColor(ui::Color::lightGray());
    auto clock = std::make_shared<ui::ImageView>(ui::Rect(b / 2 + 62, 41, 20, 20));
    clock->setImage(ui::Image::named("time_icon"));
    // The list's element type is spelled out because labels and the image view are different
    // pointer types, from which none could be deduced.
    for (const std::shared_ptr<ui::View>& part : std::initializer_list<std::shared_ptr<ui::View>>{
             titleLabel_, originLabel_, dateLabel_, clock})
        contentView()->addSubview(part);
}
