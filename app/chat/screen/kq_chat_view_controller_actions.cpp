// What the user does with the messages on screen: read acknowledgements and
// burning, the long-press menu and recall, taps on the parts of a cell
// (links, voice, pictures, videos, locations, avatars), the bar buttons,
// the evaluation page and the call entries.
#include <filesystem>

#include "app/chat/location/kq_location_view_controller.h"
#include "app/chat/model/chat_send_helper.h"
#include "app/chat/model/message_model.h"
#include "app/chat/model/message_read_manager.h"
#include "app/chat/screen/chat_message_rules.h"
#include "app/chat/screen/kq_chat_view_controller.h"
#include "app/common/screen_categories.h"
#include "app/common/user_info.h"
#include "app/common/user_utils.h"
#include "app/contacts/chat_db_manager.h"
#include "app/shell/screen_openers.h"
#include "platform/bundle/localization.h"
#include "platform/bundle/settings.h"
#include "platform/log/log.h"
#include "platform/text/text_utils.h"
#include "platform/media/movie_player.h"
#include "platform/messaging/client.h"
#include "platform/messaging/conversation.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/dispatch_queue.h"
#include "platform/runtime/notification_center.h"
#include "platform/runtime/run_loop.h"
#include "platform/store/user_defaults.h"
#include "platform/ui/application.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/menu_controller.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/pasteboard.h"
#include "platform/ui/text_view.h"

namespace {

using MessagePtr = std::shared_ptr<platform::im::Message>;
using platform::im::BodyKind;
using platform::im::DownloadState;

// These values are compared with the model's type field, so they must match the codes stored
// there. They pick the tap handler, decide whether a long press counts as one on text, and keep
// the voice and picture handlers from running on other kinds. Location has no constant and appears
// as a literal 4 in messageCellBubbleTapped.
constexpr std::int64_t kText = 1;
constexpr std::int64_t kImage = 2;
constexpr std::int64_t kVideo = 3;
constexpr std::int64_t kVoice = 5;

// Prefers the path held by the message's live first body over the copy in the model. The model's
// path is used when there is no message or no body; an empty path from an existing body is
// returned as it is, so callers test for empty before opening the file.
std::string bodyPath(const MessageModel& model) {
    if (model.message)
        if (auto body = model.message->firstBody()) return body->localPath();
    return model.localPath;
}

}  // namespace

// Read from the client at each call instead of being cached, so the ownership and acknowledgement
// checks follow the account signed in at that moment.
std::string KQ_ChatViewController::myAccount() const { return client_->account().currentUsername(); }

// --- read acknowledgements, burning, privacy ---------------------------------------------

bool KQ_ChatViewController::shouldAckMessage(const platform::im::Message& message, bool read) const {
    return ChatMessageRules::shouldAckMessage(message, read, myAccount());
}

// Acknowledges a batch and starts the burn countdown for those messages that burn. The countdown
// does not wait for the acknowledgements to go out: the send may still be queued when the timers
// are set.
void KQ_ChatViewController::sendHasReadResponseForMessages(const std::vector<MessagePtr>& messages) {
    if (messages.empty()) return;
    // The lambda takes its own copies of the client and the vector. The job may run after this
    // call returns, when a caller's temporary list, such as the one built in acknowledgeOpened, is
    // gone.
    auto client = client_;
    auto send = [client, messages] {
        for (const auto& message : messages) client->chat().sendReadAck(message);
    };
    // Without a queue the acknowledgements go out inline on the calling thread.
    if (messageQueue_)
        messageQueue_->async(send);
    else
        send();
    if (!options_.burnsAfterReading) return;
    auto self = me();
    for (const auto& message : messages) {
        // Messages that do not burn have been acknowledged above but get no timer.
        if (!ChatMessageRules::burns(*message)) continue;
        // The first burning message switches privacy on and masks the title; later ones in the
        // batch find the flag set and leave the title alone.
        if (!isPrivacy_) {
            isPrivacy_ = true;
            setTitleByPrivacy();
        }
        // The burn holds the screen until it fires.
        platform::RunLoop::main().postAfter(ChatMessageRules::kBurnDelaySeconds,
                                            [self, message] { self->BurnAfterReading(message); });
    }
}

