/*
 * Places a separator line and a title label at fixed positions in a section header.
 */
#include "app/hall/materials/apply_section_header_reusable_view.h"

#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"

ApplySectionHeaderReusableView::ApplySectionHeaderReusableView(const ui::Rect& frame)
    : ui::CollectionReusableView(frame) {
    // Taken from the screen and not from `frame`, so a header made with the default zero frame
    // still gets full-width views.
    const ui::Float width = ui::Screen::main().bounds().width() - 32;
    lineView_ = std::make_shared<ui::View>(ui::Rect(16, 0, width, 1));
    lineView_->setBackgroundColor(ui::Color::rgb(230, 230, 230));
    titleLabel_ = std::make_shared<ui::Label>(ui::Rect(16, 8, width, 20));
    titleLabel_->setFont(ui::Font::systemFont(15));
    addSubview(lineView_);
    addSubview(titleLabel_);
}
