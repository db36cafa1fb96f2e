/*
 * Builds the parts that the one-field text screens share and wires the buttons and the field to
 * the screen, with popIfOnTop as the guarded way off the navigation stack.
 */
#include "app/contacts/groups/group_text_screen.h"

#include "app/common/navigation_item_ex.h"
#include "platform/bundle/localization.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_controller.h"

void GroupTextScreen::setUpTextScreen(const std::string& title, bool withSave) {
    setTitle(title);
    auto me = sharedAs<GroupTextScreen>();
    // The button closures hold the screen weakly, since the screen keeps its buttons and a strong
    // pointer back would keep both alive.
    std::weak_ptr<GroupTextScreen> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    if (withSave)
        UINavigationItemEx::setRightButtonOn(
            *this, me,
            [weak] {
                if (auto screen = weak.lock()) screen->save();
            },
            platform::localizedString("save"));
    // Made once: a second call renews the title and the buttons but keeps the field and its text.
    // In a view 320 wide the field gets 280, which leaves 20 on either side.
    if (!textField_) {
        textField_ = std::make_shared<ui::TextField>(ui::Rect(20, 20, view()->bounds().width() - 40, 40));
        textField_->layer().setBorderWidth(1);
        textField_->layer().setBorderColor(kBorderColor);
        textField_->setLeftView(std::make_shared<ui::View>(ui::Rect(0, 0, 5, 40)));
        textField_->setLeftViewMode(ui::TextFieldViewMode::Always);
        textField_->setRightView(std::make_shared<ui::View>(ui::Rect(0, 0, 5, 40)));
        textField_->setRightViewMode(ui::TextFieldViewMode::Always);
        textField_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(me));
        view()->addSubview(textField_);
    }
}

bool GroupTextScreen::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return false;
}

void GroupTextScreen::popIfOnTop() {
    auto navigation = navigationController();
    // Popping takes off whatever is on top, so a late call must not remove a screen pushed above
    // this one.
    if (navigation && navigation->topViewController().get() == this) navigation->popViewController(true);
}
