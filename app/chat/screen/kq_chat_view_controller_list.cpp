// The chat's message list: loading, time rows, arrivals, deletion and the
// messaging events that change rows.
#include <algorithm>
#include <cmath>

#include "app/chat/model/message_model.h"
#include "app/chat/screen/kq_chat_view_controller.h"
#include "app/chat/screen/lost_group_users.h"
#include "app/common/user_info.h"
#include "app/common/user_utils.h"
#include "app/contacts/chat_db_manager.h"
#include "app/common/screen_categories.h"
#include "platform/bundle/localization.h"
#include "platform/log/log.h"
#include "platform/messaging/client.h"
#include "platform/messaging/conversation.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/dispatch_queue.h"
#include "platform/runtime/notification_center.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/application.h"
#include "platform/ui/navigation_controller.h"

namespace {

using MessagePtr = std::shared_ptr<platform::im::Message>;

// The block may run after the screen is gone, so callers capture the screen weakly and lock it
// inside.
void onMain(std::function<void()> block) { platform::RunLoop::main().post(std::move(block)); }

}  // namespace

std::vector<ChatRow> KQ_ChatViewController::formatMessages(const std::vector<MessagePtr>& messages) {
    return formatter_->formatMessages(messages);
}

std::vector<ChatRow> KQ_ChatViewController::formatMessage(const MessagePtr& message) {
    return formatter_->formatMessage(message);
}

// Grows a window rather than fetching a page: it asks again for everything held plus kPageSize
// more, so messages already shown come back in the answer and the whole list is replaced by it.
void KQ_ChatViewController::loadMoreMessages() {
    if (!messageQueue_ || !conversation_) return;
    std::weak_ptr<KQ_ChatViewController> weak = me();
    auto conversation = conversation_;
    auto formatter = formatter_;
    // Read here, on the calling thread, because messages_ changes outside the queue; the queued
    // block gets only the finished number.
    const int limit = static_cast<int>(messages_.size()) + kPageSize;
    messageQueue_->async([weak, conversation, formatter, limit] {
        // Seconds become milliseconds, and the bound is put just past the present one so that a
        // message stamped right now still lies before it: 12.3456 s gives 12345 + 1 = 12346.
        const long long before = static_cast<long long>(std::floor(platform::now() * 1000.0)) + 1;
        auto answer = conversation->loadMessagesBefore(before, limit);
        // An empty answer leaves the present rows and messages standing.
        if (answer.empty()) return;
        // Every load replaces all rows, so it starts from a fresh time row.
        formatter->clearChatTagDate();
        auto rows = formatter->formatMessages(answer);
        // Messages and rows travel in one block, so both lists are swapped in the same step and
        // describe the same load.
        onMain([weak, answer = std::move(answer), rows = std::move(rows)]() mutable {
            if (auto screen = weak.lock()) screen->installLoadedRows(std::move(answer), std::move(rows));
        });
    });
}

void KQ_ChatViewController::installLoadedRows(std::vector<MessagePtr> messages, std::vector<ChatRow> rows) {
    // Counted before the swap, and signed: a load that yields fewer rows gives a negative growth
    // instead of a huge wrapped number.
    const auto oldCount = static_cast<long>(rows_.size());
    messages_ = std::move(messages);
    rows_ = std::move(rows);
    tableView_->reloadData();
    const long grown = static_cast<long>(rows_.size()) - oldCount;
    // Older rows come in above the ones already shown, so the last new row has index grown - 1.
    // Going from 30 rows to 50 gives 20 and target 19, just above the former top row; a first load
    // of 50 rows gives 49, the last one. Without growth the target is row 0.
    const int target = grown > 0 ? static_cast<int>(grown - 1) : 0;
    if (options_.keepsTopRowOnLoad && !rows_.empty()) tableView_->scrollToRow(ui::IndexPath::forRow(target, 0), ui::TableViewScrollPosition::Top, false);
    // Runs over all rows after each load; downloadMessageAttachments itself skips what is already
    // on the device. Rows without a model, such as time rows, have nothing to fetch.
    for (const auto& row : rows_)
        if (row.model) downloadMessageAttachments(*row.model);
    // One acknowledgement call per load, for what is read by being shown.
    std::vector<MessagePtr> due;
    for (const auto& message : messages_)
        if (shouldAckMessage(*message, false)) due.push_back(message);
    if (!due.empty()) sendHasReadResponseForMessages(due);
}

