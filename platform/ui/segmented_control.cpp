/*
 * Keeps a row of segments, each showing a title or an image, draws them and turns touches into a
 * change of selection. Drawing and hit testing both take their geometry from
 * rectForSegmentAtIndex, so the area that reacts is the one that is seen. A touch sets pressed_ in
 * beginTracking, loses it in continueTracking when it leaves the segment, and becomes selected_ in
 * endTracking, which alone sends ValueChanged. Inserting and removing segments moves selected_
 * along, so it stays with its segment or becomes kNoSegment.
 */
#include "platform/ui/segmented_control.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/event.h"
#include "platform/ui/text_measurer.h"

namespace ui {

namespace {

// Space on each side of the content, so it counts twice in a segment's fitted width.
constexpr Float kSegmentPadding = 10;
const Font& defaultFont() {
    // Made at the first call and shared from then on, so no font is created during static
    // initialisation.
    static const Font font = Font::systemFont(13);
    return font;
}

}  // namespace

SegmentedControl::SegmentedControl(const Rect& frame) : Control(frame) {}

SegmentedControl::SegmentedControl(const std::vector<std::string>& items) : Control(Rect::zero()) {
    // A width of 0 marks a segment as automatic: it shares the space that fixed widths leave. The
    // segments must be in place before the next line measures them.
    for (const auto& item : items) segments_.push_back(Segment{item, nullptr, 0, true});
    setFrame({0, 0, sizeThatFits({0, 0}).width, kDefaultHeight});
}

void SegmentedControl::insertSegmentWithTitle(const std::string& title, std::size_t index, bool) {
    // An index past the end appends: with 3 segments, 9 becomes 3.
    index = std::min(index, segments_.size());
    segments_.insert(segments_.begin() + static_cast<std::ptrdiff_t>(index), Segment{title, nullptr, 0, true});
    // Keeps the same segment selected. With 1 selected, inserting at 0 or 1 makes it 2, and
    // inserting at 2 leaves it. kNoSegment is tested first because it is no position and mustn't
    // be shifted.
    if (selected_ != kNoSegment && static_cast<std::size_t>(selected_) >= index) ++selected_;
    setNeedsDisplay();
}

void SegmentedControl::insertSegmentWithImage(ImagePtr image, std::size_t index, bool) {
    index = std::min(index, segments_.size());
    segments_.insert(segments_.begin() + static_cast<std::ptrdiff_t>(index),
                     Segment{std::nullopt, std::move(image), 0, true});
    if (selected_ != kNoSegment && static_cast<std::size_t>(selected_) >= index) ++selected_;
    setNeedsDisplay();
}

void SegmentedControl::removeSegmentAtIndex(std::size_t index, bool) {
    if (index >= segments_.size()) return;
    segments_.erase(segments_.begin() + static_cast<std::ptrdiff_t>(index));
    // With 2 selected, removing 0 gives 1, removing 2 clears the selection and removing 3 changes
    // nothing. No action is sent in any of these cases.
    if (selected_ == static_cast<int>(index))
        selected_ = kNoSegment;
    else if (selected_ > static_cast<int>(index))
        --selected_;
    setNeedsDisplay();
}

void SegmentedControl::removeAllSegments() {
    segments_.clear();
    selected_ = kNoSegment;
    setNeedsDisplay();
}

void SegmentedControl::setTitle(const std::string& title, std::size_t index) {
    if (index >= segments_.size()) return;
    segments_[index].title = title;
    // Measuring and drawing look at the image first, so an image left here would hide the new
    // title.
    segments_[index].image.reset();
    setNeedsDisplay();
}

std::optional<std::string> SegmentedControl::titleForSegmentAtIndex(std::size_t index) const {
    return index < segments_.size() ? segments_[index].title : std::nullopt;
}

void SegmentedControl::setImage(ImagePtr image, std::size_t index) {
    if (index >= segments_.size()) return;
    segments_[index].image = std::move(image);
    // A segment has one kind of content. With a null image it ends up with neither, and is drawn
    // blank and measured as 0 by 0.
    segments_[index].title.reset();
    setNeedsDisplay();
}

ImagePtr SegmentedControl::imageForSegmentAtIndex(std::size_t index) const {
    return index < segments_.size() ? segments_[index].image : nullptr;
}

void SegmentedControl::setWidth(Float width, std::size_t index) {
    if (index >= segments_.size()) return;
    // Zero, negative, infinite and NaN widths all become 0, the automatic width, so the sums in
    // layout stay finite.
    segments_[index].width = width > 0 && std::isfinite(width) ? width : 0;
    setNeedsDisplay();
}

Float SegmentedControl::widthForSegmentAtIndex(std::size_t index) const {
    return index < segments_.size() ? segments_[index].width : 0;
}

void SegmentedControl::setEnabled(bool enabled, std::size_t index) {
    if (index >= segments_.size()) return;
    segments_[index].enabled = enabled;
    setNeedsDisplay();
}

bool SegmentedControl::isEnabledForSegmentAtIndex(std::size_t index) const {
    return index < segments_.size() && segments_[index].enabled;
}

void SegmentedControl::setSelectedSegmentIndex(int index) {
    // An index out of range leaves the selection as it was; only kNoSegment clears it. A disabled
    // segment can be selected from code, as only touches check for that.
    if (index != kNoSegment && (index < 0 || static_cast<std::size_t>(index) >= segments_.size())) return;
    selected_ = index;
    setNeedsDisplay();
}

void SegmentedControl::setTitleTextAttributes(std::optional<TextAttributes> attributes, ControlState state) {
    if (attributes)
        titleAttributes_[static_cast<unsigned>(state)] = *attributes;
    else
        titleAttributes_.erase(static_cast<unsigned>(state));
    setNeedsDisplay();
}

std::optional<TextAttributes> SegmentedControl::titleTextAttributesForState(ControlState state) const {
    auto it = titleAttributes_.find(static_cast<unsigned>(state));
    // Falls back to the whole Normal entry and mixes nothing, unlike attributesFor, which drawing
    // uses.
    if (it == titleAttributes_.end()) it = titleAttributes_.find(static_cast<unsigned>(ControlState::Normal));
    if (it == titleAttributes_.end()) return std::nullopt;
    return it->second;
}

// Lays the state's own attributes over the Normal ones, so a state need only name what differs.
// The state is looked up as one exact combination: Selected with Highlighted has its own entry and
// doesn't pick up the one for Selected.
TextAttributes SegmentedControl::attributesFor(ControlState state) const {
    TextAttributes out;
    if (auto normal = titleAttributes_.find(static_cast<unsigned>(ControlState::Normal));
        normal != titleAttributes_.end())
        out.merge(normal->second);
    if (auto own = titleAttributes_.find(static_cast<unsigned>(state)); own != titleAttributes_.end())
        out.merge(own->second);
    return out;
}

Size SegmentedControl::contentSize(const Segment& segment) const {
    if (segment.image) return segment.image->size();
    if (!segment.title) return {0, 0};
    // Measured with the Normal font whatever the state, so selecting or pressing a segment doesn't
    // alter the fitted size.
    const Font font = attributesFor(ControlState::Normal).font.value_or(defaultFont());
    return TextMeasurer::shared().sizeOfLine(*segment.title, font);
}

Rect SegmentedControl::rectForSegmentAtIndex(std::size_t index) const {
    const Rect b = bounds();
    // An index past the end gives an empty strip at the right edge, where a further segment would
    // begin.
    if (index >= segments_.size()) return {b.maxX(), b.minY(), 0, b.height()};
    Float fixed = 0;
    std::size_t automatic = 0;
    for (const auto& s : segments_) {
        if (s.width > 0)
            fixed += s.width;
        else
            ++automatic;
    }
    // With 300 points and widths 60, 0 and 0, the share is (300 - 60) / 2 = 120, so segment 2
    // starts at 180. Fixed widths larger than the bounds leave a share of 0, and the test avoids
    // dividing by zero when no segment is automatic.
    const Float share = automatic ? std::max<Float>(0, b.width() - fixed) / static_cast<Float>(automatic) : 0;
    Float x = b.minX();
    for (std::size_t i = 0; i < index; ++i) x += segments_[i].width > 0 ? segments_[i].width : share;
    const Float w = segments_[index].width > 0 ? segments_[index].width : share;
    return {x, b.minY(), w, b.height()};
}

int SegmentedControl::segmentAtPoint(Point point) const {
    for (std::size_t i = 0; i < segments_.size(); ++i)
        if (rectForSegmentAtIndex(i).contains(point)) return static_cast<int>(i);
    return kNoSegment;
}

Size SegmentedControl::sizeThatFits(Size) const {
    Float widest = 0;
    // Automatic segments all get the width of the widest content, rounded up and padded. Titles
    // 30.2 and 52 wide give 51 and 72, so two automatic segments need 144. Content in fixed
    // segments counts towards the widest as well.
    for (const auto& s : segments_) widest = std::max(widest, std::ceil(contentSize(s).width) + 2 * kSegmentPadding);
    Float width = 0;
    for (const auto& s : segments_) width += s.width > 0 ? s.width : widest;
    return {width, kDefaultHeight};
}

bool SegmentedControl::beginTracking(const Touch& touch, const Event&) {
    pressed_ = segmentAtPoint(touch.locationInView(this));
    // A disabled segment is treated as no segment, so the touch isn't tracked. The kNoSegment test
    // must come first, as the value is then used as an index.
    if (pressed_ != kNoSegment && !segments_[static_cast<std::size_t>(pressed_)].enabled) pressed_ = kNoSegment;
    setNeedsDisplay();
    return pressed_ != kNoSegment;
}

bool SegmentedControl::continueTracking(const Touch& touch, const Event&) {
    const int under = segmentAtPoint(touch.locationInView(this));
    if (under != pressed_) {
        // Leaving the segment ends the press for good: sliding back, or on to a neighbour, doesn't
        // press again.
        pressed_ = kNoSegment;
        setNeedsDisplay();
        return false;
    }
    return true;
}

void SegmentedControl::endTracking(const Touch* touch, const Event* event) {
    Control::endTracking(touch, event);
    // Copied and cleared before any action is sent, so a handler finds the control no longer
    // pressed.
    const int pressed = pressed_;
    pressed_ = kNoSegment;
    setNeedsDisplay();
    // A selection needs a lift over the segment where the touch began; a missing touch selects
    // nothing.
    if (!touch || pressed == kNoSegment || segmentAtPoint(touch->locationInView(this)) != pressed) return;
    if (momentary_) {
        // The index is set only while the action is sent, so handlers can read which segment was
        // tapped. Afterwards nothing is selected, and the same segment can be tapped again.
        selected_ = pressed;
        sendActionsForControlEvents(ControlEvents::ValueChanged);
        selected_ = kNoSegment;
        return;
    }
    // Tapping the segment already selected is no change, so no action is sent.
    if (pressed == selected_) return;
    selected_ = pressed;
    sendActionsForControlEvents(ControlEvents::ValueChanged);
}

void SegmentedControl::cancelTracking(const Event* event) {
    Control::cancelTracking(event);
    pressed_ = kNoSegment;
    setNeedsDisplay();
}

void SegmentedControl::draw(Canvas& canvas, const Rect&) {
    const Rect b = bounds();
    if (segments_.empty() || b.isEmpty()) return;
    const Color tint = tintColor();
    const Float radius = 4;
    canvas.save();
    // Cuts the square fills of the first and last segments to the rounded corners.
    canvas.clipToPath(Path::roundedRect(b, radius));
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        const Rect r = rectForSegmentAtIndex(i);
        const Segment& s = segments_[i];
        const bool selected = static_cast<int>(i) == selected_;
        const bool pressed = static_cast<int>(i) == pressed_;
        ControlState st = ControlState::Normal;
        // The flags add up, so a selected segment in a disabled control is looked up as Selected
        // with Disabled.
        if (selected) st |= ControlState::Selected;
        if (pressed) st |= ControlState::Highlighted;
        if (!isEnabled() || !s.enabled) st |= ControlState::Disabled;
        if (selected) canvas.fillRect(r, tint);
        else if (pressed) canvas.fillRect(r, tint.withAlpha(0.2));
        // One-point divider at the left edge of each segment but the first. It is painted after
        // the fill, so a pressed segment doesn't tint over it.
        if (i > 0) canvas.fillRect({r.minX(), r.minY(), 1, r.height()}, tint);
        const TextAttributes attrs = attributesFor(st);
        Color color = attrs.foregroundColor.value_or(selected ? Color::white() : tint);
        // Only the default colours are faded; a colour set by the caller for this state or for
        // Normal is used as given.
        if (hasAny(st, ControlState::Disabled) && !attrs.foregroundColor) color = color.withAlpha(0.4);
        if (s.image) {
            canvas.drawImage(s.image, rectForContentMode(ContentMode::Center, s.image->size(), r), 1, color);
        } else if (s.title) {
            const Font font = attrs.font.value_or(defaultFont());
            const Float h = font.lineHeight();
            // Centres one line's height on the segment and keeps 2 points free on each side; a
            // segment narrower than 4 points gets a text width of 0, not a negative one.
            canvas.drawText(*s.title, {r.minX() + 2, r.midY() - h / 2, std::max<Float>(0, r.width() - 4), h}, font,
                            color, TextAlignment::Center, LineBreakMode::TruncateTail, 1);
        }
    }
    // The clip is lifted first so that it can't trim the border, which goes on last and lies over
    // the fills.
    canvas.restore();
    canvas.strokeBorder(b, 1, tint, radius);
}

}  // namespace ui
