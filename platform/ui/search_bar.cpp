/*
 * Builds a search field, a background and a cancel button inside one container view, and turns
 * what the user does in them into calls on the bar's delegate. The bridge is both the field's
 * delegate and the owner named for the two control actions, so an event runs from field or button
 * through the bridge to the delegate. That delegate is held weakly and looked up again for each
 * event; with none set, the yes/no questions are answered yes and the reports are dropped. Text
 * and keyboard settings have no copy in the bar, as their accessors read and write the field
 * itself.
 */
#include "platform/ui/search_bar.h"

#include <algorithm>
#include <cmath>

#include "platform/date/date_settings.h"

namespace ui {

namespace {

// The magnifying glass left of the search text.
class SearchGlyph : public View {
public:
    // The ring's outline spans x 7 to 16 and the handle ends at x 18, so the 24-point width leaves
    // 7 points free before the glass and 6 after it.
    SearchGlyph() : View(Rect(0, 0, 24, 14)) {
        setOpaque(false);
        setUserInteractionEnabled(false);
    }
    void draw(Canvas& canvas, const Rect&) override {
        canvas.setStrokeColor(Color::rgb(142, 142, 147));
        canvas.setLineWidth(1.5);
        canvas.strokePath(Path::ellipse(Rect(7, 1, 9, 9)));
        Path handle;
        // The ring's centre is (11.5, 5.5) and its radius 4.5. This point lies about 4.24 from the
        // centre, within the 1.5-point stroke, so handle and ring join without a gap.
        handle.moveTo({14.5, 8.5});
        handle.lineTo({18, 12.5});
        canvas.strokePath(handle);
    }
};

}  // namespace

// The field's delegate and the owner of the bar's internal actions.
class SearchBar::Bridge : public TextFieldDelegate {
public:
    explicit Bridge(SearchBar& bar) : bar_(bar) {}

    bool textFieldShouldBeginEditing(TextField&) override {
        // The local shared pointer keeps the delegate alive until the call returns, even if its
        // owner lets go of it meanwhile.
        auto d = bar_.delegate();
        return !d || d->searchBarShouldBeginEditing(bar_);
    }
    void textFieldDidBeginEditing(TextField&) override {
        // Done before the delegate is told, so the delegate finds the button enabled and any
        // change it makes to it stays.
        if (bar_.showsCancelButton_) bar_.cancel_->setEnabled(true);
        if (auto d = bar_.delegate()) d->searchBarTextDidBeginEditing(bar_);
    }
    bool textFieldShouldEndEditing(TextField&) override {
        auto d = bar_.delegate();
        return !d || d->searchBarShouldEndEditing(bar_);
    }
    void textFieldDidEndEditing(TextField&) override {
        // The delegate is called after this, so it can enable the button again from
        // searchBarTextDidEndEditing and keep cancelling possible without the keyboard.
        if (bar_.showsCancelButton_) bar_.cancel_->setEnabled(false);
        if (auto d = bar_.delegate()) d->searchBarTextDidEndEditing(bar_);
    }
    bool textFieldShouldChangeCharactersInRange(TextField&, Range range, const std::string& replacement) override {
        auto d = bar_.delegate();
        return !d || d->searchBarShouldChangeTextInRange(bar_, range, replacement);
    }
    bool textFieldShouldReturn(TextField&) override {
        // Uses the same path as a call from code, so the key and pressSearchButton() reach the
        // delegate in the same way.
        bar_.pressSearchButton();
        return true;
    }
    void textChanged() {
        if (auto d = bar_.delegate()) d->searchBarTextDidChange(bar_, bar_.field_->text());
    }
    void cancelTapped() {
        if (auto d = bar_.delegate()) d->searchBarCancelButtonClicked(bar_);
    }

private:
    // A plain reference, since the bar owns the bridge; a shared pointer back would make a cycle
    // and neither would be freed.
    SearchBar& bar_;
};

SearchBar::SearchBar(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::clear());
    setOpaque(false);
    // Must exist before the field and the button are wired up below, as both are given it.
    bridge_ = std::make_shared<Bridge>(*this);

    container_ = std::make_shared<View>(bounds());
    container_->setOpaque(false);
    addSubview(container_);