// The other side has read one of our messages. The message is marked on its shared object, so the
// reload at the end shows the new state, and in a burning chat our own copy gets the same delay as
// the reader's copy gets in sendHasReadResponseForMessages.
void KQ_ChatViewController::didReceiveReadAck(const platform::im::ReadAck& ack) {
    // The message's row, or the message itself when its row is still being
    // formatted on the screen's queue (a quick receiver).
    MessagePtr message;
    if (auto index = rowOfMessage(ack.messageId)) message = rows_[*index].model->message;
    if (!message)
        for (const auto& candidate : messages_)
            if (candidate->messageId() == ack.messageId) message = candidate;
    // An acknowledgement for a message found neither in the rows nor in the list is dropped.
    if (!message) return;
    message->setIsReadAcked(true);
    if (options_.burnsAfterReading && ChatMessageRules::burns(*message)) {
        auto self = me();
        platform::RunLoop::main().postAfter(ChatMessageRules::kBurnDelaySeconds,
                                            [self, message] { self->BurnAfterReading(message); });
    }
    if (tableView_) tableView_->reloadData();
}

// Runs when a burn timer fires. A message with a row goes through removeMessageAtRow; one without
// is deleted from the conversation and from messages_ here.
void KQ_ChatViewController::BurnAfterReading(const MessagePtr& message) {
    // The option is tested again at firing time, so a timer set earlier does nothing if burning
    // has been turned off meanwhile.
    if (!message || !options_.burnsAfterReading) return;
    const std::string messageId = message->messageId();
    if (auto index = rowOfMessage(messageId)) {
        removeMessageAtRow(*index);
        return;
    }
    // Not among the rows (older than the loaded page): still gone from the
    // store and the list.
    if (conversation_) conversation_->removeMessageWithId(messageId);
    // Matches by id and not by pointer, so a different object standing for the same message is
    // removed too.
    std::erase_if(messages_, [&](const MessagePtr& m) { return m->messageId() == messageId; });
}

// Brings the title in line with isPrivacy_, so it has to be called after each change of that flag.
// With privacy off the title is the remark, or the username if the remark is unset or empty: an
// empty remark and username "Li" give "Li". If the database has no row for the chatter, the title
// stays as it was.
void KQ_ChatViewController::setTitleByPrivacy() {
    if (isPrivacy_) {
        setMosaicTitle();
        return;
    }
    auto row = ChatDBManager::getChatDBManager().getChatModelByUserAccount(chatter_);
    if (!row) return;
    setTitle(row->remark && !row->remark->empty() ? *row->remark : row->username.value_or(""));
}

void KQ_ChatViewController::swithPrivacy() {
    // The old state is kept because the toast is chosen after the flag has flipped: wasOn true
    // means privacy has just been turned off.
    const bool wasOn = isPrivacy_;
    isPrivacy_ = !isPrivacy_;
    ProgressViewAdd::showSuccess(wasOn ? "隐私模式关闭" : "隐私模式打开");
    setTitleByPrivacy();
}

// --- the long-press menu ----------------------------------------------------------------

void KQ_ChatViewController::messageCellBubbleLongPressed(MessageCell& cell) {
    // With the list's own recogniser the bubble's press would open the menu twice.
    if (!options_.longPressOnRow) handleLongPress(cell);
}

// Entry for the list's own recogniser, which knows a point but no cell. The point is turned into a
// row, then into a cell, and joins the bubble's route in handleLongPress. A point outside the
// rows, a row without a model, or a cell that is not a MessageCell ends here without a menu.
void KQ_ChatViewController::handleLongPressAtPoint(ui::Point pointInList) {
    if (!tableView_) return;
    auto indexPath = tableView_->indexPathForRowAtPoint(pointInList);
    if (!indexPath || indexPath->row < 0 || static_cast<std::size_t>(indexPath->row) >= rows_.size()) return;
    if (!rows_[static_cast<std::size_t>(indexPath->row)].model) return;
    if (auto cell = std::dynamic_pointer_cast<MessageCell>(tableView_->cellForRowAtIndexPath(*indexPath)))
        handleLongPress(*cell);
}

