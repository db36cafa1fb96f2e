/*
 * Stores attributed text as a UTF-8 string plus an ordered list of runs measured in UTF-16 units.
 * An edit clamps its range, splits the runs at both ends, changes the runs in between and then
 * merges equal neighbours again. The single-attribute methods fill one field and go through
 * addAttributes, so they share that path. Lookups and substrings read the same run list and depend
 * on it being sorted and without gaps.
 */
#include "platform/ui/attributed_string.h"

#include <algorithm>

#include "platform/text/utf16.h"

namespace ui {

// A field holding false or UnderlineStyle::None still counts as set and overwrites. Merging can't
// unset a field; setAttributes does that.
void TextAttributes::merge(const TextAttributes& other) {
    if (other.font) font = other.font;
    if (other.foregroundColor) foregroundColor = other.foregroundColor;
    if (other.backgroundColor) backgroundColor = other.backgroundColor;
    if (other.underline) underline = other.underline;
    if (other.strikethrough) strikethrough = other.strikethrough;
    if (other.paragraphStyle) paragraphStyle = other.paragraphStyle;
}

bool TextAttributes::empty() const { return *this == TextAttributes{}; }

// length_ is computed from text_ after the move, which relies on text_ being declared before
// length_.
AttributedString::AttributedString(std::string text, const TextAttributes& attributes)
    : text_(std::move(text)), length_(platform::utf16Length(text_)) {
    // Empty text gets no run, so its attributes are dropped.
    if (length_ > 0) runs_.push_back({Range{0, length_}, attributes});
}

namespace {

// A UTF-16 index moved back off the second half of a surrogate pair.
std::size_t boundary(const std::string& text, std::size_t index) {
    // Index 0 has no unit before it to move back to.
    if (index == 0) return 0;
    const char16_t unit = platform::characterAt(text, index);
    return unit >= 0xDC00 && unit <= 0xDFFF ? index - 1 : index;
}

}  // namespace

// With a pair at units 1 and 2 of a four-unit text, {2, 1} becomes {1, 2}, the whole pair, while
// {1, 1} becomes empty.
Range AttributedString::clamp(Range range) const {
    const std::size_t start = boundary(text_, std::min(range.location, length_));
    // Limiting the length to what is left keeps location plus length from overflowing when a
    // caller passes a huge length.
    const std::size_t rest = length_ - std::min(range.location, length_);
    const std::size_t end = boundary(text_, std::min(range.location, length_) + std::min(range.length, rest));
    return {start, std::max(start, end) - start};
}

void AttributedString::splitAt(std::size_t index) {
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        Run& run = runs_[i];
        // Strictly inside only: an index on a run's edge needs no split. Splitting {0, 10} at 4
        // gives {0, 4} and {4, 6}.
        if (index > run.range.location && index < run.range.end()) {
            // Built before the run is shortened, because end() depends on its length.
            Run tail{Range{index, run.range.end() - index}, run.attributes};
            run.range.length = index - run.range.location;
            runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
            // The insertion may invalidate `run`, and no other run can contain the index.
            return;
        }
    }
}

// Merges by adding lengths alone, so the runs must already be in order and touching.
void AttributedString::coalesce() {
    std::vector<Run> merged;
    for (Run& run : runs_) {
        if (run.range.length == 0) continue;
        if (!merged.empty() && merged.back().attributes == run.attributes)
            merged.back().range.length += run.range.length;
        else
            merged.push_back(std::move(run));
    }
    runs_ = std::move(merged);
}

void AttributedString::addAttributes(Range range, const TextAttributes& attributes) {
    const Range r = clamp(range);
    if (r.length == 0) return;
    // After both splits each run lies wholly inside or outside the range, so the containment test
    // below suffices. Adding over {3, 4} in a run {0, 10} leaves {0, 3}, {3, 4} and {7, 3}, unless
    // equal neighbours merge.
    splitAt(r.location);
    splitAt(r.end());
    for (Run& run : runs_)
        if (run.range.location >= r.location && run.range.end() <= r.end()) run.attributes.merge(attributes);
    coalesce();
}

// Fields unset in `attributes` become unset over the range, so a default value clears it.
void AttributedString::setAttributes(Range range, const TextAttributes& attributes) {
    const Range r = clamp(range);
    if (r.length == 0) return;
    splitAt(r.location);
    splitAt(r.end());
    for (Run& run : runs_)
        if (run.range.location >= r.location && run.range.end() <= r.end()) run.attributes = attributes;
    coalesce();
}

void AttributedString::addFont(Range range, const Font& font) {
    TextAttributes a;
    a.font = font;
    addAttributes(range, a);
}

void AttributedString::addForegroundColor(Range range, const Color& color) {
    TextAttributes a;
    a.foregroundColor = color;
    addAttributes(range, a);
}

void AttributedString::addBackgroundColor(Range range, const Color& color) {
    TextAttributes a;
    a.backgroundColor = color;
    addAttributes(range, a);
}

// None is stored as a set value and so replaces an earlier underline.
void AttributedString::addUnderline(Range range, UnderlineStyle style) {
    TextAttributes a;
    a.underline = style;
    addAttributes(range, a);
}

void AttributedString::addStrikethrough(Range range) {
    TextAttributes a;
    a.strikethrough = true;
    addAttributes(range, a);
}

void AttributedString::addParagraphStyle(Range range, const ParagraphStyle& style) {
    TextAttributes a;
    a.paragraphStyle = style;
    addAttributes(range, a);
}

TextAttributes AttributedString::attributesAt(std::size_t index, Range* effectiveRange) const {
    for (const Run& run : runs_) {
        if (run.range.contains(index)) {
            if (effectiveRange) *effectiveRange = run.range;
            return run.attributes;
        }
    }
    // At or past the end the range is empty and sits at the end: index 20 in a text of length 10
    // gives {10, 0}.
    if (effectiveRange) *effectiveRange = Range{std::min(index, length_), 0};
    return {};
}

void AttributedString::append(const AttributedString& other) {
    // Taken before length_ grows: appending a run {0, 2} to three units places it at {3, 2}.
    const std::size_t offset = length_;
    text_ += other.text_;
    length_ += other.length_;
    for (const Run& run : other.runs_) runs_.push_back({Range{run.range.location + offset, run.range.length}, run.attributes});
    coalesce();
}

// Text appended without attributes gets a plain run; it doesn't take on those of the text before
// it.
void AttributedString::append(std::string_view text, const TextAttributes& attributes) {
    append(AttributedString(std::string(text), attributes));
}

AttributedString AttributedString::substring(Range range) const {
    const Range r = clamp(range);
    AttributedString out(platform::utf16Substring(text_, r.location, r.length));
    // Drops the plain run made by the constructor, which would overlap the copied ones.
    out.runs_.clear();
    for (const Run& run : runs_) {
        // Each run is cut to the range and moved to start from 0. Runs {0, 5} and {5, 5} with
        // range {3, 4} give {0, 2} and {2, 2}.
        const std::size_t s = std::max(run.range.location, r.location);
        const std::size_t e = std::min(run.range.end(), r.end());
        if (s < e) out.runs_.push_back({Range{s - r.location, e - s}, run.attributes});
    }
    out.coalesce();
    return out;
}

}  // namespace ui