    background_ = std::make_shared<ImageView>();
    background_->setBackgroundColor(Color::rgb(201, 201, 206));
    container_->addSubview(background_);

    field_ = std::make_shared<TextField>();
    field_->setBorderStyle(TextBorderStyle::RoundedRect);
    field_->setBackgroundColor(Color::white());
    field_->layer().setCornerRadius(5);
    field_->setFont(Font::systemFont(14));
    field_->setClearButtonMode(TextFieldViewMode::WhileEditing);
    field_->setReturnKeyType(ReturnKeyType::Search);
    field_->setEnablesReturnKeyAutomatically(true);
    field_->setLeftView(std::make_shared<SearchGlyph>());
    field_->setLeftViewMode(TextFieldViewMode::Always);
    field_->setDelegate(bridge_);
    {
        // The lambda captures a raw pointer and so doesn't itself keep the bridge alive; bridge_
        // is passed beside it as the action's owner.
        Bridge* bridge = bridge_.get();
        field_->addTarget(
            bridge_, [bridge] { bridge->textChanged(); }, ControlEvents::EditingChanged);
    }
    container_->addSubview(field_);

    cancel_ = std::make_shared<Button>(ButtonType::System);
    // A prefix test: "zh-Hans" and "zh_TW" match, "en" doesn't. The locale is read once here, so a
    // later change leaves the title as it is.
    const bool zh = platform::defaultLocale().rfind("zh", 0) == 0;
    cancel_->setTitle(std::string(zh ? "取消" : "Cancel"), ControlState::Normal);
    cancel_->titleLabel()->setFont(Font::systemFont(16));
    cancel_->setHidden(true);
    {
        Bridge* bridge = bridge_.get();
        cancel_->addTarget(
            bridge_, [bridge] { bridge->cancelTapped(); }, ControlEvents::TouchUpInside);
    }
    container_->addSubview(cancel_);
    // Inside the constructor this runs SearchBar's own version, even for a derived class. It gives
    // the subviews their frames before any layout pass.
    layoutSubviews();
}

SearchBar::~SearchBar() {
    // The field may outlive the bar (someone may hold it).
    field_->setDelegate({});
}

const std::string& SearchBar::text() const { return field_->text(); }
void SearchBar::setText(std::string text) { field_->setText(std::move(text)); }
const std::optional<std::string>& SearchBar::placeholder() const { return field_->placeholder(); }
void SearchBar::setPlaceholder(std::optional<std::string> placeholder) {
    field_->setPlaceholder(std::move(placeholder));
}

// The second argument is ignored: the change is applied in full before the call returns, so the
// field already has its new width.
void SearchBar::setShowsCancelButton(bool shows, bool) {
    showsCancelButton_ = shows;
    cancel_->setHidden(!shows);
    if (shows) cancel_->setEnabled(true);
    setNeedsLayout();
    layoutIfNeeded();
}

// Hiding the image view takes away both the tint and the background image. Their values are kept
// and show again under another style.
void SearchBar::setSearchBarStyle(SearchBarStyle style) {
    searchBarStyle_ = style;
    background_->setHidden(style == SearchBarStyle::Minimal);
}

void SearchBar::setBarTintColor(std::optional<Color> color) {
    barTintColor_ = color;
    // Without a colour the view gets the same grey as in the constructor, while barTintColor()
    // still reports none.
    background_->setBackgroundColor(color.value_or(Color::rgb(201, 201, 206)));
}

void SearchBar::setBackgroundImage(ImagePtr image) {
    backgroundImage_ = std::move(image);
    background_->setImage(backgroundImage_);
}

ImagePtr SearchBar::searchFieldBackgroundImageForState(ControlState state) const {
    auto it = fieldBackgrounds_.find(static_cast<unsigned>(state));
    // A state without an image of its own borrows the Normal one; the result is null only when
    // that is missing too.
    if (it == fieldBackgrounds_.end()) it = fieldBackgrounds_.find(static_cast<unsigned>(ControlState::Normal));
    return it == fieldBackgrounds_.end() ? nullptr : it->second;
}

