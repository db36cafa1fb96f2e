#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/session_model.h"
#include "platform/ui/image.h"
#include "platform/ui/table_view_cell.h"

namespace ui {
class GroupAvatarView;
class TableView;
}

// The row of a conversation list: the avatar (a picture for a one-to-one
// chat, the members composed for a group), the name, the last message's
// line and time, a red badge with the unread count (from 1) and the
// "有人@我" label that a list shows when the user was mentioned. Layout
// happens at layoutSubviews: the image view loads imageURL (placeholder
// meanwhile), the labels take their texts and the badge its count and font.
// Main thread.
class ChatListCell : public ui::TableViewCell {
public:
    static constexpr ui::Float kRowHeight = 60;
    static constexpr ui::Color kTextColor = ui::Color::rgb(73, 73, 73);
    static constexpr const char* kAtText = "有人@我";

    explicit ChatListCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                          std::optional<std::string> reuseIdentifier = std::nullopt);
    ~ChatListCell() override;

    // tableView:heightForRowAtIndexPath: — every row.
    static ui::Float tableViewHeightForRowAtIndexPath() { return kRowHeight; }

    const std::optional<std::string>& imageURL() const { return imageURL_; }
    void setImageURL(std::optional<std::string> url) { imageURL_ = std::move(url); }
    const ui::ImagePtr& placeholderImage() const { return placeholderImage_; }
    void setPlaceholderImage(ui::ImagePtr image) { placeholderImage_ = std::move(image); }
    const std::string& name() const { return name_; }
    // Also the text label's text, at once.
    void setName(std::string name);
    const std::string& detailMsg() const { return detailMsg_; }
    void setDetailMsg(std::string text) { detailMsg_ = std::move(text); }
    const std::string& time() const { return time_; }
    void setTime(std::string text) { time_ = std::move(text); }
    std::int64_t unreadCount() const { return unreadCount_; }
    void setUnreadCount(std::int64_t count) { unreadCount_ = count; }

    // The conversation partner the row shows now, so a picture that comes
    // late lands only on the row that still shows it.
    const std::string& representedChatter() const { return representedChatter_; }
    void setRepresentedChatter(std::string chatter) { representedChatter_ = std::move(chatter); }

    const std::shared_ptr<ui::Label>& unreadLabel() const { return unreadLabel_; }
    const std::shared_ptr<ui::Label>& atLabel() const { return atLabel_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<ui::Label>& detailLabel() const { return detailLabel_; }
    const std::shared_ptr<ui::View>& lineView() const { return lineView_; }
    const std::shared_ptr<ui::GroupAvatarView>& membersImageView() const { return membersImageView_; }

    // The composed avatar from a group's member rows.
    void prepareCellWithData(const std::vector<SessionModel>& members);

    // The badge's font size for a count (13, 12 or 10 points).
    static ui::Float badgeFontSize(std::int64_t count);

    void prepareForReuse() override;
    void layoutSubviews() override;
    void setSelected(bool selected, bool animated) override;
    void setHighlighted(bool highlighted, bool animated) override;

private:
    void keepBadgeRed();

    std::optional<std::string> imageURL_;
    ui::ImagePtr placeholderImage_;
    std::string name_;
    std::string detailMsg_;
    std::string time_;
    std::int64_t unreadCount_ = 0;
    std::string representedChatter_;
    std::shared_ptr<ui::Label> unreadLabel_;
    std::shared_ptr<ui::Label> atLabel_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::Label> detailLabel_;
    std::shared_ptr<ui::View> lineView_;
    std::shared_ptr<ui::GroupAvatarView> membersImageView_;
};