// Shared by both long-press routes. The row is asked of the table now and not taken from the cell,
// and is checked against rows_ before it is used as an index.
void KQ_ChatViewController::handleLongPress(MessageCell& cell) {
    if (rows_.empty() || !tableView_) return;
    auto indexPath = tableView_->indexPathForCell(cell);
    if (!indexPath || indexPath->row < 0 || static_cast<std::size_t>(indexPath->row) >= rows_.size()) return;
    const auto& row = rows_[static_cast<std::size_t>(indexPath->row)];
    if (!row.model) return;
    cell.becomeFirstResponder();
    // Must be stored before the menu opens: the copy, forward, withdraw and delete actions receive
    // no arguments, and this is how the chosen row is passed on to them.
    longPressIndexPath_ = indexPath;
    showMenuViewController(cell.bubbleView(), *indexPath, row.model->type, row.model);
}

// Turns the entries allowed by ChatMessageRules into menu items and points the menu at the bubble.
// Which entries appear depends on the message's extension data, its direction, whether it is text,
// and its age against the withdraw limit.
void KQ_ChatViewController::showMenuViewController(const std::shared_ptr<ui::View>& showInView,
                                                   const ui::IndexPath&, std::int64_t messageType,
                                                   const std::shared_ptr<MessageModel>& messageModel) {
    auto& menu = ui::MenuController::shared();
    if (!messageModel || !messageModel->message || !showInView) return;
    const auto message = messageModel->message;
    // The message timestamp is in milliseconds and the clock in seconds, hence the division. A
    // timestamp of 1700000000000 with the clock at 1700000090 gives an age of 90 seconds.
    const long long age = static_cast<long long>(platform::now()) - message->timestamp() / 1000;
    const auto items = ChatMessageRules::menuItems(message->ext(), messageModel->isSender, messageType == kText, age,
                                                   options_.withdrawAgeLimit);
    if (items.empty()) return;
    // The menu controller is shared and keeps its items after this call, so the actions hold the
    // screen weakly; a strong reference would keep a closed screen alive.
    std::weak_ptr<KQ_ChatViewController> weak = me();
    std::vector<ui::MenuItem> menuItems;
    for (const auto item : items) {
        std::function<void()> action;
        switch (item) {
        case ChatMessageRules::MenuItem::Copy:
            action = [weak] { if (auto s = weak.lock()) s->copyMenuAction(); };
            break;
        case ChatMessageRules::MenuItem::Forward:
            action = [weak] { if (auto s = weak.lock()) s->forwardMenuAction(); };
            break;
        case ChatMessageRules::MenuItem::Withdraw:
            action = [weak] { if (auto s = weak.lock()) s->withdrawMenuAction(); };
            break;
        case ChatMessageRules::MenuItem::Delete:
            action = [weak] { if (auto s = weak.lock()) s->deleteMenuAction(); };
            break;
        }
        menuItems.push_back({platform::localizedString(ChatMessageRules::menuItemKey(item)), std::move(action)});
    }
    menu.setMenuItems(std::move(menuItems));
    // The rectangle and the view passed with it must use the same coordinates. A view's frame is
    // expressed in its parent's space, so the parent goes with it; a view without a parent is
    // described by its own bounds instead.
    if (auto parent = showInView->superview())
        menu.setTargetRect(showInView->frame(), parent->sharedAs<ui::View>());
    else
        menu.setTargetRect(showInView->bounds(), showInView);
    menu.setMenuVisible(true, true);
}

void KQ_ChatViewController::inputTextViewWillBeginEditing(ui::TextView&) {
    // The menu is shared across the application, so the items of the last long press would
    // otherwise stay set while the user edits text.
    ui::MenuController::shared().setMenuItems({});
}

void KQ_ChatViewController::copyMenuAction() {
    // The stored path is taken and cleared before any check, so an early return also uses it up
    // and a later action cannot pick up an old selection.
    const auto indexPath = longPressIndexPath_;
    longPressIndexPath_.reset();
    if (!indexPath || indexPath->row < 0 || static_cast<std::size_t>(indexPath->row) >= rows_.size()) return;
    const auto& model = rows_[static_cast<std::size_t>(indexPath->row)].model;
    // The type is tested here as well as when the menu is built, so a message of another kind
    // leaves the pasteboard untouched.
    if (model && model->type == kText) ui::Pasteboard::general().setString(model->content);
}

