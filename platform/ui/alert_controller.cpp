/*
 * Builds and runs alerts and action sheets as presented view controllers. Actions and text fields
 * pile up in two lists, and layoutPanel turns them into views, once at the end of loadView and
 * again after a change made to a loaded view. A tap goes from the button through its index to
 * pressButtonAtIndex, which dismisses the controller and then runs the action's handler. The
 * appearance callbacks keep visible_ and the Dialog bookkeeping in step, and presses are refused
 * while visible_ is false.
 */
#include "platform/ui/alert_controller.h"

#include <algorithm>

#include "platform/log/log.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_field.h"

namespace ui {

namespace {

constexpr Float kAlertWidth = 270;
constexpr Float kPadding = 16;
constexpr Float kMargin = 8;
constexpr Float kFieldHeight = 28;
constexpr Float kButtonHeight = 44;
constexpr Color kDestructiveColor = Color::rgb(255, 59, 48);

// Clipping matters because the buttons span the full panel width: without it their square corners
// would stick out past the rounded ones.
std::shared_ptr<View> makePanel(Float radius) {
    auto panel = std::make_shared<View>();
    panel->setBackgroundColor(Color::withWhite(0.97, 0.98));
    panel->layer().setCornerRadius(radius);
    panel->setClipsToBounds(true);
    return panel;
}

// Zero lines means no limit, so sizeThatFits in layoutPanel can return the height of the whole
// wrapped text.
std::shared_ptr<Label> makeLabel(const Font& font) {
    auto label = std::make_shared<Label>();
    label->setFont(font);
    label->setTextAlignment(TextAlignment::Center);
    label->setNumberOfLines(0);
    label->setLineBreakMode(LineBreakMode::WordWrap);
    return label;
}

}  // namespace

AlertAction::AlertAction(std::string title, AlertActionStyle style, Handler handler)
    : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}

std::shared_ptr<AlertAction> AlertAction::create(std::string title, AlertActionStyle style, Handler handler) {
    return std::make_shared<AlertAction>(std::move(title), style, std::move(handler));
}

// onChange_ is empty until layoutPanel has made a button for this action. Before that the flag is
// just stored, and layoutPanel reads it when it creates the button.
void AlertAction::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (onChange_) onChange_();
}

AlertController::AlertController(std::optional<std::string> title, std::optional<std::string> message,
                                 AlertControllerStyle style)
    : message_(std::move(message)), style_(style) {
    ViewController::setTitle(std::move(title));
    setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
}

std::shared_ptr<AlertController> AlertController::create(std::optional<std::string> title,
                                                         std::optional<std::string> message,
                                                         AlertControllerStyle style) {
    return std::make_shared<AlertController>(std::move(title), std::move(message), style);
}

// layoutPanel uses the labels and panels that loadView creates, so before loading the text is
// merely stored; loadView lays it out later. addAction and addTextField follow the same rule.
void AlertController::setMessage(std::optional<std::string> message) {
    message_ = std::move(message);
    if (isViewLoaded()) layoutPanel();
}

// A null action is ignored. The limit of one cancel action lets layoutPanel track its position in
// a single index.
void AlertController::addAction(std::shared_ptr<AlertAction> action) {
    if (!action) return;
    if (action->style() == AlertActionStyle::Cancel &&
        std::any_of(actions_.begin(), actions_.end(),
                    [](const auto& a) { return a->style() == AlertActionStyle::Cancel; })) {
        platform::logWarning("AlertController: only one cancel action is allowed");
        return;
    }
    actions_.push_back(std::move(action));
    if (isViewLoaded()) layoutPanel();
}

void AlertController::addTextField(const std::function<void(TextField&)>& configure) {
    if (style_ != AlertControllerStyle::Alert) {
        platform::logWarning("AlertController: text fields belong to alerts only");
        return;
    }
    auto field = std::make_shared<TextField>(Rect{0, 0, kAlertWidth - 2 * kPadding, kFieldHeight});
    field->setBorderStyle(TextBorderStyle::Line);
    field->setFont(Font::systemFont(13));
    field->setBackgroundColor(Color::white());
    // The caller's setup runs before the field joins fields_, so textFields() does not include the
    // new field yet during this call. It can override the defaults set above.
    if (configure) configure(*field);
    fields_.push_back(field);
    if (isViewLoaded()) layoutPanel();
}

std::vector<std::string> AlertController::buttonTitles() const {
    std::vector<std::string> titles;
    for (auto& action : actions_) titles.push_back(action->title());
    return titles;
}

