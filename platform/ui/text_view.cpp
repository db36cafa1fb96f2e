/*
 * Keeps one editable text, lays it out inside the insets and draws it with a caret. Typed keys and
 * deletions both go through replace(), which asks the delegate, edits text_, moves the selection
 * and then reports the change. text_ holds the characters even when an attributed text is set, so
 * selection ranges count its UTF-16 units in either case. Measuring, scrolling and drawing take
 * their width from the same subtraction of insets and padding, which keeps their line breaks
 * alike. The scroll position is the bounds' origin, so drawing adds no shift of its own.
 */
#include "platform/ui/text_view.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/notification_center.h"
#include "platform/text/text_utils.h"
#include "platform/text/utf16.h"
#include "platform/ui/event.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/text_measurer.h"

namespace ui {

namespace {

// A text ending in a line break has an empty last line that measurement
// would not count.
std::string measurable(const std::string& text) {
    // "a\n" is measured as "a\n ", which has two lines. The space goes after the last character,
    // so positions in the real text keep their UTF-16 indexes.
    if (!text.empty() && (text.back() == '\n' || text.back() == '\r')) return text + " ";
    return text;
}

}  // namespace

TextView::TextView(const Rect& frame) : View(frame) { setClipsToBounds(true); }

// The cursor lands behind the last UTF-16 unit: "abc" gives {3, 0}. selection_ is written directly
// instead of through moveSelection(), which is why the delegate hears nothing.
void TextView::setText(std::string text) {
    text_ = platform::sanitizeUtf8(text);
    attributedText_.reset();
    selection_ = {platform::utf16Length(text_), 0};
    setNeedsDisplay();
}

void TextView::setAttributedText(std::optional<AttributedString> text) {
    attributedText_ = std::move(text);
    // Read from the stored member, because the argument has been moved from by now. Without a
    // value both the text and the cursor position become empty and zero.
    text_ = attributedText_ ? attributedText_->string() : std::string();
    selection_ = {platform::utf16Length(text_), 0};
    setNeedsDisplay();
}

void TextView::setFont(const Font& font) {
    font_ = font;
    setNeedsDisplay();
}

void TextView::setTextColor(const Color& color) {
    textColor_ = color;
    setNeedsDisplay();
}

void TextView::setTextAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    setNeedsDisplay();
}

void TextView::setTextContainerInset(const EdgeInsets& inset) {
    containerInset_ = inset;
    setNeedsDisplay();
}

void TextView::setEditable(bool editable) {
    editable_ = editable;
    // editable_ is already false here, so canBecomeFirstResponder() refuses if a callback tries to
    // start editing again while the view resigns.
    if (!editable && isFirstResponder()) Keyboard::shared().resign(*this, true);
}

void TextView::setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }

// --- Geometry ---

Float TextView::textHeight(Float width) const {
    auto& measurer = TextMeasurer::shared();
    const Float lineHeight = font_.lineHeight();
    // An empty text still takes one line, which leaves room for the caret.
    if (text_.empty()) return lineHeight;
    const Size max{width > 0 ? width : kFloatMax, kFloatMax};
    Float height = 0;
    if (attributedText_) {
        // The space is added to a copy, so the stored attributed text never gains it.
        AttributedString text = *attributedText_;
        if (measurable(text_) != text_) text.append(" ");
        height = measurer.boundingRect(text, max, LineBreakMode::WordWrap, 0, font_).height();
    } else {
        height = measurer.boundingRect(measurable(text_), font_, max, LineBreakMode::WordWrap, 0).height();
    }
    return std::max(height, lineHeight);
}

// In content coordinates, so it does not move with scrolling. Bounds 320 wide with no side insets
// give x 5 and width 310. Very narrow bounds give width 0, which textHeight() treats as unlimited.
Rect TextView::textRect() const {
    const Float width =
        std::max<Float>(0, bounds().width() - containerInset_.horizontal() - 2 * kLineFragmentPadding);
    return {containerInset_.left + kLineFragmentPadding, containerInset_.top, width, std::ceil(textHeight(width))};
}

Size TextView::contentSize() const {
    const Rect text = textRect();
    return {bounds().width(), text.height() + containerInset_.vertical()};
}

// With content 500 high in bounds 200 high, y is held within 0 to 300. The content is exactly as
// wide as the bounds, so maxX is 0 and x always ends up 0. Content shorter than the bounds pins y
// to 0 as well.
void TextView::setContentOffset(Point offset, bool) {
    const Float maxY = std::max<Float>(0, contentSize().height - bounds().height());
    const Float maxX = std::max<Float>(0, contentSize().width - bounds().width());
    const Point clamped{std::clamp<Float>(offset.x, 0, maxX), std::clamp<Float>(offset.y, 0, maxY)};
    setBounds({clamped, bounds().size});
}

