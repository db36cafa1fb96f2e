/*
 * Keeps a numbered list of button titles and, while shown, turns it into two panels at the bottom
 * of the screen, one for the cancel button and one for the title and the rest. Showing puts the
 * sheet in the dialog window and in a shared list that holds it strongly; a press notifies the
 * delegate and click handler, then goes through dismissal, which undoes both. Changes to the title
 * or buttons of a shown sheet rebuild its views. Delayed callbacks capture the sheet strongly, so
 * it outlives its removal until they have run.
 */
#include "platform/ui/action_sheet.h"

#include <algorithm>

#include "platform/log/log.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/motion.h"
#include "platform/ui/screen.h"

namespace ui {

namespace {

constexpr Float kMargin = 8;
constexpr Float kButtonHeight = 44;
constexpr Color kDestructiveColor = Color::rgb(255, 59, 48);
constexpr Color kSeparatorColor = Color::withWhite(0, 0.2);

// Sheets now on screen, in the order shown. These strong references keep a sheet alive when its
// creator drops it, so each path that hides a sheet must erase its entry.
std::vector<std::shared_ptr<ActionSheet>>& sheets() {
    static std::vector<std::shared_ptr<ActionSheet>> list;
    return list;
}

std::shared_ptr<View> makePanel() {
    auto panel = std::make_shared<View>();
    panel->setBackgroundColor(Color::withWhite(0.97, 0.98));
    panel->layer().setCornerRadius(4);
    panel->setClipsToBounds(true);
    return panel;
}

}  // namespace

ActionSheet::ActionSheet(std::optional<std::string> title, std::weak_ptr<ActionSheetDelegate> delegate,
                         std::optional<std::string> cancelButtonTitle, std::optional<std::string> destructiveButtonTitle,
                         std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)), delegate_(std::move(delegate)) {
    // The order of these pushes fixes the numbering: a destructive title, two others and a cancel
    // title get 0, 1, 2 and 3. Without a destructive title the others start at 0 and cancel is 2.
    if (destructiveButtonTitle) {
        buttons_.push_back(*destructiveButtonTitle);
        destructiveIndex_ = 0;
    }
    for (auto& other : otherButtonTitles) buttons_.push_back(std::move(other));
    if (cancelButtonTitle) {
        buttons_.push_back(*cancelButtonTitle);
        cancelIndex_ = static_cast<int>(buttons_.size()) - 1;
    }
    panel_ = makePanel();
    addSubview(panel_);
    cancelPanel_ = makePanel();
    addSubview(cancelPanel_);
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(Font::systemFont(13));
    titleLabel_->setTextColor(Color::withWhite(0.56));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setLineBreakMode(LineBreakMode::WordWrap);
    panel_->addSubview(titleLabel_);
}

std::shared_ptr<ActionSheet> ActionSheet::create(std::optional<std::string> title,
                                                 std::weak_ptr<ActionSheetDelegate> delegate,
                                                 std::optional<std::string> cancelButtonTitle,
                                                 std::optional<std::string> destructiveButtonTitle,
                                                 std::vector<std::string> otherButtonTitles) {
    return std::make_shared<ActionSheet>(std::move(title), std::move(delegate), std::move(cancelButtonTitle),
                                         std::move(destructiveButtonTitle), std::move(otherButtonTitles));
}

ActionSheet::~ActionSheet() = default;

void ActionSheet::setTitle(std::optional<std::string> title) {
    title_ = std::move(title);
    if (visible_) rebuild();
}

int ActionSheet::addButtonWithTitle(std::string title) {
    // Appending leaves existing indices alone, so the cancel and destructive indices stay right; a
    // button added after cancel gets a higher number but is still laid out in the main panel.
    buttons_.push_back(std::move(title));
    if (visible_) rebuild();
    return static_cast<int>(buttons_.size()) - 1;
}