bool AlertController::isVisible() const { return visible_; }

// Returns false, with no side effects, when the alert is not visible, the index is out of range or
// the action is disabled. An action without a handler still dismisses the alert and returns true.
bool AlertController::pressButtonAtIndex(int index) {
    if (!visible_ || index < 0 || index >= static_cast<int>(actions_.size())) return false;
    auto action = actions_[static_cast<std::size_t>(index)];
    if (!action->isEnabled()) return false;
    // Holds the controller until the end of the call, since the dismissal or the handler may
    // release the last outside reference to it.
    auto keep = self();
    if (auto v = viewIfLoaded()) v->endEditing(true);
    dismissViewController(true);
    if (action->handler_) {
        // The dismissal has been started by now, so the handler can present another controller.
        // The local action pointer keeps the argument alive even if the handler drops its own
        // references.
        AlertAction::Handler handler = action->handler_;
        handler(*action);
    }
    return true;
}

// Takes the alert down without running any action handler, and without animation. A controller
// that nobody presents just has its flag cleared.
void AlertController::removeQuietly() {
    visible_ = false;
    if (presentingViewController()) dismissViewController(false);
}

void AlertController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    visible_ = true;
    // The cast reaches the Dialog base of this same object while sharing ownership with self().
    // viewWillDisappear makes the matching didHide call.
    Dialog::didShow(std::dynamic_pointer_cast<Dialog>(self()));
    if (!fields_.empty()) fields_.front()->becomeFirstResponder();
}

void AlertController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    visible_ = false;
    Dialog::didHide(this);
}

// Both panels are created for either style; layoutPanel decides whether cancelPanel_ is shown. The
// root view is the translucent black layer that dims what lies behind. layoutPanel must come last
// because it fills the labels and panels made here.
void AlertController::loadView() {
    auto view = std::make_shared<View>(Screen::main().bounds());
    view->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    view->setBackgroundColor(Color::withWhite(0, 0.4));
    panel_ = makePanel(style_ == AlertControllerStyle::Alert ? 7 : 4);
    view->addSubview(panel_);
    cancelPanel_ = makePanel(4);
    view->addSubview(cancelPanel_);
    titleLabel_ = makeLabel(style_ == AlertControllerStyle::Alert ? Font::boldSystemFont(17) : Font::systemFont(13));
    panel_->addSubview(titleLabel_);
    messageLabel_ = makeLabel(Font::systemFont(13));
    panel_->addSubview(messageLabel_);
    setView(view);
    layoutPanel();
}

