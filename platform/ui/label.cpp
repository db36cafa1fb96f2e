/*
 * Holds a text, plain or attributed, with its style, and measures and draws it. text_ mirrors the
 * attributed string while there is one, and measuring and drawing prefer the attributed form.
 * sizeThatFits() and draw() both go through textRectForBounds(), which in turn uses
 * effectiveFont(), so shrinking to fit affects the measured box and the drawn text alike. A
 * process-wide setter can take over setText() for all labels.
 */
#include "platform/ui/label.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/text_measurer.h"

namespace ui {

namespace {

// Turns a side that sets no limit into kFloatMax: zero, negative and infinite values, and NaN,
// which fails every comparison. 120 stays 120, while 0 and -5 become kFloatMax.
Float limit(Float v) { return (v > 0 && v < kFloatMax && std::isfinite(v)) ? v : kFloatMax; }

Size ceilSize(Size s) { return {std::ceil(s.width), std::ceil(s.height)}; }

}  // namespace

Label::Label(const Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
    setContentMode(ContentMode::Redraw);
}

namespace {

// A static inside a function is built on first use, so a setter can be installed even while other
// globals are still being initialised.
Label::TextSetter& textSetter() {
    static Label::TextSetter setter;
    return setter;
}

}  // namespace

void Label::setTextSetter(TextSetter setter) { textSetter() = std::move(setter); }

bool Label::hasTextSetter() { return static_cast<bool>(textSetter()); }

void Label::setText(std::string text) {
    if (auto& setter = textSetter()) {
        // A copy: the setter may replace itself.
        TextSetter run = setter;
        run(*this, std::move(text));
        return;
    }
    setPlainText(std::move(text));
}

// Stores the text without consulting the installed setter. A setter must store through this
// method, because calling setText() from inside it would enter the setter again.
void Label::setPlainText(std::string text) {
    text_ = std::move(text);
    attributedText_.reset();
    setNeedsDisplay();
}

void Label::setAttributedText(std::optional<AttributedString> text) {
    attributedText_ = std::move(text);
    // Clearing the attributed text empties the label; a plain text set earlier does not come back.
    text_ = attributedText_ ? attributedText_->string() : std::string();
    setNeedsDisplay();
}

void Label::setFont(const Font& font) {
    font_ = font;
    setNeedsDisplay();
}

void Label::setTextColor(const Color& color) {
    textColor_ = color;
    setNeedsDisplay();
}

void Label::setHighlightedTextColor(std::optional<Color> color) {
    highlightedTextColor_ = color;
    setNeedsDisplay();
}

void Label::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    setNeedsDisplay();
}

void Label::setEnabled(bool enabled) {
    enabled_ = enabled;
    setNeedsDisplay();
}

void Label::setShadowColor(std::optional<Color> color) {
    shadowColor_ = color;
    setNeedsDisplay();
}

void Label::setShadowOffset(Size offset) {
    shadowOffset_ = offset;
    setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    setNeedsDisplay();
}

void Label::setLineBreakMode(LineBreakMode mode) {
    lineBreakMode_ = mode;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int lines) {
    // Negative counts become 0, which means no limit on lines.
    numberOfLines_ = lines < 0 ? 0 : lines;
    setNeedsDisplay();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts) {
    adjustsFontSize_ = adjusts;
    setNeedsDisplay();
}

void Label::setMinimumScaleFactor(Float factor) {
    minimumScaleFactor_ = factor < 0 ? 0 : factor;
    setNeedsDisplay();
}

void Label::setMinimumFontSize(Float size) {
    minimumFontSize_ = size < 0 ? 0 : size;
    setNeedsDisplay();
}

