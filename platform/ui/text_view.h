#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/attributed_string.h"
#include "platform/ui/font.h"
#include "platform/ui/text_input.h"
#include "platform/ui/view.h"

namespace ui {

class TextView;

// Posted on platform::NotificationCenter::defaultCenter() with the text view
// as sender.
inline constexpr char kTextViewTextDidBeginEditingNotification[] = "TextViewTextDidBeginEditingNotification";
inline constexpr char kTextViewTextDidChangeNotification[] = "TextViewTextDidChangeNotification";
inline constexpr char kTextViewTextDidEndEditingNotification[] = "TextViewTextDidEndEditingNotification";

class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView& /*view*/) { return true; }
    virtual bool textViewShouldEndEditing(TextView& /*view*/) { return true; }
    virtual void textViewDidBeginEditing(TextView& /*view*/) {}
    virtual void textViewDidEndEditing(TextView& /*view*/) {}
    // `range` in UTF-16 units; `text` replaces it ("" for a deletion, "\n"
    // for the return key). false refuses the edit.
    virtual bool textViewShouldChangeTextInRange(TextView& /*view*/, Range /*range*/, const std::string& /*text*/) {
        return true;
    }
    virtual void textViewDidChange(TextView& /*view*/) {}
    virtual void textViewDidChangeSelection(TextView& /*view*/) {}
};

// A multi-line editable (or read-only) text that scrolls its content.
//
// Editing works as in TextField with the text view's delegate: a tap on an
// editable view makes it first responder (textViewShouldBeginEditing, then
// textViewDidBeginEditing and the keyboard); keys go through
// textViewShouldChangeTextInRange and, when allowed, change the text and
// call textViewDidChange; the return key inserts "\n" the same way. User
// edits and setSelectedRange call textViewDidChangeSelection when the
// selection moves. Setting the text in code calls nothing.
//
// The content (the text laid out at the bounds' width less the container
// inset and a 5-point padding each side) gives contentSize; contentOffset
// shifts what shows when scrolling is enabled.
class TextView : public View, public TextInput {
public:
    static constexpr Float kLineFragmentPadding = 5;

    explicit TextView(const Rect& frame = Rect::zero());

    const std::string& text() const { return text_; }
    // Moves the cursor to the end; clears an attributed text.
    virtual void setText(std::string text);
    const std::optional<AttributedString>& attributedText() const { return attributedText_; }
    void setAttributedText(std::optional<AttributedString> text);

    const Font& font() const { return font_; }
    void setFont(const Font& font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    const EdgeInsets& textContainerInset() const { return containerInset_; }
    void setTextContainerInset(const EdgeInsets& inset);

    bool isEditable() const { return editable_; }
    // Making it not editable ends its editing.
    void setEditable(bool editable);
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool selectable) { selectable_ = selectable; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled);

    KeyboardType keyboardType() const override { return keyboardType_; }
    void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
    ReturnKeyType returnKeyType() const override { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }
    bool enablesReturnKeyAutomatically() const { return enablesReturnKey_; }
    void setEnablesReturnKeyAutomatically(bool enables) { enablesReturnKey_ = enables; }
    TextAutocapitalizationType autocapitalizationType() const { return autocapitalization_; }
    void setAutocapitalizationType(TextAutocapitalizationType type) { autocapitalization_ = type; }
    TextAutocorrectionType autocorrectionType() const { return autocorrection_; }
    void setAutocorrectionType(TextAutocorrectionType type) { autocorrection_ = type; }

    std::shared_ptr<View> inputAccessoryView() const override { return inputAccessoryView_; }
    void setInputAccessoryView(std::shared_ptr<View> view) { inputAccessoryView_ = std::move(view); }
    std::shared_ptr<View> inputView() const override { return inputView_; }
    void setInputView(std::shared_ptr<View> view) { inputView_ = std::move(view); }

    std::shared_ptr<TextViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TextViewDelegate> delegate) { delegate_ = std::move(delegate); }

    bool isEditing() const { return editing_; }

    // TextInput.
    bool hasText() const override { return !text_.empty(); }
    void insertText(std::string_view text) override;
    void deleteBackward() override;
    Range selectedRange() const override { return selection_; }
    void setSelectedRange(Range range) override;

    // Scrolling: the content offset is the bounds' origin. Setting it in
    // code works whether or not scrolling is enabled (that only stops the
    // user); it is clamped to the content.
    Size contentSize() const;
    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset, bool animated = false);
    // Scrolls so that the line holding the range's end shows.
    void scrollRangeToVisible(Range range);

    bool canBecomeFirstResponder() const override { return editable_; }
    bool becomeFirstResponder() override;
    bool canResignFirstResponder() override;
    bool wantsKeyboard() const override { return editable_; }

    // The area the text is laid out in, in content coordinates.
    Rect textRect() const;
    // Width as given (the current width when not positive); height of the
    // text (at least one line) plus the container inset.
    Size sizeThatFits(Size size) const override;
    void draw(Canvas& canvas, const Rect& rect) override;
    // An editable or selectable text view keeps its touches (they do not go
    // on to the next responder); a tap on an editable one starts editing.
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    // A selectable or editable text view keeps single-tap recognisers of
    // other views from beginning on its touches.
    bool preventsGestureRecognizer(const GestureRecognizer& recognizer) const override;

protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

private:
    bool replace(Range range, const std::string& replacement);
    void moveSelection(Range range, bool notify);
    Float textHeight(Float width) const;

    std::string text_;
    std::optional<AttributedString> attributedText_;
    Font font_ = Font::systemFont(12);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    EdgeInsets containerInset_{8, 0, 8, 0};
    bool editable_ = true;
    bool selectable_ = true;
    bool scrollEnabled_ = true;
    KeyboardType keyboardType_ = KeyboardType::Default;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    bool enablesReturnKey_ = false;
    TextAutocapitalizationType autocapitalization_ = TextAutocapitalizationType::Sentences;
    TextAutocorrectionType autocorrection_ = TextAutocorrectionType::Default;
    std::shared_ptr<View> inputAccessoryView_;
    std::shared_ptr<View> inputView_;
    std::weak_ptr<TextViewDelegate> delegate_;
    bool editing_ = false;
    Range selection_;
};

}  // namespace ui