// Opens the contact chooser with the selected model. The chooser reports back through the
// callback, which holds this screen weakly and ends in didFinishForwarding. If no chooser can be
// made, nothing is pushed.
void KQ_ChatViewController::forwardMenuAction() {
    const auto indexPath = longPressIndexPath_;
    longPressIndexPath_.reset();
    if (!indexPath || indexPath->row < 0 || static_cast<std::size_t>(indexPath->row) >= rows_.size()) return;
    auto model = rows_[static_cast<std::size_t>(indexPath->row)].model;
    if (!model) return;
    std::weak_ptr<KQ_ChatViewController> weak = me();
    auto chooser = ScreenOpeners::make(ScreenOpeners::shared().forwardContacts, "KQ_ForwardContactsViewController",
                                       model, [weak] {
                                           if (auto screen = weak.lock()) screen->didFinishForwarding();
                                       });
    if (!chooser) return;
    if (auto navigation = navigationController()) navigation->pushViewController(chooser, true);
}

void KQ_ChatViewController::didFinishForwarding() {
    ProgressViewAdd::showSuccess("转发成功");
    reloadData();
}

// Recalls a message by sending a command that names it. There are three outcomes: no command
// object means failure and a hint; a command already delivered removes the row at once; otherwise
// the row stays and the recall is noted as pending.
void KQ_ChatViewController::withdrawMenuAction() {
    const auto indexPath = longPressIndexPath_;
    longPressIndexPath_.reset();
    if (!indexPath || indexPath->row < 0 || static_cast<std::size_t>(indexPath->row) >= rows_.size()) return;
    auto model = rows_[static_cast<std::size_t>(indexPath->row)].model;
    // Only the user's own message, whatever the menu offered.
    if (!model || !model->message || !model->isSender || model->message->from() != myAccount()) return;
    // The payload carries the id of the message to recall, the kind of chat, the chatter and the
    // user's own account.
    const auto ext = ChatMessageRules::withdrawCommand(model->messageId(), isChatGroup_, chatter_,
                                                       UserUtils::userInfo().useraccount.value_or(""));
    auto command = ChatSendHelper::sendCommandWithCmd(ext, isChatGroup_, false, chatter_,
                                                      std::string(ChatMessageRules::kWithdraw));
    if (!command) {
        HUDCategory::showHint(*this, platform::localizedString("message.withdrawFail"));
        return;
    }
    if (command->deliveryState() == platform::im::DeliveryState::Delivered) {
        // The row is looked up again by id instead of reusing the index path, which was taken
        // before the command was sent.
        if (auto row = rowOfMessage(model->messageId())) removeMessageAtRow(*row);
        return;
    }
    // Keyed by the command's id, with the recalled message's id as the value. If command "c7"
    // recalls message "m3", the entry is "c7" to "m3", so news about the command can be traced
    // back to the message it concerns.
    pendingWithdrawals_[command->messageId()] = model->messageId();
}

// --- cell events ----------------------------------------------------------------------

void KQ_ChatViewController::chatTextCellUrlPressed(const std::string& url) {
    if (url.empty()) return;
    // The rule returns the address to open or nothing. What is opened is that result, not the raw
    // text of the tapped link.
    auto address = ChatMessageRules::openableLink(url);
    if (!address) {
        platform::logWarning("chat link not opened: " + url);
        return;
    }
    ui::Application::shared().openURL(*address);
}

// Sends a tap to the handler for the model's type. Types not listed, text among them, do nothing
// when the bubble is tapped.
void KQ_ChatViewController::messageCellBubbleTapped(MessageCell& cell) {
    auto model = cell.messageModel();
    if (!model) return;
    switch (model->type) {
    case kVoice: chatAudioCellBubblePressed(model); break;
    case kImage: chatImageCellBubblePressed(model); break;
    case kVideo: chatVideoCellPressed(model); break;
    case 4: chatLocationCellBubblePressed(model); break;
    default: break;
    }
}

