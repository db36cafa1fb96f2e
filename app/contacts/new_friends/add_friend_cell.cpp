/*
 * Puts a 50 by 30 label at the right of the base contact row, then on each layout pass narrows the
 * row's text to make room for it.
 */
#include "app/contacts/new_friends/add_friend_cell.h"

#include "platform/bundle/localization.h"
#include "platform/ui/label.h"

AddFriendCell::AddFriendCell(ui::TableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : BaseTableViewCell(style, std::move(reuseIdentifier)) {
    addLabel_ = std::make_shared<ui::Label>(ui::Rect(bounds().width() - 60, 0, 50, 30));
    addLabel_->setBackgroundColor(ui::Color::rgb(10, 82, 104));
    addLabel_->setTextAlignment(ui::TextAlignment::Center);
    addLabel_->setTextColor(ui::Color::white());
    addLabel_->setText(platform::localizedString("add"));
    addLabel_->setFont(ui::Font::systemFont(14));
    contentView()->addSubview(addLabel_);
}

void AddFriendCell::layoutSubviews() {
    BaseTableViewCell::layoutSubviews();
    ui::Rect text = textLabel()->frame();
    // The 70 points cover the label's 50, its 10 margin at the right and a 10 gap.
    textLabel()->setFrame(ui::Rect(text.minX(), text.minY(), text.width() - 70, text.height()));
    const ui::Rect label = addLabel_->frame();
    // Only the y changes: in a row 50 high it is (50 - 30) / 2 = 10.
    addLabel_->setFrame(ui::Rect(label.minX(), (bounds().height() - 30) / 2, label.width(), label.height()));
}
