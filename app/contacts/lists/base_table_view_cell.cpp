/*
 * Creates the row's views once in the constructor, then only refills and repositions them. The
 * composed avatar and the cell's own image view share one square, which prepareCellWithData fills
 * for a group and prepareForReuse empties again. A long press travels from the recogniser through
 * longPressed to a delegate that is held weakly.
 */
#include "app/contacts/lists/base_table_view_cell.h"

#include "app/contacts/lists/member_avatars.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/group_avatar_view.h"

BaseTableViewCell::BaseTableViewCell(ui::TableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    bottomLineView_ = std::make_shared<ui::View>();
    bottomLineView_->setBackgroundColor(kLineColor);
    contentView()->addSubview(bottomLineView_);
    textLabel()->setBackgroundColor(ui::Color::clear());
    longPress_ = std::make_shared<ui::LongPressGestureRecognizer>();
    longPress_->addAction([this](ui::GestureRecognizer& recognizer) {
        // Only the Began state reports, so later states of the same press do not call the delegate
        // again.
        if (recognizer.state() == ui::GestureRecognizerState::Began) longPressed();
    });
    addGestureRecognizer(longPress_);
    membersImageView_ = std::make_shared<ui::GroupAvatarView>(ui::Rect(10, 8, kAvatarSide, kAvatarSide));
    contentView()->addSubview(membersImageView_);
}

BaseTableViewCell::~BaseTableViewCell() = default;

void BaseTableViewCell::longPressed() {
    auto delegate = delegate_.lock();
    if (!delegate || !indexPath_) return;
    delegate->cellImageViewLongPressAtIndexPath(*indexPath_);
}

void BaseTableViewCell::prepareCellWithData(const std::vector<SessionModel>& members) {
    fillMemberAvatars(*membersImageView_, members);
}

void BaseTableViewCell::prepareForReuse() {
    ui::TableViewCell::prepareForReuse();
    membersImageView_->reset();
}

void BaseTableViewCell::layoutSubviews() {
    // The inherited layout runs first, so that the frames set below are the ones that remain.
    ui::TableViewCell::layoutSubviews();
    const ui::Rect avatar(10, 8, kAvatarSide, kAvatarSide);
    membersImageView_->setFrame(avatar);
    imageView()->setFrame(avatar);
    ui::Rect text = textLabel()->frame();
    // The text starts at 10 + 34 + 10 = 54.
    text.origin.x = avatar.origin.x + avatar.size.width + 10;
    textLabel()->setFrame(text);
    const ui::Size content = contentView()->bounds().size;
    // The line sits inside the content view: at a height of 50 it takes y = 49.
    bottomLineView_->setFrame(ui::Rect(0, content.height - 1, content.width, 1));
}