std::optional<std::string> ActionSheet::buttonTitleAtIndex(int index) const {
    if (index < 0 || index >= numberOfButtons()) return std::nullopt;
    return buttons_[static_cast<std::size_t>(index)];
}

void ActionSheet::setCancelButtonIndex(int index) {
    // An index outside the current buttons means no cancel button, so rebuild can use a
    // non-negative value as a subscript. Buttons must therefore be added before they are given
    // this role.
    cancelIndex_ = index >= 0 && index < numberOfButtons() ? index : -1;
    if (visible_) rebuild();
}

void ActionSheet::setDestructiveButtonIndex(int index) {
    destructiveIndex_ = index >= 0 && index < numberOfButtons() ? index : -1;
    if (visible_) rebuild();
}

int ActionSheet::firstOtherButtonIndex() const {
    for (int i = 0; i < numberOfButtons(); ++i)
        if (i != cancelIndex_ && i != destructiveIndex_) return i;
    return -1;
}

// Returns a copy, so a caller can dismiss sheets while looping over the result.
std::vector<std::shared_ptr<ActionSheet>> ActionSheet::visibleSheets() { return sheets(); }

void ActionSheet::showInView(const std::shared_ptr<View>& view) {
    if (visible_) return;
    auto me = sharedAs<ActionSheet>();
    if (!me) {
        platform::logWarning("ActionSheet::showInView: the sheet must be held by a shared_ptr");
        return;
    }
    shownIn_ = view;
    // Called before the layout is built, so titles and buttons the delegate changes here are
    // included in the rebuild below.
    if (auto d = delegate()) d->willPresentActionSheet(*this);
    visible_ = true;
    rebuild();
    DialogWindow::show(me);
    sheets().push_back(me);
    Dialog::didShow(me);
    // Numbers this showing. If the sheet is dismissed and shown again within the 0.25 seconds, it
    // is visible when the first timer fires, but the number differs, so the old timer does not
    // report the new showing as presented.
    const std::uint64_t generation = ++showGeneration_;
    Motion::postAfter(kAnimationDuration, [me, generation]() {
        if (!me->visible_ || me->showGeneration_ != generation) return;
        if (auto d = me->delegate()) d->didPresentActionSheet(*me);
    });
}

bool ActionSheet::pressButtonAtIndex(int index) {
    if (!visible_ || index < 0 || index >= numberOfButtons()) return false;
    // Holds the sheet through the callbacks below, any of which may dismiss it and so drop the
    // list's reference.
    auto me = sharedAs<ActionSheet>();
    if (auto d = delegate()) d->actionSheetClickedButtonAtIndex(*this, index);
    if (clickHandler_) {
        // The handler may call setClickHandler, which would destroy the function while it runs;
        // the copy keeps it alive until it returns.
        ClickHandler handler = clickHandler_;
        handler(*this, index);
    }
    // Does nothing if the delegate or handler has already dismissed the sheet, so the dismissal
    // callbacks are not sent twice by one press.
    dismissWithClickedButtonIndex(index, true);
    return true;
}

void ActionSheet::dismissWithClickedButtonIndex(int buttonIndex, bool animated) {
    if (!visible_) return;
    // Erasing the list entry below may release the last other reference; this one keeps the
    // members valid, and the closure passes it on until didDismiss has been sent.
    auto me = sharedAs<ActionSheet>();
    if (auto d = delegate()) d->actionSheetWillDismissWithButtonIndex(*this, buttonIndex);
    // The delegate may have dismissed the sheet itself during the call above; that inner call then
    // did all the work.
    if (!visible_) return;
    // Cleared before the sheet leaves the window and list, so a nested dismissal from here on
    // returns at once.
    visible_ = false;
    ++showGeneration_;
    DialogWindow::remove(this);
    std::erase_if(sheets(), [this](const auto& s) { return s.get() == this; });
    Dialog::didHide(this);
    auto finish = [me, buttonIndex]() {
        if (auto d = me->delegate()) d->actionSheetDidDismissWithButtonIndex(*me, buttonIndex);
    };
    if (animated)
        Motion::postAfter(kAnimationDuration, finish);
    else
        finish();
}

