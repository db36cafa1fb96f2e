#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/ui/attributed_string.h"
#include "platform/ui/font.h"
#include "platform/ui/geometry.h"
#include "platform/ui/text_types.h"

namespace ui {

// One line of a laid-out text; positions relative to the layout's top-left.
struct TextLine {
    // The characters on the line (UTF-16), its trailing break included.
    Range range;
    // The line's box: x from the alignment, width of its advance (without
    // the spaces it wraps at), height of its tallest font.
    Rect frame;
    // The baseline's y.
    Float baseline = 0;
    // True for the line that ends in "…" or was cut for the limits.
    bool truncated = false;
};

struct TextLayout {
    // Width of the widest line, height of all lines shown (with the line
    // spacing between them). Fractional: callers that size views ceil it.
    Size size;
    std::vector<TextLine> lines;
    // Lines or characters were left out (height or line limit, ellipsis).
    bool truncated = false;
};

// Options of a wrapped layout.
struct TextLayoutOptions {
    // Width to wrap at and height to stop at; a bound that is not positive
    // and finite, or is kFloatMax, means no limit. A height that holds no
    // full line still shows the first one.
    Size maxSize{kFloatMax, kFloatMax};
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
    // 0 for no limit.
    int numberOfLines = 0;
    // Lines are placed within maxSize.width (or the widest line when the
    // width is unlimited).
    TextAlignment alignment = TextAlignment::Natural;
};

// The one text measurement service: layout code, label sizing and the
// painter all measure with it, so sizes and drawings agree. Points in,
// points out, at 72 dpi (one point is one unit), with the pinned font and
// unhinted metrics so results are the same on every machine. Results are
// fractional; callers that size views round up (ceil) themselves.
//
// A text's newlines always break lines. Safe from any thread (one lock
// around the text engine).
class TextMeasurer {
public:
    static TextMeasurer& shared();

    // The size of the text set without a width limit ("sizeWithFont"): the
    // widest of its lines (lines only at its newlines), their total height.
    // An empty text is (0, 0).
    Size sizeOfLine(std::string_view text, const Font& font);
    Size sizeOfLine(const AttributedString& text, const Font& defaultFont = Font::systemFont(12));

    // The box of the text wrapped into maxSize; origin (0, 0), width of the
    // widest line shown, height of the lines shown. numberOfLines 0: no
    // line limit.
    Rect boundingRect(std::string_view text, const Font& font, Size maxSize,
                      LineBreakMode mode = LineBreakMode::WordWrap, int numberOfLines = 0);
    Rect boundingRect(const AttributedString& text, Size maxSize, LineBreakMode mode = LineBreakMode::WordWrap,
                      int numberOfLines = 0, const Font& defaultFont = Font::systemFont(12));

    // The lines as they are drawn. Runs without a font use defaultFont.
    TextLayout layoutLines(std::string_view text, const Font& font, const TextLayoutOptions& options);
    TextLayout layoutLines(const AttributedString& text, const Font& defaultFont, const TextLayoutOptions& options);

    struct FontMetrics {
        Float ascender = 0;   // above the baseline, positive
        Float descender = 0;  // below the baseline, negative
        Float lineHeight = 0;
    };
    FontMetrics metrics(const Font& font);

    TextMeasurer(const TextMeasurer&) = delete;
    TextMeasurer& operator=(const TextMeasurer&) = delete;
    ~TextMeasurer();

    // The text engine behind the measurer, defined in an internal header;
    // the painter draws with it.
    struct Impl;
    static Impl& engine();

private:
    TextMeasurer();
    std::unique_ptr<Impl> impl_;
};

}  // namespace ui
