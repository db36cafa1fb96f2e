#pragma once

#include <memory>
#include <string>

#include "app/common/kq_base_view_controller.h"
#include "platform/ui/text_field.h"

// What the group name and the nickname screens share: one text field at
// (20, 20, view width − 40, 40) with a light one-point border and 5-point
// blank margins, whose return key only dismisses the keyboard; the standard
// back button (keyboard away, then pop) and, where the screen allows it, the
// standard Save button that calls saveSubject. Main thread only.
class GroupTextScreen : public KQ_BaseViewController, public ui::TextFieldDelegate {
public:
    static constexpr ui::Color kBorderColor = ui::Color::rgb(238, 238, 238);

    const std::shared_ptr<ui::TextField>& textField() const { return textField_; }

    // The Save button's action.
    virtual void saveSubject() = 0;
    void save() { saveSubject(); }

    bool textFieldShouldReturn(ui::TextField& field) override;

protected:
    // Title, back button, Save button when `withSave`, and the field.
    void setUpTextScreen(const std::string& title, bool withSave);
    // Pops the screen, animated, while it tops its navigation stack.
    void popIfOnTop();

private:
    std::shared_ptr<ui::TextField> textField_;
};
