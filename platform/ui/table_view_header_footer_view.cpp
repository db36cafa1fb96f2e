/*
 * Stacks an optional background view below a content view that holds the text label, and sizes all
 * three from the bounds at layout.
 */
#include "platform/ui/table_view_header_footer_view.h"

namespace ui {

TableViewHeaderFooterView::TableViewHeaderFooterView(std::optional<std::string> reuseIdentifier)
    : View(Rect::zero()), reuseIdentifier_(std::move(reuseIdentifier)) {
    contentView_ = std::make_shared<View>();
    contentView_->setOpaque(false);
    addSubview(contentView_);
    textLabel_ = std::make_shared<Label>();
    textLabel_->setBackgroundColor(Color::clear());
    textLabel_->setFont(Font::systemFont(14));
    contentView_->addSubview(textLabel_);
}

void TableViewHeaderFooterView::setBackgroundView(std::shared_ptr<View> view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    // Index 0 puts the background beneath contentView_, which the constructor has already added.
    if (backgroundView_) insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

void TableViewHeaderFooterView::layoutSubviews() {
    const Rect b = bounds();
    if (backgroundView_) backgroundView_->setFrame(b);
    contentView_->setFrame(b);
    // Leaves 15 points on each side: a 320-point width gives a 290-point label, and widths under
    // 30 give 0.
    textLabel_->setFrame(Rect(15, 0, std::max<Float>(0, b.width() - 30), b.height()));
}

}  // namespace ui
