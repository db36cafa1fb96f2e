// The logged-in frame as a delegate of the messaging client: new-message
// alerts, unread counts, the server's command messages, answers to friend
// requests, and account and connection events.

#include <algorithm>
#include <string_view>
#include <vector>

#include "app/chat/conversations/conversation_list.h"
#include "app/chat/frame/message_alerts.h"
#include "app/common/alert_with_message.h"
#include "app/common/model_text.h"
#include "app/common/screen_categories.h"
#include "app/common/user_utils.h"
#include "app/contacts/chat_commands.h"
#include "app/contacts/chat_db_manager.h"
#include "app/contacts/group_members.h"
#include "app/contacts/kq_apply_view_controller.h"
#include "app/shell/app_delegate.h"
#include "app/shell/contact_requests.h"
#include "app/shell/kq_main_slide_view_controller.h"
#include "app/shell/shell_notifications.h"
#include "platform/bundle/localization.h"
#include "platform/date/date_settings.h"
#include "platform/log/log.h"
#include "platform/messaging/client.h"
#include "platform/push/push_service.h"
#include "platform/runtime/notification_center.h"
#include "platform/store/user_defaults.h"
#include "platform/text/text_utils.h"
#include "platform/ui/application.h"

namespace im = platform::im;
using platform::Value;

namespace {

std::string text(std::string_view key) { return platform::localizedString(key); }

bool isActive() { return ui::Application::shared().applicationState() == ui::ApplicationState::Active; }

// Shown at once, read in the default time zone.
platform::LocalNotification notificationNow(std::string body) {
    platform::LocalNotification notification;
    // No sound is set here: showNotificationWithMessage adds one, while announceBuddyRequest rings
    // separately.
    notification.fireDate = platform::now();
    notification.alertBody = std::move(body);
    notification.alertAction = text("open");
    notification.timeZone = platform::defaultTimeZone();
    return notification;
}

}  // namespace

// --- Messages ---

bool KQ_MainSlideViewController::needShowNotification(const std::string& groupId) const {
    auto client = im::Client::shared();
    // Without a client the ignore list cannot be read, and the message counts as wanted.
    if (!client) return true;
    const auto ignored = client->groups().ignoredGroupIds();
    // Reaching the end means the group is not ignored: with "g1" on the list, "g1" gives false and
    // "g2" gives true.
    return std::find(ignored.begin(), ignored.end(), groupId) == ignored.end();
}

void KQ_MainSlideViewController::didReceiveMessage(const std::shared_ptr<im::Message>& message) {
    if (!message) return;
    // For a group message the conversation's chatter is the group id. An ignored group gives
    // neither a ring nor a notice.
    if (message->isGroup() && !needShowNotification(message->conversationChatter())) return;
    // Either the ring or the notice, not both: the local notification carries its own sound.
    if (isActive()) playSoundAndVibration();
    else showNotificationWithMessage(message);
}

void KQ_MainSlideViewController::playSoundAndVibration() {
    // Messages, friend requests and group notices share this one throttle, so a mixed burst still
    // rings once per interval.
    if (!ringer_.shouldRing()) return;
    auto client = im::Client::shared();
    if (!client) return;
    auto& defaults = platform::UserDefaults::standard();
    // The stored text "0" means switched on. A missing value or other text leaves the sound off,
    // and the vibration setting below is read the same way.
    if (defaults.stringForKey(AppDelegate::kPlaySoundKey) == "0") client->device().playNewMessageSound();
    if (defaults.stringForKey(AppDelegate::kPlayVibrationKey) == "0") client->device().playVibration();
}

void KQ_MainSlideViewController::showNotificationWithMessage(const std::shared_ptr<im::Message>& message) {
    auto client = im::Client::shared();
    if (!message || !client) return;
    std::optional<std::string> messageText;
    // Only display style 1 puts the message's content in the notice. With another style
    // messageText stays unset and the general "receiveMessage" text is used.
    if (client->account().pushOptions().displayStyle == 1) {
        // Only the first body is looked at, and a message without one also falls back to the
        // general text.
        if (auto body = message->firstBody()) {
            switch (body->kind()) {
                case im::BodyKind::Text: messageText = body->text(); break;
                case im::BodyKind::Image: messageText = text("message.image"); break;
                case im::BodyKind::Video: messageText = text("message.vidio"); break;
                case im::BodyKind::Location: messageText = text("message.location"); break;
                case im::BodyKind::Voice: messageText = text("message.voice"); break;
                // Files and commands have nothing to show: the plain notice.
                default: break;
            }
        }
    }
    std::string body;
    if (messageText) {
        // Stays the title for a single chat, and for a group that is not in the client's group
        // list.
        std::string title = message->from();
        if (message->isGroup()) {
            for (const auto& group : client->groups().groupList()) {
                if (group.groupId != message->conversationChatter()) continue;
                // The sender's name within the group is preferred, with the account as the
                // fallback when it is empty.
                const std::string sender = message->groupSenderName().empty() ? message->from() : message->groupSenderName();
                title = platform::formatWithObjects("%@(%@)", {sender, group.subject});
                break;
            }
        }
        // For sender "Li" in group "Team" with the text "hi", the title is "Li(Team)" and the
        // notice reads "Li(Team):hi". In a single chat it would be the account, a colon and the
        // text.
        body = platform::formatWithObjects("%@:%@", {title, *messageText});
    } else {
        body = text("receiveMessage");
    }
    auto notification = notificationNow(std::move(body));
    notification.soundName = platform::kLocalNotificationDefaultSound;
    ui::Application::shared().presentLocalNotificationNow(notification);
}