void SearchBar::setSearchFieldBackgroundImage(ImagePtr image, ControlState state) {
    // A null image removes the entry, so that the state falls back to Normal again instead of
    // storing a null that would block the fallback.
    if (image)
        fieldBackgrounds_[static_cast<unsigned>(state)] = image;
    else
        fieldBackgrounds_.erase(static_cast<unsigned>(state));
    // Both images are set again whichever state changed, because a new Normal image also serves as
    // the disabled one while none is set for Disabled.
    field_->setBackground(searchFieldBackgroundImageForState(ControlState::Normal));
    field_->setDisabledBackground(searchFieldBackgroundImageForState(ControlState::Disabled));
    if (searchFieldBackgroundImageForState(ControlState::Normal)) field_->setBorderStyle(TextBorderStyle::None);
}

KeyboardType SearchBar::keyboardType() const { return field_->keyboardType(); }
void SearchBar::setKeyboardType(KeyboardType type) { field_->setKeyboardType(type); }
ReturnKeyType SearchBar::returnKeyType() const { return field_->returnKeyType(); }
void SearchBar::setReturnKeyType(ReturnKeyType type) { field_->setReturnKeyType(type); }
TextAutocorrectionType SearchBar::autocorrectionType() const { return field_->autocorrectionType(); }
void SearchBar::setAutocorrectionType(TextAutocorrectionType type) { field_->setAutocorrectionType(type); }
TextAutocapitalizationType SearchBar::autocapitalizationType() const { return field_->autocapitalizationType(); }
void SearchBar::setAutocapitalizationType(TextAutocapitalizationType type) { field_->setAutocapitalizationType(type); }
std::shared_ptr<View> SearchBar::inputAccessoryView() const { return field_->inputAccessoryView(); }
void SearchBar::setInputAccessoryView(std::shared_ptr<View> view) { field_->setInputAccessoryView(std::move(view)); }

bool SearchBar::becomeFirstResponder() { return field_->becomeFirstResponder(); }
bool SearchBar::resignFirstResponder() { return field_->resignFirstResponder(); }
bool SearchBar::isEditing() const { return field_->isEditing(); }

void SearchBar::pressSearchButton() {
    // Keeps the bar alive through the call, since the delegate may drop the last owner while
    // handling the search.
    auto keep = sharedAs<SearchBar>();
    if (auto d = delegate()) d->searchBarSearchButtonClicked(*this);
}

bool SearchBar::pressCancelButton() {
    // The flag alone isn't enough: cancelButton() hands the button out, so a caller may have
    // hidden or disabled it directly.
    if (!showsCancelButton_ || !cancel_->isEnabled() || cancel_->isHidden()) return false;
    auto keep = sharedAs<SearchBar>();
    // Sent through the button and not straight to the delegate, so other targets added to the
    // button run as well. The true below means that the action was sent, even if no delegate is
    // set.
    cancel_->sendActionsForControlEvents(ControlEvents::TouchUpInside);
    return true;
}

// In a 320 by 44 bar without the button the field gets x 8, y 8, width 304. With a title 50 points
// wide the button is 58 wide (4 points each side) at x 254, y 7; `right` drops from 312 to 246 and
// the field is 238 wide, ending 8 points before the button.
void SearchBar::layoutSubviews() {
    const Rect b = bounds();
    container_->setFrame(b);
    background_->setFrame(Rect(0, 0, b.width(), b.height()));
    Float right = b.width() - kMargin;
    if (showsCancelButton_) {
        const Float w =
            std::ceil(cancel_->titleLabel()->sizeThatFits(Size{kFloatMax, kFloatMax}).width) + 2 * kMargin / 2;
        cancel_->setFrame(Rect(right - w, std::round((b.height() - 30) / 2), w, 30));
        right -= w + kMargin;
    }
    // The lower bound of 0 keeps the width from going negative in a bar too narrow for margins and
    // button.
    field_->setFrame(
        Rect(kMargin, std::round((b.height() - kFieldHeight) / 2), std::max<Float>(0, right - kMargin), kFieldHeight));
}

Size SearchBar::sizeThatFits(Size size) const {
    // A width that is zero, negative or unbounded gives no usable limit, so the present width is
    // kept. The height is fixed whatever is offered.
    const Float w = size.width > 0 && size.width < kFloatMax ? size.width : bounds().width();
    return Size{w, kDefaultHeight};
}

}  // namespace ui
