/*
 * Paints a horizontal bar whose filled part grows from the left with a stored fraction. Drawing
 * lays the track over the full bounds first and the fill on top, and for both an image wins over a
 * tint.
 */
#include "platform/ui/progress_view.h"

#include <algorithm>
#include <cmath>

namespace ui {

ProgressView::ProgressView(ProgressViewStyle style) : View(Rect{0, 0, 0, kHeight}), style_(style) {}

ProgressView::ProgressView(const Rect& frame) : View(frame), style_(ProgressViewStyle::Default) {}

void ProgressView::setProgress(float progress) {
    // NaN is tested first because clamp would hand it back unchanged; 1.7 becomes 1.
    progress_ = std::isnan(progress) ? 0.f : std::clamp(progress, 0.f, 1.f);
    setNeedsDisplay();
}

void ProgressView::setProgress(float progress, bool) { setProgress(progress); }

Rect ProgressView::progressRect() const {
    const Rect b = bounds();
    return {b.minX(), b.minY(), b.width() * progress_, b.height()};
}

Size ProgressView::sizeThatFits(Size size) const {
    // A zero, negative or unbounded width keeps the current one, while the height stays kHeight.
    return {size.width > 0 && size.width < kFloatMax ? size.width : bounds().width(), kHeight};
}

void ProgressView::draw(Canvas& canvas, const Rect&) {
    const Rect b = bounds();
    if (trackImage_)
        canvas.drawImage(trackImage_, b);
    else
        canvas.fillRect(b, trackTint_.value_or(style_ == ProgressViewStyle::Bar ? Color::clear()
                                                                              : Color::rgb(183, 183, 183)));
    const Rect filled = progressRect();
    if (progressImage_)
        canvas.drawImage(progressImage_, filled);
    else
        canvas.fillRect(filled, progressTint_.value_or(tintColor()));
}

}  // namespace ui
