/*
 * Lays out one row of the question list with fixed frames: the title above, a clock icon and the
 * time below; the table's owner fills in the texts.
 */
#include "app/hall/consultation/question_cell.h"

#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"

QuestionCell::QuestionCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    // Widths follow the screen, not the cell. The title takes 0 to 22 and the time 22 to 45, which
    // fills kRowHeight; the time starts at 36, where the icon ends (16 + 20).
    const ui::Float W = ui::Screen::main().bounds().width();
    contentView()->setClipsToBounds(true);
    contentView()->layer().setBorderWidth(0.5);
    contentView()->layer().setBorderColor(ui::Color::rgb(230, 230, 230));
    titleLabel_ = std::make_shared<ui::Label>(ui::Rect(16, 0, W - 32, 22));
    auto clock = std::make_shared<ui::ImageView>(ui::Rect(16, 24, 20, 20));
    clock->setImage(ui::Image::named("time_icon"));
    date_ = std::make_shared<ui::Label>(ui::Rect(36, 22, W - 32, 23));
    date_->setFont(ui::Font::systemFont(14));
    date_->setTextColor(ui::Color::rgb(200, 200, 200));
    contentView()->addSubview(titleLabel_);
    contentView()->addSubview(clock);
    contentView()->addSubview(date_);
}
