#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/table_view_cell.h"

namespace ui {
class Button;
class ImageView;
class Label;
class View;
class WaveformPlayerView;
}
class CommentModel;
class NotificationModel;

// The rows of the notice detail. Each makes its views once and fills them
// again when reused.

// The notice: its text on a white panel, the voice clip's player and the
// last picture under it, then the creator and the time.
class NoticeRowCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "Cell0";
    static constexpr ui::Float kPictureWidth = 100;
    static constexpr ui::Float kPictureHeight = 70;
    static constexpr ui::Float kPlayerHeight = 50;

    NoticeRowCell();

    // Lays the row out for the notice (none before the detail came). The
    // player, when the notice has a voice clip, is the screen's: it moves
    // into this row.
    void fill(const std::optional<NotificationModel>& notice, const std::shared_ptr<ui::WaveformPlayerView>& player);

    // h + 60, 80 more for every picture and 45 for every other attachment
    // (the row shows only the last of each), h the text's height in the
    // 16-point font within W − 30.
    static ui::Float height(const std::optional<NotificationModel>& notice);

    const std::shared_ptr<ui::View>& panel() const { return panel_; }
    const std::shared_ptr<ui::Label>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<ui::Button>& pictureButton() const { return pictureButton_; }
    const std::shared_ptr<ui::Label>& creatorLabel() const { return creatorLabel_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }

private:
    std::shared_ptr<ui::View> panel_;
    std::shared_ptr<ui::Label> contentLabel_;
    std::shared_ptr<ui::Button> pictureButton_;
    std::shared_ptr<ui::ImageView> creatorIcon_;
    std::shared_ptr<ui::Label> creatorLabel_;
    std::shared_ptr<ui::ImageView> timeIcon_;
    std::shared_ptr<ui::Label> timeLabel_;
};

// One reply: the replier's round avatar, name, date and text.
class ReplyRowCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "Cell2";

    ReplyRowCell();
    void fill(const CommentModel& reply);
    // The text's height in the 16-point font within W − 65, plus 50; at
    // least 90.
    static ui::Float height(const CommentModel& reply);

    const std::shared_ptr<ui::ImageView>& avatar() const { return avatar_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Label>& dateLabel() const { return dateLabel_; }
    const std::shared_ptr<ui::Label>& contentLabel() const { return contentLabel_; }

private:
    std::shared_ptr<ui::ImageView> avatar_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Label> dateLabel_;
    std::shared_ptr<ui::Label> contentLabel_;
};

// The stored path of a file on the city server as an address ("" when it
// would leave the server or is empty).
std::string noticeFileAddress(const std::optional<std::string>& path);
