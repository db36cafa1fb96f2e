#pragma once

#include <cstddef>

namespace ui {

// A span of a text in UTF-16 units (see platform/text/utf16.h).
struct Range {
    std::size_t location = 0;
    std::size_t length = 0;

    constexpr Range() = default;
    constexpr Range(std::size_t loc, std::size_t len) : location(loc), length(len) {}
    constexpr std::size_t end() const { return location + length; }
    constexpr bool contains(std::size_t index) const { return index >= location && index < end(); }
    constexpr bool operator==(const Range&) const = default;
};

// Horizontal placement of lines. Natural is Left (the texts here run left
// to right).
enum class TextAlignment { Left, Center, Right, Justified, Natural };

// How text that does not fit is broken and cut. WordWrap breaks between
// words and splits a word only when it alone is wider than the line;
// CharWrap breaks anywhere; Clip wraps by words and drops what does not fit;
// the truncating modes wrap by words and put "…" at the head, the middle or
// the tail of the last line shown.
enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

}  // namespace ui
