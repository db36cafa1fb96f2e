/*
 * Builds a conversation row's subviews once in the constructor and fills them from stored fields
 * at layout time. Most setters only store a value, so a change shows after the next
 * layoutSubviews(); setName() and prepareCellWithData() act at once. Picture, texts, badge and
 * separator are all brought up to date in that one layout pass. Selection and highlight changes
 * end by painting the badge red again.
 */
#include "app/chat/conversations/chat_list_cell.h"

#include "app/contacts/lists/member_avatars.h"
#include "platform/ui/font.h"
#include "platform/ui/group_avatar_view.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"

namespace {

std::shared_ptr<ui::Label> makeLabel(const ui::Rect& frame, ui::Float fontSize, ui::Color color) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setFont(ui::Font::systemFont(fontSize));
    label->setTextColor(color);
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

}  // namespace

ChatListCell::ChatListCell(ui::TableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    timeLabel_ = makeLabel(ui::Rect(240, 7, 80, 16), 13, kTextColor);

    unreadLabel_ = makeLabel(ui::Rect(30, 0, 20, 20), 11, ui::Color::white());
    unreadLabel_->setBackgroundColor(ui::Color::red());
    unreadLabel_->setTextAlignment(ui::TextAlignment::Center);
    // Half of the 20-point side, which makes the badge a circle; clipping keeps the background
    // inside it.
    unreadLabel_->layer().setCornerRadius(10);
    unreadLabel_->setClipsToBounds(true);

    detailLabel_ = makeLabel(ui::Rect(55, 30, 175, 20), 14, ui::Color::lightGray());

    const ui::Rect detail = detailLabel_->frame();
    // Starts 10 points right of the detail line: 55 + 175 + 10 = 240, on the same y of 30.
    atLabel_ = makeLabel(ui::Rect(detail.origin.x + detail.size.width + 10, detail.origin.y, 70, 20), 13, kTextColor);
    atLabel_->setTextAlignment(ui::TextAlignment::Right);
    atLabel_->setText(kAtText);
    atLabel_->setHidden(true);

    textLabel()->setBackgroundColor(ui::Color::clear());

    lineView_ = std::make_shared<ui::View>(ui::Rect(0, 0, ui::Screen::main().bounds().size.width, 1));
    lineView_->setBackgroundColor(ui::Color::rgb(207, 210, 213, 0.7));

    membersImageView_ = std::make_shared<ui::GroupAvatarView>(ui::Rect(10, 16, 30, 30));

    // The casts give the list one element type. Order matters for overlap: the avatar view is
    // added after the badge and would cover its corner, from x 30 to 40 and y 16 to 20, until
    // layoutSubviews() brings the badge forward.
    for (const std::shared_ptr<ui::View>& view :
         {std::shared_ptr<ui::View>(timeLabel_), std::shared_ptr<ui::View>(unreadLabel_),
          std::shared_ptr<ui::View>(detailLabel_), std::shared_ptr<ui::View>(atLabel_),
          std::shared_ptr<ui::View>(lineView_), std::shared_ptr<ui::View>(membersImageView_)})
        contentView()->addSubview(view);
}

ChatListCell::~ChatListCell() = default;

void ChatListCell::setName(std::string name) {
    name_ = std::move(name);
    textLabel()->setText(name_);
}

void ChatListCell::prepareCellWithData(const std::vector<SessionModel>& members) {
    fillMemberAvatars(*membersImageView_, members);
}

// This override resets only the member tiles. Address, texts, count and the visibility of atLabel_
// stay from the former row, so whoever reuses the cell must set each of them again.
void ChatListCell::prepareForReuse() {
    ui::TableViewCell::prepareForReuse();
    membersImageView_->reset();
}

ui::Float ChatListCell::badgeFontSize(std::int64_t count) {
    if (count >= 1 && count <= 8) return 13;
    if (count >= 10 && count <= 98) return 12;
    return 10;
}

void ChatListCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const ui::Rect avatar(10, 16, 30, 30);
    // The load starts once per address; a cell given no address shows the
    // placeholder.
    if (imageURL_ && !imageURL_->empty()) {
        // Layout can run many times for one row. A load starts when the address differs, or when
        // the same address has neither a picture nor a load under way, as after a failed attempt.
        if (imageView()->imageURL() != *imageURL_ || (!imageView()->isLoadingImage() && !imageView()->image()))
            imageView()->setImageWithURL(*imageURL_, placeholderImage_);
    } else if (imageView()->image() != placeholderImage_ || !imageView()->imageURL().empty()) {
        // Also reached when an earlier address is still set on the image view, so a reused row
        // does not keep the former picture.
        imageView()->setImage(placeholderImage_);
    }
    imageView()->setFrame(avatar);

    textLabel()->setText(name_);
    // The name starts at 10 + 30 + 10 = 50, right of the avatar.
    textLabel()->setFrame(ui::Rect(avatar.origin.x + avatar.size.width + 10, 7, 175, 20));
    textLabel()->setFont(ui::Font::systemFont(16));
    textLabel()->setTextColor(kTextColor);

    detailLabel_->setText(detailMsg_);
    timeLabel_->setText(time_);

    if (unreadCount_ < 1) {
        unreadLabel_->setHidden(true);
    } else {
        unreadLabel_->setFont(ui::Font::systemFont(badgeFontSize(unreadCount_)));
        unreadLabel_->setHidden(false);
        contentView()->bringSubviewToFront(unreadLabel_);
        unreadLabel_->setText(std::to_string(unreadCount_));
    }

    ui::Rect line = lineView_->frame();
    // Placed from the current height, so the line follows the row: y is 59 in a content view 60
    // high.
    line.origin.y = contentView()->bounds().size.height - 1;
    lineView_->setFrame(line);
}

// Called after the base class has handled the state change, so red wins over any background set
// there. A hidden badge is left alone.
void ChatListCell::keepBadgeRed() {
    if (!unreadLabel_->isHidden()) unreadLabel_->setBackgroundColor(ui::Color::red());
}

void ChatListCell::setSelected(bool selected, bool animated) {
    ui::TableViewCell::setSelected(selected, animated);
    keepBadgeRed();
}

void ChatListCell::setHighlighted(bool highlighted, bool animated) {
    ui::TableViewCell::setHighlighted(highlighted, animated);
    keepBadgeRed();
}