void TextView::scrollRangeToVisible(Range range) {
    const Rect area = textRect();
    TextLayoutOptions options;
    options.maxSize = {area.width() > 0 ? area.width() : kFloatMax, kFloatMax};
    options.alignment = alignment_;
    auto& measurer = TextMeasurer::shared();
    const TextLayout layout = attributedText_ ? measurer.layoutLines(*attributedText_, font_, options)
                                              : measurer.layoutLines(measurable(text_), font_, options);
    if (layout.lines.empty()) return;
    const std::size_t index = clampRange(range, platform::utf16Length(text_)).end();
    // The end of a text lies one past its last line's range, so no line may match in the loop; the
    // last line is the default for that case.
    const TextLine* line = &layout.lines.back();
    for (const auto& l : layout.lines)
        if (index >= l.range.location && index < l.range.end()) {
            line = &l;
            break;
        }
    const Float top = area.minY() + line->frame.minY();
    const Float bottom = area.minY() + line->frame.maxY() + containerInset_.bottom;
    Point offset = contentOffset();
    // With insets of 8 and a line at 292 to 306, top is 300 and bottom 322, so a view 100 high
    // scrolls to 222. The top is tested second and therefore wins when the line is taller than the
    // view. For the first line it gives offset 0.
    if (bottom > offset.y + bounds().height()) offset.y = bottom - bounds().height();
    if (top < offset.y) offset.y = top - containerInset_.top;
    setContentOffset(offset);
}

Size TextView::sizeThatFits(Size size) const {
    // An unlimited or non-positive width falls back to the current one, so the result is always a
    // width the text can really be wrapped at.
    const Float width = (size.width > 0 && size.width < kFloatMax) ? size.width : bounds().width();
    const Float textWidth = std::max<Float>(0, width - containerInset_.horizontal() - 2 * kLineFragmentPadding);
    return {width, std::ceil(textHeight(textWidth)) + containerInset_.vertical()};
}

void TextView::draw(Canvas& canvas, const Rect&) {
    const Rect area = textRect();
    if (attributedText_)
        canvas.drawText(*attributedText_, area, font_, textColor_, alignment_, LineBreakMode::WordWrap, 0);
    else if (!text_.empty())
        canvas.drawText(text_, area, font_, textColor_, alignment_, LineBreakMode::WordWrap, 0);
    // Only a collapsed selection has a caret. Its place is found by laying out just the text
    // before the cursor and taking the end of the last line.
    if (editing_ && selection_.length == 0) {
        // The caret at the end of the text before the cursor.
        TextLayoutOptions options;
        options.maxSize = {area.width() > 0 ? area.width() : kFloatMax, kFloatMax};
        options.alignment = alignment_;
        const std::string before = measurable(platform::substringToIndex(text_, selection_.location));
        const TextLayout layout = TextMeasurer::shared().layoutLines(before, font_, options);
        Point caret{area.minX(), area.minY()};
        Float height = font_.lineHeight();
        if (!layout.lines.empty()) {
            const TextLine& last = layout.lines.back();
            // The two differ only when measurable() added its space, meaning the cursor follows a
            // line break. The last line then holds nothing but that space, so the caret goes to
            // the left edge instead of behind it.
            const bool trailingBreak = before != platform::substringToIndex(text_, selection_.location);
            caret = {area.minX() + (trailingBreak ? 0 : last.frame.maxX()), area.minY() + last.frame.minY()};
            height = last.frame.height();
        }
        // The caret is 2 wide; the minimum keeps it inside the area when a line fills the whole
        // width.
        canvas.fillRect({std::min(caret.x, area.maxX() - 2), caret.y, 2, height}, tintColor());
    }
}

// --- Editing ---

bool TextView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    // The delegate may drop the last outside reference to this view during the call; the local
    // pointer keeps it alive until the method returns.
    std::shared_ptr<View> keep = self();
    if (auto d = delegate())
        if (!d->textViewShouldBeginEditing(*this)) return false;
    return View::becomeFirstResponder();
}

bool TextView::canResignFirstResponder() {
    if (auto d = delegate()) return d->textViewShouldEndEditing(*this);
    return true;
}

