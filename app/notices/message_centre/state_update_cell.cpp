/*
 * Lays out the row once in the constructor and refills it from a StateModel each time fill runs.
 * Both text lines come from rowLabel, so they share their left edge and width.
 */
#include "app/notices/message_centre/state_update_cell.h"

#include "app/notices/message_centre/state_model.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"

namespace {

// Starts at 60, which is the icon's right edge (10 + 40) plus 10, and leaves 10 free on the right:
// a 375 wide screen gives 305.
std::shared_ptr<ui::Label> rowLabel(ui::Float y, const ui::Font& font, const ui::Color& colour) {
    auto label = std::make_shared<ui::Label>(ui::Rect(60, y, ui::Screen::main().bounds().width() - 70, 20));
    label->setFont(font);
    label->setTextColor(colour);
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

}  // namespace

StateUpdateCell::StateUpdateCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
    auto icon = std::make_shared<ui::ImageView>(ui::Rect(10, 10, 40, 40));
    icon->setBackgroundColor(ui::Color::rgb(238, 238, 238));
    // Half of the icon's 40, which makes the square a circle; the mask cuts the picture to it.
    icon->layer().setCornerRadius(20);
    icon->layer().setMasksToBounds(true);
    auto message = rowLabel(10, ui::Font::systemFont(16), ui::Color::rgb(73, 73, 73));
    auto time = rowLabel(35, ui::Font::systemFont(14), ui::Color::withWhite(0.6));
    contentView()->addSubview(icon);
    contentView()->addSubview(message);
    contentView()->addSubview(time);
    stateTypeImageView_ = icon;
    messageLabel_ = message;
    timeLabel_ = time;
}

void StateUpdateCell::fill(const StateModel& state) {
    if (auto icon = stateTypeImageView()) {
        const auto path = state.imagePath();
        // Setting null matters on a reused row, which would otherwise keep the icon of its former
        // message.
        icon->setImage(path ? ui::Image::named(*path) : nullptr);
    }
    if (auto message = messageLabel()) message->setText(state.title);
    if (auto time = timeLabel()) time->setText(state.createTime);
}
