/*
 * Draws a ring of twelve spokes in graded opacity and ties the view's visibility to its animating
 * flag. Starting shows the view; stopping hides it unless hidesWhenStopped is off. The style sets
 * the natural size and default colour, while drawing scales to whatever bounds the view has.
 */
#include "platform/ui/activity_indicator_view.h"

#include <cmath>
#include <numbers>

namespace ui {

Size ActivityIndicatorView::sizeForStyle(ActivityIndicatorViewStyle style) {
    return style == ActivityIndicatorViewStyle::WhiteLarge ? Size{37, 37} : Size{20, 20};
}

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorViewStyle style)
    : View(Rect{{0, 0}, sizeForStyle(style)}), style_(style) {
    setUserInteractionEnabled(false);
    // Matches the initial state, not animating with hidesWhenStopped on; the view stays hidden
    // until startAnimating.
    setHidden(true);
}

ActivityIndicatorView::ActivityIndicatorView(const Rect& frame)
    : View(frame), style_(ActivityIndicatorViewStyle::White) {
    setUserInteractionEnabled(false);
    setHidden(true);
}

void ActivityIndicatorView::setActivityIndicatorViewStyle(ActivityIndicatorViewStyle style) {
    style_ = style;
    // Saved so that the new size grows or shrinks about the same centre rather than from a corner.
    const Point c = center();
    const Size s = sizeForStyle(style);
    setBounds({bounds().origin, s});
    setCenter(c);
}

Color ActivityIndicatorView::color() const {
    // An explicit colour wins over the style's, and setting it to nullopt brings the style's back.
    if (color_) return *color_;
    return style_ == ActivityIndicatorViewStyle::Gray ? Color::gray() : Color::white();
}

void ActivityIndicatorView::startAnimating() {
    animating_ = true;
    setHidden(false);
    setNeedsDisplay();
}

void ActivityIndicatorView::stopAnimating() {
    animating_ = false;
    if (hidesWhenStopped_) setHidden(true);
    setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
    hidesWhenStopped_ = hides;
    // Applies the new setting at once to a stopped view, which is shown again when it is off; an
    // animating view stays visible.
    if (!animating_) setHidden(hides);
}

Size ActivityIndicatorView::sizeThatFits(Size) const { return sizeForStyle(style_); }

void ActivityIndicatorView::draw(Canvas& canvas, const Rect&) {
    const Rect b = bounds();
    const Float radius = std::min(b.width(), b.height()) / 2;
    if (radius <= 0) return;
    const Color base = color();
    canvas.setLineWidth(radius * 0.2);
    canvas.setLineCap(LineCap::Round);
    for (int i = 0; i < 12; ++i) {
        const Float angle = i * std::numbers::pi / 6;
        Path spoke;
        // Each spoke runs from half to nine tenths of the radius. At 20 points across that is 5 to
        // 9, and the round cap of the 2-point line adds 1, just reaching the edge.
        spoke.moveTo({b.midX() + std::cos(angle) * radius * 0.5, b.midY() + std::sin(angle) * radius * 0.5});
        spoke.lineTo({b.midX() + std::cos(angle) * radius * 0.9, b.midY() + std::sin(angle) * radius * 0.9});
        // Opacity climbs evenly from a quarter of the base alpha at spoke 0 to all of it at spoke
        // 11, so a translucent colour stays translucent.
        canvas.setStrokeColor(base.withAlpha(base.a * (0.25 + 0.75 * i / 11.0)));
        canvas.strokePath(spoke);
    }
}

}  // namespace ui