// Takes the sheet off the screen without any delegate message or Dialog::didHide. Advancing the
// generation also silences a didPresent still waiting.
void ActionSheet::removeQuietly() {
    if (!visible_) return;
    visible_ = false;
    ++showGeneration_;
    DialogWindow::remove(this);
    std::erase_if(sheets(), [this](const auto& s) { return s.get() == this; });
}

// Discards all button views and lays everything out afresh from the titles, indices and screen
// size. The panels and title label are reused.
void ActionSheet::rebuild() {
    for (auto& button : buttonViews_) button->removeFromSuperview();
    buttonViews_.clear();
    const Rect screen = Screen::main().bounds();
    const Float width = screen.width() - 2 * kMargin;
    // The buttons belong to the sheet, so a strong reference in their actions would form a cycle
    // and the sheet would never be freed.
    std::weak_ptr<ActionSheet> weak = sharedAs<ActionSheet>();

    Float y = 0;
    titleLabel_->setText(title_.value_or(""));
    titleLabel_->setHidden(!title_ || title_->empty());
    if (!titleLabel_->isHidden()) {
        // Measured with 16 points free on either side and no height limit, so a long title wraps;
        // the 28 added below is 14 above and 14 beneath it.
        const Size size = titleLabel_->sizeThatFits({width - 32, kFloatMax});
        titleLabel_->setFrame({16, 14, width - 32, size.height});
        y = size.height + 28;
    }
    for (int i = 0; i < numberOfButtons(); ++i) {
        auto button = std::make_shared<Button>(ButtonType::System);
        button->setTitle(buttons_[static_cast<std::size_t>(i)], ControlState::Normal);
        button->titleLabel()->setFont(i == cancelIndex_ ? Font::boldSystemFont(20) : Font::systemFont(20));
        if (i == destructiveIndex_) button->setTitleColor(kDestructiveColor, ControlState::Normal);
        button->addAction(
            [weak, i]() {
                if (auto sheet = weak.lock()) sheet->pressButtonAtIndex(i);
            },
            ControlEvents::TouchUpInside);
        // Stored before the cancel button is skipped, so positions in buttonViews_ match button
        // indices; the cancel lookup further down relies on this.
        buttonViews_.push_back(button);
        if (i == cancelIndex_) continue;
        button->setFrame({0, y, width, kButtonHeight});
        panel_->addSubview(button);
        // The topmost button gets no line when there is no title, as nothing lies above it.
        if (y > 0) {
            // A hairline between this button and what is above it.
            auto line = std::make_shared<View>(Rect{0, 0, width, 0.5});
            line->setBackgroundColor(kSeparatorColor);
            line->setUserInteractionEnabled(false);
            button->addSubview(line);
        }
        y += kButtonHeight;
    }
    panel_->setFrame({kMargin, 0, width, y});
    panel_->setHidden(y == 0);
    Float height = y;
    if (cancelIndex_ >= 0) {
        auto& cancel = buttonViews_[static_cast<std::size_t>(cancelIndex_)];
        cancel->setFrame({0, 0, width, kButtonHeight});
        cancelPanel_->addSubview(cancel);
        // The gap is needed only if the main panel has content; a sheet with just a cancel button
        // starts at 0.
        const Float top = y > 0 ? y + kMargin : 0;
        cancelPanel_->setFrame({kMargin, top, width, kButtonHeight});
        height = top + kButtonHeight;
    }
    cancelPanel_->setHidden(cancelIndex_ < 0);
    height += kMargin;
    // Anchors the sheet to the bottom edge. With no title, two ordinary buttons and cancel, the
    // height is 88 + 8 + 44 + 8 = 148.
    setFrame({0, screen.height() - height, screen.width(), height});
}

}  // namespace ui
