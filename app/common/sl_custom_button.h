#pragma once

#include <memory>

#include "platform/ui/button.h"
#include "platform/ui/color.h"

// A custom-type button whose whole background is one colour when idle and
// another while pressed; the title shows above the fill. Redraws on every
// change of its pressed state.
class SLCustomButton : public ui::Button {
public:
    explicit SLCustomButton(const ui::Rect& frame = ui::Rect::zero());
    // Screens set the frame, title and action themselves.
    static std::shared_ptr<SLCustomButton> buttonWithDefultColor(const ui::Color& defaultColor,
                                                                 const ui::Color& highlightColor);

    const ui::Color& defaultColor() const { return defaultColor_; }
    void setDefaultColor(const ui::Color& color) {
        defaultColor_ = color;
        setNeedsDisplay();
    }
    const ui::Color& highlightColor() const { return highlightColor_; }
    void setHighlightColor(const ui::Color& color) {
        highlightColor_ = color;
        setNeedsDisplay();
    }

    void setHighlighted(bool highlighted) override;
    void draw(ui::Canvas& canvas, const ui::Rect& rect) override;

private:
    ui::Color defaultColor_;
    ui::Color highlightColor_;
};
