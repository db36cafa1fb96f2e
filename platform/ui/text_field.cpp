/*
 * Keeps one line of editable text and draws it with its border or background image, placeholder,
 * caret and clear button. Typed input comes in through insertText() and deleteBackward(), which
 * pick a range with editRange() and hand it to replace(); that asks the delegate, changes the text
 * and reports through textDidChange(). Editing and measuring work on the plain text_, while
 * attributedText_ is a styled twin that an edit drops. Gaining or losing first responder flips
 * editing_, which decides with the view modes what is shown beside the text. Selection offsets
 * count UTF-16 units.
 */
#include "platform/ui/text_field.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/notification_center.h"
#include "platform/text/utf16.h"
#include "platform/text/text_utils.h"
#include "platform/ui/event.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/text_measurer.h"

namespace ui {

namespace {

constexpr Float kClearButtonSize = 19;
constexpr Float kClearButtonMargin = 6;
constexpr char kBullet[] = "\u2022";

// Gives one bullet per composed character, not per byte or code unit, so a letter with a combining
// accent shows as a single bullet.
std::string bullets(std::string_view text) {
    std::string out;
    for (std::size_t i = 0, n = composedCharacters(text).size(); i < n; ++i) out += kBullet;
    return out;
}

}  // namespace

TextField::TextField(const Rect& frame) : Control(frame) {
    setContentVerticalAlignment(ContentVerticalAlignment::Center);
}

// --- Text ---

void TextField::setText(std::string text) {
    text_ = platform::sanitizeUtf8(text);
    attributedText_.reset();
    // Puts the cursor behind the last character. The length is in UTF-16 units, so a character
    // outside the basic plane, such as most emoji, counts as 2.
    selection_ = {platform::utf16Length(text_), 0};
    updateSideViews();
    setNeedsDisplay();
}

void TextField::setAttributedText(std::optional<AttributedString> text) {
    attributedText_ = std::move(text);
    // The plain copy must follow the attributed text, because emptiness, measuring and editing all
    // look at text_. Passing nullopt empties the field.
    text_ = attributedText_ ? attributedText_->string() : std::string();
    selection_ = {platform::utf16Length(text_), 0};
    updateSideViews();
    setNeedsDisplay();
}

void TextField::setPlaceholder(std::optional<std::string> placeholder) {
    placeholder_ = std::move(placeholder);
    // draw() prefers the attributed placeholder, so an old one left here would hide the new plain
    // text.
    attributedPlaceholder_.reset();
    setNeedsDisplay();
}

void TextField::setAttributedPlaceholder(std::optional<AttributedString> placeholder) {
    attributedPlaceholder_ = std::move(placeholder);
    placeholder_ = attributedPlaceholder_ ? std::optional<std::string>(attributedPlaceholder_->string()) : std::nullopt;
    setNeedsDisplay();
}

bool TextField::isShowingPlaceholder() const { return text_.empty() && placeholder_ && !placeholder_->empty(); }

std::string TextField::displayText() const {
    // The placeholder is returned as it is even for a secure field; only entered text is turned
    // into bullets.
    if (text_.empty()) return placeholder_.value_or(std::string());
    return secure_ ? bullets(text_) : text_;
}

void TextField::setFont(const Font& font) {
    font_ = font;
    setNeedsDisplay();
}

void TextField::setTextColor(const Color& color) {
    textColor_ = color;
    setNeedsDisplay();
}

void TextField::setPlaceholderColor(const Color& color) {
    placeholderColor_ = color;
    setNeedsDisplay();
}

void TextField::setTextAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    setNeedsDisplay();
}

void TextField::setBorderStyle(TextBorderStyle style) {
    borderStyle_ = style;
    setNeedsLayout();
    setNeedsDisplay();
}

void TextField::setBackground(ImagePtr image) {
    background_ = std::move(image);
    setNeedsDisplay();
}