// Called when the user opens a voice message, picture or video. It asks the rule with read set to
// true and passes the message on as a batch of one, so opening a burning message also starts its
// countdown.
void KQ_ChatViewController::acknowledgeOpened(const std::shared_ptr<MessageModel>& model) {
    if (model && model->message && shouldAckMessage(*model->message, true))
        sendHasReadResponseForMessages({model->message});
}

// Plays a voice message, provided its attachment has neither failed nor is still downloading.
// Playing state is shared between MessageReadManager, which tracks the current model, and
// isPlayingAudio_, which the proximity handler reads.
void KQ_ChatViewController::chatAudioCellBubblePressed(const std::shared_ptr<MessageModel>& model) {
    if (!model || !model->messageBody) return;
    const auto state = model->messageBody->attachmentDownloadState();
    // A failed download is started again and the tap ends there; playback needs another tap once
    // the file has arrived.
    if (state == DownloadState::Failed) {
        HUDCategory::showHint(*this, platform::localizedString("message.downloadingAudio"));
        if (model->message) client_->chat().fetchMessageAttachment(model->message);
        return;
    }
    if (state == DownloadState::Downloading) {
        HUDCategory::showHint(*this, platform::localizedString("message.downloadingAudio"));
        return;
    }
    if (model->type != kVoice) return;
    acknowledgeOpened(model);
    std::weak_ptr<KQ_ChatViewController> weak = me();
    // The manager decides whether playback should start. Its callback reloads the table when it is
    // given a previous or a current model, so cells can reflect the change.
    const bool start = MessageReadManager::defaultManager()->prepareMessageAudioModel(
        model, [weak](const std::shared_ptr<MessageModel>& previous, const std::shared_ptr<MessageModel>& current) {
            auto screen = weak.lock();
            if (screen && (previous || current) && screen->tableView_) screen->tableView_->reloadData();
        });
    if (!start) {
        isPlayingAudio_ = false;
        return;
    }
    isPlayingAudio_ = true;
    client_->device().enableProximitySensor();
    auto client = client_;
    // The model's chatVoice is preferred; the attachment from the message body is used when the
    // model has none.
    client_->device().playAudio(model->chatVoice ? model->chatVoice : model->messageBody->attachment(),
                                [weak, client](const platform::im::OptionalError&) {
                                    MessageReadManager::defaultManager()->stopMessageAudioModel();
                                    // The manager is reset straight away, while the table, the
                                    // flag and the sensor are handled on the main loop, since they
                                    // belong to the screen. The reload comes after the reset so
                                    // that cells are drawn with the stopped state.
                                    platform::RunLoop::main().post([weak, client] {
                                        auto screen = weak.lock();
                                        if (!screen) return;
                                        if (screen->tableView_) screen->tableView_->reloadData();
                                        screen->isPlayingAudio_ = false;
                                        client->device().disableProximitySensor();
                                    });
                                });
}

// Routes sound to the earpiece while the phone is held close and back to the speaker when it moves
// away. The sensor is switched off on moving away only if nothing is playing; during playback it
// stays on so that the next approach is noticed.
void KQ_ChatViewController::proximitySensorChanged(bool isCloseToUser) {
    if (isCloseToUser) {
        client_->device().switchAudioOutput(platform::im::AudioOutput::Earpiece);
        return;
    }
    client_->device().switchAudioOutput(platform::im::AudioOutput::Speaker);
    if (!isPlayingAudio_) client_->device().disableProximitySensor();
}

void KQ_ChatViewController::stopAudioPlaying() {
    client_->device().stopPlayingAudio();
    auto stopped = MessageReadManager::defaultManager()->stopMessageAudioModel();
    if (!stopped) return;
    std::weak_ptr<KQ_ChatViewController> weak = me();
    // The id is kept instead of a row number, because rows may be added or removed before the
    // posted block runs. The block finds the row again and skips the reload if it has gone.
    const std::string messageId = stopped->messageId();
    platform::RunLoop::main().post([weak, messageId] {
        auto screen = weak.lock();
        if (!screen || !screen->tableView_) return;
        if (auto index = screen->rowOfMessage(messageId)) {
            screen->tableView_->beginUpdates();
            screen->tableView_->reloadRows({ui::IndexPath::forRow(static_cast<int>(*index), 0)},
                                           ui::TableViewRowAnimation::None);
            screen->tableView_->endUpdates();
        }
    });
    isPlayingAudio_ = false;
}

