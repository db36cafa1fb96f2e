/*
 * Implements an alert that is a view of its own, hosted by DialogWindow rather than presented by a
 * controller. Titles, texts and the style can be set at any time; show() creates the button views,
 * sizes the alert, and enters it in the window, the local registry and the Dialog bookkeeping. A
 * press informs the delegate and the click handler, then passes to dismissWithClickedButtonIndex,
 * which undoes those entries. Delegate calls may re-enter the alert, so visible_ is checked again
 * after them, and showGeneration_ lets a delayed callback notice that its showing has ended.
 */
#include "platform/ui/alert_view.h"

#include <algorithm>

#include "platform/log/log.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/button.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/label.h"
#include "platform/ui/motion.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_field.h"

namespace ui {

namespace {

constexpr Float kPadding = 16;
constexpr Float kFieldHeight = 28;
constexpr Float kButtonHeight = 44;
constexpr Color kSeparatorColor = Color::withWhite(0, 0.2);

// The registry of shown alerts, in order of showing. It holds strong references, which keep an
// alert alive while it is on screen even if the caller has dropped it.
std::vector<std::shared_ptr<AlertView>>& alerts() {
    static std::vector<std::shared_ptr<AlertView>> list;
    return list;
}

}  // namespace

// The height of 100 is provisional; place() computes the real one. Button titles are stored here,
// but their views are made in show().
AlertView::AlertView(std::optional<std::string> title, std::optional<std::string> message,
                     std::weak_ptr<AlertViewDelegate> delegate, std::optional<std::string> cancelButtonTitle,
                     std::vector<std::string> otherButtonTitles)
    : View(Rect{0, 0, kWidth, 100}),
      title_(std::move(title)),
      message_(std::move(message)),
      delegate_(std::move(delegate)) {
    // The cancel title goes in first so that its index is 0. A cancel title with two others gives
    // indexes 0, 1 and 2; without a cancel title the others start at 0 and cancelIndex_ stays -1.
    if (cancelButtonTitle) {
        buttons_.push_back(*cancelButtonTitle);
        cancelIndex_ = 0;
    }
    for (auto& other : otherButtonTitles) buttons_.push_back(std::move(other));

    setBackgroundColor(Color::withWhite(0.97, 0.98));
    layer().setCornerRadius(7);
    setClipsToBounds(true);
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(Font::boldSystemFont(17));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setLineBreakMode(LineBreakMode::WordWrap);
    addSubview(titleLabel_);
    messageLabel_ = std::make_shared<Label>();
    messageLabel_->setFont(Font::systemFont(13));
    messageLabel_->setTextAlignment(TextAlignment::Center);
    messageLabel_->setNumberOfLines(0);
    messageLabel_->setLineBreakMode(LineBreakMode::WordWrap);
    addSubview(messageLabel_);
}

std::shared_ptr<AlertView> AlertView::create(std::optional<std::string> title, std::optional<std::string> message,
                                             std::weak_ptr<AlertViewDelegate> delegate,
                                             std::optional<std::string> cancelButtonTitle,
                                             std::vector<std::string> otherButtonTitles) {
    return std::make_shared<AlertView>(std::move(title), std::move(message), std::move(delegate),
                                       std::move(cancelButtonTitle), std::move(otherButtonTitles));
}

AlertView::~AlertView() = default;

void AlertView::setTitle(std::optional<std::string> title) {
    title_ = std::move(title);
    // A hidden alert needs no layout now, since show() lays it out from the stored text.
    if (visible_) place();
}

void AlertView::setMessage(std::optional<std::string> message) {
    message_ = std::move(message);
    if (visible_) place();
}

// --- Buttons ---

int AlertView::addButtonWithTitle(std::string title) {
    // Appending leaves existing indexes unchanged, so callbacks and callers that hold one stay
    // correct. The returned index is that of the new button.
    buttons_.push_back(std::move(title));
    if (visible_) rebuildButtons();
    return static_cast<int>(buttons_.size()) - 1;
}

std::optional<std::string> AlertView::buttonTitleAtIndex(int index) const {
    if (index < 0 || index >= numberOfButtons()) return std::nullopt;
    return buttons_[static_cast<std::size_t>(index)];
}

void AlertView::setCancelButtonIndex(int index) {
    // An index outside the list clears the cancel button instead of being stored. The buttons are
    // remade because the bold font and the position depend on it.
    cancelIndex_ = index >= 0 && index < numberOfButtons() ? index : -1;
    if (visible_) rebuildButtons();
}

// With three buttons, a cancel index of 0 gives 1 and a cancel index of 2 gives 0. A lone cancel
// button gives -1.
int AlertView::firstOtherButtonIndex() const {
    for (int i = 0; i < numberOfButtons(); ++i)
        if (i != cancelIndex_) return i;
    return -1;
}

// The first non-cancel button is the one button that can be disabled. When there is none,
// firstOtherButtonIndex returns -1, which no index that passed the range check can equal.
bool AlertView::isButtonEnabled(int index) const {
    if (index < 0 || index >= numberOfButtons()) return false;
    return firstOtherEnabled_ || index != firstOtherButtonIndex();
}

// --- Input ---

void AlertView::setAlertViewStyle(AlertViewStyle style) {
    // Setting the same style again keeps the present fields and the text typed into them. A change
    // of style discards both.
    if (style == style_ && (style == AlertViewStyle::Default || !fields_.empty())) return;
    style_ = style;
    for (auto& field : fields_) field->removeFromSuperview();
    fields_.clear();
    auto makeField = [this](bool secure, std::optional<std::string> placeholder) {
        auto field = std::make_shared<TextField>(Rect{0, 0, kWidth - 2 * kPadding, kFieldHeight});
        field->setBorderStyle(TextBorderStyle::Line);
        field->setFont(Font::systemFont(13));
        field->setSecureTextEntry(secure);
        field->setPlaceholder(std::move(placeholder));
        field->setBackgroundColor(Color::white());
        // The alert owns the field and the field owns this callback, so the callback holds the
        // alert weakly to avoid a cycle.
        std::weak_ptr<AlertView> weak = sharedAs<AlertView>();
        field->addAction(
            [weak]() {
                if (auto alert = weak.lock()) alert->updateFirstOtherButton();
            },
            ControlEvents::EditingChanged);
        fields_.push_back(field);
        addSubview(field);
    };
    switch (style) {
        case AlertViewStyle::Default: break;
        case AlertViewStyle::PlainTextInput: makeField(false, std::nullopt); break;
        case AlertViewStyle::SecureTextInput: makeField(true, std::nullopt); break;
        case AlertViewStyle::LoginAndPasswordInput:
            makeField(false, std::string("Login"));
            makeField(true, std::string("Password"));
            break;
    }
    if (visible_) place();
}

std::shared_ptr<TextField> AlertView::textFieldAtIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(fields_.size())) return nullptr;
    return fields_[static_cast<std::size_t>(index)];
}

