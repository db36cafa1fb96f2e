#include "app/notices/notice_detail/notice_detail_rows.h"

#include <algorithm>
#include <cmath>

#include "app/account/city_server.h"
#include "app/news/comment_model.h"
#include "app/notices/notifications/notification_model.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/waveform_player_view.h"

namespace {

constexpr ui::Color kTeal = ui::Color::rgb(71, 202, 187);

ui::Float screenWidth() { return ui::Screen::main().bounds().width(); }

ui::Float textHeight(const std::string& text, ui::Float width) {
    return std::ceil(ui::TextMeasurer::shared().boundingRect(text, ui::Font::systemFont(16), {width, 999}).height());
}

std::shared_ptr<ui::Label> label(const ui::Font& font, const ui::Color& colour) {
    auto made = std::make_shared<ui::Label>();
    made->setFont(font);
    made->setTextColor(colour);
    return made;
}

// The attachments the row shows: the last picture and the last voice clip.
struct Shown {
    const SessionModel* picture = nullptr;
    const SessionModel* clip = nullptr;
    int pictures = 0;
    int others = 0;
};

Shown shownAttachments(const NotificationModel& notice) {
    Shown shown;
    for (const auto& attachment : notice.pojoArray) {
        if (attachment.fileType.value_or("") == "1") {
            shown.picture = &attachment;
            ++shown.pictures;
        } else {
            shown.clip = &attachment;
            ++shown.others;
        }
    }
    return shown;
}

}  // namespace

std::string noticeFileAddress(const std::optional<std::string>& path) {
    return CityServer::fileAddress(path.value_or("")).value_or("");
}

// --- The notice ---

NoticeRowCell::NoticeRowCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    panel_ = std::make_shared<ui::View>();
    panel_->setBackgroundColor(ui::Color::white());
    contentView()->addSubview(panel_);
    contentLabel_ = label(ui::Font::systemFont(14), ui::Color::rgb(78, 79, 71));
    contentLabel_->setNumberOfLines(0);
    contentLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
    panel_->addSubview(contentLabel_);
    pictureButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    pictureButton_->setAccessibilityLabel(std::string("通知图片"));
    panel_->addSubview(pictureButton_);
    creatorIcon_ = std::make_shared<ui::ImageView>(ui::Image::named("ico_createuser.png"));
    creatorLabel_ = label(ui::Font::systemFont(12), kTeal);
    timeIcon_ = std::make_shared<ui::ImageView>(ui::Image::named("ico_createtime.png"));
    timeLabel_ = label(ui::Font::systemFont(12), ui::Color::withWhite(0.6));
    for (const auto& view : {std::static_pointer_cast<ui::View>(creatorIcon_), std::static_pointer_cast<ui::View>(creatorLabel_),
                             std::static_pointer_cast<ui::View>(timeIcon_), std::static_pointer_cast<ui::View>(timeLabel_)})
        panel_->addSubview(view);
}