void TextField::setDisabledBackground(ImagePtr image) {
    disabledBackground_ = std::move(image);
    setNeedsDisplay();
}

void TextField::setSecureTextEntry(bool secure) {
    secure_ = secure;
    setNeedsDisplay();
}

Font TextField::effectiveFont() const {
    // An empty field keeps the full font, so a long placeholder is not shrunk.
    if (!adjustsFontSize_ || text_.empty()) return font_;
    const Float available = textRectForBounds(bounds()).width();
    const Float width = TextMeasurer::shared().sizeOfLine(displayText(), font_).width;
    if (width <= available || width <= 0 || available <= 0) return font_;
    const Float floor = minimumFontSize_ > 0 ? minimumFontSize_ : 1;
    // Scales the size by the share of the text that fits: a 20-point font with 100 points of room
    // for 125 points of text becomes 16. A minimum of 18 would stop it at 18, and without a
    // minimum the floor is 1 point.
    const Float size = std::max(floor, font_.pointSize() * available / width);
    // A minimum above the font's own size must not enlarge the text: with a 20-point font and a
    // minimum of 24, the font stays at 20.
    return size < font_.pointSize() ? font_.withSize(size) : font_;
}

// --- Side views ---

bool TextField::modeShows(TextFieldViewMode mode) const {
    switch (mode) {
        case TextFieldViewMode::Never: return false;
        case TextFieldViewMode::WhileEditing: return editing_;
        case TextFieldViewMode::UnlessEditing: return !editing_;
        case TextFieldViewMode::Always: return true;
    }
    return false;
}

bool TextField::isClearButtonShown() const { return !text_.empty() && modeShows(clearButtonMode_); }
bool TextField::isLeftViewShown() const { return leftView_ && modeShows(leftViewMode_); }
bool TextField::isRightViewShown() const { return rightView_ && modeShows(rightViewMode_); }

// Has to run after a change to editing_, a view mode or whether there is text. The side views are
// subviews and get their hidden flag here, while the clear button exists only in draw() and so
// needs the redraw.
void TextField::updateSideViews() {
    if (leftView_) leftView_->setHidden(!isLeftViewShown());
    if (rightView_) rightView_->setHidden(!isRightViewShown());
    setNeedsLayout();
    setNeedsDisplay();
}

void TextField::setClearButtonMode(TextFieldViewMode mode) {
    clearButtonMode_ = mode;
    updateSideViews();
}

void TextField::setLeftView(std::shared_ptr<View> view) {
    if (leftView_ == view) return;
    // The old view may have been moved to another parent in the meantime; it is taken out only if
    // it is still a child of this field.
    if (leftView_ && leftView_->superview().get() == this) leftView_->removeFromSuperview();
    leftView_ = std::move(view);
    if (leftView_) addSubview(leftView_);
    updateSideViews();
}

void TextField::setLeftViewMode(TextFieldViewMode mode) {
    leftViewMode_ = mode;
    updateSideViews();
}

void TextField::setRightView(std::shared_ptr<View> view) {
    if (rightView_ == view) return;
    if (rightView_ && rightView_->superview().get() == this) rightView_->removeFromSuperview();
    rightView_ = std::move(view);
    if (rightView_) addSubview(rightView_);
    updateSideViews();
}

void TextField::setRightViewMode(TextFieldViewMode mode) {
    rightViewMode_ = mode;
    updateSideViews();
}

// --- Geometry ---

Float TextField::sideInset() const {
    switch (borderStyle_) {
        case TextBorderStyle::None: return 0;
        case TextBorderStyle::Line: return 4;
        case TextBorderStyle::Bezel: return 6;
        case TextBorderStyle::RoundedRect: return 7;
    }
    return 0;
}

Rect TextField::borderRectForBounds(const Rect& bounds) const { return bounds; }