void AlertView::updateFirstOtherButton() {
    auto d = delegate();
    // The order of the tests matters: the delegate is asked only for an input style, and a missing
    // delegate leaves the button enabled.
    firstOtherEnabled_ = style_ == AlertViewStyle::Default || !d || d->alertViewShouldEnableFirstOtherButton(*this);
    const int first = firstOtherButtonIndex();
    // The button views may not exist yet, as when a field is edited before the first show, so the
    // index is checked against the views and not the titles.
    if (first >= 0 && first < static_cast<int>(buttonViews_.size()))
        buttonViews_[static_cast<std::size_t>(first)]->setEnabled(firstOtherEnabled_);
}

// --- Showing ---

std::vector<std::shared_ptr<AlertView>> AlertView::visibleAlerts() { return alerts(); }

void AlertView::show() {
    if (visible_) return;
    auto me = sharedAs<AlertView>();
    if (!me) {
        platform::logWarning("AlertView::show: the alert must be held by a shared_ptr");
        return;
    }
    if (style_ != AlertViewStyle::Default && fields_.empty()) setAlertViewStyle(style_);
    // The delegate is called while visible_ is still false, so changes it makes to texts or
    // buttons are just stored and picked up by the layout below.
    if (auto d = delegate()) d->willPresentAlertView(*this);
    visible_ = true;
    rebuildButtons();
    place();
    DialogWindow::show(me);
    alerts().push_back(me);
    Dialog::didShow(me);
    if (!fields_.empty()) {
        fields_.front()->becomeFirstResponder();
        // Giving the field focus may bring up the keyboard, which leaves less room, so the alert
        // is placed a second time.
        place();
    }
    // Marks this showing. If the first show gets 1, a dismissal raises the counter to 2 and a
    // second show to 3; the first timer then finds 3 instead of 1 and does not report a
    // presentation that has ended.
    const std::uint64_t generation = ++showGeneration_;
    Motion::postAfter(kAnimationDuration, [me, generation]() {
        if (!me->visible_ || me->showGeneration_ != generation) return;
        if (auto d = me->delegate()) d->didPresentAlertView(*me);
    });
}

