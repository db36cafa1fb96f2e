/*
 * Paints a rectangle in two tones, reading both colours through getters that lock a mutex shared
 * with the setters.
 */
#include "app/common/ss_split_line_view.h"

std::optional<ui::Color> SSSplitLineView::firstColor() const {
    std::lock_guard lock(mutex_);
    return firstColor_;
}

void SSSplitLineView::setFirstColor(std::optional<ui::Color> color) {
    std::lock_guard lock(mutex_);
    firstColor_ = color;
}

std::optional<ui::Color> SSSplitLineView::secondColor() const {
    std::lock_guard lock(mutex_);
    return secondColor_;
}

void SSSplitLineView::setSecondColor(std::optional<ui::Color> color) {
    std::lock_guard lock(mutex_);
    secondColor_ = color;
}

void SSSplitLineView::draw(ui::Canvas& canvas, const ui::Rect& rect) {
    // Each getter returns a copy and releases the lock, so nothing is held while drawing.
    const ui::Color first = firstColor().value_or(kDefaultFirstColor);
    const ui::Color second = secondColor().value_or(kDefaultSecondColor);
    const ui::Float w = rect.size.width, h = rect.size.height;
    canvas.fillRect(rect, first);
    // A 100 × 2 line gets its second colour from y = 1 down; a square takes the right-half branch.
    if (w > h)
        canvas.fillRect(ui::Rect(0, h / 2, w, h / 2), second);
    else
        canvas.fillRect(ui::Rect(w / 2, 0, w / 2, h), second);
}