Rect TextField::leftViewRectForBounds(const Rect& bounds) const {
    // Without a view the result is an empty rect on the left edge, halfway down.
    if (!leftView_) return {bounds.minX(), bounds.midY(), 0, 0};
    const Size s = leftView_->bounds().size;
    // The view keeps its own size and is centred vertically, even if it is taller than the field.
    return {bounds.minX(), bounds.minY() + (bounds.height() - s.height) / 2, s.width, s.height};
}

Rect TextField::rightViewRectForBounds(const Rect& bounds) const {
    if (!rightView_) return {bounds.maxX(), bounds.midY(), 0, 0};
    const Size s = rightView_->bounds().size;
    return {bounds.maxX() - s.width, bounds.minY() + (bounds.height() - s.height) / 2, s.width, s.height};
}

Rect TextField::clearButtonRectForBounds(const Rect& bounds) const {
    Float right = bounds.maxX() - kClearButtonMargin;
    // A shown right view pushes the button inwards. In a field 200 wide with a right view 30 wide,
    // the view starts at 170, so the button ends at 164 and starts at 145.
    if (isRightViewShown()) right = std::min(right, rightViewRectForBounds(bounds).minX() - kClearButtonMargin);
    return {right - kClearButtonSize, bounds.minY() + (bounds.height() - kClearButtonSize) / 2, kClearButtonSize,
            kClearButtonSize};
}

Rect TextField::textRectForBounds(const Rect& bounds) const {
    Float x0 = bounds.minX() + sideInset();
    Float x1 = bounds.maxX() - sideInset();
    // The inset and the side view are not added together: the text starts at whichever reaches
    // further in. A 7-point inset with a 30-point left view starts the text at 30.
    if (isLeftViewShown()) x0 = std::max(x0, leftViewRectForBounds(bounds).maxX());
    if (isRightViewShown()) x1 = std::min(x1, rightViewRectForBounds(bounds).minX());
    // The button already lies left of a shown right view. With a rounded border, width 200 and no
    // side views, the text runs from 7 to 175, where the button begins.
    if (isClearButtonShown()) x1 = std::min(x1, clearButtonRectForBounds(bounds).minX());
    // In a narrow field the two edges can cross, so the width is held at 0.
    return {x0, bounds.minY(), std::max<Float>(0, x1 - x0), bounds.height()};
}

Rect TextField::placeholderRectForBounds(const Rect& bounds) const { return textRectForBounds(bounds); }

Rect TextField::editingRectForBounds(const Rect& bounds) const { return textRectForBounds(bounds); }

// Ignores the offered size and measures with font_, not effectiveFont(), since the shrunken font
// depends on the current bounds. An empty field is measured by its placeholder.
Size TextField::sizeThatFits(Size) const {
    const Float lineHeight = std::ceil(font_.lineHeight());
    Float height = lineHeight;
    if (borderStyle_ == TextBorderStyle::RoundedRect)
        height = std::max<Float>(30, lineHeight + 8);
    else if (borderStyle_ != TextBorderStyle::None)
        height = lineHeight + 8;
    Float width = std::ceil(TextMeasurer::shared().sizeOfLine(displayText(), font_).width) + 2 * sideInset();
    if (isLeftViewShown()) width += leftView_->bounds().width();
    if (isRightViewShown()) width += rightView_->bounds().width();
    // Room for the button and a margin on both sides of it: 19 + 2 * 6 = 31 points.
    if (isClearButtonShown()) width += kClearButtonSize + 2 * kClearButtonMargin;
    return {width, height};
}

void TextField::layoutSubviews() {
    const Rect b = bounds();
    if (leftView_) {
        leftView_->setFrame(leftViewRectForBounds(b));
        leftView_->setHidden(!isLeftViewShown());
    }
    if (rightView_) {
        rightView_->setFrame(rightViewRectForBounds(b));
        rightView_->setHidden(!isRightViewShown());
    }
}

// --- Drawing ---

