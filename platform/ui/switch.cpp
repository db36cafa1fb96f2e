/*
 * An on/off control whose size is fixed at kSize, so a frame only decides where it sits. A touch
 * that ends inside flips on_ through setOn() and then sends ValueChanged, while setOn() called
 * from code just repaints. Drawing picks the track by on_ and puts the thumb over it.
 */
#include "platform/ui/switch.h"

#include "platform/ui/event.h"

namespace ui {

Switch::Switch(const Rect& frame) : Control(Rect{frame.origin, kSize}) {}

// Control's version gets kSize whatever size was asked for, so layout code can move the switch but
// not stretch it.
void Switch::setFrame(const Rect& frame) { Control::setFrame({frame.standardized().origin, kSize}); }

Size Switch::sizeThatFits(Size) const { return kSize; }

void Switch::setOn(bool on) {
    if (on_ == on) return;
    on_ = on;
    setNeedsDisplay();
}

void Switch::setOn(bool on, bool) { setOn(on); }

void Switch::setOnTintColor(std::optional<Color> color) {
    onTint_ = color;
    setNeedsDisplay();
}

void Switch::setThumbTintColor(std::optional<Color> color) {
    thumbTint_ = color;
    setNeedsDisplay();
}

void Switch::endTracking(const Touch* touch, const Event* event) {
    Control::endTracking(touch, event);
    // With no touch, or a finger lifted outside, the switch keeps its state and sends nothing.
    if (!touch || !isInsideForTracking(*touch)) return;
    // Flipped before the event goes out, so its handlers read the new state.
    setOn(!on_);
    sendActionsForControlEvents(ControlEvents::ValueChanged);
}

void Switch::draw(Canvas& canvas, const Rect&) {
    const Rect b{0, 0, kSize.width, kSize.height};
    const Float radius = b.height() / 2;
    const ImagePtr& picture = on_ ? onImage_ : offImage_;
    // A picture stands in for the track alone; the thumb is still drawn over it.
    if (picture) {
        canvas.drawImage(picture, b);
    } else if (on_) {
        canvas.setFillColor(onTint_.value_or(Color::rgb(76, 217, 100)));
        canvas.fillPath(Path::roundedRect(b, radius));
    } else {
        canvas.setFillColor(Color::white());
        canvas.fillPath(Path::roundedRect(b, radius));
        canvas.strokeBorder(b, 1.5, ownTintColor().value_or(Color::rgb(229, 229, 229)), radius);
    }
    // Leaves 2 points free around the thumb: a height of 30 would give a 26-point circle.
    const Float d = b.height() - 4;
    const Rect thumb{on_ ? b.maxX() - 2 - d : b.minX() + 2, b.minY() + 2, d, d};
    canvas.setFillColor(thumbTint_.value_or(Color::white()));
    canvas.fillPath(Path::ellipse(thumb));
    canvas.setStrokeColor(Color::withWhite(0, 0.1));
    canvas.setLineWidth(0.5);
    canvas.strokePath(Path::ellipse(thumb));
    if (!isEnabled()) canvas.fillRect(b, Color::withWhite(1, 0.5));
}

}  // namespace ui
