/*
 * Creates the subviews of a friend request row once, in the constructor, and places them on each
 * layout pass from the content view's current size. Taps on the two buttons pass through addFriend
 * and refuseFriend to the weakly held delegate, along with the row's index path. The state label
 * starts hidden and overlaps the buttons, so whoever fills the row chooses which of them shows.
 * The row height is worked out by a static method, before a cell exists, with the same font and
 * margins as the layout.
 */
#include "app/contacts/new_friends/apply_friend_cell.h"

#include <limits>

#include "platform/bundle/localization.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/text_measurer.h"

namespace {

// Only the size of this frame lasts into use; layoutSubviews sets the position. The key is looked
// up as a localized string.
std::shared_ptr<ui::Button> squareButton(const ui::Color& colour, const char* key) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(ui::Rect(0, 0, 50, 30));
    button->setBackgroundColor(colour);
    button->setTitle(platform::localizedString(key), ui::ControlState::Normal);
    button->setTitleColor(ui::Color::white(), ui::ControlState::Normal);
    button->titleLabel()->setFont(ui::Font::systemFont(14));
    button->setClipsToBounds(true);
    return button;
}

}  // namespace

ApplyFriendCell::ApplyFriendCell(ui::TableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    headerImageView_ = std::make_shared<ui::ImageView>(ui::Rect(10, 10, 40, 40));
    headerImageView_->setBackgroundColor(ui::Color::clear());
    headerImageView_->setClipsToBounds(true);
    headerImageView_->layer().setCornerRadius(5);
    contentView()->addSubview(headerImageView_);

    titleLabel_ = std::make_shared<ui::Label>();
    titleLabel_->setBackgroundColor(ui::Color::clear());
    titleLabel_->setTextColor(ui::Color::black());
    titleLabel_->setFont(ui::Font::boldSystemFont(15));
    contentView()->addSubview(titleLabel_);

    contentLabel_ = std::make_shared<ui::Label>();
    contentLabel_->setNumberOfLines(0);
    contentLabel_->setBackgroundColor(ui::Color::clear());
    contentLabel_->setTextColor(ui::Color::gray());
    contentLabel_->setFont(ui::Font::systemFont(14));
    contentView()->addSubview(contentLabel_);

    addButton_ = squareButton(ui::Color::rgb(10, 82, 104), "accept");
    refuseButton_ = squareButton(ui::Color::rgb(87, 186, 205), "reject");
    // The buttons are the cell's own subviews, so the cell outlives their taps.
    addButton_->addAction([this] { addFriend(); }, ui::ControlEvents::TouchUpInside);
    refuseButton_->addAction([this] { refuseFriend(); }, ui::ControlEvents::TouchUpInside);
    contentView()->addSubview(addButton_);
    contentView()->addSubview(refuseButton_);

    bottomLineView_ = std::make_shared<ui::View>();
    bottomLineView_->setBackgroundColor(ui::Color::rgb(207, 210, 213).withAlpha(0.7));
    contentView()->addSubview(bottomLineView_);

    stateLabel_ = std::make_shared<ui::Label>(ui::Rect(0, 0, 100, 30));
    stateLabel_->setBackgroundColor(ui::Color::clear());
    stateLabel_->setTextAlignment(ui::TextAlignment::Right);
    stateLabel_->setTextColor(ui::Color::gray());
    stateLabel_->setFont(ui::Font::systemFont(16));
    stateLabel_->setHidden(true);
    contentView()->addSubview(stateLabel_);
}

ui::Float ApplyFriendCell::heightWithContent(const std::optional<std::string>& content) {
    if (!content || content->empty()) return 60;
    // The 140 points match the text width of layoutSubviews at a content width of 320: 320 - 120
    // for the buttons - 60 for the avatar and its margins.
    const ui::Float height =
        ui::TextMeasurer::shared()
            .boundingRect(*content, ui::Font::systemFont(14),
                          ui::Size(140, std::numeric_limits<ui::Float>::max()), ui::LineBreakMode::CharWrap)
            .height();
    // The 40 are the 20 of the title and a margin of 10 above and below. A text 34 high gives a
    // row of 74, and the layout hands the content label 74 - 20 - 20 = 34 back.
    return height > 20 ? height + 40 : 60;
}

void ApplyFriendCell::addFriend() {
    // The locked pointer keeps the delegate alive during the call. Without a delegate or an index
    // path the tap does nothing.
    if (auto d = delegate(); d && indexPath_) d->applyCellAddFriendAtIndexPath(*indexPath_);
}

void ApplyFriendCell::refuseFriend() {
    if (auto d = delegate(); d && indexPath_) d->applyCellRefuseFriendAtIndexPath(*indexPath_);
}

void ApplyFriendCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const ui::Float W = contentView()->bounds().width();
    const ui::Float H = contentView()->bounds().height();
    addButton_->setFrame(ui::Rect(W - 60, (H - 30) / 2, 50, 30));
    refuseButton_->setFrame(ui::Rect(W - 120, (H - 30) / 2, 50, 30));
    stateLabel_->setFrame(ui::Rect(W - 120, (H - 30) / 2, 100, 30));
    bottomLineView_->setFrame(ui::Rect(0, H - 1, W, 1));
    const ui::Float left = headerImageView_->frame().maxX() + 10;
    // The text column ends at W - 120, where the reject button begins.
    const ui::Float T = W - 120 - left;
    if (!contentLabel_->text().empty()) {
        titleLabel_->setFrame(ui::Rect(left, 10, T, 20));
        const ui::Rect title = titleLabel_->frame();
        contentLabel_->setFrame(ui::Rect(title.minX(), title.maxY(), title.width(), H - 20 - title.height()));
    } else {
        // Without a content text the title takes the whole height between the margins, and the
        // zero frame clears what an earlier use of the cell left.
        titleLabel_->setFrame(ui::Rect(left, 10, T, H - 20));
        contentLabel_->setFrame(ui::Rect::zero());
    }
}
