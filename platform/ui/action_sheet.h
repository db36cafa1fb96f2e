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

class ActionSheet;
class Button;
class Label;

class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(ActionSheet& /*sheet*/, int /*buttonIndex*/) {}
    virtual void willPresentActionSheet(ActionSheet& /*sheet*/) {}
    virtual void didPresentActionSheet(ActionSheet& /*sheet*/) {}
    virtual void actionSheetWillDismissWithButtonIndex(ActionSheet& /*sheet*/, int /*buttonIndex*/) {}
    virtual void actionSheetDidDismissWithButtonIndex(ActionSheet& /*sheet*/, int /*buttonIndex*/) {}
};

enum class ActionSheetStyle { Automatic, Default, BlackTranslucent, BlackOpaque };

// A choice of buttons rising from the bottom of the screen, in the dialog
// window (see DialogWindow). Buttons are numbered: the destructive button
// first (0), then the other buttons in order, then the cancel button last;
// buttons added later come after those. The cancel button is shown apart at
// the bottom, the destructive one in red.
//
// Pressing a button runs as for AlertView: clicked (delegate, then the
// click handler), willDismiss, off the screen at once, didDismiss after
// kAnimationDuration. A shown sheet keeps itself alive until dismissed.
class ActionSheet : public View, public Dialog {
public:
    static constexpr double kAnimationDuration = 0.25;

    using ClickHandler = std::function<void(ActionSheet& sheet, int buttonIndex)>;

    ActionSheet(std::optional<std::string> title, std::weak_ptr<ActionSheetDelegate> delegate = {},
                std::optional<std::string> cancelButtonTitle = {},
                std::optional<std::string> destructiveButtonTitle = {},
                std::vector<std::string> otherButtonTitles = {});
    static std::shared_ptr<ActionSheet> create(std::optional<std::string> title,
                                               std::weak_ptr<ActionSheetDelegate> delegate = {},
                                               std::optional<std::string> cancelButtonTitle = {},
                                               std::optional<std::string> destructiveButtonTitle = {},
                                               std::vector<std::string> otherButtonTitles = {});
    ~ActionSheet() override;

    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title);
    std::shared_ptr<ActionSheetDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ActionSheetDelegate> delegate) { delegate_ = std::move(delegate); }
    void setClickHandler(ClickHandler handler) { clickHandler_ = std::move(handler); }
    ActionSheetStyle actionSheetStyle() const { return style_; }
    void setActionSheetStyle(ActionSheetStyle style) { style_ = style; }

    int addButtonWithTitle(std::string title);
    int numberOfButtons() const { return static_cast<int>(buttons_.size()); }
    std::optional<std::string> buttonTitleAtIndex(int index) const;
    // -1: none.
    int cancelButtonIndex() const { return cancelIndex_; }
    void setCancelButtonIndex(int index);
    int destructiveButtonIndex() const { return destructiveIndex_; }
    void setDestructiveButtonIndex(int index);
    // The first button that is neither the destructive nor the cancel one.
    int firstOtherButtonIndex() const;

    // Shows the sheet over `view`'s screen; needs the sheet to be owned by
    // a shared_ptr. Showing a shown sheet does nothing.
    void showInView(const std::shared_ptr<View>& view);
    // The view given to showInView.
    std::shared_ptr<View> shownInView() const { return shownIn_.lock(); }
    void dismissWithClickedButtonIndex(int buttonIndex, bool animated);
    bool isVisible() const override { return visible_; }
    static std::vector<std::shared_ptr<ActionSheet>> visibleSheets();

    // --- Dialog ---
    Kind dialogKind() const override { return Kind::ActionSheet; }
    std::optional<std::string> dialogTitle() const override { return title_; }
    std::optional<std::string> dialogMessage() const override { return std::nullopt; }
    std::vector<std::string> buttonTitles() const override { return buttons_; }
    bool pressButtonAtIndex(int index) override;

    const std::vector<std::shared_ptr<Button>>& buttonViews() const { return buttonViews_; }
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }

protected:
    void removeQuietly() override;

private:
    void rebuild();

    std::optional<std::string> title_;
    std::weak_ptr<ActionSheetDelegate> delegate_;
    ClickHandler clickHandler_;
    ActionSheetStyle style_ = ActionSheetStyle::Automatic;
    std::vector<std::string> buttons_;
    int cancelIndex_ = -1;
    int destructiveIndex_ = -1;
    bool visible_ = false;
    std::uint64_t showGeneration_ = 0;
    std::weak_ptr<View> shownIn_;

    std::shared_ptr<View> panel_;
    std::shared_ptr<View> cancelPanel_;
    std::shared_ptr<Label> titleLabel_;
    std::vector<std::shared_ptr<Button>> buttonViews_;
};

}  // namespace ui