// The list itself is not used. Like the unread-count and offline-message callbacks below, this
// only asks for a fresh count.
void KQ_MainSlideViewController::didUpdateConversationList(const std::vector<std::shared_ptr<im::Conversation>>&) {
    setupUnreadMessageCount();
}

void KQ_MainSlideViewController::didUnreadMessagesCountChanged() { setupUnreadMessageCount(); }

void KQ_MainSlideViewController::didReceiveOfflineMessages(const std::vector<std::shared_ptr<im::Message>>&) {
    setupUnreadMessageCount();
}

// --- Command messages ---

void KQ_MainSlideViewController::didReceiveCommandMessage(const std::shared_ptr<im::Message>& message) {
    auto client = im::Client::shared();
    // A recall is carried out here too, so that one arriving while no
    // message home exists is not lost; a second pass finds nothing to remove.
    std::vector<std::shared_ptr<im::Conversation>> listed;
    // The conversations are loaded only for a recall. Other commands, or a recall arriving without
    // a client, are applied with an empty list.
    if (client && message && ChatCommandApplier::isRecall(message->ext()))
        listed = ConversationList::loadDataSource(*client);
    commands_.apply(message, listed);
}

void KQ_MainSlideViewController::getGroupInfo(const std::string& groupId) { refreshGroupMembers(groupId); }

// --- Friends ---

void KQ_MainSlideViewController::didReceiveBuddyRequest(const std::string& username, const std::string& /*message*/) {
    announceBuddyRequest(username);
    setupUnreadMessageCount();
}

void KQ_MainSlideViewController::announceBuddyRequest(const std::string& username) {
    // Rings whether or not the application is active, unlike didReceiveMessage. The notice added
    // below is therefore built without a sound of its own.
    playSoundAndVibration();
    if (!isActive())
        ui::Application::shared().presentLocalNotificationNow(
            notificationNow(platform::formatWithObjects(text("friend.somebodyAddWithName"), {username})));
}

void KQ_MainSlideViewController::didUpdateBuddyList(const std::vector<im::Buddy>& changed, bool isAdd) {
    // Only a removal touches conversations: those with the removed friends are deleted. An
    // addition just refreshes the unread count.
    if (!isAdd) {
        std::vector<std::string> accounts;
        for (const auto& buddy : changed) accounts.push_back(buddy.username);
        // An empty change list is not sent to the chat manager.
        if (auto client = im::Client::shared(); client && !accounts.empty())
            client->chat().removeConversations(accounts, true, true);
    }
    setupUnreadMessageCount();
}

void KQ_MainSlideViewController::didRemovedByBuddy(const std::string& username) {
    // Does for one account what didUpdateBuddyList does for a list of removed friends.
    if (auto client = im::Client::shared()) client->chat().removeConversation(username, true, true);
    setupUnreadMessageCount();
}

void KQ_MainSlideViewController::didAcceptedByBuddy(const std::string& username) {
    // The answer is recorded in the profile callback, so the refresh posted below may go out
    // before the record exists.
    getUserInfo(username, 2);
    setupUnreadMessageCount();
}

void KQ_MainSlideViewController::didRejectedByBuddy(const std::string& username) {
    getUserInfo(username, 3);
    setupUnreadMessageCount();
}

void KQ_MainSlideViewController::getUserInfo(const std::string& account, int type) {
    // The callback captures only the type and not the frame, so it can still run after the frame
    // has gone. All else it uses is shared: the database, the user's data and the apply screen.
    requestFriendProfile(account, [type](ChatModel profile) {
        // Taken from the reply rather than from the account asked for. Profile fields that are
        // absent become empty strings in the record.
        const std::string friendAccount = profile.user_account.value_or("");
        const std::string name = profile.username.value_or("");
        auto& db = ChatDBManager::getChatDBManager();
        NotiDBModel record;
        record.useraccount = friendAccount;
        record.username = name;
        record.image = profile.image.value_or("");
        // Any type other than 2 is stored as a rejection. With type 2 and the name "Li" the record
        // gets type "2" and the content "Li已同意您的请求".
        record.type = type == 2 ? "2" : "3";
        record.content = platform::formatWithObjects(type == 2 ? "%@已同意您的请求" : "%@已拒绝您的请求", {name});
        // Files the record under the user logged in when the reply arrives, or under an empty id
        // if there is none.
        record.userid = UserUtils::userInfo().userid.value_or("");
        db.insertNotification(record);

        // The user's own remark for the friend outlives the profile refresh.
        if (auto existing = db.getChatModelByUserAccount(friendAccount);
            existing && existing->user_account && !existing->user_account->empty())
            profile.remark = existing->remark;
        // Comes after the lookup, since the old remark has to be read before the row is written.
        // When there is no usable row, the profile is stored with the remark it arrived with.
        db.updateChatModelByInfo(profile);

        // Reloads last, so that the list picks up both the new record and the updated profile.
        KQ_ApplyViewController::shareController()->loadDataSourceFromLocalDB();
    });
}