// Shrinks the font by the ratio of the view's own width to the width of the text on one line, but
// not below the minimum scale. At 17 points, a text 200 wide in bounds 100 wide would need 0.5;
// with a minimum factor of 0.6 the font becomes 10.2 points.
Font Label::effectiveFont() const {
    if (!adjustsFontSize_ || numberOfLines_ != 1 || !hasText()) return font_;
    Float minimumScale = 1;
    // A scale factor wins over a minimum font size. The size is turned into a scale: a minimum of
    // 10 for a 20 point font gives 0.5.
    if (minimumScaleFactor_ > 0)
        minimumScale = minimumScaleFactor_;
    else if (minimumFontSize_ > 0 && font_.pointSize() > 0)
        minimumScale = minimumFontSize_ / font_.pointSize();
    // Also the way out when neither minimum is set, since the scale then still is 1.
    if (minimumScale >= 1) return font_;
    auto& measurer = TextMeasurer::shared();
    const Float width = attributedText_ ? measurer.sizeOfLine(*attributedText_, font_).width
                                        : measurer.sizeOfLine(text_, font_).width;
    const Float available = bounds().width();
    // A text that fits is never enlarged, and a zero width is kept out of the division below.
    if (width <= available || width <= 0) return font_;
    const Float scale = std::max(minimumScale, available / width);
    return font_.withSize(font_.pointSize() * scale);
}

Color Label::effectiveTextColor() const {
    // Disabled wins over highlighted, so a label that is both draws grey.
    if (!enabled_) return Color::withWhite(0.56);
    if (highlighted_ && highlightedTextColor_) return *highlightedTextColor_;
    return textColor_;
}

Rect Label::textRectForBounds(const Rect& bounds, int lines) const {
    if (!hasText()) return {bounds.origin, Size{0, 0}};
    const Font font = effectiveFont();
    auto& measurer = TextMeasurer::shared();
    const Size max{limit(bounds.width()), limit(bounds.height())};
    const Rect r = attributedText_ ? measurer.boundingRect(*attributedText_, max, lineBreakMode_, lines, font)
                                   : measurer.boundingRect(text_, font, max, lineBreakMode_, lines);
    return {bounds.origin, ceilSize(r.size)};
}

Size Label::sizeThatFits(Size size) const {
    if (!hasText()) return {0, 0};
    Float width = size.width;
    // The preferred width steps in only when the caller gives no usable one. Asked with (0, 0), a
    // multi-line label with a preferred width of 200 wraps at 200; asked with a width of 120, it
    // wraps at 120.
    if (!(width > 0 && width < kFloatMax) && numberOfLines_ != 1 && preferredMaxLayoutWidth_ > 0)
        width = preferredMaxLayoutWidth_;
    return textRectForBounds({0, 0, limit(width), limit(size.height)}, numberOfLines_).size;
}

void Label::draw(Canvas& canvas, const Rect&) {
    if (!hasText()) return;
    const Rect b = bounds();
    const Rect textBox = textRectForBounds(b, numberOfLines_);
    // Centred vertically; never taller than the bounds.
    const Float height = std::min(textBox.height(), b.height());
    // Keeps the full width so that the alignment has room to act. A text box 21 high in bounds 44
    // high starts 11.5 below the top.
    const Rect rect{b.minX(), b.minY() + (b.height() - height) / 2, b.width(), height};
    const Font font = effectiveFont();
    const Color color = effectiveTextColor();
    // The shadow is drawn first so that the text lies over it.
    if (shadowColor_ && !shadowColor_->isClear()) {
        const Rect shadowRect = rect.offset(shadowOffset_.width, shadowOffset_.height);
        if (attributedText_) {
            // Runs may carry colours of their own, so a copy is recoloured over its whole length;
            // the label's own text keeps its colours.
            AttributedString shadow = *attributedText_;
            shadow.addForegroundColor({0, shadow.length()}, *shadowColor_);
            canvas.drawText(shadow, shadowRect, font, *shadowColor_, alignment_, lineBreakMode_, numberOfLines_);
        } else {
            canvas.drawText(text_, shadowRect, font, *shadowColor_, alignment_, lineBreakMode_, numberOfLines_);
        }
    }
    if (attributedText_)
        canvas.drawText(*attributedText_, rect, font, color, alignment_, lineBreakMode_, numberOfLines_);
    else
        canvas.drawText(text_, rect, font, color, alignment_, lineBreakMode_, numberOfLines_);
}

}  // namespace ui
