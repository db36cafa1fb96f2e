/*
 * Maps a value to a thumb position and back along one track, so drawing, hit testing and dragging
 * agree. The setters keep minimum_ <= value_ <= maximum_ and repaint. A drag runs from
 * beginTracking(), which stores the starting value and the finger's distance from the thumb's
 * centre, through continueTracking(), which writes value_ itself, to endTracking(), which sends
 * the single event of a non-continuous slider.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/event.h"
#include "platform/ui/gesture_recognizer.h"

namespace ui {

namespace {

constexpr Float kGrabMargin = 10;

// NaN compares false with everything, so std::clamp would let it through into value_; it has to be
// replaced first.
float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

Slider::Slider(const Rect& frame) : Control(frame) {
    // Only a missing height is filled in: a frame 200 wide and 0 high becomes 200 by 31, while a
    // height that was given stays.
    if (frame.isEmpty() && frame.height() == 0) setFrame({frame.origin, Size{frame.width(), kDefaultHeight}});
}

void Slider::setValue(float value) {
    // Anything not finite becomes the minimum, positive infinity included.
    value = std::clamp(finiteOr(value, minimum_), minimum_, maximum_);
    if (value == value_) return;
    value_ = value;
    setNeedsDisplay();
}

void Slider::setValue(float value, bool) { setValue(value); }

void Slider::setMinimumValue(float minimum) {
    minimum_ = finiteOr(minimum, 0);
    // Comes before the clamp, which needs its bounds in order. A minimum of 5 on the range 0 to 1
    // gives 5 to 5, with the value at 5.
    if (maximum_ < minimum_) maximum_ = minimum_;
    value_ = std::clamp(value_, minimum_, maximum_);
    setNeedsDisplay();
}

void Slider::setMaximumValue(float maximum) {
    maximum_ = finiteOr(maximum, 1);
    // The mirror case: a maximum of -2 on 0 to 1 pulls the minimum and the value down to -2.
    if (minimum_ > maximum_) minimum_ = maximum_;
    value_ = std::clamp(value_, minimum_, maximum_);
    setNeedsDisplay();
}

void Slider::setMinimumTrackTintColor(std::optional<Color> color) {
    minimumTrackTint_ = color;
    setNeedsDisplay();
}

void Slider::setMaximumTrackTintColor(std::optional<Color> color) {
    maximumTrackTint_ = color;
    setNeedsDisplay();
}

void Slider::setThumbTintColor(std::optional<Color> color) {
    thumbTint_ = color;
    setNeedsDisplay();
}

void Slider::setThumbImage(ImagePtr image, ControlState state) {
    // A null image removes the state's entry, so that state falls back to Normal again.
    if (image)
        thumbImages_[static_cast<unsigned>(state)] = std::move(image);
    else
        thumbImages_.erase(static_cast<unsigned>(state));
    setNeedsDisplay();
}

ImagePtr Slider::thumbImageForState(ControlState state) const {
    // The state is looked up as one whole number, so a combination of states needs an entry of its
    // own or gets the Normal image.
    auto it = thumbImages_.find(static_cast<unsigned>(state));
    if (it == thumbImages_.end()) it = thumbImages_.find(static_cast<unsigned>(ControlState::Normal));
    return it == thumbImages_.end() ? nullptr : it->second;
}

Size Slider::thumbSize() const {
    if (ImagePtr image = currentThumbImage()) return image->size();
    return {kThumbSize, kThumbSize};
}

Rect Slider::trackRectForBounds(const Rect& bounds) const {
    // Half a thumb is kept free at each end so the thumb stays inside the bounds at both limits.
    // With bounds 100 wide and a 28-point thumb, the track runs from 14 to 86.
    const Float inset = thumbSize().width / 2;
    return {bounds.minX() + inset, bounds.midY() - kTrackHeight / 2, std::max<Float>(0, bounds.width() - 2 * inset),
            kTrackHeight};
}

Rect Slider::thumbRectForBounds(const Rect& bounds, const Rect& track, float value) const {
    const Size t = thumbSize();
    const float span = maximum_ - minimum_;
    // An empty range would divide by zero, so the thumb then rests at the start. On that 14 to 86
    // track, 0.25 of the range puts its centre at 14 + 72 * 0.25 = 32.
    const Float fraction = span > 0 ? (value - minimum_) / span : 0;
    const Float x = track.minX() + track.width() * fraction;
    return {x - t.width / 2, bounds.midY() - t.height / 2, t.width, t.height};
}

// The inverse of thumbRectForBounds(): x = 50 on a track from 14 to 86 is halfway through the
// range. Points past either end give that limit, and a track without width gives the minimum.
float Slider::valueAt(Float x) const {
    const Rect track = trackRectForBounds(bounds());
    if (track.width() <= 0) return minimum_;
    const Float fraction = std::clamp<Float>((x - track.minX()) / track.width(), 0, 1);
    return static_cast<float>(minimum_ + (maximum_ - minimum_) * fraction);
}

Size Slider::sizeThatFits(Size size) const {
    // A zero or unbounded width offers nothing to fit, so the current width is kept.
    return {size.width > 0 && size.width < kFloatMax ? size.width : bounds().width(),
            std::max(kDefaultHeight, thumbSize().height)};
}

bool Slider::beginTracking(const Touch& touch, const Event&) {
    const Rect b = bounds();
    // The negative inset enlarges the box: a 28-point thumb can be grabbed within 48 by 48 points.
    const Rect thumb = thumbRectForBounds(b, trackRectForBounds(b), value_).inset(-kGrabMargin, -kGrabMargin);
    const Point p = touch.locationInView(this);
    if (!thumb.contains(p)) return false;
    valueAtBegin_ = value_;
    // Subtracted from every later position, so a thumb grabbed 5 points right of its centre does
    // not jump by 5 on the first move.
    grabOffset_ = p.x - thumb.midX();
    return true;
}

bool Slider::continueTracking(const Touch& touch, const Event&) {
    const float v = valueAt(touch.locationInView(this).x - grabOffset_);
    if (v != value_) {
        value_ = v;
        setNeedsDisplay();
        if (continuous_) sendActionsForControlEvents(ControlEvents::ValueChanged);
    }
    return true;
}

void Slider::endTracking(const Touch* touch, const Event* event) {
    Control::endTracking(touch, event);
    // Compared with the value at touch-down, so a drag that returns to where it began sends
    // nothing.
    if (!continuous_ && value_ != valueAtBegin_) sendActionsForControlEvents(ControlEvents::ValueChanged);
}

bool Slider::preventsGestureRecognizer(const GestureRecognizer& recognizer) const {
    if (Control::preventsGestureRecognizer(recognizer)) return true;
    // Recognizers attached to the slider itself are left to the base class's answer, and a
    // disabled slider holds back no others.
    return isEnabled() && recognizer.isDrag() && recognizer.view().get() != this;
}

void Slider::draw(Canvas& canvas, const Rect&) {
    const Rect b = bounds();
    const Rect track = trackRectForBounds(b);
    const Rect thumb = thumbRectForBounds(b, track, value_);
    // thumbRectForBounds() can be overridden to place the thumb past the track; the clamp keeps
    // both coloured parts from getting a negative width.
    const Float split = std::clamp(thumb.midX(), track.minX(), track.maxX());
    canvas.setFillColor(minimumTrackTint_.value_or(tintColor()));
    canvas.fillPath(Path::roundedRect({track.minX(), track.minY(), split - track.minX(), track.height()}, 1));
    canvas.setFillColor(maximumTrackTint_.value_or(Color::rgb(183, 183, 183)));
    canvas.fillPath(Path::roundedRect({split, track.minY(), track.maxX() - split, track.height()}, 1));
    if (ImagePtr image = currentThumbImage()) {
        canvas.drawImage(image, thumb);
    } else {
        canvas.setFillColor(thumbTint_.value_or(Color::white()));
        canvas.fillPath(Path::ellipse(thumb));
        canvas.setStrokeColor(Color::withWhite(0, 0.15));
        canvas.setLineWidth(0.5);
        canvas.strokePath(Path::ellipse(thumb));
    }
    // Painted last, so the half-transparent white fades track and thumb alike.
    if (!isEnabled()) canvas.fillRect(b, Color::withWhite(1, 0.5));
}

}  // namespace ui
