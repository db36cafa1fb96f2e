#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/view.h"

namespace ui {

class AlertView;
class Button;
class Label;
class TextField;

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    // A button was tapped (before the alert goes).
    virtual void alertViewClickedButtonAtIndex(AlertView& /*alert*/, int /*buttonIndex*/) {}
    virtual void willPresentAlertView(AlertView& /*alert*/) {}
    // After the showing animation.
    virtual void didPresentAlertView(AlertView& /*alert*/) {}
    virtual void alertViewWillDismissWithButtonIndex(AlertView& /*alert*/, int /*buttonIndex*/) {}
    // After the dismissing animation.
    virtual void alertViewDidDismissWithButtonIndex(AlertView& /*alert*/, int /*buttonIndex*/) {}
    // For the input styles: asked when the alert shows and after every edit
    // of its fields; false disables the first button after the cancel one.
    virtual bool alertViewShouldEnableFirstOtherButton(AlertView& /*alert*/) { return true; }
};

enum class AlertViewStyle { Default, SecureTextInput, PlainTextInput, LoginAndPasswordInput };

// The system alert: a title, a message, optional text fields and buttons,
// centred over a dimmed screen in the dialog window (see DialogWindow).
//
// Buttons are numbered in the order given: the cancel button (when there
// is one) is 0, then the other buttons, then those added later. Shown with
// two buttons they sit side by side (the cancel one on the left); otherwise
// stacked, the cancel one at the bottom.
//
// Pressing a button: the delegate's alertViewClickedButtonAtIndex, the
// click handler, then the dismissal: alertViewWillDismissWithButtonIndex,
// the alert leaves the screen (and the registry) at once, and
// alertViewDidDismissWithButtonIndex follows after kAnimationDuration on the
// main loop's clock (at once when dismissed without animation). Showing:
// willPresentAlertView, the alert is on screen, didPresentAlertView after
// kAnimationDuration. A shown alert keeps itself alive until it is
// dismissed; the delegate is held weakly.
class AlertView : public View, public Dialog {
public:
    static constexpr double kAnimationDuration = 0.25;
    static constexpr Float kWidth = 270;

    using ClickHandler = std::function<void(AlertView& alert, int buttonIndex)>;

    AlertView(std::optional<std::string> title, std::optional<std::string> message,
              std::weak_ptr<AlertViewDelegate> delegate = {}, std::optional<std::string> cancelButtonTitle = {},
              std::vector<std::string> otherButtonTitles = {});
    static std::shared_ptr<AlertView> create(std::optional<std::string> title, std::optional<std::string> message,
                                             std::weak_ptr<AlertViewDelegate> delegate = {},
                                             std::optional<std::string> cancelButtonTitle = {},
                                             std::vector<std::string> otherButtonTitles = {});
    ~AlertView() override;

    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title);
    const std::optional<std::string>& message() const { return message_; }
    void setMessage(std::optional<std::string> message);
    std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AlertViewDelegate> delegate) { delegate_ = std::move(delegate); }
    // Runs after the delegate's clicked call: the block-based form.
    void setClickHandler(ClickHandler handler) { clickHandler_ = std::move(handler); }

    // --- Buttons ---
    int addButtonWithTitle(std::string title);
    int numberOfButtons() const { return static_cast<int>(buttons_.size()); }
    std::optional<std::string> buttonTitleAtIndex(int index) const;
    // -1: none.
    int cancelButtonIndex() const { return cancelIndex_; }
    void setCancelButtonIndex(int index);
    // The first button that is not the cancel one; -1 when none.
    int firstOtherButtonIndex() const;
    bool isButtonEnabled(int index) const;

    // --- Input ---
    AlertViewStyle alertViewStyle() const { return style_; }
    // Makes the fields of the style (a plain or secure field, or a login and
    // a password field), dropping those of the previous one.
    void setAlertViewStyle(AlertViewStyle style);
    // Empty when the style has no field at that index.
    std::shared_ptr<TextField> textFieldAtIndex(int index) const;

    // --- Showing ---
    // Needs the alert to be owned by a shared_ptr. Showing an alert that is
    // already shown does nothing. The first text field becomes the first
    // responder.
    void show();
    // The dismissal part of a press (no clicked call); nothing when not shown.
    void dismissWithClickedButtonIndex(int buttonIndex, bool animated);
    bool isVisible() const override { return visible_; }
    // The alerts on screen, in the order shown.
    static std::vector<std::shared_ptr<AlertView>> visibleAlerts();

    // --- Dialog ---
    Kind dialogKind() const override { return Kind::Alert; }
    std::optional<std::string> dialogTitle() const override { return title_; }
    std::optional<std::string> dialogMessage() const override { return message_; }
    std::vector<std::string> buttonTitles() const override { return buttons_; }
    bool pressButtonAtIndex(int index) override;

    // The button views, by button index (made when shown).
    const std::vector<std::shared_ptr<Button>>& buttonViews() const { return buttonViews_; }
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<Label>& messageLabel() const { return messageLabel_; }

    void layoutSubviews() override;
    void draw(Canvas& canvas, const Rect& rect) override;

protected:
    void removeQuietly() override;

private:
    void rebuildButtons();
    void updateFirstOtherButton();
    // Size and place on the screen (above the keyboard when it shows).
    void place();

    std::optional<std::string> title_;
    std::optional<std::string> message_;
    std::weak_ptr<AlertViewDelegate> delegate_;
    ClickHandler clickHandler_;
    std::vector<std::string> buttons_;
    int cancelIndex_ = -1;
    bool firstOtherEnabled_ = true;
    AlertViewStyle style_ = AlertViewStyle::Default;
    std::vector<std::shared_ptr<TextField>> fields_;
    bool visible_ = false;
    std::uint64_t showGeneration_ = 0;

    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> messageLabel_;
    std::vector<std::shared_ptr<Button>> buttonViews_;
};

}  // namespace ui