void TextField::draw(Canvas& canvas, const Rect&) {
    const Rect b = bounds();
    // The disabled image is used only when the field is disabled and has one; otherwise a disabled
    // field falls back to the normal background.
    const ImagePtr& background = !isEnabled() && disabledBackground_ ? disabledBackground_ : background_;
    // An image takes the place of the border style, though sideInset() still follows that style.
    if (background) {
        canvas.drawImage(background, borderRectForBounds(b));
    } else {
        switch (borderStyle_) {
            case TextBorderStyle::None: break;
            case TextBorderStyle::Line: canvas.strokeBorder(b, 1, Color::black()); break;
            case TextBorderStyle::Bezel: canvas.strokeBorder(b, 1, Color::gray()); break;
            case TextBorderStyle::RoundedRect:
                canvas.setFillColor(Color::white());
                canvas.fillPath(Path::roundedRect(b, 5));
                canvas.strokeBorder(b, 0.5, Color::withWhite(0.75), 5);
                break;
        }
    }

    const Rect area = editing_ ? editingRectForBounds(b) : textRectForBounds(b);
    const bool placeholder = text_.empty();
    const Font font = effectiveFont();
    const Float lineHeight = font.lineHeight();
    // Centres one line of text: an 18-point line in a 30-point area starts 6 points down. The next
    // two lines override this for top and bottom alignment.
    Float y = area.minY() + (area.height() - lineHeight) / 2;
    if (contentVerticalAlignment() == ContentVerticalAlignment::Top) y = area.minY();
    if (contentVerticalAlignment() == ContentVerticalAlignment::Bottom) y = area.maxY() - lineHeight;
    const Rect line{area.minX(), y, area.width(), lineHeight};
    // The caret below is placed by measuring the whole text, which would not match a line
    // shortened with an ellipsis, so text is clipped during editing.
    const LineBreakMode mode = editing_ ? LineBreakMode::Clip : LineBreakMode::TruncateTail;
    if (placeholder) {
        if (attributedPlaceholder_)
            canvas.drawText(*attributedPlaceholder_, line, font, placeholderColor_, alignment_, mode, 1);
        else if (placeholder_)
            canvas.drawText(*placeholder_, line, font, placeholderColor_, alignment_, mode, 1);
    } else if (attributedText_ && !secure_) {
        // Secure fields skip this branch because the attributed string holds the readable text;
        // they draw displayText() with its bullets instead.
        canvas.drawText(*attributedText_, line, font, textColor_, alignment_, mode, 1);
    } else {
        canvas.drawText(displayText(), line, font, textColor_, alignment_, mode, 1);
    }

    // A caret is drawn only for an empty selection, not for a selected range.
    if (editing_ && selection_.length == 0) {
        // The caret after the text before the cursor.
        auto& measurer = TextMeasurer::shared();
        const std::string before = platform::substringToIndex(text_, selection_.location);
        // Measured in the form that is drawn: bullets differ in width from the characters they
        // stand for.
        const Float prefix = measurer.sizeOfLine(secure_ ? bullets(before) : before, font).width;
        // The placeholder counts as no text, so the caret of an empty centred field is in the
        // middle. For 40 points of text centred in a line from 0 to 100, the text starts at 30,
        // and a cursor after 10 points of it lands at 40.
        const Float total = placeholder ? 0 : measurer.sizeOfLine(displayText(), font).width;
        Float start = line.minX();
        if (alignment_ == TextAlignment::Center) start = line.midX() - total / 2;
        if (alignment_ == TextAlignment::Right) start = line.maxX() - total;
        // The caret is 2 points wide; this keeps it inside the line when the text before it is
        // wider than the area.
        const Float x = std::min(line.maxX() - 2, start + prefix);
        canvas.fillRect({x, line.minY(), 2, lineHeight}, tintColor());
    }

    if (isClearButtonShown()) {
        const Rect c = clearButtonRectForBounds(b);
        canvas.setFillColor(Color::withWhite(0.7));
        canvas.fillPath(Path::ellipse(c));
        Path cross;
        const Rect x = c.inset(6, 6);
        cross.moveTo({x.minX(), x.minY()});
        cross.lineTo({x.maxX(), x.maxY()});
        cross.moveTo({x.maxX(), x.minY()});
        cross.lineTo({x.minX(), x.maxY()});
        canvas.setStrokeColor(Color::white());
        canvas.setLineWidth(1.5);
        canvas.strokePath(cross);
    }
}