// Last step for both picture routes, the file already on disk and the one just fetched. A file
// that cannot be read as an image is logged and no browser opens.
void KQ_ChatViewController::showPicture(const std::shared_ptr<MessageModel>& model, const std::string& path) {
    acknowledgeOpened(model);
    auto image = ui::Image::fromFile(path);
    isScrollToBottom_ = false;
    if (!image) {
        platform::logWarning(platform::formatWithObjects("Read %@ failed!", {path}));
        return;
    }
    MessageReadManager::defaultManager()->showBrowserWithImages({image});
}

// Works in two stages. If the thumbnail is missing, the tap just fetches it and refreshes the row;
// the full picture needs a further tap. With the thumbnail present, the picture is shown from disk
// or downloaded first under a progress display.
void KQ_ChatViewController::chatImageCellBubblePressed(const std::shared_ptr<MessageModel>& model) {
    if (!model || !model->messageBody || !model->message) return;
    auto body = model->messageBody;
    std::weak_ptr<KQ_ChatViewController> weak = me();
    if (body->thumbnailDownloadState() != DownloadState::Downloaded) {
        client_->chat().fetchMessageThumbnail(model->message,
                                              [weak](const MessagePtr& fetched, const platform::im::OptionalError& error) {
                                                  auto screen = weak.lock();
                                                  if (!screen) return;
                                                  if (error)
                                                      HUDCategory::showHint(*screen, platform::localizedString("message.thumImageFail"));
                                                  else
                                                      screen->reloadTableViewDataWithMessage(fetched);
                                              });
        return;
    }
    if (model->type != kImage) return;
    const std::string path = bodyPath(*model);
    // Both conditions are needed: a download marked complete but without a path goes to the fetch
    // below.
    if (body->attachmentDownloadState() == DownloadState::Downloaded && !path.empty()) {
        showPicture(model, path);
        return;
    }
    HUDCategory::showHudInView(*this, view(), platform::localizedString("message.downloadingImage"));
    // The callback holds the screen weakly, so a slow download does not keep a closed chat alive,
    // but holds the model strongly because showPicture needs it for the acknowledgement.
    client_->chat().fetchMessageAttachment(
        model->message, [weak, model](const MessagePtr& fetched, const platform::im::OptionalError& error) {
            auto screen = weak.lock();
            if (!screen) return;
            HUDCategory::hideHud(*screen);
            // The path is taken from the fetched message, and a missing message or body becomes an
            // empty path, which is reported like a download error.
            auto body = fetched ? fetched->firstBody() : nullptr;
            const std::string path = body ? body->localPath() : std::string();
            if (error || path.empty()) {
                HUDCategory::showHint(*screen, platform::localizedString("message.imageFail"));
                return;
            }
            screen->showPicture(model, path);
        });
}

// Follows the picture handler without the thumbnail stage: a local file plays at once, anything
// else is downloaded first. The acknowledgement is sent when the video is available, so a failed
// download does not mark it as read or start a burn.
void KQ_ChatViewController::chatVideoCellPressed(const std::shared_ptr<MessageModel>& model) {
    if (!model || !model->messageBody || !model->message) return;
    const std::string path = bodyPath(*model);
    if (model->messageBody->attachmentDownloadState() == DownloadState::Downloaded && !path.empty()) {
        acknowledgeOpened(model);
        playVideoWithVideoPath(path);
        return;
    }
    HUDCategory::showHudInView(*this, view(), platform::localizedString("message.downloadingVideo"));
    std::weak_ptr<KQ_ChatViewController> weak = me();
    client_->chat().fetchMessageAttachment(
        model->message, [weak, model](const MessagePtr& fetched, const platform::im::OptionalError& error) {
            auto screen = weak.lock();
            if (!screen) return;
            HUDCategory::hideHud(*screen);
            if (error) {
                HUDCategory::showHint(*screen, platform::localizedString("message.videoFail"));
                return;
            }
            screen->acknowledgeOpened(model);
            auto body = fetched ? fetched->firstBody() : nullptr;
            if (body && !body->localPath().empty()) screen->playVideoWithVideoPath(body->localPath());
        });
}

