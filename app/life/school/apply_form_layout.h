#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/ui/color.h"
#include "platform/ui/text_field.h"

namespace ui {
class Button;
class View;
}

// The look both add-a-child forms share: a heading, a white card of titled
// fields with an icon each, and the button under it.
namespace ApplyFormLayout {

inline constexpr ui::Color kTeal = ui::Color::rgb(71, 201, 188);

struct Field {
    const char* title;
    const char* icon;
};

struct Form {
    std::vector<std::shared_ptr<ui::TextField>> fields;
    std::shared_ptr<ui::Button> button;
    std::shared_ptr<ui::View> card;
};

// Builds the form into `view`: the heading, the card of `cardHeight` with
// the fields (the e-mail keyboard, return key "Next", `delegate`), and the
// button (`corner` its corner radius).
Form build(ui::View& view, const std::string& heading, std::span<const Field> fields, ui::Float cardHeight,
           const std::string& buttonTitle, ui::Float corner, std::weak_ptr<ui::TextFieldDelegate> delegate);

}  // namespace ApplyFormLayout