// Follows the same path for a tap and for a call from code. It returns false when the alert is not
// shown or the button is disabled or out of range.
bool AlertView::pressButtonAtIndex(int index) {
    if (!visible_ || !isButtonEnabled(index)) return false;
    // The callbacks below may dismiss the alert, which removes it from the registry; this
    // reference keeps it alive until the call returns.
    auto me = sharedAs<AlertView>();
    if (auto d = delegate()) d->alertViewClickedButtonAtIndex(*this, index);
    if (clickHandler_) {
        // Runs a copy, so a handler that calls setClickHandler does not destroy the function being
        // executed.
        ClickHandler handler = clickHandler_;
        handler(*this, index);
    }
    // Does nothing if the delegate or the handler has already dismissed the alert, so the
    // dismissal callbacks are not repeated.
    dismissWithClickedButtonIndex(index, true);
    return true;
}

// The index is passed to the delegate as given, without a range check, so code may dismiss with an
// index that matches no button.
void AlertView::dismissWithClickedButtonIndex(int buttonIndex, bool animated) {
    if (!visible_) return;
    auto me = sharedAs<AlertView>();
    if (auto d = delegate()) d->alertViewWillDismissWithButtonIndex(*this, buttonIndex);
    if (!visible_) return;  // the delegate dismissed it already
    // The flag falls before the teardown, so a further dismissal or press during it returns at
    // once. Raising the counter cancels a didPresentAlertView still waiting on its timer.
    visible_ = false;
    ++showGeneration_;
    endEditing(true);
    DialogWindow::remove(this);
    std::erase_if(alerts(), [this](const auto& a) { return a.get() == this; });
    Dialog::didHide(this);
    // Capturing me keeps the alert alive through the delay, after the registry has let go of it.
    // The delegate is looked up when this runs, so one that has gone by then is skipped.
    auto finish = [me, buttonIndex]() {
        if (auto d = me->delegate()) d->alertViewDidDismissWithButtonIndex(*me, buttonIndex);
    };
    if (animated)
        Motion::postAfter(kAnimationDuration, finish);
    else
        finish();
}

// The same teardown with no delegate calls and no Dialog::didHide. The counter is raised here too,
// so a pending didPresentAlertView is dropped.
void AlertView::removeQuietly() {
    if (!visible_) return;
    visible_ = false;
    ++showGeneration_;
    endEditing(true);
    DialogWindow::remove(this);
    std::erase_if(alerts(), [this](const auto& a) { return a.get() == this; });
}

// --- Layout ---

void AlertView::rebuildButtons() {
    // New views are made from the titles, in the same order, so a position in buttonViews_ is also
    // the button index that its callback passes on.
    for (auto& button : buttonViews_) button->removeFromSuperview();
    buttonViews_.clear();
    std::weak_ptr<AlertView> weak = sharedAs<AlertView>();
    for (int i = 0; i < numberOfButtons(); ++i) {
        auto button = std::make_shared<Button>(ButtonType::System);
        button->setTitle(buttons_[static_cast<std::size_t>(i)], ControlState::Normal);
        button->titleLabel()->setFont(i == cancelIndex_ ? Font::boldSystemFont(17) : Font::systemFont(17));
        button->addAction(
            [weak, i]() {
                if (auto alert = weak.lock()) alert->pressButtonAtIndex(i);
            },
            ControlEvents::TouchUpInside);
        buttonViews_.push_back(button);
        addSubview(button);
    }
    // Fresh buttons start out enabled, so the state of the first non-cancel one has to be worked
    // out and applied again.
    updateFirstOtherButton();
    if (visible_) place();
}