void KQ_ChatViewController::playVideoWithVideoPath(const std::string& videoPath) {
    isScrollToBottom_ = false;
    // Kept in a member so the player outlives this call; opening another video replaces it.
    moviePlayer_ = platform::MoviePlayer::create(videoPath);
    moviePlayer_->prepareToPlay();
    moviePlayer_->present();
    moviePlayer_->play();
}

void KQ_ChatViewController::chatLocationCellBubblePressed(const std::shared_ptr<MessageModel>& model) {
    if (!model) return;
    isScrollToBottom_ = false;
    auto screen = KQ_LocationViewController::initWithLocation({model->latitude, model->longitude});
    if (auto navigation = navigationController()) navigation->pushViewController(screen, true);
}

void KQ_ChatViewController::messageCellAvatarTapped(MessageCell& cell) {
    platform::logInfo("点击头像");
    auto model = cell.messageModel();
    // The card opens just for other people's messages in group chats, and only where the avatar
    // option is on.
    if (!options_.avatarActions || !isChatGroup_ || !model || model->isSender) return;
    auto card = ScreenOpeners::make(ScreenOpeners::shared().contactCard, "KQ_ChatInfoViewController", model->username,
                                    false);
    if (!card) return;
    // The opener may supply another kind of controller. Only a KQ_ChatInfoViewController can take
    // this screen as its delegate; any other card is pushed without one.
    if (auto info = std::dynamic_pointer_cast<KQ_ChatInfoViewController>(card))
        info->setDelegate(std::weak_ptr<KQ_ChatInfoViewControllerDelegate>(me()));
    if (auto navigation = navigationController()) navigation->pushViewController(card, true);
}

void KQ_ChatViewController::messageCellAvatarLongPressed(MessageCell& cell) {
    platform::logInfo("长按头像");
    if (!options_.avatarActions) return;
    // The input field takes focus before the group check, so a long press on an avatar brings it
    // up in a one-to-one chat too. Selecting the member is left to group chats and to messages
    // from others.
    if (chatToolBar_ && chatToolBar_->inputTextView()) chatToolBar_->inputTextView()->becomeFirstResponder();
    auto model = cell.messageModel();
    if (!isChatGroup_ || !model || model->isSender) return;
    mentions_.setAtType(3);
    didSelectMember(model->username);
}

// --- navigation ------------------------------------------------------------------------

void KQ_ChatViewController::setupBarButtonItem() {
    std::weak_ptr<KQ_ChatViewController> weak = me();
    // The hide flag affects one-to-one chats alone; a group gets its details button even with the
    // flag set.
    if (isChatGroup_ || !isHideenInfo_) {
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame(ui::Rect(0, 0, 30, 44));
        button->setImage(ui::Image::named(isChatGroup_ ? "barbuttonicon_InfoMulti" : "barbuttonicon_InfoSingle"),
                         ui::ControlState::Normal);
        button->setAccessibilityLabel(isChatGroup_ ? "群详情" : "聊天详情");
        // Copied so that the handler can choose between the group and the single details page
        // without relying on the screen still existing.
        const bool group = isChatGroup_;
        button->addAction(
            [weak, group](ui::Control&) {
                auto screen = weak.lock();
                if (!screen) return;
                if (group)
                    screen->showRoomContact();
                else
                    screen->pushSingle();
            },
            ui::ControlEvents::TouchUpInside);
        navigationItem()->setRightBarButtonItem(ui::BarButtonItem::withCustomView(button));
    }
    if (!isPingjia_) return;
    button_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // Placed from the right edge: in a view 375 wide the button starts at 330 and ends at 370,
    // leaving a margin of 5. The position is computed once, from the width at the time of this
    // call.
    button_->setFrame(ui::Rect(view()->bounds().size.width - 45, 0, 40, 40));
    button_->setContentMode(ui::ContentMode::ScaleAspectFit);
    button_->setTitle("评价", ui::ControlState::Normal);
    button_->setBackgroundImage(ui::Image::named("pingjia"), ui::ControlState::Normal);
    button_->titleLabel()->setFont(ui::Font::systemFont(14));
    button_->setTitleColor(ui::Color::rgb(71, 201, 188), ui::ControlState::Normal);
    button_->addAction(
        [weak](ui::Control&) {
            if (auto screen = weak.lock()) screen->pingJia();
        },
        ui::ControlEvents::TouchUpInside);
    view()->addSubview(button_);
}

