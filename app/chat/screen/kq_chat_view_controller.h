#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/chat/details/kq_chat_info_single_view_controller.h"
#include "app/chat/kit/chat_bar_more_view.h"
#include "app/chat/kit/message_cell.h"
#include "app/chat/kit/message_tool_bar.h"
#include "app/chat/mention/at_memeber_delegate.h"
#include "app/chat/screen/chat_mentions.h"
#include "app/chat/screen/chat_rows.h"
#include "app/chat/screen/chat_screen_options.h"
#include "app/chat/screen/location_view_delegate.h"
#include "app/common/kq_base_view_controller.h"
#include "app/contacts/card/kq_chat_info_view_controller.h"
#include "platform/camera/image_picker.h"
#include "platform/messaging/delegates.h"
#include "platform/ui/index_path.h"
#include "platform/ui/table_view.h"

namespace platform {
class DispatchQueue;
class MoviePlayer;
}
namespace platform::im {
class Client;
class Conversation;
class Message;
}  // namespace platform::im
namespace ui {
class Button;
class RefreshControl;
class TextView;
}  // namespace ui

// The chat screen of one conversation: a one-to-one chat with another
// account, or a group chat. It loads the latest 20 messages (20 more per
// pull-down) with time rows, adds sent and arriving messages at the bottom,
// follows their delivery, and sends text with emoji and mentions, pictures,
// videos, voice recordings and locations.
//
// Loading and formatting run on the screen's own serial queue, which owns
// the row formatter (and with it chatTagDate); the rows and the table are
// changed only on the main loop. Work handed back holds the screen weakly.
class KQ_ChatViewController : public KQ_BaseViewController,
                              public platform::im::ChatDelegate,
                              public platform::im::DeviceDelegate,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public MessageToolBarDelegate,
                              public ChatBarMoreViewDelegate,
                              public MessageCellDelegate,
                              public platform::ImagePickerDelegate,
                              public AtMemeberDelegate,
                              public LocationViewDelegate,
                              public KQ_ChatInfoSingleViewControllerDelegate,
                              public KQ_ChatInfoViewControllerDelegate {
public:
    static constexpr int kPageSize = 20;
    static constexpr ui::Float kTimeRowHeight = 40;

    // initWithChatter:isGroup:, with the screen's choices.
    static std::shared_ptr<KQ_ChatViewController> initWithChatter(const std::string& chatter, bool isGroup,
                                                                  ChatScreenOptions options = {});
    KQ_ChatViewController(std::string chatter, bool isGroup, ChatScreenOptions options);
    ~KQ_ChatViewController() override;

    // --- configuration, before the screen shows ---
    const std::string& chatter() const { return chatter_; }
    bool isChatGroup() const { return isChatGroup_; }
    bool isHideenInfo() const { return isHideenInfo_; }
    void setIsHideenInfo(bool hide) { isHideenInfo_ = hide; }
    bool isFromCSGJ() const { return isFromCSGJ_; }
    void setIsFromCSGJ(bool fromCSGJ) { isFromCSGJ_ = fromCSGJ; }
    bool isPingjia() const { return isPingjia_; }
    void setIsPingjia(bool pingjia) { isPingjia_ = pingjia; }
    const std::string& fGuid() const { return fGuid_; }
    void setFGuid(std::string guid) { fGuid_ = std::move(guid); }
    const std::string& fName() const { return fName_; }
    void setFName(std::string name) { fName_ = std::move(name); }
    bool isPrivacy() const { return isPrivacy_; }
    void setIsPrivacy(bool privacy) { isPrivacy_ = privacy; }
    bool isPlayingAudio() const { return isPlayingAudio_; }
    // The evaluate button ("评价"), while the chat offers it.
    const std::shared_ptr<ui::Button>& evaluateButton() const { return button_; }
    const ChatScreenOptions& options() const { return options_; }

    // --- state ---
    std::shared_ptr<platform::im::Conversation> getCVS() const { return conversation_; }
    const std::vector<std::shared_ptr<platform::im::Message>>& messages() const { return messages_; }
    const std::vector<ChatRow>& dataSource() const { return rows_; }
    // Seconds since 1970 of the last time row (0: unset); waits for the
    // screen's queue.
    double chatTagDate() const;
    const std::optional<ui::IndexPath>& longPressIndexPath() const { return longPressIndexPath_; }
    void setLongPressIndexPath(std::optional<ui::IndexPath> indexPath) { longPressIndexPath_ = indexPath; }
    bool isScrollToBottom() const { return isScrollToBottom_; }
    void setIsScrollToBottom(bool scroll) { isScrollToBottom_ = scroll; }
    const ChatMentions& mentions() const { return mentions_; }
    ChatMentions& mentions() { return mentions_; }

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<MessageToolBar>& chatToolBar() const { return chatToolBar_; }
    const std::shared_ptr<ui::RefreshControl>& slimeView() const { return slimeView_; }
    const std::shared_ptr<platform::ImagePicker>& imagePicker() const { return imagePicker_; }

    // --- the message list ---
    void loadMoreMessages();
    // Rows for messages, continuing from the current chatTagDate (on the
    // screen's queue).
    std::vector<ChatRow> formatMessages(const std::vector<std::shared_ptr<platform::im::Message>>& messages);
    std::vector<ChatRow> formatMessage(const std::shared_ptr<platform::im::Message>& message);
    void reloadData();
    void addMessage(const std::shared_ptr<platform::im::Message>& message);
    void reloadTableViewDataWithMessage(const std::shared_ptr<platform::im::Message>& message);
    // Deletes the message of the message row at longPressIndexPath.
    void deleteMenuAction();
    void downloadMessageAttachments(const MessageModel& model);
    void scrollViewToBottom(bool animated);
    // The clear action of the one-to-one details: asks first.
    void clearMessages() override;
    // "RemoveAllMessages" with the group id.
    void removeAllMessagesNotification(const std::string& groupId);
    void exitGroup();
    void insertCallMessage(const std::string& messageId);
    void applicationDidEnterBackground();
    void didBecomeActive();
    void back() override;
    // Member reconciliation with the city server (nothing starts it).
    void fetchGroupInfo();
    void upLoadGroupInfo(const std::string& accounts);
    void reloadGroupData() {}

    // --- sending ---
    void sendTextMessage(const std::string& text);
    void sendImageMessage(const platform::Bitmap& image);
    void sendAudioMessage(const std::shared_ptr<platform::im::Attachment>& voice);
    void sendVideoMessage(const std::shared_ptr<platform::im::Attachment>& video);
    void sendLocationLatitude(double latitude, double longitude, const std::string& address) override;
    void didSelectMember(const std::string& account) override;
    bool canRecord();
    // The MPEG-4 copy of a recorded movie, or none when it cannot be made.
    std::optional<std::string> convert2Mp4(const std::string& movePath);

    // --- read acknowledgements, burning, privacy ---
    bool shouldAckMessage(const platform::im::Message& message, bool read) const;
    // Acknowledges on the screen's queue; a message that burns turns privacy
    // mode on and burns 10 seconds later (the burn holds the screen).
    void sendHasReadResponseForMessages(const std::vector<std::shared_ptr<platform::im::Message>>& messages);
    // Removes a burnt message from the store, the list and its rows, whether
    // its row is on screen or not.
    void BurnAfterReading(const std::shared_ptr<platform::im::Message>& message);
    void setTitleByPrivacy();
    void swithPrivacy();

    // --- the long-press menu ---
    void handleLongPress(MessageCell& cell);
    // A press on the list (longPressOnRow): the menu of the message row under
    // the point; a time row or the space below the last row does nothing.
    void handleLongPressAtPoint(ui::Point pointInList);
    void showMenuViewController(const std::shared_ptr<ui::View>& showInView, const ui::IndexPath& indexPath,
                                std::int64_t messageType, const std::shared_ptr<MessageModel>& messageModel);
    void copyMenuAction();
    void forwardMenuAction();
    // Recalls the user's own message: the local copy goes once the command
    // was sent; a failed send keeps it and says so.
    void withdrawMenuAction();
    // The forwarding chooser sent its copies.
    void didFinishForwarding();

    // --- cell actions ---
    void chatTextCellUrlPressed(const std::string& url) override;
    void chatAudioCellBubblePressed(const std::shared_ptr<MessageModel>& model);
    void chatImageCellBubblePressed(const std::shared_ptr<MessageModel>& model);
    void chatVideoCellPressed(const std::shared_ptr<MessageModel>& model);
    void chatLocationCellBubblePressed(const std::shared_ptr<MessageModel>& model);
    void playVideoWithVideoPath(const std::string& videoPath);
    void stopAudioPlaying();
    const std::shared_ptr<platform::MoviePlayer>& moviePlayer() const { return moviePlayer_; }

    // --- navigation ---
    // The bar buttons (a screen built on this one puts its own).
    virtual void setupBarButtonItem();
    void showRoomContact();
    void pushSingle();
    void pingJia();
    void pushChat(const std::string& account) override;

    // --- lifecycle ---
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // --- table ---
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // --- tool bar, panel, cells, picker ---
    void didChangeFrameToHeight(ui::Float toHeight) override;
    void didSendText(const std::string& text) override;
    void inputTextViewDidChange(ui::TextView& textView) override;
    // Editing begins: the long-press menu loses its items.
    void inputTextViewWillBeginEditing(ui::TextView& textView) override;
    void didStartRecordingVoiceAction(RecordView& recordView) override;
    void didCancelRecordingVoiceAction(RecordView& recordView) override;
    void didFinishRecoingVoiceAction(RecordView& recordView) override;
    void moreViewPhotoAction() override;
    void moreViewTakePicAction() override;
    void moreViewLocationAction() override;
    void moreViewVideoAction() override;
    void messageCellResendTapped(MessageCell& cell) override;
    void messageCellBubbleTapped(MessageCell& cell) override;
    void messageCellBubbleLongPressed(MessageCell& cell) override;
    void messageCellAvatarTapped(MessageCell& cell) override;
    void messageCellAvatarLongPressed(MessageCell& cell) override;
    void moreViewAudioCallAction() override;
    void moreViewVideoCallAction() override;
    void proximitySensorChanged(bool isCloseToUser) override;
    void didReceiveReadAck(const platform::im::ReadAck& ack) override;
    void imagePickerDidFinishPicking(platform::ImagePicker& picker, const platform::PickedMedia& media) override;
    void imagePickerDidCancel(platform::ImagePicker& picker) override;

    // --- messaging events ---
    void didReceiveMessage(const std::shared_ptr<platform::im::Message>& message) override;
    void didSendMessage(const std::shared_ptr<platform::im::Message>& message,
                        const platform::im::OptionalError& error) override;
    void didFailToSendMessage(const std::string& messageId, const std::string& chatter,
                              const platform::im::Error& error) override;
    void didUpdateAttachmentState(const std::shared_ptr<platform::im::Message>& message,
                                  const platform::im::OptionalError& error) override;
    void didFetchAttachmentProgress(const std::shared_ptr<platform::im::Message>& message, double progress) override;
    void didReceiveOfflineMessages(const std::vector<std::shared_ptr<platform::im::Message>>& messages) override;
    void didFinishReceivingOfflineMessages(const std::vector<std::shared_ptr<platform::im::Message>>& messages) override;
    void didLeaveGroup(const platform::im::Group& group, platform::im::GroupLeaveReason reason,
                       const platform::im::OptionalError& error) override;
    void didUpdateGroupInfo(const platform::im::Group& group, const platform::im::OptionalError& error) override;
    void didLoginFromOtherDevice() override;
    void didRemovedFromServer() override;
    void didInterruptRecording() override;

private:
    std::shared_ptr<KQ_ChatViewController> me() const;
    void registerObservers();
    void setUpViews();
    void showGuideOverlay();
    void fillAvatarAndName(MessageCell& cell, const MessageModel& model);
    void markAllRead();
    void removeAllMessages();
    void replaceRowOfMessage(const std::string& messageId, std::shared_ptr<MessageModel> model);
    std::optional<std::size_t> rowOfMessage(const std::string& messageId) const;
    void installLoadedRows(std::vector<std::shared_ptr<platform::im::Message>> messages, std::vector<ChatRow> rows);
    void loadThenScrollToBottom();
    platform::Value extension(bool withAtList) const;
    void presentPicker(platform::ImagePickerSource source, const char* mediaType);
    void sendPickedMovie(const std::string& path);
    void openMentionPicker();
    void popBackToThisAndLeave(bool animated);
    // Removes the message row at `index` with a time row no message follows
    // any more, and the message from the store and the list.
    void removeMessageAtRow(std::size_t index);
    void acknowledgeOpened(const std::shared_ptr<MessageModel>& model);
    void showPicture(const std::shared_ptr<MessageModel>& model, const std::string& path);
    void postCall(int type);
    std::string myAccount() const;

    std::string chatter_;
    bool isChatGroup_;
    ChatScreenOptions options_;
    bool isHideenInfo_ = false;
    bool isFromCSGJ_ = false;
    bool isPingjia_ = false;
    bool isPrivacy_ = false;
    std::string fGuid_;
    std::string fName_;

    std::shared_ptr<platform::im::Client> client_;
    std::shared_ptr<platform::im::Conversation> conversation_;
    std::vector<std::shared_ptr<platform::im::Message>> messages_;
    std::vector<ChatRow> rows_;
    std::shared_ptr<ChatRowFormatter> formatter_;  // used on messageQueue_ only
    std::shared_ptr<platform::DispatchQueue> messageQueue_;
    bool isScrollToBottom_ = false;
    bool isPlayingAudio_ = false;
    std::optional<ui::IndexPath> longPressIndexPath_;
    ChatMentions mentions_;

    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::RefreshControl> slimeView_;
    std::shared_ptr<MessageToolBar> chatToolBar_;
    std::shared_ptr<platform::ImagePicker> imagePicker_;
    std::shared_ptr<ui::View> guideOverlay_;
    std::shared_ptr<ui::Button> button_;
    std::shared_ptr<platform::MoviePlayer> moviePlayer_;
    // Recall commands on their way: command id → the recalled message's id.
    std::map<std::string, std::string> pendingWithdrawals_;
};
