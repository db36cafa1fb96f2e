#pragma once

#include <optional>

#include "platform/ui/control.h"
#include "platform/ui/image.h"

namespace ui {

// An on/off switch, always 51 × 31 points (a frame's size is ignored, its
// origin kept). A tap (touch-up inside) flips it and sends ValueChanged;
// setting it in code sends nothing.
class Switch : public Control {
public:
    static constexpr Size kSize{51, 31};

    explicit Switch(const Rect& frame = Rect::zero());

    bool isOn() const { return on_; }
    void setOn(bool on);
    // Animated or not, the new state is applied at once.
    void setOn(bool on, bool animated);

    // Track colour when on (default green), outline colour when off, thumb.
    const std::optional<Color>& onTintColor() const { return onTint_; }
    void setOnTintColor(std::optional<Color> color);
    const std::optional<Color>& thumbTintColor() const { return thumbTint_; }
    void setThumbTintColor(std::optional<Color> color);
    const ImagePtr& onImage() const { return onImage_; }
    void setOnImage(ImagePtr image) { onImage_ = std::move(image); setNeedsDisplay(); }
    const ImagePtr& offImage() const { return offImage_; }
    void setOffImage(ImagePtr image) { offImage_ = std::move(image); setNeedsDisplay(); }

    void setFrame(const Rect& frame) override;
    Size sizeThatFits(Size size) const override;
    void endTracking(const Touch* touch, const Event* event) override;
    void draw(Canvas& canvas, const Rect& rect) override;

private:
    bool on_ = false;
    std::optional<Color> onTint_;
    std::optional<Color> thumbTint_;
    ImagePtr onImage_;
    ImagePtr offImage_;
};

}  // namespace ui