// The scroll does not depend on the load's outcome: with no conversation or an empty answer it
// still runs, on the rows already there.
void KQ_ChatViewController::loadThenScrollToBottom() {
    loadMoreMessages();
    if (!messageQueue_) return;
    std::weak_ptr<KQ_ChatViewController> weak = me();
    // After the load's rows are installed (its hand-back is queued first).
    messageQueue_->async([weak] {
        onMain([weak] {
            if (auto screen = weak.lock()) screen->scrollViewToBottom(false);
        });
    });
}

// Rebuilds the rows from messages_ without asking the conversation again. It is synchronous, so
// the new rows are in place when it returns.
void KQ_ChatViewController::reloadData() {
    if (!tableView_) return;
    auto formatter = formatter_;
    const auto messages = messages_;
    std::vector<ChatRow> rows;
    auto format = [&] {
        formatter->clearChatTagDate();
        rows = formatter->formatMessages(messages);
    };
    // Waiting on the queue keeps this from using the formatter while a queued load or arrival
    // does. It must not be called from a block on that same queue, which would then wait for
    // itself.
    if (messageQueue_)
        messageQueue_->sync(format);
    else
        format();
    rows_ = std::move(rows);
    tableView_->reloadData();
}

// Shared by arrivals and by the user's own sends. The message joins messages_ at once but its row
// follows later through the queue, so rows_ can lag behind messages_ for a moment.
void KQ_ChatViewController::addMessage(const MessagePtr& message) {
    if (!message) return;
    if (options_.postsUnreadCount && ui::Application::shared().applicationState() == ui::ApplicationState::Active)
        platform::NotificationCenter::defaultCenter().post("refreshUnreadMessageCount");
    // Both options must be set. The flag is written twice, on the message object in hand and on
    // the conversation's record of it.
    if (options_.marksRead && options_.marksReadWhileShown) {
        message->setIsRead(true);
        if (conversation_) conversation_->markMessageWithId(message->messageId(), true);
    }
    // The mention list travels with the message; the chat itself does
    // nothing with it.
    (void)message->ext()["atList"];
    // Appended before the queued work, so a load started right afterwards already counts it in its
    // limit.
    messages_.push_back(message);
    if (!messageQueue_) return;
    std::weak_ptr<KQ_ChatViewController> weak = me();
    auto formatter = formatter_;
    // Queued behind any load started earlier, so the new row lands after that load's rows instead
    // of being overwritten by them. The time-row date is not cleared here: the message continues
    // the existing list.
    messageQueue_->async([weak, formatter, message] {
        auto rows = formatter->formatMessage(message);
        onMain([weak, rows = std::move(rows)]() mutable {
            auto screen = weak.lock();
            if (!screen || !screen->tableView_) return;
            // One message can give several rows, for example a time row ahead of its own.
            for (auto& row : rows) screen->rows_.push_back(row);
            screen->tableView_->reloadData();
            if (!screen->rows_.empty())
                screen->tableView_->scrollToRow(ui::IndexPath::forRow(static_cast<int>(screen->rows_.size()) - 1, 0),
                                                ui::TableViewScrollPosition::Bottom, true);
            // A picture that arrives while the chat is open comes without
            // its thumbnail, as one loaded from the store does.
            for (const auto& row : rows)
                if (row.model) screen->downloadMessageAttachments(*row.model);
        });
    });
}

