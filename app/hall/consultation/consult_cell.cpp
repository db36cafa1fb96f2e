/*
 * Lays out one consultation row in the constructor; afterwards only two label widths change. No
 * text is set here, nor a colour for the title or the state, so the code that fills the row does
 * that through the accessors.
 */
#include "app/hall/consultation/consult_cell.h"

#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"

ConsultCell::ConsultCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    // The 32 are the two 16-point side margins. On a 320-point screen c is 288: the title takes
    // 192 from x = 16, the state 96 from x = 208, ending at 304.
    const ui::Float c = ui::Screen::main().bounds().width() - 32;
    titleLabel_ = std::make_shared<ui::Label>(ui::Rect(16, 5, 2 * c / 3, 30));
    titleLabel_->setFont(ui::Font::boldSystemFont(16));
    statusLabel_ = std::make_shared<ui::Label>(ui::Rect(16 + 2 * c / 3, 30, c / 3, 30));
    statusLabel_->setFont(ui::Font::systemFont(14));
    statusLabel_->setTextAlignment(ui::TextAlignment::Right);
    departmentLabel_ = std::make_shared<ui::Label>(ui::Rect(16, 35, c / 3, 20));
    departmentLabel_->setFont(ui::Font::systemFont(14));
    departmentLabel_->setTextColor(ui::Color::rgb(71, 201, 188));
    auto clock = std::make_shared<ui::ImageView>(ui::Rect(96, 35, 20, 20));
    clock->setImage(ui::Image::named("time_icon"));
    dateLabel_ = std::make_shared<ui::Label>(ui::Rect(116, 35, c / 3, 20));
    dateLabel_->setFont(ui::Font::systemFont(14));
    dateLabel_->setTextColor(ui::Color::rgb(108, 108, 108));
    for (const std::shared_ptr<ui::View>& part : std::initializer_list<std::shared_ptr<ui::View>>{
             titleLabel_, statusLabel_, departmentLabel_, clock, dateLabel_})
        contentView()->addSubview(part);
}

ui::Float ConsultCell::labelWidth(bool editing) {
    const ui::Float w = (ui::Screen::main().bounds().width() - 32) / 3;
    return editing ? w - kEditingNarrower : w;
}

void ConsultCell::setEditingWidths(bool editing) {
    // The width comes from the screen, not from the present frame, so repeated calls do not add
    // up: 96, 58 while editing, then 96 again at 320 points. The origin stays, so the
    // right-aligned state text moves 38 points left.
    for (const auto& label : {statusLabel_, departmentLabel_}) {
        ui::Rect frame = label->frame();
        frame.size.width = labelWidth(editing);
        label->setFrame(frame);
    }
}