// Rebuilds the buttons from actions_ and then places everything from top to bottom, with y as the
// running offset inside panel_. Its final value is the panel's height. An alert is 270 wide with
// 238 for text and fields; a sheet on a screen 320 wide gets 304 and 272.
void AlertController::layoutPanel() {
    const bool alert = style_ == AlertControllerStyle::Alert;
    const Rect screen = Screen::main().bounds();
    const Float width = alert ? kAlertWidth : screen.width() - 2 * kMargin;
    const Float inner = width - 2 * kPadding;

    // The old buttons must leave their superviews first, as clearing the list alone would leave
    // them on the panel beneath the new ones.
    for (auto& button : buttonViews_) button->removeFromSuperview();
    buttonViews_.clear();
    // The controller owns the buttons and the buttons own their callbacks, so a strong pointer
    // here would form a cycle and keep the controller alive.
    std::weak_ptr<AlertController> weak = sharedAs<AlertController>();
    int cancelIndex = -1;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        auto& action = actions_[i];
        auto button = std::make_shared<Button>(ButtonType::System);
        button->setTitle(action->title(), ControlState::Normal);
        const bool cancel = action->style() == AlertActionStyle::Cancel;
        if (cancel) cancelIndex = static_cast<int>(i);
        const Float size = alert ? 17 : 20;
        button->titleLabel()->setFont(cancel ? Font::boldSystemFont(size) : Font::systemFont(size));
        if (action->style() == AlertActionStyle::Destructive)
            button->setTitleColor(kDestructiveColor, ControlState::Normal);
        button->setEnabled(action->isEnabled());
        // Actions are only ever appended, so a position captured here keeps pointing at the same
        // action.
        const int index = static_cast<int>(i);
        button->addAction(
            [weak, index]() {
                if (auto controller = weak.lock()) controller->pressButtonAtIndex(index);
            },
            ControlEvents::TouchUpInside);
        std::weak_ptr<Button> weakButton = button;
        std::weak_ptr<AlertAction> weakAction = action;
        // Replaces the link to the previous button, so a later setEnabled reaches the current one.
        // The action is captured weakly because it stores this callback itself and would otherwise
        // own itself.
        action->onChange_ = [weakButton, weakAction]() {
            auto b = weakButton.lock();
            auto a = weakAction.lock();
            if (b && a) b->setEnabled(a->isEnabled());
        };
        buttonViews_.push_back(button);
    }

    Float y = 0;
    const auto& title = ViewController::title();
    titleLabel_->setText(title.value_or(""));
    titleLabel_->setHidden(!title || title->empty());
    messageLabel_->setText(message_.value_or(""));
    messageLabel_->setHidden(!message_ || message_->empty());
    // With neither title nor message y stays 0 and the fields or buttons start at the panel's top
    // edge. For an alert with a title 20 high and a message 32 high, the title sits at 20, the
    // message at 44, and y ends at 80 + 12 = 92.
    if (!titleLabel_->isHidden() || !messageLabel_->isHidden()) {
        y = alert ? 20 : 14;
        for (auto& label : {titleLabel_, messageLabel_}) {
            if (label->isHidden()) continue;
            const Size size = label->sizeThatFits({inner, kFloatMax});
            label->setFrame({kPadding, y, inner, size.height});
            y += size.height + 4;
        }
        y += alert ? 12 : 10;
    }
    for (auto& field : fields_) {
        // Fields survive a new layout, unlike the buttons, so they keep their text and are added
        // to the panel just once.
        if (field->superview() != panel_) panel_->addSubview(field);
        field->setFrame({kPadding, y, inner, kFieldHeight});
        y += kFieldHeight + 4;
    }
    if (!fields_.empty()) y += 12;

    const std::size_t count = buttonViews_.size();
    Float cancelHeight = 0;
    if (alert && count == 2) {
        // Index 1 goes left only when it is the cancel action; otherwise the order of adding
        // stands. The other button is 1 - left.
        const std::size_t left = cancelIndex == 1 ? 1 : 0;
        buttonViews_[left]->setFrame({0, y, width / 2, kButtonHeight});
        buttonViews_[1 - left]->setFrame({width / 2, y, width / 2, kButtonHeight});
        for (auto& b : buttonViews_) panel_->addSubview(b);
        y += kButtonHeight;
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            // The cancel button is skipped here and placed after the loop, wherever it stands in
            // actions_.
            if (static_cast<int>(i) == cancelIndex) continue;
            buttonViews_[i]->setFrame({0, y, width, kButtonHeight});
            panel_->addSubview(buttonViews_[i]);
            y += kButtonHeight;
        }
        if (cancelIndex >= 0) {
            auto& cancel = buttonViews_[static_cast<std::size_t>(cancelIndex)];
            if (alert) {
                cancel->setFrame({0, y, width, kButtonHeight});
                panel_->addSubview(cancel);
                y += kButtonHeight;
            } else {
                // The frame starts at 0, 0 because this button lives in cancelPanel_, not below
                // the others in panel_. It adds to cancelHeight rather than y, which keeps the
                // main panel's height free of it.
                cancel->setFrame({0, 0, width, kButtonHeight});
                cancelPanel_->addSubview(cancel);
                cancelHeight = kButtonHeight;
            }
        }
    }
    cancelPanel_->setHidden(cancelHeight == 0);
    if (alert) {
        // Centres the panel but never starts it above 20. With y = 136 on a 320 by 480 screen the
        // origin is 25, 172.
        panel_->setFrame({(screen.width() - width) / 2, std::max<Float>(20, (screen.height() - y) / 2), width, y});
    } else {
        // Works up from the bottom edge. Two plain buttons and a cancel one on a screen 480 high
        // give 88 + 8 + 44 + 8 = 148, so the main panel starts at 332, the cancel panel at 428,
        // and 8 remain below it.
        const Float total = y + (cancelHeight > 0 ? kMargin + cancelHeight : 0) + kMargin;
        const Float top = screen.height() - total;
        panel_->setFrame({kMargin, top, width, y});
        // A sheet with nothing but a cancel action has no rows here, so the empty panel is hidden.
        panel_->setHidden(y == 0);
        cancelPanel_->setFrame({kMargin, top + y + (y > 0 ? kMargin : 0), width, cancelHeight});
    }
}

}  // namespace ui