// Rows without a model are passed over. The index holds only until rows_ next changes, so use it
// at once and look it up again after any hand-back.
std::optional<std::size_t> KQ_ChatViewController::rowOfMessage(const std::string& messageId) const {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].model && rows_[i].model->messageId() == messageId) return i;
    return std::nullopt;
}

// Finds the row by id at the moment of the change, since loads, arrivals and deletions may have
// moved it while the model was being built. If the row is gone, the new model is simply dropped.
void KQ_ChatViewController::replaceRowOfMessage(const std::string& messageId, std::shared_ptr<MessageModel> model) {
    auto index = rowOfMessage(messageId);
    if (!index || !tableView_) return;
    rows_[*index].model = std::move(model);
    tableView_->beginUpdates();
    tableView_->reloadRows({ui::IndexPath::forRow(static_cast<int>(*index), 0)}, ui::TableViewRowAnimation::None);
    tableView_->endUpdates();
}

// Builds a fresh model on the queue and swaps it in on the main run loop, which redraws one row
// and leaves the formatter and the time rows alone.
void KQ_ChatViewController::reloadTableViewDataWithMessage(const MessagePtr& message) {
    if (!message || !messageQueue_) return;
    std::weak_ptr<KQ_ChatViewController> weak = me();
    auto client = client_;
    const std::string chatter = chatter_;
    messageQueue_->async([weak, client, chatter, message] {
        // didUpdateAttachmentState passes messages on without looking at their chat; this test
        // drops those of other conversations.
        if (message->conversationChatter() != chatter) return;
        auto model = MessageModelManager::modelWithMessage(message, *client);
        onMain([weak, message, model] {
            if (auto screen = weak.lock()) screen->replaceRowOfMessage(message->messageId(), model);
        });
    });
}

void KQ_ChatViewController::deleteMenuAction() {
    const auto indexPath = longPressIndexPath_;
    // Cleared before any check, so one long press serves at most one deletion.
    longPressIndexPath_.reset();
    // Only a message row: a load can put a message at row 0.
    if (!indexPath || indexPath->row < 0) return;
    const auto index = static_cast<std::size_t>(indexPath->row);
    // The list may have been replaced or shortened since the long press, so the remembered
    // position is tested against the rows of now.
    if (index >= rows_.size() || !rows_[index].model) return;
    removeMessageAtRow(index);
}

// The index must be in range and its row must have a model; both callers make sure of that. The
// message is removed from the conversation, rows_, the table and messages_.
void KQ_ChatViewController::removeMessageAtRow(std::size_t index) {
    // A copy, because the row that holds the model is erased before the id is used for the last
    // time.
    const std::string messageId = rows_[index].model->messageId();
    if (conversation_) conversation_->removeMessageWithId(messageId);

    const auto doomed = rowsToDeleteWithMessageRow(rows_, index);
    std::vector<ui::IndexPath> paths;
    // Goes from the last index to the first, which relies on the list being in ascending order.
    // For {4, 5}, row 5 goes and then row 4; the other way round, erasing 4 would move the old row
    // 5 to 4 and the second erase would hit the wrong row. The paths keep the positions from
    // before the deletion.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(*it));
        paths.push_back(ui::IndexPath::forRow(static_cast<int>(*it), 0));
    }
    // rows_ is already shortened here, so the table finds the new row count when the update ends.
    if (tableView_) {
        tableView_->beginUpdates();
        tableView_->deleteRows(paths, ui::TableViewRowAnimation::Fade);
        tableView_->endUpdates();
    }
    // Without this the next reloadData would format the deleted message back into the list.
    std::erase_if(messages_, [&](const MessagePtr& m) { return m->messageId() == messageId; });
}