// --- Editing ---

bool TextField::canBecomeFirstResponder() const { return isEnabled(); }

bool TextField::becomeFirstResponder() {
    // A field that already has first responder reports success without asking the delegate again.
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    // The delegate may release the last outside reference to this field during the call, so this
    // one keeps it alive until the method returns. The other methods that call out hold it for the
    // same reason.
    std::shared_ptr<View> keep = self();
    if (auto d = delegate())
        if (!d->textFieldShouldBeginEditing(*this)) return false;
    return Control::becomeFirstResponder();
}

bool TextField::canResignFirstResponder() {
    if (auto d = delegate()) return d->textFieldShouldEndEditing(*this);
    return true;
}

void TextField::didBecomeFirstResponder() {
    std::shared_ptr<View> keep = self();
    editing_ = true;
    // This happens before the cursor and the secure flag are set, as both depend on the text that
    // is left. It bypasses replace() and clear(), so their delegate questions and the change event
    // are not sent.
    if (clearsOnBeginEditing_ && !text_.empty()) {
        text_.clear();
        attributedText_.reset();
    }
    selection_ = {platform::utf16Length(text_), 0};
    // A secure field's hidden text cannot be edited in place: the first key
    // of a new editing session replaces it, as on the phone.
    replacesSecureTextOnEdit_ = secure_ && !text_.empty();
    // The field's own state is settled before outsiders hear of it: first the delegate, then
    // control targets, then notification observers.
    updateSideViews();
    if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(ControlEvents::EditingDidBegin);
    platform::NotificationCenter::defaultCenter().post(kTextFieldTextDidBeginEditingNotification, {}, {}, this);
}

void TextField::didResignFirstResponder() {
    std::shared_ptr<View> keep = self();
    editing_ = false;
    // The pending replacement belongs to one editing session; the next one decides afresh in
    // didBecomeFirstResponder().
    replacesSecureTextOnEdit_ = false;
    updateSideViews();
    if (auto d = delegate()) d->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(ControlEvents::EditingDidEnd);
    platform::NotificationCenter::defaultCenter().post(kTextFieldTextDidEndEditingNotification, {}, {}, this);
}

void TextField::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    // canBecomeFirstResponder() refuses disabled fields, so a field that is disabled while it
    // holds first responder has to give it up.
    if (!enabled && isFirstResponder()) Keyboard::shared().resign(*this, true);
}

void TextField::setSelectedRange(Range range) {
    // Callers may pass a range beyond the text; it is fitted to the current length in UTF-16
    // units.
    selection_ = clampRange(range, platform::utf16Length(text_));
    setNeedsDisplay();
}

// Typing and deleting both end here. Returns false, with the text unchanged by this method, when
// the delegate refuses.
bool TextField::replace(Range range, const std::string& replacement) {
    std::shared_ptr<View> keep = self();
    range = clampRange(range, platform::utf16Length(text_));
    if (auto d = delegate())
        if (!d->textFieldShouldChangeCharactersInRange(*this, range, replacement)) return false;
    // The delegate may have set other text while it was being asked, so the range is fitted again
    // to the length as it is now.
    range = clampRange(range, platform::utf16Length(text_));
    text_ = replacingCharacters(text_, range, replacement);
    // The styled copy still holds the old characters, and draw() would show it in place of the
    // edited text.
    attributedText_.reset();
    // The cursor goes behind the inserted text: replacing range {1, 2} of "abcd" with "X" gives
    // "aXd" with the cursor at 2.
    selection_ = {range.location + platform::utf16Length(replacement), 0};
    textDidChange();
    return true;
}