void NoticeRowCell::fill(const std::optional<NotificationModel>& notice,
                         const std::shared_ptr<ui::WaveformPlayerView>& player) {
    const ui::Float W = screenWidth();
    const std::string content = notice ? notice->content : std::string();
    const ui::Float h = textHeight(content, W - 30);
    contentLabel_->setFrame(ui::Rect(5, 10, W - 30, h));
    contentLabel_->setText(content);
    ui::Float y = contentLabel_->frame().maxY() + 5;
    const Shown shown = notice ? shownAttachments(*notice) : Shown{};

    // A player of an earlier layout or row goes; the screen's one comes in.
    for (const auto& subview : panel_->subviews())
        if (std::dynamic_pointer_cast<ui::WaveformPlayerView>(subview) && subview != player) subview->removeFromSuperview();
    if (shown.clip && player) {
        player->setFrame(ui::Rect(5, y, W - 20 - 70, kPlayerHeight));
        if (player->superview().get() != panel_.get()) panel_->addSubview(player);
        y = player->frame().maxY();
    }
    pictureButton_->setHidden(!shown.picture);
    if (shown.picture) {
        pictureButton_->setFrame(ui::Rect(5, y, kPictureWidth, kPictureHeight));
        const std::string address = noticeFileAddress(shown.picture->imageURL);
        if (address.empty())
            pictureButton_->setImage(nullptr, ui::ControlState::Normal);
        else
            pictureButton_->setImageWithURL(address, ui::ControlState::Normal);
        y = pictureButton_->frame().maxY();
    }

    y += 5;
    const ui::Float column = (W - 40) / 3;
    const ui::Size creatorIconSize = creatorIcon_->image() ? creatorIcon_->image()->size() : ui::Size{};
    creatorIcon_->setFrame(ui::Rect(5, y + 3, creatorIconSize.width, creatorIconSize.height));
    creatorLabel_->setFrame(ui::Rect(creatorIcon_->frame().maxX() + 2, y, column - creatorIconSize.width, 20));
    creatorLabel_->setText(notice ? notificationShownText(notice->createname) : std::string());
    const ui::Size timeIconSize = timeIcon_->image() ? timeIcon_->image()->size() : ui::Size{};
    timeIcon_->setFrame(ui::Rect(creatorLabel_->frame().maxX() + 5, y + 3, timeIconSize.width, timeIconSize.height));
    timeLabel_->setFrame(ui::Rect(timeIcon_->frame().maxX() + 2, y, column - timeIconSize.width, 20));
    timeLabel_->setText(notice ? notificationShownText(notice->create_time) : std::string());
    panel_->setFrame(ui::Rect(10, 10, W - 20, timeLabel_->frame().maxY() + 5));
}

ui::Float NoticeRowCell::height(const std::optional<NotificationModel>& notice) {
    const std::string content = notice ? notice->content : std::string();
    ui::Float height = textHeight(content, screenWidth() - 30) + 60;
    if (notice) {
        const Shown shown = shownAttachments(*notice);
        height += 80 * shown.pictures + 45 * shown.others;
    }
    return height;
}

// --- A reply ---

ReplyRowCell::ReplyRowCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    avatar_ = std::make_shared<ui::ImageView>(ui::Rect(5, 10, 50, 50));
    avatar_->layer().setCornerRadius(25);
    avatar_->layer().setMasksToBounds(true);
    nameLabel_ = label(ui::Label().font(), ui::Color::withWhite(0.4));
    nameLabel_->setFrame(ui::Rect(60, 10, 100, 20));
    dateLabel_ = label(ui::Font::systemFont(15), ui::Color::withWhite(0.6));
    dateLabel_->setTextAlignment(ui::TextAlignment::Left);
    contentLabel_ = label(ui::Font::systemFont(16), ui::Color::withWhite(0.2));
    contentLabel_->setNumberOfLines(0);
    contentLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
    for (const auto& view : {std::static_pointer_cast<ui::View>(avatar_), std::static_pointer_cast<ui::View>(nameLabel_),
                             std::static_pointer_cast<ui::View>(dateLabel_), std::static_pointer_cast<ui::View>(contentLabel_)})
        contentView()->addSubview(view);
}

void ReplyRowCell::fill(const CommentModel& reply) {
    const ui::Float W = screenWidth();
    const std::string address = noticeFileAddress(reply.image);
    const auto placeholder = ui::Image::named("chatListCellHead");
    if (address.empty()) {
        avatar_->cancelImageLoad();
        avatar_->setImage(placeholder);
    } else {
        avatar_->setImageWithURL(address, placeholder);
    }
    nameLabel_->setText(reply.username.value_or(""));
    dateLabel_->setFrame(ui::Rect(nameLabel_->frame().maxX(), 10, W - 5 - nameLabel_->frame().maxX(), 20));
    dateLabel_->setText(reply.createdate.value_or(""));
    const std::string content = reply.content.value_or("");
    contentLabel_->setFrame(ui::Rect(60, dateLabel_->frame().maxY() + 10, W - 65, textHeight(content, W - 65)));
    contentLabel_->setText(content);
}

ui::Float ReplyRowCell::height(const CommentModel& reply) {
    return std::max<ui::Float>(90, textHeight(reply.content.value_or(""), screenWidth() - 65) + 50);
}