// Stacks the contents with y as the running offset, which ends as the alert's height. A title 20
// high and a message 32 high give 20 + 24 + 32 + 16 = 92, and a row of two buttons makes 136.
// Hidden labels take no space.
void AlertView::place() {
    const Float inner = kWidth - 2 * kPadding;
    Float y = 20;
    titleLabel_->setText(title_.value_or(""));
    titleLabel_->setHidden(!title_ || title_->empty());
    if (!titleLabel_->isHidden()) {
        const Size size = titleLabel_->sizeThatFits({inner, kFloatMax});
        titleLabel_->setFrame({kPadding, y, inner, size.height});
        y += size.height + 4;
    }
    messageLabel_->setText(message_.value_or(""));
    messageLabel_->setHidden(!message_ || message_->empty());
    if (!messageLabel_->isHidden()) {
        const Size size = messageLabel_->sizeThatFits({inner, kFloatMax});
        messageLabel_->setFrame({kPadding, y, inner, size.height});
        y += size.height;
    }
    if (!fields_.empty()) y += 12;
    for (auto& field : fields_) {
        field->setFrame({kPadding, y, inner, kFieldHeight});
        y += kFieldHeight + 4;
    }
    y += 16;

    // Two buttons side by side (cancel on the left), more stacked with the
    // cancel one last.
    const std::size_t count = buttonViews_.size();
    if (count == 2) {
        // Index 1 moves to the left only as the cancel button; with index 0 or no cancel button
        // the given order stays.
        const std::size_t left = cancelIndex_ == 1 ? 1 : 0;
        buttonViews_[left]->setFrame({0, y, kWidth / 2, kButtonHeight});
        buttonViews_[1 - left]->setFrame({kWidth / 2, y, kWidth / 2, kButtonHeight});
        y += kButtonHeight;
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            if (static_cast<int>(i) == cancelIndex_) continue;
            buttonViews_[i]->setFrame({0, y, kWidth, kButtonHeight});
            y += kButtonHeight;
        }
        // The cancel index refers to the titles, so it is checked against the number of views
        // before it is used on them.
        if (cancelIndex_ >= 0 && static_cast<std::size_t>(cancelIndex_) < count) {
            buttonViews_[static_cast<std::size_t>(cancelIndex_)]->setFrame({0, y, kWidth, kButtonHeight});
            y += kButtonHeight;
        }
    }

    const Rect screen = Screen::main().bounds();
    Float room = screen.height();
    // Centres the alert in the space above the keyboard. With a height of 136 on a screen 480
    // high, top is 172; a keyboard 216 high leaves 264 and moves it to 64. The lower limit of 20
    // keeps a tall alert from starting off the top.
    if (Keyboard::shared().isVisible()) room -= Keyboard::shared().frame().height();
    const Float top = std::max<Float>(20, (room - y) / 2);
    setFrame({(screen.width() - kWidth) / 2, top, kWidth, y});
    // draw() takes the separator positions from the button frames, so moved buttons need a
    // repaint.
    setNeedsDisplay();
}

// Nothing to arrange here, because place() sets the subview frames together with the alert's own
// size.
void AlertView::layoutSubviews() {}

void AlertView::draw(Canvas& canvas, const Rect&) {
    // Hairlines above and between the buttons.
    for (auto& button : buttonViews_) {
        const Rect f = button->frame();
        canvas.fillRect({f.minX(), f.minY(), f.width(), 0.5}, kSeparatorColor);
        // A left edge above 0 marks the right button of a pair, which starts at 135, so stacked
        // buttons get no vertical line.
        if (f.minX() > 0) canvas.fillRect({f.minX(), f.minY(), 0.5, f.height()}, kSeparatorColor);
    }
}

}  // namespace ui
