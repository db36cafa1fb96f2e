/*
 * Paints a button's whole background in one of two colours, picked at draw time from its pressed
 * state.
 */
#include "app/common/sl_custom_button.h"

SLCustomButton::SLCustomButton(const ui::Rect& frame) : ui::Button(ui::ButtonType::Custom, frame) {}

std::shared_ptr<SLCustomButton> SLCustomButton::buttonWithDefultColor(const ui::Color& defaultColor,
                                                                      const ui::Color& highlightColor) {
    auto button = std::make_shared<SLCustomButton>();
    button->setDefaultColor(defaultColor);
    button->setHighlightColor(highlightColor);
    return button;
}

void SLCustomButton::setHighlighted(bool highlighted) {
    ui::Button::setHighlighted(highlighted);
    // Only draw() picks the colour, so without this request the fill of the former state could
    // stay on screen.
    setNeedsDisplay();
}

void SLCustomButton::draw(ui::Canvas& canvas, const ui::Rect& rect) {
    ui::Button::draw(canvas, rect);
    canvas.fillRect(rect, isHighlighted() ? highlightColor_ : defaultColor_);
}
