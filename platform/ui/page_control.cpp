/*
 * Keeps two page indices, the current page and the one the dots highlight, and sizes and draws the
 * row of dots. Setting the page moves both; a tap moves the current page and, unless display is
 * deferred, the highlighted one too. Both stay clamped to the page count, so that whenever there
 * are pages, draw has a dot to highlight.
 */
#include "platform/ui/page_control.h"

#include <algorithm>

#include "platform/ui/event.h"

namespace ui {

PageControl::PageControl(const Rect& frame) : Control(frame) {}

void PageControl::setNumberOfPages(int pages) {
    pages_ = std::max(0, pages);
    // With no pages the upper bound is max(0, −1) = 0, so the index rests at 0 and the clamp's
    // range stays valid.
    current_ = std::clamp(current_, 0, std::max(0, pages_ - 1));
    displayed_ = std::clamp(displayed_, 0, std::max(0, pages_ - 1));
    setNeedsDisplay();
}

void PageControl::setCurrentPage(int page) {
    current_ = std::clamp(page, 0, std::max(0, pages_ - 1));
    displayed_ = current_;
    setNeedsDisplay();
}

void PageControl::updateCurrentPageDisplay() {
    displayed_ = current_;
    setNeedsDisplay();
}

Size PageControl::sizeForNumberOfPages(int pages) const {
    if (pages <= 0) return {0, kHeight};
    // Gaps lie only between dots: 3 pages take 3 × 7 + 2 × 9 = 39 points.
    return {pages * kDotDiameter + (pages - 1) * kDotSpacing, kHeight};
}

bool PageControl::showsDots() const { return pages_ > 0 && !(hidesForSinglePage_ && pages_ == 1); }

Size PageControl::sizeThatFits(Size) const { return sizeForNumberOfPages(pages_); }

void PageControl::endTracking(const Touch* touch, const Event* event) {
    Control::endTracking(touch, event);
    if (!touch || !bounds().contains(touch->locationInView(this)) || pages_ <= 1) return;
    const bool back = touch->locationInView(this).x < bounds().midX();
    const int target = std::clamp(current_ + (back ? -1 : 1), 0, pages_ - 1);
    // A tap past either end clamps back to the current page and sends no ValueChanged.
    if (target == current_) return;
    current_ = target;
    if (!defers_) displayed_ = current_;
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEvents::ValueChanged);
}

void PageControl::draw(Canvas& canvas, const Rect&) {
    if (!showsDots()) return;
    const Rect b = bounds();
    const Size size = sizeForNumberOfPages(pages_);
    Float x = b.midX() - size.width / 2;
    const Float y = b.midY() - kDotDiameter / 2;
    const Color dot = dotTint_.value_or(Color::white().withAlpha(0.2));
    const Color current = currentDotTint_.value_or(Color::white());
    for (int i = 0; i < pages_; ++i) {
        canvas.setFillColor(i == displayed_ ? current : dot);
        canvas.fillPath(Path::ellipse({x, y, kDotDiameter, kDotDiameter}));
        x += kDotDiameter + kDotSpacing;
    }
}

}  // namespace ui
