#pragma once

#include <memory>

#include "app/notices/notifications/notification_model.h"
#include "platform/ui/table_view_cell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// One row of a notice list: a bordered card with the notice's text and,
// under it, the sender, the time and the reply count, each after its icon,
// and the read mark at the card's right. The row lays itself out from its
// notice each time it is shown; its height is rowHeight(). Main thread.
class NotificationCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "NotificationCell";
    static constexpr ui::Float kTextFontSize = 14;
    // The text's height is measured in this size (a little more room than
    // the text takes), wrapped at the width less 30 and at most 999 high.
    static constexpr ui::Float kMeasureFontSize = 16;
    static constexpr ui::Float kMaxTextHeight = 999;
    static constexpr ui::Float kRowExtra = 52;
    static constexpr ui::Color kUnreadCard = ui::Color::rgb(255, 251, 219);
    static constexpr ui::Color kBorder = ui::Color::rgb(223, 223, 223);

    NotificationCell();
    ~NotificationCell() override;

    // The height of the text of a row `width` wide.
    static ui::Float textHeight(const std::string& content, ui::Float width);
    static ui::Float rowHeight(const NotificationModel& notice, ui::Float width) {
        return textHeight(notice.content, width) + kRowExtra;
    }
    // Lays the row out for the notice; `unreadCard` colours the card of an
    // unread notice.
    void configure(const NotificationModel& notice, ui::Float width, bool unreadCard);

    const std::shared_ptr<ui::View>& card() const { return card_; }
    const std::shared_ptr<ui::Label>& contentLabel() const { return content_; }
    const std::shared_ptr<ui::Label>& creatorLabel() const { return creator_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return time_; }
    const std::shared_ptr<ui::Label>& countLabel() const { return count_; }
    const std::shared_ptr<ui::ImageView>& readMark() const { return readMark_; }

private:
    std::shared_ptr<ui::View> card_;
    std::shared_ptr<ui::Label> content_;
    std::shared_ptr<ui::ImageView> creatorIcon_, timeIcon_, replyIcon_, readMark_;
    std::shared_ptr<ui::Label> creator_, time_, count_;
};
