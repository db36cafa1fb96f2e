#pragma once

#include "platform/ui/image.h"
#include "platform/ui/page_control.h"

// A page control that shrinks itself (a uniform scale) when its dots need
// more than the width it was created with.
class MyPageControl : public ui::PageControl {
public:
    explicit MyPageControl(const ui::Rect& frame = ui::Rect::zero());

    // Kept only: the control draws the platform's own dots.
    const ui::ImagePtr& imagePageStateNormal() const { return imageNormal_; }
    void setImagePageStateNormal(ui::ImagePtr image) { imageNormal_ = std::move(image); }
    const ui::ImagePtr& imagePageStateHighlighted() const { return imageHighlighted_; }
    void setImagePageStateHighlighted(ui::ImagePtr image) { imageHighlighted_ = std::move(image); }

    float originFrameWidth() const { return originFrameWidth_; }

    // Scales the control by originFrameWidth ÷ (the dots' width) when the
    // dots are wider; otherwise leaves the transform as it is.
    void updateDots();

    void endTracking(const ui::Touch* touch, const ui::Event* event) override;

private:
    ui::ImagePtr imageNormal_;
    ui::ImagePtr imageHighlighted_;
    float originFrameWidth_ = 0;
};