void TextField::textDidChange() {
    updateSideViews();
    sendActionsForControlEvents(ControlEvents::EditingChanged);
    platform::NotificationCenter::defaultCenter().post(kTextFieldTextDidChangeNotification, {}, {}, this);
}

void TextField::insertText(std::string_view text) {
    // A line break on its own is the Return key; breaks within longer text are handled below.
    if (text == "\n" || text == "\r" || text == "\r\n") {
        handleReturn();
        return;
    }
    // One line only: pasted line breaks become spaces.
    std::string clean = platform::sanitizeUtf8(text);
    // Pairs go first, or each would turn into two spaces: "a\r\nb" becomes "a b".
    clean = platform::replaceAll(clean, "\r\n", " ");
    std::replace(clean.begin(), clean.end(), '\n', ' ');
    std::replace(clean.begin(), clean.end(), '\r', ' ');
    if (clean.empty()) return;
    replace(editRange(selection_), clean);
}

void TextField::deleteBackward() {
    // Deletes the selection, or else the composed character before the cursor, so a base letter
    // and its accent go together.
    const Range range =
        editRange(selection_.length > 0 ? selection_ : composedCharacterRangeBefore(text_, selection_.location));
    // With no selection at the start of the text there is nothing to delete, and the delegate is
    // not asked.
    if (range.length == 0) return;
    replace(range, std::string());
}

// Widens the first edit of a secure session to the whole text and clears the flag, so later edits
// use their own range. With "abc" already in the field, typing "x" then "y" leaves "xy".
Range TextField::editRange(Range range) {
    if (!replacesSecureTextOnEdit_) return range;
    replacesSecureTextOnEdit_ = false;
    return {0, platform::utf16Length(text_)};
}

void TextField::handleReturn() {
    std::shared_ptr<View> keep = self();
    bool allowed = true;
    if (auto d = delegate()) allowed = d->textFieldShouldReturn(*this);
    if (!allowed) return;
    // Read before the actions run, since they may change the field's targets. The field gives up
    // first responder only if something was registered for this event.
    const bool resigns = hasActions(ControlEvents::EditingDidEndOnExit);
    sendActionsForControlEvents(ControlEvents::EditingDidEndOnExit);
    if (resigns) resignFirstResponder();
}

bool TextField::clear() {
    std::shared_ptr<View> keep = self();
    // The delegate is asked even when there is nothing to clear; an empty field then returns true
    // without sending a change event.
    if (auto d = delegate())
        if (!d->textFieldShouldClear(*this)) return false;
    if (text_.empty()) return true;
    text_.clear();
    attributedText_.reset();
    selection_ = {0, 0};
    // Clearing does not go through replace(), so it has to report the change itself.
    textDidChange();
    return true;
}

void TextField::touchesEnded(const TouchSet& touches, const Event& event) {
    std::shared_ptr<View> keep = self();
    // Both values are taken before the base class handles the touch, because actions run there
    // could disable the field or hide the button.
    const bool enabled = isEnabled();
    const bool clearShown = isClearButtonShown();
    Control::touchesEnded(touches, event);
    if (!enabled || touches.empty()) return;
    const Point p = touches.front()->locationInView(this);
    // Lifting the finger outside the field neither clears it nor starts editing.
    if (!bounds().contains(p)) return;
    if (clearShown && clearButtonRectForBounds(bounds()).contains(p)) {
        clear();
        // Tapping the clear button also starts editing, whether or not the delegate allowed the
        // clearing.
        if (!isFirstResponder()) becomeFirstResponder();
        return;
    }
    if (!isFirstResponder()) becomeFirstResponder();
}

}  // namespace ui
