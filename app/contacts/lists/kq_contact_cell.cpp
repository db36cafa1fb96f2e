/*
 * Lays out a row from left to right as mark, avatar and text, each placed from the one before it.
 * markFrame is the shared starting point: the constructor and layoutSubviews both derive the
 * avatar's position from it, so the two must keep the same offsets. Reuse empties the composed
 * avatar but leaves the mark's picture as it was, so the list sets that picture for each row it
 * hands out.
 */
#include "app/contacts/lists/kq_contact_cell.h"

#include "app/contacts/lists/member_avatars.h"
#include "platform/ui/group_avatar_view.h"
#include "platform/ui/image_view.h"

KQ_ContactCell::KQ_ContactCell(ui::TableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    textLabel()->setBackgroundColor(ui::Color::clear());
    selectImgView_ = std::make_shared<ui::ImageView>(markFrame());
    selectImgView_->setImage(ui::Image::named(kNotSelectedImage));
    contentView()->addSubview(selectImgView_);
    const ui::Rect mark = markFrame();
    membersImageView_ = std::make_shared<ui::GroupAvatarView>(
        ui::Rect(mark.origin.x + mark.size.width + 5, 8, kAvatarSide, kAvatarSide));
    contentView()->addSubview(membersImageView_);
}

KQ_ContactCell::~KQ_ContactCell() = default;

// Without the picture the mark has no size, and the avatar moves to 10 + 0 + 5 = 15.
ui::Rect KQ_ContactCell::markFrame() const {
    const auto picture = ui::Image::named(kNotSelectedImage);
    const ui::Size size = picture ? picture->size() : ui::Size(0, 0);
    return ui::Rect(10, 8, size.width, size.height);
}

void KQ_ContactCell::prepareCellWithData(const std::vector<SessionModel>& members) {
    fillMemberAvatars(*membersImageView_, members);
}

void KQ_ContactCell::prepareForReuse() {
    ui::TableViewCell::prepareForReuse();
    membersImageView_->reset();
}

void KQ_ContactCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const ui::Rect mark = markFrame();
    selectImgView_->setFrame(mark);
    const ui::Rect avatar(mark.origin.x + mark.size.width + 5, 8, kAvatarSide, kAvatarSide);
    membersImageView_->setFrame(avatar);
    imageView()->setFrame(avatar);
    ui::Rect text = textLabel()->frame();
    // With a mark 20 wide the avatar starts at 35 and the text at 35 + 34 + 10 = 79.
    text.origin.x = avatar.origin.x + avatar.size.width + 10;
    textLabel()->setFrame(text);
}