void KQ_ChatViewController::downloadMessageAttachments(const MessageModel& model) {
    using platform::im::BodyKind;
    using platform::im::DownloadState;
    auto message = model.message;
    auto body = model.messageBody;
    if (!message || !body) return;
    std::weak_ptr<KQ_ChatViewController> weak = me();
    // Only the thumbnail is fetched for pictures and movies. Success goes through
    // reloadTableViewDataWithMessage to redraw the row; failure shows a hint and leaves the row as
    // it is.
    if ((body->kind() == BodyKind::Image || body->kind() == BodyKind::Video) &&
        body->thumbnailDownloadState() != DownloadState::Downloaded) {
        client_->chat().fetchMessageThumbnail(
            message, [weak](const MessagePtr& fetched, const platform::im::OptionalError& error) {
                auto screen = weak.lock();
                if (!screen) return;
                if (error)
                    HUDCategory::showHint(*screen, platform::localizedString("message.thumImageFail"));
                else
                    screen->reloadTableViewDataWithMessage(fetched);
            });
    } else if (body->kind() == BodyKind::Voice && body->attachmentDownloadState() != DownloadState::Downloaded) {
        // No callback is given: a voice row is redrawn when didUpdateAttachmentState reports the
        // file as downloaded.
        client_->chat().fetchMessageAttachment(message);
    }
}

// --- messaging events ---------------------------------------------------------------

void KQ_ChatViewController::didReceiveMessage(const MessagePtr& message) {
    // addMessage does not check the chat, so messages of other conversations have to be stopped
    // here.
    if (!message || message->conversationChatter() != chatter_) return;
    addMessage(message);
    if (shouldAckMessage(*message, false)) sendHasReadResponseForMessages({message});
}

void KQ_ChatViewController::didSendMessage(const MessagePtr& message, const platform::im::OptionalError& error) {
    if (!message) return;
    // Maps the id of a sent withdrawal command to the id of the message it recalls. A match means
    // this event is about the command, which has no row of its own to update.
    if (auto pending = pendingWithdrawals_.find(message->messageId()); pending != pendingWithdrawals_.end()) {
        const std::string recalled = pending->second;
        // The id was copied first because erasing ends the iterator. The entry goes on failure as
        // well, so a failed withdrawal is finished and the recalled message stays in the chat.
        pendingWithdrawals_.erase(pending);
        // The recalled copy goes only once the command is on its way.
        if (error || message->deliveryState() == platform::im::DeliveryState::Failed) {
            HUDCategory::showHint(*this, platform::localizedString("message.withdrawFail"));
            return;
        }
        // removeMessageAtRow also clears the conversation's copy; a message that has no row is
        // removed from the conversation alone.
        if (auto row = rowOfMessage(recalled))
            removeMessageAtRow(*row);
        else if (conversation_)
            conversation_->removeMessageWithId(recalled);
        return;
    }
    auto index = rowOfMessage(message->messageId());
    if (!index) return;
    // The event may carry another object for the same message. Then the state is copied over; if
    // it is the same object, the row already sees it.
    if (rows_[*index].model->message != message) rows_[*index].model->message->setDeliveryState(message->deliveryState());
    if (tableView_) tableView_->reloadData();
}

void KQ_ChatViewController::didFailToSendMessage(const std::string& messageId, const std::string& chatter,
                                                 const platform::im::Error&) {
    if (chatter != chatter_) return;
    auto index = rowOfMessage(messageId);
    if (!index) return;
    // Held on its own, since the model it comes from is about to be replaced by one built from the
    // same message in its failed state.
    auto message = rows_[*index].model->message;
    message->setDeliveryState(platform::im::DeliveryState::Failed);
    replaceRowOfMessage(messageId, MessageModelManager::modelWithMessage(message, *client_));
}

void KQ_ChatViewController::didUpdateAttachmentState(const MessagePtr& message,
                                                     const platform::im::OptionalError& error) {
    using platform::im::BodyKind;
    using platform::im::DownloadState;
    if (error || !message) return;
    auto body = message->firstBody();
    if (!body) return;
    // A redraw waits for the part the row shows: the thumbnail for a picture or movie, the file
    // itself for a voice message. Other reports, and those with an error, change nothing.
    const bool picture = (body->kind() == BodyKind::Image || body->kind() == BodyKind::Video) &&
                         body->thumbnailDownloadState() == DownloadState::Downloaded;
    const bool voice = body->kind() == BodyKind::Voice && body->attachmentDownloadState() == DownloadState::Downloaded;
    if (picture || voice) reloadTableViewDataWithMessage(message);
}

