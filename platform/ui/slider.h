#pragma once

#include <map>
#include <optional>

#include "platform/ui/control.h"
#include "platform/ui/image.h"

namespace ui {

// A value between a minimum and a maximum, set by dragging the thumb.
// Touches that come down on the thumb (with a 10-point margin) track it;
// the value follows the finger and ValueChanged goes out on every change
// while `continuous`, else once at lift-off when the value changed. Setting
// the value in code sends nothing.
class Slider : public Control {
public:
    static constexpr Float kThumbSize = 28;
    static constexpr Float kTrackHeight = 2;
    static constexpr Float kDefaultHeight = 31;

    explicit Slider(const Rect& frame = Rect::zero());

    float value() const { return value_; }
    // Clamped to [minimum, maximum].
    void setValue(float value);
    void setValue(float value, bool animated);
    float minimumValue() const { return minimum_; }
    // Also moves the maximum up and the value into range when needed.
    void setMinimumValue(float minimum);
    float maximumValue() const { return maximum_; }
    void setMaximumValue(float maximum);
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool continuous) { continuous_ = continuous; }

    const std::optional<Color>& minimumTrackTintColor() const { return minimumTrackTint_; }
    void setMinimumTrackTintColor(std::optional<Color> color);
    const std::optional<Color>& maximumTrackTintColor() const { return maximumTrackTint_; }
    void setMaximumTrackTintColor(std::optional<Color> color);
    const std::optional<Color>& thumbTintColor() const { return thumbTint_; }
    void setThumbTintColor(std::optional<Color> color);
    // Per state, falling back to Normal.
    void setThumbImage(ImagePtr image, ControlState state);
    ImagePtr thumbImageForState(ControlState state) const;
    ImagePtr currentThumbImage() const { return thumbImageForState(state()); }

    virtual Rect trackRectForBounds(const Rect& bounds) const;
    virtual Rect thumbRectForBounds(const Rect& bounds, const Rect& trackRect, float value) const;

    Size sizeThatFits(Size size) const override;
    bool beginTracking(const Touch& touch, const Event& event) override;
    bool continueTracking(const Touch& touch, const Event& event) override;
    void endTracking(const Touch* touch, const Event* event) override;
    void draw(Canvas& canvas, const Rect& rect) override;
    // Also keeps other views' pans and swipes off its touches.
    bool preventsGestureRecognizer(const GestureRecognizer& recognizer) const override;

private:
    float valueAt(Float x) const;
    Size thumbSize() const;

    float value_ = 0;
    float minimum_ = 0;
    float maximum_ = 1;
    bool continuous_ = true;
    float valueAtBegin_ = 0;
    Float grabOffset_ = 0;
    std::optional<Color> minimumTrackTint_;
    std::optional<Color> maximumTrackTint_;
    std::optional<Color> thumbTint_;
    std::map<unsigned, ImagePtr> thumbImages_;
};

}  // namespace ui
