/*
 * Builds a contact row and passes its button's press on. The constructor puts two labels and a
 * button into the content view, and the setters keep a text and show it. A press goes through
 * btnClick to the delegate together with the cell, whose section and index tell the receiver which
 * row it was.
 */
#include "app/contacts/address_book/custom_cell.h"

#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

CustomCell::CustomCell(std::optional<std::string> reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    nameLabel_ = std::make_shared<ui::Label>(ui::Rect(15, 19, 98, 20));
    nameLabel_->setFont(ui::Font::named("Helvetica", 14));
    contentView()->addSubview(nameLabel_);
    nameDescLabel_ = std::make_shared<ui::Label>(ui::Rect(15, 40, 150, 15));
    nameDescLabel_->setFont(ui::Font::named("Helvetica", 12));
    contentView()->addSubview(nameDescLabel_);
    btn_ = std::make_shared<ui::Button>(ui::ButtonType::System, ui::Rect(bounds().width() - 80, 15, 65, 30));
    btn_->setTitle(std::string(kDefaultTitle), ui::ControlState::Normal);
    btn_->setBackgroundImage(ui::Image::named(kButtonImage), ui::ControlState::Normal);
    btn_->setTitleColor(ui::Color::lightGray(), ui::ControlState::Normal);
    // The button lives inside this cell, so the cell outlives its actions.
    btn_->addAction([this] { btnClick(); }, ui::ControlEvents::TouchUpInside);
    contentView()->addSubview(btn_);
}

CustomCell::~CustomCell() = default;

void CustomCell::setName(const std::string& name) {
    name_ = name;
    if (nameLabel_->text() != name) nameLabel_->setText(name);
}

void CustomCell::setNameDesc(const std::string& nameDesc) {
    nameDesc_ = nameDesc;
    if (nameDescLabel_->text() != nameDesc) nameDescLabel_->setText(nameDesc);
}

void CustomCell::btnClick() {
    // The delegate is held weakly, so a press after it is gone does nothing.
    if (auto delegate = delegate_.lock()) delegate->CustomCellBtnClick(*this);
}

void CustomCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    // The width at construction may not be the final one, so the button is placed again here: in a
    // row 320 wide it runs from 240 to 305, 15 short of the edge.
    btn_->setFrame(ui::Rect(bounds().width() - 80, 15, 65, 30));
}