void KQ_ChatViewController::didFetchAttachmentProgress(const MessagePtr&, double progress) {
    platform::logInfo("didFetchingMessageAttachment: " + std::to_string(progress));
}

// The list passed in is not used; the messages are read back through the conversation, so they
// arrive sorted into the normal load.
void KQ_ChatViewController::didReceiveOfflineMessages(const std::vector<MessagePtr>&) { loadThenScrollToBottom(); }

void KQ_ChatViewController::didFinishReceivingOfflineMessages(const std::vector<MessagePtr>&) {
    loadThenScrollToBottom();
}

void KQ_ChatViewController::didLeaveGroup(const platform::im::Group& group, platform::im::GroupLeaveReason,
                                          const platform::im::OptionalError&) {
    // chatter_ is a group id only in a group chat, so the flag is tested along with the id.
    if (isChatGroup_ && group.groupId == chatter_) popBackToThisAndLeave(false);
}

void KQ_ChatViewController::didUpdateGroupInfo(const platform::im::Group& group,
                                               const platform::im::OptionalError& error) {
    if (!error && isChatGroup_ && group.groupId == chatter_) setTitle(group.subject);
}

void KQ_ChatViewController::didLoginFromOtherDevice() {
    // Only a picker opened for movies is closed; one for pictures stays. The list is tested for
    // emptiness before its first entry is read.
    if (imagePicker_ && imagePicker_->isPresented() && !imagePicker_->mediaTypes().empty() &&
        imagePicker_->mediaTypes().front() == platform::kMediaTypeMovie)
        imagePicker_->dismiss();
}

void KQ_ChatViewController::didRemovedFromServer() { didLoginFromOtherDevice(); }

void KQ_ChatViewController::didInterruptRecording() {
    if (chatToolBar_) chatToolBar_->cancelTouchRecord();
    stopAudioPlaying();
    markAllRead();
}

// --- member reconciliation ------------------------------------------------------------

void KQ_ChatViewController::fetchGroupInfo() {
    std::weak_ptr<KQ_ChatViewController> weak = me();
    auto client = client_;
    const std::string groupId = chatter_;
    client_->groups().fetchGroupInfo(
        groupId, true,
        [weak, client, groupId](const std::optional<platform::im::Group>& fetched, const platform::im::OptionalError& error) {
            auto screen = weak.lock();
            if (!screen) return;
            // If the fetch fails, the group the client already holds is compared instead.
            const platform::im::Group group = !error && fetched ? *fetched : client->groups().groupWithId(groupId);
            std::vector<std::string> known;
            auto members = ChatDBManager::getChatDBManager().getGroupMembersByGroupId(groupId);
            // No answer from the database counts as no known members, so every non-empty occupant
            // account is then asked for.
            for (const auto& member : members.value_or(std::vector<SessionModel>{}))
                if (member.user_account) known.push_back(*member.user_account);
            const std::string missing = LostGroupUsers::missingAccounts(group.occupants, known);
            if (!missing.empty()) screen->upLoadGroupInfo(missing);
        });
}

// Sends the account list and stores the profiles that come back. The reply handler holds no
// reference to the screen, so the rows are saved even if the chat has been closed meanwhile.
void KQ_ChatViewController::upLoadGroupInfo(const std::string& accounts) {
    const std::string userId = UserUtils::userInfo().userid.value_or("");
    CityServer::post(LostGroupUsers::request(chatter_, accounts, userId), [](std::optional<std::string> body) {
        auto& database = ChatDBManager::getChatDBManager();
        for (const auto& model : LostGroupUsers::rows(body)) database.updateGroupChatModelByInfo(model);
    });
}