// --- Groups ---

void KQ_MainSlideViewController::didReceiveGroupInvitation(const std::string&, const std::string&, const std::string&) {
    playSoundAndVibration();
}

void KQ_MainSlideViewController::didReceiveJoinApplication(const std::string&, const std::string&, const std::string&,
                                                           const std::string&, const im::OptionalError& error) {
    // An application that arrives with an error makes no sound.
    if (!error) playSoundAndVibration();
}

void KQ_MainSlideViewController::didReceiveGroupRejection(const std::string&, const std::string& invitee,
                                                          const std::string&) {
    alertWithMessage(platform::formatWithObjects(text("friend.beRefusedToAdd"), {invitee}));
}

void KQ_MainSlideViewController::didAcceptJoinApplication(const std::string&, const std::string& groupName) {
    HUDCategory::showHint(*this, platform::formatWithObjects(text("group.agreedToJoin"), {groupName}));
}

// --- Account and connection ---

void KQ_MainSlideViewController::showAccountAlert(int tag, const std::string& message, std::optional<std::string> cancel,
                                                  std::vector<std::string> others) {
    auto alert = ui::AlertView::create(text("prompt"), message,
                                       std::weak_ptr<ui::AlertViewDelegate>(sharedAs<KQ_MainSlideViewController>()),
                                       std::move(cancel), std::move(others));
    // alertViewClickedButtonAtIndex knows the alerts apart by this tag alone, so it has to be set
    // before the alert is shown.
    alert->setTag(tag);
    alert->show();
}

void KQ_MainSlideViewController::didLogin(const Value&, const im::OptionalError& error) {
    // A successful login needs nothing from the frame.
    if (!error) return;
    // "Wait" is the cancel button, which the click handler ignores; "logout" is the one that logs
    // the client off.
    showAccountAlert(kLoginFailedAlertTag, text("reconnection.retry"), text("reconnection.wait"), {text("logout")});
}

void KQ_MainSlideViewController::logoffAndAlert(int tag, const char* messageKey) {
    auto client = im::Client::shared();
    if (!client) return;
    // Held weakly, so a logoff that finishes after the frame has gone shows no alert.
    std::weak_ptr<KQ_MainSlideViewController> weak = sharedAs<KQ_MainSlideViewController>();
    // The logoff result is ignored, so the alert appears even if it failed. messageKey is captured
    // as a bare pointer, so callers must pass text that outlives the call, such as a string
    // literal.
    client->account().logoff(false, [weak, tag, messageKey](const im::OptionalError&) {
        if (auto self = weak.lock()) self->showAccountAlert(tag, text(messageKey), text("ok"), {});
    });
}

void KQ_MainSlideViewController::didLoginFromOtherDevice() { logoffAndAlert(kOtherDeviceAlertTag, "loginAtOtherDevice"); }

void KQ_MainSlideViewController::didRemovedFromServer() {
    logoffAndAlert(kRemovedFromServerAlertTag, "loginUserRemoveFromServer");
}

void KQ_MainSlideViewController::willAutoReconnect() {
    // Takes down whatever HUD is still showing before the new hint, as does the callback for the
    // finished reconnect.
    HUDCategory::hideHud(*this);
    HUDCategory::showHint(*this, text("reconnection.ongoing"));
}

void KQ_MainSlideViewController::didAutoReconnectFinished(const im::OptionalError& error) {
    HUDCategory::hideHud(*this);
    HUDCategory::showHint(*this, text(error ? "reconnection.fail" : "reconnection.success"));
}

void KQ_MainSlideViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    // Captures nothing, so the logoff callback below can keep a copy after the frame is gone.
    const auto loggedOut = [] { postLoginStateChange(false); };
    switch (alert.tag()) {
        case kLoginFailedAlertTag: {
            // The user chose to wait, so the session is left as it is.
            if (buttonIndex == alert.cancelButtonIndex()) return;
            auto client = im::Client::shared();
            if (!client) return;
            // Passes true, where logoffAndAlert passes false to keep the push token. The result is
            // ignored: the friend requests are cleared first and the logged-out state is posted
            // after that, even on an error.
            client->account().logoff(true, [loggedOut](const im::OptionalError&) {
                KQ_ApplyViewController::shareController()->clear();
                loggedOut();
            });
            break;
        }
        case kOtherDeviceAlertTag:
            // The client was already logged off before this alert was shown. Leaving its managers
            // first means that messaging events no longer reach the frame once the logged-out
            // state is posted.
            unregisterNotifications();
            loggedOut();
            break;
        case kRemovedFromServerAlertTag:
            // Here too logoffAndAlert has done the logoff, so only the state change is left.
            loggedOut();
            break;
        default:
            break;
    }
}
