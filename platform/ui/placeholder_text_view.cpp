/*
 * Lays a label over a text view and shows it while the text is empty and the placeholder is not.
 * The overrides that change the text call TextView first and updatePlaceholder second, because
 * visibility is worked out from the text as it stands afterwards. Layout takes the font and
 * position from the text view again.
 */
#include "platform/ui/placeholder_text_view.h"

#include <utility>

#include "platform/ui/label.h"

namespace ui {

PlaceholderTextView::PlaceholderTextView(const Rect& frame) : TextView(frame) {
    placeholderLabel_ = std::make_shared<Label>();
    placeholderLabel_->setTextColor(kPlaceholderColor);
    placeholderLabel_->setBackgroundColor(Color::clear());
    placeholderLabel_->setUserInteractionEnabled(false);
    addSubview(placeholderLabel_);
    updatePlaceholder();
}

PlaceholderTextView::~PlaceholderTextView() = default;

std::string PlaceholderTextView::placeholder() const { return placeholderLabel_->text(); }

void PlaceholderTextView::setPlaceholder(std::string placeholder) {
    placeholderLabel_->setText(std::move(placeholder));
    // Another placeholder may need another height, which layoutSubviews measures.
    setNeedsLayout();
    updatePlaceholder();
}

bool PlaceholderTextView::showsPlaceholder() const { return !placeholderLabel_->isHidden(); }

void PlaceholderTextView::setText(std::string text) {
    TextView::setText(std::move(text));
    updatePlaceholder();
}

void PlaceholderTextView::insertText(std::string_view text) {
    TextView::insertText(text);
    updatePlaceholder();
}

void PlaceholderTextView::deleteBackward() {
    TextView::deleteBackward();
    updatePlaceholder();
}

void PlaceholderTextView::layoutSubviews() {
    TextView::layoutSubviews();
    // Where the first line starts: the container inset and the line padding.
    const Rect area = textRect();
    placeholderLabel_->setFont(font());
    // Just the fitted height is used; the width stays that of the text area.
    const Size fits = placeholderLabel_->sizeThatFits(Size(area.width(), 0));
    placeholderLabel_->setFrame(Rect(area.minX(), area.minY(), area.width(), fits.height));
}

void PlaceholderTextView::updatePlaceholder() {
    placeholderLabel_->setHidden(!text().empty() || placeholderLabel_->text().empty());
}

}  // namespace ui
