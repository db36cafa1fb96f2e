#pragma once

#include <memory>
#include <string>

#include "platform/ui/table_view_cell.h"

class MessageModel;
namespace ui {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
class LinkLabel;
}  // namespace ui

class MessageCell;

// What a message cell reports: taps on its parts and the resend button.
class MessageCellDelegate {
public:
    virtual ~MessageCellDelegate() = default;
    virtual void chatTextCellUrlPressed(const std::string& /*url*/) {}
    // A tap on the bubble of a voice, picture, video or location message.
    virtual void messageCellBubbleTapped(MessageCell& /*cell*/) {}
    virtual void messageCellBubbleLongPressed(MessageCell& /*cell*/) {}
    virtual void messageCellResendTapped(MessageCell& /*cell*/) {}
    virtual void messageCellAvatarTapped(MessageCell& /*cell*/) {}
    virtual void messageCellAvatarLongPressed(MessageCell& /*cell*/) {}
};

// One message in the chat: the avatar on the sender's side, the sender's
// name (received messages), the bubble with the message's content by kind,
// and for own messages the delivery state beside the bubble (a spinner while
// sending, a resend button after a failure, "已读" once the receiver read
// it). The screen sets the avatar and the name. Make it with create().
class MessageCell : public ui::TableViewCell {
public:
    static constexpr ui::Float kAvatarSide = 40;
    static constexpr double kLongPressDuration = 0.5;

    static std::shared_ptr<MessageCell> create(const std::string& reuseIdentifier);
    explicit MessageCell(const std::string& reuseIdentifier);

    // One identifier per kind and side, so a reused cell has the right parts.
    static std::string cellIdentifierForMessageModel(const MessageModel& model);
    static ui::Float heightForMessageModel(const MessageModel& model, ui::Float tableWidth);

    void setMessageModel(std::shared_ptr<MessageModel> model);
    const std::shared_ptr<MessageModel>& messageModel() const { return model_; }
    void setDelegate(std::weak_ptr<MessageCellDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<MessageCellDelegate> delegate() const { return delegate_.lock(); }

    const std::shared_ptr<ui::ImageView>& headImageView() const { return avatar_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return name_; }
    const std::shared_ptr<ui::View>& bubbleView() const { return bubble_; }
    const std::shared_ptr<ui::Button>& resendButton() const { return resend_; }
    const std::shared_ptr<ui::Label>& readLabel() const { return read_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& activityView() const { return activity_; }

    void layoutSubviews() override;
    void prepareForReuse() override;

private:
    void setUp();
    void fillBubble();

    std::shared_ptr<MessageModel> model_;
    std::weak_ptr<MessageCellDelegate> delegate_;
    std::shared_ptr<ui::ImageView> avatar_;
    std::shared_ptr<ui::Label> name_;
    std::shared_ptr<ui::View> bubble_;
    std::shared_ptr<ui::LinkLabel> text_;
    std::shared_ptr<ui::ImageView> picture_;
    std::shared_ptr<ui::Label> caption_;
    std::shared_ptr<ui::View> unplayed_;
    std::shared_ptr<ui::Button> resend_;
    std::shared_ptr<ui::Label> read_;
    std::shared_ptr<ui::ActivityIndicatorView> activity_;
};

// The time row between messages.
class ChatTimeCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "MessageCellTime";
    static constexpr ui::Float kHeight = 40;
    ChatTimeCell();
    void layoutSubviews() override;
};
