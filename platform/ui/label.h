#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/ui/attributed_string.h"
#include "platform/ui/font.h"
#include "platform/ui/text_types.h"
#include "platform/ui/view.h"

namespace ui {

// A read-only text. Measured and drawn with TextMeasurer, so sizeThatFits
// and the drawing agree. The text is centred vertically in the bounds.
// Labels take no touches by default.
class Label : public View {
public:
    explicit Label(const Rect& frame = Rect::zero());

    const std::string& text() const { return text_; }
    // Clears the attributed text. Through the installed text setter when
    // there is one.
    virtual void setText(std::string text);
    // The platform's own setter, which an installed one may call.
    void setPlainText(std::string text);
    // A replacement of the text setter for every label of the process (an
    // application's category over the platform class): when installed,
    // setText() hands the text to it instead of storing it. Empty restores
    // the platform's own.
    using TextSetter = std::function<void(Label& label, std::string text)>;
    static void setTextSetter(TextSetter setter);
    static bool hasTextSetter();
    // When set, drawn and measured instead of the plain text (whose text
    // becomes its string); runs without a font or colour use font() and
    // textColor().
    const std::optional<AttributedString>& attributedText() const { return attributedText_; }
    virtual void setAttributedText(std::optional<AttributedString> text);

    const Font& font() const { return font_; }
    void setFont(const Font& font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    const std::optional<Color>& highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(std::optional<Color> color);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    // A disabled label draws its text grey.
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    const std::optional<Color>& shadowColor() const { return shadowColor_; }
    void setShadowColor(std::optional<Color> color);
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Size offset);

    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(LineBreakMode mode);
    // 0: as many lines as it takes.
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);

    // Single-line labels: the font shrinks so the text fits the width, down
    // to minimumScaleFactor × its size (or minimumFontSize when no factor is
    // set; neither: no shrinking).
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    Float minimumScaleFactor() const { return minimumScaleFactor_; }
    void setMinimumScaleFactor(Float factor);
    Float minimumFontSize() const { return minimumFontSize_; }
    void setMinimumFontSize(Float size);
    // The width multi-line labels wrap at when asked for their size with no
    // width (0: none).
    Float preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }
    void setPreferredMaxLayoutWidth(Float width) { preferredMaxLayoutWidth_ = width; }

    // The font the text is drawn with in the current bounds.
    Font effectiveFont() const;
    // The colour the plain text is drawn with in the current state.
    Color effectiveTextColor() const;

    // The text's box when laid out in `bounds` with at most `lines` lines
    // (origin at the bounds' origin, sizes rounded up).
    virtual Rect textRectForBounds(const Rect& bounds, int lines) const;
    // Rounded-up size of the text wrapped at size.width (no limit when not
    // positive) within numberOfLines; (0, 0) for no text.
    Size sizeThatFits(Size size) const override;
    void draw(Canvas& canvas, const Rect& rect) override;

    bool hasText() const { return attributedText_ ? !attributedText_->empty() : !text_.empty(); }

private:
    std::string text_;
    std::optional<AttributedString> attributedText_;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::black();
    std::optional<Color> highlightedTextColor_;
    bool highlighted_ = false;
    bool enabled_ = true;
    std::optional<Color> shadowColor_;
    Size shadowOffset_{0, -1};
    TextAlignment alignment_ = TextAlignment::Left;
    LineBreakMode lineBreakMode_ = LineBreakMode::TruncateTail;
    int numberOfLines_ = 1;
    bool adjustsFontSize_ = false;
    Float minimumScaleFactor_ = 0;
    Float minimumFontSize_ = 0;
    Float preferredMaxLayoutWidth_ = 0;
};

}  // namespace ui
