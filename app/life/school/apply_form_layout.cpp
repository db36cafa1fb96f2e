/*
 * Lays out a titled card of text fields with a button and returns the created views, so that the
 * calling screen can wire them up. It keeps no state: positions come from the screen width, the
 * row number and the card height the caller passes. That height has to leave room for the rows and
 * the button, as neither adjusts it.
 */
#include "app/life/school/apply_form_layout.h"

#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"

namespace ApplyFormLayout {

// Adds to whatever the view already holds and removes nothing, so call it once per view; a second
// call would stack another form on the first.
Form build(ui::View& view, const std::string& heading, std::span<const Field> fields, ui::Float cardHeight,
           const std::string& buttonTitle, ui::Float corner, std::weak_ptr<ui::TextFieldDelegate> delegate) {
    const ui::Float w = ui::Screen::main().bounds().width();
    view.setBackgroundColor(ui::Color::rgb(239, 239, 239));
    auto title = std::make_shared<ui::Label>(ui::Rect(0, 30, w, 30));
    title->setText(heading);
    title->setFont(ui::Font::systemFont(25));
    title->setTextAlignment(ui::TextAlignment::Center);
    title->setTextColor(kTeal);
    view.addSubview(title);

    Form form;
    form.card = std::make_shared<ui::View>(ui::Rect(20, 70, w - 40, cardHeight));
    form.card->setBackgroundColor(ui::Color::white());
    form.card->layer().setCornerRadius(5);
    view.addSubview(form.card);
    const ui::Float cardWidth = w - 40;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Rows are 40 high and start 10 below the card's top: the third field (i = 2) is at 90 and
        // its line at 130.
        const auto y = static_cast<ui::Float>(10 + 40 * i);
        auto field = std::make_shared<ui::TextField>(ui::Rect(10, y, cardWidth - 20, 40));
        auto left = std::make_shared<ui::View>(ui::Rect(0, 0, 100, 40));
        auto label = std::make_shared<ui::Label>(ui::Rect(25, 5, 80, 30));
        label->setText(std::string(fields[i].title) + ":");
        label->setTextColor(ui::Color::gray());
        left->addSubview(label);
        auto icon = std::make_shared<ui::ImageView>(ui::Rect(5, 10, 20, 20));
        icon->setImage(ui::Image::named(fields[i].icon));
        left->addSubview(icon);
        field->setLeftView(left);
        field->setLeftViewMode(ui::TextFieldViewMode::Always);
        field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
        field->setKeyboardType(ui::KeyboardType::EmailAddress);
        field->setReturnKeyType(ui::ReturnKeyType::Next);
        field->setDelegate(delegate);
        form.card->addSubview(field);
        auto line = std::make_shared<ui::View>(ui::Rect(10, static_cast<ui::Float>(50 + 40 * i), cardWidth - 20, 1));
        line->setBackgroundColor(ui::Color::rgb(230, 230, 230));
        form.card->addSubview(line);
        // Keeps the order of the descriptions passed in, which lets callers address a field by its
        // position.
        form.fields.push_back(field);
    }
    // Placed over the bottom of the card but added to the outer view, hence the 70 of the card's
    // own offset. With a height of 220 it spans 250 to 280 and the card ends at 290; the line of a
    // fourth row is at 240.
    form.button = std::make_shared<ui::Button>(ui::Rect((w - 120) / 2, 70 + cardHeight - 40, 120, 30));
    form.button->setBackgroundColor(kTeal);
    form.button->setTitle(buttonTitle, ui::ControlState::Normal);
    form.button->setTitleColor(kTeal, ui::ControlState::Highlighted);
    form.button->layer().setCornerRadius(corner);
    view.addSubview(form.button);
    return form;
}

}  // namespace ApplyFormLayout
