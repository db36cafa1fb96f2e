#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/color.h"
#include "platform/ui/font.h"
#include "platform/ui/geometry.h"
#include "platform/ui/text_types.h"

namespace ui {

// How a paragraph is set. Measurement and drawing take the paragraph style
// of the text's first character for the whole text.
struct ParagraphStyle {
    TextAlignment alignment = TextAlignment::Natural;
    // Extra space between one line and the next, in points.
    Float lineSpacing = 0;
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;

    bool operator==(const ParagraphStyle&) const = default;
};

enum class UnderlineStyle { None, Single, Double };

// The attributes of one run; an unset field falls back to what the caller
// of measurement or drawing gives (its font and colour) or to nothing.
struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> foregroundColor;
    std::optional<Color> backgroundColor;
    std::optional<UnderlineStyle> underline;
    std::optional<bool> strikethrough;
    std::optional<ParagraphStyle> paragraphStyle;

    // Every field set in `other` replaces this one's.
    void merge(const TextAttributes& other);
    bool empty() const;
    bool operator==(const TextAttributes&) const = default;
};

// A UTF-8 text with attributes over UTF-16 ranges. Runs cover the whole text
// without gaps; adjacent runs with equal attributes are merged. Ranges are
// clamped to the text and never split a surrogate pair (a boundary inside a
// pair moves to the pair's start, as in platform/text/utf16.h).
class AttributedString {
public:
    struct Run {
        Range range;
        TextAttributes attributes;
        bool operator==(const Run&) const = default;
    };

    AttributedString() = default;
    explicit AttributedString(std::string text, const TextAttributes& attributes = {});

    const std::string& string() const { return text_; }
    // In UTF-16 units.
    std::size_t length() const { return length_; }
    bool empty() const { return text_.empty(); }

    // Sets the fields given in `attributes` over the range, keeping the rest.
    void addAttributes(Range range, const TextAttributes& attributes);
    // Replaces all attributes over the range.
    void setAttributes(Range range, const TextAttributes& attributes);
    void addFont(Range range, const Font& font);
    void addForegroundColor(Range range, const Color& color);
    void addBackgroundColor(Range range, const Color& color);
    void addUnderline(Range range, UnderlineStyle style = UnderlineStyle::Single);
    void addStrikethrough(Range range);
    void addParagraphStyle(Range range, const ParagraphStyle& style);

    // The attributes at a UTF-16 index (empty past the end); effectiveRange
    // receives the run's range when given.
    TextAttributes attributesAt(std::size_t index, Range* effectiveRange = nullptr) const;
    const std::vector<Run>& runs() const { return runs_; }

    void append(const AttributedString& other);
    void append(std::string_view text, const TextAttributes& attributes = {});
    // The part in the range, with its attributes.
    AttributedString substring(Range range) const;

    bool operator==(const AttributedString&) const = default;

private:
    Range clamp(Range range) const;
    void splitAt(std::size_t index);
    void coalesce();

    std::string text_;
    std::size_t length_ = 0;
    std::vector<Run> runs_;
};

}  // namespace ui