void KQ_ChatViewController::showRoomContact() {
    view()->endEditing(true);
    auto details = ScreenOpeners::make(ScreenOpeners::shared().groupDetail, "KQ_ChatGroupDetailViewController", chatter_);
    if (!details) return;
    if (auto navigation = navigationController()) navigation->pushViewController(details, true);
}

void KQ_ChatViewController::pushSingle() {
    if (chatToolBar_) chatToolBar_->endEditing(true);
    auto details = std::make_shared<KQ_ChatInfoSingleViewController>();
    // The details page gets this screen as a weak delegate, so the page does not keep the chat
    // alive.
    details->setDelegate(std::weak_ptr<KQ_ChatInfoSingleViewControllerDelegate>(me()));
    details->setChatmodel(ChatDBManager::getChatDBManager().getChatModelByUserAccount(chatter_));
    details->setUseraccount(chatter_);
    if (auto navigation = navigationController()) navigation->pushViewController(details, true);
}

// Opens a one-to-one chat with the given account. The title falls back from remark to username to
// the account itself; without a database row no title is set here.
void KQ_ChatViewController::pushChat(const std::string& account) {
    auto chat = KQ_ChatViewController::initWithChatter(account, false);
    if (auto row = ChatDBManager::getChatDBManager().getChatModelByUserAccount(account)) {
        const auto& remark = row->remark;
        // The words "NULL" and "null" stored as text count as no remark. A remark of "null" with
        // username "Li" gives the title "Li".
        if (remark && !remark->empty() && *remark != "NULL" && *remark != "null")
            chat->setTitle(*remark);
        else if (row->username && !row->username->empty())
            chat->setTitle(*row->username);
        else
            chat->setTitle(account);
    }
    chat->setHidesBottomBarWhenPushed(true);
    if (auto navigation = navigationController()) navigation->pushViewController(chat, true);
}

// Builds the address of the evaluation page from the configured server, both accounts and the
// stored region, and opens it in the web module. The navigation bar is shown first, without
// animation.
void KQ_ChatViewController::pingJia() {
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
    const auto region = platform::UserDefaults::standard().integerForKey("pos");
    // An empty guid or name is passed as absent and not as an empty string, so the address builder
    // can tell that there is no value.
    const std::string address = ChatMessageRules::evaluationAddress(
        platform::Settings::shared().string("secondWebServerBase"), chatter_,
        fGuid_.empty() ? std::nullopt : std::optional<std::string>(fGuid_),
        fName_.empty() ? std::nullopt : std::optional<std::string>(fName_),
        UserUtils::userInfo().useraccount.value_or(""), region);
    platform::logInfo(platform::formatWithObjects("webview=========%@", {address}));
    ScreenOpeners::WebModule module;
    module.url = address;
    module.title = "评价";
    auto page = ScreenOpeners::make(ScreenOpeners::shared().webModule, "WebModlesVC", module);
    if (!page) return;
    page->setHidesBottomBarWhenPushed(true);
    if (auto navigation = navigationController()) navigation->pushViewController(page, true);
}

// --- calls ------------------------------------------------------------------------------

void KQ_ChatViewController::postCall(int type) {
    // Closes the keyboard, then announces the call by notification instead of starting it here.
    // Observers receive the chatter and the type, 0 for audio and 1 for video as sent by the two
    // actions below.
    view()->endEditing(true);
    platform::NotificationCenter::defaultCenter().post(
        "callOutWithChatter", platform::Value::object({{"chatter", chatter_}, {"type", type}}));
}

void KQ_ChatViewController::moreViewAudioCallAction() { postCall(0); }
void KQ_ChatViewController::moreViewVideoCallAction() { postCall(1); }
