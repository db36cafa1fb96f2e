/*
 * Builds the guide's row cells from shared styling helpers, with label widths fixed at
 * construction from the main screen's width and message frames that the guide adjusts whenever it
 * fills a cell.
 */
#include "app/hall/affairs/guide_detail_cells.h"

#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"

namespace {

void plain(ui::TableViewCell& cell) {
    cell.setBackgroundColor(ui::Color::white());
    cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

std::shared_ptr<ui::Label> label(ui::Rect frame, bool wraps) {
    auto made = std::make_shared<ui::Label>(frame);
    made->setFont(ui::Font::systemFont(14));
    if (wraps) {
        // Zero means no line limit, so the text can fill whatever height the guide later sets.
        made->setNumberOfLines(0);
        made->setLineBreakMode(ui::LineBreakMode::WordWrap);
    }
    return made;
}

}  // namespace

GuideDetailCell::GuideDetailCell(ui::TableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    plain(*this);
    const ui::Float W = ui::Screen::main().bounds().width();
    titleLabel_ = label(ui::Rect(16, 0, W - 32, 20), false);
    // On a screen 320 wide this spans 85 to 304, so 219 wide, the same W − 101 that
    // GuideDetailVC::measuredHeight wraps to; change both together.
    messageLabel_ = label(ui::Rect(85, 35, W - 101, 20), true);
    contentView()->addSubview(titleLabel_);
    contentView()->addSubview(messageLabel_);
}

GuideDetail2Cell::GuideDetail2Cell(ui::TableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    plain(*this);
    messageLabel_ = label(ui::Rect(16, 0, ui::Screen::main().bounds().width() - 32, 20), true);
    contentView()->addSubview(messageLabel_);
}

GuideDetail3Cell::GuideDetail3Cell(ui::TableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    plain(*this);
}