void TextView::didBecomeFirstResponder() {
    std::shared_ptr<View> keep = self();
    // Set before the delegate and the observers run, so isEditing() already answers true in their
    // callbacks.
    editing_ = true;
    setNeedsDisplay();
    if (auto d = delegate()) d->textViewDidBeginEditing(*this);
    platform::NotificationCenter::defaultCenter().post(kTextViewTextDidBeginEditingNotification, {}, {}, this);
}

void TextView::didResignFirstResponder() {
    std::shared_ptr<View> keep = self();
    editing_ = false;
    setNeedsDisplay();
    if (auto d = delegate()) d->textViewDidEndEditing(*this);
    platform::NotificationCenter::defaultCenter().post(kTextViewTextDidEndEditingNotification, {}, {}, this);
}

// Ranges beyond the text are clamped before the comparison, so a request that comes out equal to
// the present selection causes neither a redraw nor a callback.
void TextView::moveSelection(Range range, bool notify) {
    range = clampRange(range, platform::utf16Length(text_));
    if (range == selection_) return;
    selection_ = range;
    setNeedsDisplay();
    if (notify)
        if (auto d = delegate()) d->textViewDidChangeSelection(*this);
}

void TextView::setSelectedRange(Range range) { moveSelection(range, true); }

// The one path for user edits; returns false, with nothing changed, when the delegate refuses.
// Replacing {1, 3} in "hello" by "ipp" gives "hippo" and puts the cursor at 1 + 3 = 4. An edit
// turns an attributed text into a plain one.
bool TextView::replace(Range range, const std::string& replacement) {
    std::shared_ptr<View> keep = self();
    range = clampRange(range, platform::utf16Length(text_));
    if (auto d = delegate())
        if (!d->textViewShouldChangeTextInRange(*this, range, replacement)) return false;
    // The delegate may have changed the text while it was asked, so the range is clamped again to
    // the length it has now.
    range = clampRange(range, platform::utf16Length(text_));
    text_ = replacingCharacters(text_, range, replacement);
    attributedText_.reset();
    setNeedsDisplay();
    // The text must be replaced first, because moveSelection() clamps to the current length. The
    // delegate therefore hears of the selection before it hears of the text change.
    moveSelection({range.location + platform::utf16Length(replacement), 0}, true);
    if (auto d = delegate()) d->textViewDidChange(*this);
    platform::NotificationCenter::defaultCenter().post(kTextViewTextDidChangeNotification, {}, {}, this);
    scrollRangeToVisible(selection_);
    return true;
}

void TextView::insertText(std::string_view text) {
    if (!editable_) return;
    const std::string clean = platform::sanitizeUtf8(text);
    // Without this an empty insertion would go on to replace(), and delete whatever is selected.
    if (clean.empty()) return;
    // Only an insertion that is exactly a carriage return, alone or with a newline, becomes "\n";
    // longer texts pass as they are.
    replace(selection_, clean == "\r" || clean == "\r\n" ? std::string("\n") : clean);
}

void TextView::deleteBackward() {
    if (!editable_) return;
    // With no selection, the whole composed character before the cursor goes, so a surrogate pair
    // is not split. An empty range has nothing to delete and the delegate is not asked.
    const Range range = selection_.length > 0 ? selection_ : composedCharacterRangeBefore(text_, selection_.location);
    if (range.length == 0) return;
    replace(range, std::string());
}

// --- Touches ---

void TextView::touchesBegan(const TouchSet& touches, const Event& event) {
    if (!editable_ && !selectable_) View::touchesBegan(touches, event);
}

void TextView::touchesMoved(const TouchSet& touches, const Event& event) {
    if (!editable_ && !selectable_) View::touchesMoved(touches, event);
}

void TextView::touchesEnded(const TouchSet& touches, const Event& event) {
    if (!editable_ && !selectable_) {
        View::touchesEnded(touches, event);
        return;
    }
    if (!editable_ || touches.empty()) return;
    const Point p = touches.front()->locationInView(this);
    // A finger lifted outside the view does not start editing.
    if (!bounds().contains(p)) return;
    if (!isFirstResponder()) becomeFirstResponder();
}

void TextView::touchesCancelled(const TouchSet& touches, const Event& event) {
    if (!editable_ && !selectable_) View::touchesCancelled(touches, event);
}

bool TextView::preventsGestureRecognizer(const GestureRecognizer& recognizer) const {
    if (!editable_ && !selectable_) return false;
    if (!recognizer.isSingleTap()) return false;
    // Single taps attached to this view itself may still begin; those of other views are held
    // back.
    return recognizer.view().get() != this;
}

}  // namespace ui
