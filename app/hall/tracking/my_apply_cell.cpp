/*
 * Builds a list row once, in the constructor, with frames worked out from the screen's width, and
 * maps state codes to text colours. The constructor sets no text; whoever fills the row reaches
 * the labels through the accessors.
 */
#include "app/hall/tracking/my_apply_cell.h"

#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"

MyApplyCell::MyApplyCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    // Taken from the screen, not from the cell's own bounds. With S 320, E is 288, and the state
    // label takes the right third, from x 208 to 304.
    const ui::Float S = ui::Screen::main().bounds().width();
    const ui::Float E = S - 32;
    auto label = [this](const ui::Rect& frame, const ui::Font& font) {
        auto made = std::make_shared<ui::Label>(frame);
        made->setFont(font);
        contentView()->addSubview(made);
        return made;
    };
    titleLabel_ = label(ui::Rect(16, 5, S - 10, 30), ui::Font::boldSystemFont(16));
    idLabel_ = label(ui::Rect(16, 35, 2 * E / 3, 20), ui::Font::systemFont(14));
    idLabel_->setTextColor(kGrey);
    departmentLabel_ = label(ui::Rect(16, 55, E / 3, 20), ui::Font::systemFont(14));
    departmentLabel_->setTextColor(kTeal);
    departmentLabel_->setTextAlignment(ui::TextAlignment::Left);
    clockView_ = std::make_shared<ui::ImageView>(ui::Rect(76, 55, 20, 20));
    clockView_->setImage(ui::Image::named("time_icon"));
    contentView()->addSubview(clockView_);
    dateLabel_ = label(ui::Rect(96, 55, 2 * E / 3 - 10, 20), ui::Font::systemFont(14));
    dateLabel_->setTextColor(kGrey);
    statusLabel_ = label(ui::Rect(2 * E / 3 + 16, 50, E / 3, 30), ui::Font::boldSystemFont(14));
    statusLabel_->setTextAlignment(ui::TextAlignment::Right);
}

// The code is compared as text, so "05" or "" gives nullopt. It touches no label: the caller
// applies the colour, or its own default.
std::optional<ui::Color> MyApplyCell::statusColor(const std::string& status) {
    if (status == "0" || status == "7") return ui::Color::rgb(182, 36, 36);
    if (status == "1") return ui::Color::rgb(230, 230, 230);
    if (status == "2" || status == "4") return ui::Color::rgb(203, 190, 61);
    if (status == "5") return ui::Color::rgb(31, 126, 47);
    return std::nullopt;
}
