#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/attributed_string.h"
#include "platform/ui/control.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/text_input.h"

namespace ui {

class TextField;

// Posted on platform::NotificationCenter::defaultCenter() with the field as
// sender (Notification::sender).
inline constexpr char kTextFieldTextDidBeginEditingNotification[] = "TextFieldTextDidBeginEditingNotification";
inline constexpr char kTextFieldTextDidChangeNotification[] = "TextFieldTextDidChangeNotification";
inline constexpr char kTextFieldTextDidEndEditingNotification[] = "TextFieldTextDidEndEditingNotification";

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField& /*field*/) { return true; }
    virtual void textFieldDidBeginEditing(TextField& /*field*/) {}
    virtual bool textFieldShouldEndEditing(TextField& /*field*/) { return true; }
    virtual void textFieldDidEndEditing(TextField& /*field*/) {}
    // `range` in UTF-16 units of the current text; `replacement` is what
    // would replace it ("" for a deletion). false refuses the edit.
    virtual bool textFieldShouldChangeCharactersInRange(TextField& /*field*/, Range /*range*/,
                                                        const std::string& /*replacement*/) {
        return true;
    }
    virtual bool textFieldShouldClear(TextField& /*field*/) { return true; }
    virtual bool textFieldShouldReturn(TextField& /*field*/) { return true; }
};

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };

// A one-line editable text.
//
// Editing: a tap (touch-up inside) makes the field first responder, after
// textFieldShouldBeginEditing; it then sends EditingDidBegin and
// textFieldDidBeginEditing, and the keyboard shows. Typed keys go through
// textFieldShouldChangeCharactersInRange and, when allowed, change the text,
// move the cursor behind the insertion and send EditingChanged (plus
// kTextFieldTextDidChangeNotification). Setting the text in code sends
// nothing. The return key asks textFieldShouldReturn; when that allows it
// the field sends EditingDidEndOnExit and resigns if that event has
// actions. Resigning asks textFieldShouldEndEditing (unless forced), then
// sends EditingDidEnd and textFieldDidEndEditing.
class TextField : public Control, public TextInput {
public:
    explicit TextField(const Rect& frame = Rect::zero());

    const std::string& text() const { return text_; }
    // Moves the cursor to the end; clears an attributed text.
    virtual void setText(std::string text);
    const std::optional<AttributedString>& attributedText() const { return attributedText_; }
    void setAttributedText(std::optional<AttributedString> text);
    const std::optional<std::string>& placeholder() const { return placeholder_; }
    void setPlaceholder(std::optional<std::string> placeholder);
    const std::optional<AttributedString>& attributedPlaceholder() const { return attributedPlaceholder_; }
    void setAttributedPlaceholder(std::optional<AttributedString> placeholder);
    // What shows: the text (bullets for secure entry) or, when empty, the
    // placeholder.
    std::string displayText() const;
    bool isShowingPlaceholder() const;

    const Font& font() const { return font_; }
    void setFont(const Font& font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    // The placeholder's colour when the attributed placeholder gives none.
    const Color& placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(const Color& color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle style);
    const ImagePtr& background() const { return background_; }
    void setBackground(ImagePtr image);
    const ImagePtr& disabledBackground() const { return disabledBackground_; }
    void setDisabledBackground(ImagePtr image);
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool adjusts) { adjustsFontSize_ = adjusts; setNeedsDisplay(); }
    Float minimumFontSize() const { return minimumFontSize_; }
    void setMinimumFontSize(Float size) { minimumFontSize_ = size; setNeedsDisplay(); }
    // The font drawn with (smaller when adjustsFontSizeToFitWidth shrinks it).
    Font effectiveFont() const;

    TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(TextFieldViewMode mode);
    bool clearsOnBeginEditing() const { return clearsOnBeginEditing_; }
    void setClearsOnBeginEditing(bool clears) { clearsOnBeginEditing_ = clears; }
    // Side views are subviews placed by layoutSubviews and shown per mode.
    const std::shared_ptr<View>& leftView() const { return leftView_; }
    void setLeftView(std::shared_ptr<View> view);
    TextFieldViewMode leftViewMode() const { return leftViewMode_; }
    void setLeftViewMode(TextFieldViewMode mode);
    const std::shared_ptr<View>& rightView() const { return rightView_; }
    void setRightView(std::shared_ptr<View> view);
    TextFieldViewMode rightViewMode() const { return rightViewMode_; }
    void setRightViewMode(TextFieldViewMode mode);
    bool isClearButtonShown() const;
    bool isLeftViewShown() const;
    bool isRightViewShown() const;

