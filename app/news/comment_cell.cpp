/*
 * Builds the fixed layout of a comment row once, in the constructor, with placeholder texts for
 * the cell's user to replace. Widths come from the main screen rather than the cell, so the layout
 * does not follow a later change of the cell's size.
 */
#include "app/news/comment_cell.h"

#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"

namespace {

constexpr ui::Color kGrey73 = ui::Color::rgb(73, 73, 73);

// Without a colour the label keeps its default text colour.
std::shared_ptr<ui::Label> label(const ui::Rect& frame, ui::Float size, std::optional<ui::Color> colour,
                                 const char* placeholder) {
    auto l = std::make_shared<ui::Label>(frame);
    l->setFont(ui::Font::systemFont(size));
    if (colour) l->setTextColor(*colour);
    l->setBackgroundColor(ui::Color::clear());
    l->setText(placeholder);
    return l;
}

}  // namespace

CommentCell::CommentCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    initViews();
}

void CommentCell::initViews() {
    const ui::Float W = ui::Screen::main().bounds().width();
    auto content = contentView();
    // Each view is made only if missing, so calling initViews() again adds no duplicates.
    if (!avatar_) {
        avatar_ = std::make_shared<ui::ImageView>(ui::Rect(10, 10, 40, 40));
        avatar_->setBackgroundColor(ui::Color::rgb(240, 240, 240));
        // Half of the 40-unit side makes the square a circle; clipping is needed for the image to
        // follow it.
        avatar_->layer().setCornerRadius(20);
        avatar_->setClipsToBounds(true);
        content->addSubview(avatar_);
    }
    if (!governmentImage_) {
        governmentImage_ = std::make_shared<ui::ImageView>(ui::Image::named("icon_government.png"));
        governmentImage_->sizeToFit();
        // The avatar spans 10 to 50, so the badge sits over its lower right corner; being added
        // later, it is drawn on top.
        governmentImage_->setCenter({45, 45});
        governmentImage_->setHidden(true);
        content->addSubview(governmentImage_);
    }
    if (!titleLabel_) {
        // At width 320 this column spans 240 to 310, and the labels below, 180 wide from 60, end
        // just where it begins.
        titleLabel_ = label({W - 80, 5, 70, 60}, 14, kGrey73, "");
        titleLabel_->setTextAlignment(ui::TextAlignment::Center);
        titleLabel_->setNumberOfLines(0);
        content->addSubview(titleLabel_);
    }
    if (!nameLabel_) content->addSubview(nameLabel_ = label({60, 5, W - 140, 20}, 14, std::nullopt, "昵称"));
    if (!contentLabel_) content->addSubview(contentLabel_ = label({60, 25, W - 140, 20}, 16, kGrey73, "评论"));
    if (!timeLabel_) content->addSubview(timeLabel_ = label({60, 50, W - 140, 15}, 12, kGrey73, "时间"));
}
