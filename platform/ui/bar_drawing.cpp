/*
 * Paints a bar's backdrop and top edge onto the caller's canvas, keeping no state between calls.
 */
#include "platform/ui/bar_drawing.h"

namespace ui {

void drawBarBackground(Canvas& canvas, const Rect& bounds, const ImagePtr& image, BarStyle style,
                       const std::optional<Color>& tint, bool translucent) {
    if (image) {
        canvas.drawImage(image, bounds);
        return;
    }
    Color color = style == BarStyle::Default ? Color::withWhite(0.97, 0.94) : Color::withWhite(0.1, 0.94);
    if (tint) color = *tint;
    // A tint's own alpha survives only on a translucent bar; otherwise even a half-clear tint is
    // painted solid.
    if (!translucent) color = color.withAlpha(1);
    canvas.fillRect(bounds, color);
}

void drawBarTopEdge(Canvas& canvas, const Rect& bounds, const ImagePtr& shadow) {
    // A shadow 10 high over a bar at y 400 covers 390 to 400, outside `bounds`.
    if (shadow)
        canvas.drawImage(shadow, {bounds.minX(), bounds.minY() - shadow->size().height, bounds.width(),
                                  shadow->size().height});
    else
        canvas.fillRect({bounds.minX(), bounds.minY(), bounds.width(), 0.5}, Color::withWhite(0, 0.3));
}

}  // namespace ui