    bool isSecureTextEntry() const override { return secure_; }
    void setSecureTextEntry(bool secure);
    KeyboardType keyboardType() const override { return keyboardType_; }
    void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
    ReturnKeyType returnKeyType() const override { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }
    KeyboardAppearance keyboardAppearance() const { return keyboardAppearance_; }
    void setKeyboardAppearance(KeyboardAppearance appearance) { keyboardAppearance_ = appearance; }
    TextAutocapitalizationType autocapitalizationType() const { return autocapitalization_; }
    void setAutocapitalizationType(TextAutocapitalizationType type) { autocapitalization_ = type; }
    TextAutocorrectionType autocorrectionType() const { return autocorrection_; }
    void setAutocorrectionType(TextAutocorrectionType type) { autocorrection_ = type; }
    TextSpellCheckingType spellCheckingType() const { return spellChecking_; }
    void setSpellCheckingType(TextSpellCheckingType type) { spellChecking_ = type; }
    bool enablesReturnKeyAutomatically() const { return enablesReturnKey_; }
    void setEnablesReturnKeyAutomatically(bool enables) { enablesReturnKey_ = enables; }

    std::shared_ptr<View> inputAccessoryView() const override { return inputAccessoryView_; }
    void setInputAccessoryView(std::shared_ptr<View> view) { inputAccessoryView_ = std::move(view); }
    std::shared_ptr<View> inputView() const override { return inputView_; }
    void setInputView(std::shared_ptr<View> view) { inputView_ = std::move(view); }

    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }

    bool isEditing() const { return editing_; }

    // TextInput.
    bool hasText() const override { return !text_.empty(); }
    void insertText(std::string_view text) override;
    void deleteBackward() override;
    Range selectedRange() const override { return selection_; }
    void setSelectedRange(Range range) override;
    // What the clear button does: textFieldShouldClear, then the text
    // empties (EditingChanged). False when refused.
    bool clear();

    // First responder.
    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool canResignFirstResponder() override;
    bool wantsKeyboard() const override { return true; }

    void setEnabled(bool enabled) override;

    // Geometry, as layout and drawing use it.
    virtual Rect borderRectForBounds(const Rect& bounds) const;
    virtual Rect textRectForBounds(const Rect& bounds) const;
    virtual Rect placeholderRectForBounds(const Rect& bounds) const;
    virtual Rect editingRectForBounds(const Rect& bounds) const;
    virtual Rect clearButtonRectForBounds(const Rect& bounds) const;
    virtual Rect leftViewRectForBounds(const Rect& bounds) const;
    virtual Rect rightViewRectForBounds(const Rect& bounds) const;

    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void draw(Canvas& canvas, const Rect& rect) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;

protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

private:
    // A user edit: through the delegate, then applied with the events.
    bool replace(Range range, const std::string& replacement);
    void textDidChange();
    // The range a key edits: the whole text for the first key after a secure
    // field with text began editing, else `range`.
    Range editRange(Range range);
    void handleReturn();
    bool modeShows(TextFieldViewMode mode) const;
    void updateSideViews();
    Float sideInset() const;

    std::string text_;
    std::optional<AttributedString> attributedText_;
    std::optional<std::string> placeholder_;
    std::optional<AttributedString> attributedPlaceholder_;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::black();
    Color placeholderColor_ = Color::withWhite(0.7);
    TextAlignment alignment_ = TextAlignment::Left;
    TextBorderStyle borderStyle_ = TextBorderStyle::None;
    ImagePtr background_;
    ImagePtr disabledBackground_;
    bool adjustsFontSize_ = false;
    Float minimumFontSize_ = 0;
    TextFieldViewMode clearButtonMode_ = TextFieldViewMode::Never;
    bool clearsOnBeginEditing_ = false;
    std::shared_ptr<View> leftView_;
    TextFieldViewMode leftViewMode_ = TextFieldViewMode::Never;
    std::shared_ptr<View> rightView_;
    TextFieldViewMode rightViewMode_ = TextFieldViewMode::Never;
    bool secure_ = false;
    KeyboardType keyboardType_ = KeyboardType::Default;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    KeyboardAppearance keyboardAppearance_ = KeyboardAppearance::Default;
    TextAutocapitalizationType autocapitalization_ = TextAutocapitalizationType::Sentences;
    TextAutocorrectionType autocorrection_ = TextAutocorrectionType::Default;
    TextSpellCheckingType spellChecking_ = TextSpellCheckingType::Default;
    bool enablesReturnKey_ = false;
    std::shared_ptr<View> inputAccessoryView_;
    std::shared_ptr<View> inputView_;
    std::weak_ptr<TextFieldDelegate> delegate_;
    bool editing_ = false;
    bool replacesSecureTextOnEdit_ = false;
    Range selection_;
};

}  // namespace ui
