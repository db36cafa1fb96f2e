#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/view_controller.h"

namespace ui {

class Button;
class Label;
class TextField;

enum class AlertActionStyle { Default, Cancel, Destructive };

// One button of an AlertController and the block it runs.
class AlertAction {
public:
    using Handler = std::function<void(AlertAction& action)>;

    AlertAction(std::string title, AlertActionStyle style, Handler handler);
    static std::shared_ptr<AlertAction> create(std::string title, AlertActionStyle style = AlertActionStyle::Default,
                                               Handler handler = {});

    const std::string& title() const { return title_; }
    AlertActionStyle style() const { return style_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);

private:
    friend class AlertController;
    std::string title_;
    AlertActionStyle style_;
    Handler handler_;
    bool enabled_ = true;
    std::function<void()> onChange_;
};

enum class AlertControllerStyle { ActionSheet, Alert };

// An alert or an action sheet whose buttons run blocks, shown by presenting
// it: presenter->presentViewController(alert, animated). It is presented
// over the full screen, so the presenter stays on screen and gets no
// disappearance calls. Pressing a button starts the dismissal and runs the
// action's handler at once (a controller presented from the handler waits
// for nothing: the dismissal is finished first).
//
// Buttons are numbered in the order the actions were added. As an alert,
// two buttons sit side by side (the cancel one on the left), more are
// stacked with the cancel one last; as a sheet the cancel button stands
// apart at the bottom.
class AlertController : public ViewController, public Dialog {
public:
    AlertController(std::optional<std::string> title, std::optional<std::string> message, AlertControllerStyle style);
    static std::shared_ptr<AlertController> create(std::optional<std::string> title,
                                                   std::optional<std::string> message,
                                                   AlertControllerStyle style = AlertControllerStyle::Alert);

    const std::optional<std::string>& message() const { return message_; }
    void setMessage(std::optional<std::string> message);
    AlertControllerStyle preferredStyle() const { return style_; }

    // A second cancel action is refused (with a warning log).
    void addAction(std::shared_ptr<AlertAction> action);
    const std::vector<std::shared_ptr<AlertAction>>& actions() const { return actions_; }
    // Alerts only; `configure` runs on the new field at once.
    void addTextField(const std::function<void(TextField& field)>& configure = {});
    const std::vector<std::shared_ptr<TextField>>& textFields() const { return fields_; }

    // --- Dialog ---
    Kind dialogKind() const override {
        return style_ == AlertControllerStyle::Alert ? Kind::Alert : Kind::ActionSheet;
    }
    std::optional<std::string> dialogTitle() const override { return title(); }
    std::optional<std::string> dialogMessage() const override { return message_; }
    std::vector<std::string> buttonTitles() const override;
    bool isVisible() const override;
    bool pressButtonAtIndex(int index) override;

    const std::vector<std::shared_ptr<Button>>& buttonViews() const { return buttonViews_; }

    // --- ViewController ---
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

protected:
    void removeQuietly() override;

private:
    void layoutPanel();

    std::optional<std::string> message_;
    AlertControllerStyle style_;
    std::vector<std::shared_ptr<AlertAction>> actions_;
    std::vector<std::shared_ptr<TextField>> fields_;
    bool visible_ = false;

    std::shared_ptr<View> panel_;
    std::shared_ptr<View> cancelPanel_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> messageLabel_;
    std::vector<std::shared_ptr<Button>> buttonViews_;
};

}  // namespace ui
