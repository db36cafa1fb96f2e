/*
 * Builds the views of a notice row once and then places them again for each notice the row is
 * given. The text's height drives the rest: textHeight() measures it, rowHeight() turns it into
 * the table's row height, and configure() uses the same measure to size the card and push the icon
 * line down. Both therefore have to be called with the same width, or the card and its row
 * disagree. Along the icon line each frame starts from the right edge of the one before, so the
 * assignments run from left to right.
 */
#include "app/notices/notifications/notification_cell.h"

#include <cmath>

#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/text_measurer.h"

namespace {

constexpr ui::Color kTextColour = ui::Color::rgb(78, 79, 71);
constexpr ui::Color kCreatorColour = ui::Color::rgb(71, 202, 187);
constexpr ui::Color kGreyColour = ui::Color::rgb(153, 153, 153);

std::shared_ptr<ui::Label> smallLabel(const ui::Color& colour) {
    auto label = std::make_shared<ui::Label>();
    label->setFont(ui::Font::systemFont(12));
    label->setTextColor(colour);
    return label;
}

std::shared_ptr<ui::ImageView> icon(const char* name) {
    return std::make_shared<ui::ImageView>(ui::Image::named(name));
}

// An image view without an image counts as zero by zero, so a picture that did not load takes no
// room and the layout goes on.
ui::Size sizeOf(const ui::ImageView& view) { return view.image() ? view.image()->size() : ui::Size(0, 0); }

}  // namespace

NotificationCell::NotificationCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, std::string(kIdentifier)) {
    setBackgroundColor(ui::Color::rgb(255, 0, 0));
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    card_ = std::make_shared<ui::View>();
    card_->layer().setBorderWidth(0.5);
    card_->layer().setBorderColor(kBorder);
    content_ = std::make_shared<ui::Label>();
    content_->setFont(ui::Font::systemFont(kTextFontSize));
    content_->setTextColor(kTextColour);
    content_->setNumberOfLines(0);
    content_->setLineBreakMode(ui::LineBreakMode::WordWrap);
    creatorIcon_ = icon("ico_createuser.png");
    timeIcon_ = icon("ico_createtime.png");
    replyIcon_ = icon("ico_reply.png");
    readMark_ = std::make_shared<ui::ImageView>();
    creator_ = smallLabel(kCreatorColour);
    time_ = smallLabel(kGreyColour);
    count_ = smallLabel(kGreyColour);
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             content_, creatorIcon_, creator_, timeIcon_, time_, replyIcon_, count_, readMark_})
        card_->addSubview(view);
    contentView()->addSubview(card_);
}

NotificationCell::~NotificationCell() = default;

// Empty text takes no height and is not measured. Otherwise the wrap width is the row's width less
// 30, the width configure() gives the label, and is kept at 1 or more for very narrow rows.
ui::Float NotificationCell::textHeight(const std::string& content, ui::Float width) {
    if (content.empty()) return 0;
    const ui::Rect box = ui::TextMeasurer::shared().boundingRect(
        content, ui::Font::systemFont(kMeasureFontSize), ui::Size(std::max<ui::Float>(width - 30, 1), kMaxTextHeight));
    // Rounded up so that a fraction of a point does not cut the last line: 33.4 becomes 34. The
    // cap of 999 is applied first.
    return std::ceil(std::min(box.height(), kMaxTextHeight));
}

void NotificationCell::configure(const NotificationModel& notice, ui::Float width, bool unreadCard) {
    const ui::Float h = textHeight(notice.content, width);
    const ui::Float top = 10 + h;            // T: the bottom of the text
    // Each icon and its label together take a third plus the gap of 2, since the label gives up
    // the icon's width. At width 320 a third is about 93.3; a 12-point icon leaves its label about
    // 81.3.
    const ui::Float third = (width - 40) / 3;  // N
    card_->setFrame(ui::Rect(10, 10, width - 20, h + 45));
    card_->setBackgroundColor(unreadCard && notice.isUnread() ? kUnreadCard : ui::Color::white());
    content_->setFrame(ui::Rect(5, 10, width - 30, h));
    content_->setText(notice.content);

    const ui::Size userSize = sizeOf(*creatorIcon_);
    creatorIcon_->setFrame(ui::Rect(5, top + 8, userSize.width, userSize.height));
    creator_->setFrame(ui::Rect(creatorIcon_->frame().maxX() + 2, top + 5, third - userSize.width, 20));
    creator_->setText(notificationShownText(notice.createname));

    const ui::Size timeSize = sizeOf(*timeIcon_);
    timeIcon_->setFrame(ui::Rect(creator_->frame().maxX() + 5, top + 10, timeSize.width, timeSize.height));
    time_->setFrame(ui::Rect(timeIcon_->frame().maxX() + 2, top + 5, third - timeSize.width, 20));
    time_->setText(notificationShownText(notice.create_time));

    const ui::Size replySize = sizeOf(*replyIcon_);
    replyIcon_->setFrame(ui::Rect(time_->frame().maxX() + 5, top + 10, replySize.width, replySize.height));
    count_->setFrame(ui::Rect(replyIcon_->frame().maxX() + 2, top + 5, third - replySize.width, 20));
    count_->setText(notificationShownText(notice.count));

    // The image is chosen before its size is read, because the frame below is aligned to the
    // card's right edge by the width of this very image. A reused row may still hold the other
    // mark until here.
    readMark_->setImage(ui::Image::named(notice.isUnread() ? "iconunread.png" : "iconread.png"));
    const ui::Size markSize = sizeOf(*readMark_);
    readMark_->setFrame(ui::Rect(card_->frame().width() - markSize.width, top, markSize.width, markSize.height));
}
