// The messaging frame as a listener of the messaging service: new-message
// alerts, friend and group events, account alerts, reconnection, and calls.

#include <algorithm>

#include "app/chat/frame/kq_chat_list_view_controller.h"
#include "app/chat/frame/main_view_controller.h"
#include "app/common/alert_with_message.h"
#include "app/common/screen_categories.h"
#include "app/contacts/kq_apply_view_controller.h"
#include "app/shell/screen_openers.h"
#include "app/shell/shell_notifications.h"
#include "app/shell/tabs/tab_page_roles.h"
#include "platform/bundle/localization.h"
#include "platform/log/log.h"
#include "platform/media/audio_session.h"
#include "platform/messaging/client.h"
#include "platform/messaging/message.h"
#include "platform/push/push_service.h"
#include "platform/store/user_defaults.h"
#include "platform/text/text_utils.h"
#include "platform/ui/application.h"

namespace im = platform::im;
using platform::Value;

namespace {

std::string eventText(std::string_view key) { return platform::localizedString(key); }

// Only the Active state counts. An inactive application that is still in the foreground is treated
// like one in the background, so it gets notifications; the call handling below tests for
// Background instead.
bool frameIsActive() { return ui::Application::shared().applicationState() == ui::ApplicationState::Active; }

}  // namespace

// --- Messages ---

bool MainViewController::needShowNotification(const std::string& groupId) const {
    // Without a client there is no ignore list to consult, so the group counts as not ignored.
    // Otherwise reaching the end of the list means the id was not found and the user should be
    // alerted.
    auto client = im::Client::shared();
    if (!client) return true;
    const auto ignored = client->groups().ignoredGroupIds();
    return std::find(ignored.begin(), ignored.end(), groupId) == ignored.end();
}

void MainViewController::didReceiveMessage(const std::shared_ptr<im::Message>& message) {
    if (!message) return;
    // The ignore list applies to group messages only, for which the conversation's chatter is the
    // group id. An ignored group produces neither ring nor notification, while the unread badge is
    // kept up by the separate count callbacks.
    if (message->isGroup() && !needShowNotification(message->conversationChatter())) return;
    if (frameIsActive()) playSoundAndVibration();
    else showNotificationWithMessage(message);
}

void MainViewController::playSoundAndVibration() {
    // The throttle is asked before anything is played, so sound and vibration are let through or
    // skipped together.
    if (!ringer_.shouldRing()) return;
    auto client = im::Client::shared();
    if (!client) return;
    client->device().playNewMessageSound();
    client->device().playVibration();
}

void MainViewController::showNotificationWithMessage(const std::shared_ptr<im::Message>& message) {
    auto client = im::Client::shared();
    if (!message || !client) return;
    auto notification = MessageAlerts::notificationNow(MessageAlerts::notificationBody(*client, *message));
    // notificationNow leaves the sound unset, so it is added here. This path does not go through
    // the ring throttle: three messages within a second while not active present three
    // notifications.
    notification.soundName = platform::kLocalNotificationDefaultSound;
    ui::Application::shared().presentLocalNotificationNow(notification);
}

void MainViewController::didUpdateConversationList(const std::vector<std::shared_ptr<im::Conversation>>&) {
    if (chatListVC_) chatListVC_->refreshDataSource();
    setupUnreadMessageCount();
}

void MainViewController::didUnreadMessagesCountChanged() {
    // The list follows too, whether or not it hears the service itself.
    if (chatListVC_ && chatListVC_->isViewLoaded()) chatListVC_->refreshDataSource();
    setupUnreadMessageCount();
}

// A batch of offline messages only brings the badge up to date; this callback rings for none of
// them and raises no notifications.
void MainViewController::didFinishReceivingOfflineMessages(const std::vector<std::shared_ptr<im::Message>>&) {
    setupUnreadMessageCount();
}

// --- Friends ---

void MainViewController::didReceiveBuddyRequest(const std::string& username, const std::string&) {
    // Unlike a new message, a friend request asks for a ring in every application state and adds
    // the notification when not active. That notification gets no sound name here.
    playSoundAndVibration();
    if (!frameIsActive())
        ui::Application::shared().presentLocalNotificationNow(MessageAlerts::notificationNow(
            platform::formatWithObjects(eventText("friend.somebodyAddWithName"), {username})));
    if (auto list = contacts()) list->reloadApplyView();
}

void MainViewController::didUpdateBuddyList(const std::vector<im::Buddy>& changed, bool isAdd) {
    // Only removals touch conversations. Deleting two friends collects both usernames and removes
    // their conversations in one call, before the chat list is refreshed so that it reads the
    // reduced data. An addition goes straight to reloading the contacts.
    if (!isAdd) {
        std::vector<std::string> accounts;
        for (const auto& buddy : changed) accounts.push_back(buddy.username);
        if (auto client = im::Client::shared(); client && !accounts.empty())
            client->chat().removeConversations(accounts, true, true);
        if (chatListVC_) chatListVC_->refreshDataSource();
    }
    if (auto list = contacts()) list->reloadDataSource();
}

void MainViewController::didRemovedByBuddy(const std::string& username) {
    // The other side ended the friendship, so the conversation with that account goes too. It is
    // removed before the refresh, otherwise the list would be rebuilt with it still present.
    if (auto client = im::Client::shared()) client->chat().removeConversation(username, true, true);
    if (chatListVC_) chatListVC_->refreshDataSource();
    if (auto list = contacts()) list->reloadDataSource();
}

void MainViewController::didAcceptedByBuddy(const std::string&) {
    if (auto list = contacts()) list->reloadDataSource();
}

void MainViewController::didAcceptBuddySucceed(const std::string&) {
    if (auto list = contacts()) list->reloadDataSource();
}

void MainViewController::didRejectedByBuddy(const std::string& username) {
    alertWithMessage(platform::formatWithObjects(eventText("friend.beRefusedToAdd"), {username}));
}

// --- Groups ---

void MainViewController::didReceiveGroupInvitation(const std::string&, const std::string&, const std::string&) {
    playSoundAndVibration();
    if (auto list = contacts()) list->reloadGroupView();
}

void MainViewController::didReceiveJoinApplication(const std::string&, const std::string&, const std::string&,
                                                   const std::string&, const im::OptionalError& error) {
    // An application that arrives with an error is dropped before the ring, so nothing is
    // announced or reloaded for it.
    if (error) return;
    playSoundAndVibration();
    if (auto list = contacts()) list->reloadGroupView();
}

void MainViewController::didReceiveGroupRejection(const std::string&, const std::string& invitee, const std::string&) {
    alertWithMessage(platform::formatWithObjects(eventText("friend.beRefusedToAdd"), {invitee}));
}

void MainViewController::didAcceptJoinApplication(const std::string&, const std::string& groupName) {
    HUDCategory::showHint(*this, platform::formatWithObjects(eventText("group.agreedToJoin"), {groupName}));
}

// --- Account and connection ---

void MainViewController::showAccountAlert(int tag, const std::string& message, std::optional<std::string> cancel,
                                          std::vector<std::string> others) {
    // The delegate is passed as a weak pointer, so an open alert does not keep this controller
    // alive. The tag must be set before the alert is shown, since the click handler has nothing
    // else to tell the alerts apart.
    auto alert = ui::AlertView::create(eventText("prompt"), message,
                                       std::weak_ptr<ui::AlertViewDelegate>(sharedAs<MainViewController>()),
                                       std::move(cancel), std::move(others));
    alert->setTag(tag);
    alert->show();
}

void MainViewController::didLogin(const Value&, const im::OptionalError& error) {
    // A successful login needs nothing here. On failure the user may wait, which is the cancel
    // button, or log out, and the chat list is told that the connection is down.
    if (!error) return;
    showAccountAlert(kLoginFailedAlertTag, eventText("reconnection.retry"), eventText("reconnection.wait"),
                     {eventText("logout")});
    if (chatListVC_) chatListVC_->isConnect(false);
}

void MainViewController::logoffAndAlert(int tag, const char* messageKey) {
    auto client = im::Client::shared();
    if (!client) return;
    // Log-off completes through a callback, which may come after this controller is gone; the weak
    // pointer then makes it do nothing. The callback ignores the error, so the alert appears even
    // when the log-off reports one.
    std::weak_ptr<MainViewController> weak = sharedAs<MainViewController>();
    client->account().logoff(false, [weak, tag, messageKey](const im::OptionalError&) {
        if (auto self = weak.lock()) self->showAccountAlert(tag, eventText(messageKey), eventText("ok"), {});
    });
}

void MainViewController::didLoginFromOtherDevice() { logoffAndAlert(kOtherDeviceAlertTag, "loginAtOtherDevice"); }

void MainViewController::didRemovedFromServer() { logoffAndAlert(kRemovedFromServerAlertTag, "loginUserRemoveFromServer"); }

void MainViewController::willAutoReconnect() {
    HUDCategory::hideHud(*this);
    HUDCategory::showHint(*this, eventText("reconnection.ongoing"));
}

void MainViewController::didAutoReconnectFinished(const im::OptionalError& error) {
    // The hide comes before the hint, so the "ongoing" state shown by willAutoReconnect is cleared
    // before the outcome appears. An error that holds a value selects the failure text, an empty
    // one the success text.
    HUDCategory::hideHud(*this);
    HUDCategory::showHint(*this, eventText(error ? "reconnection.fail" : "reconnection.success"));
}

void MainViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    switch (alert.tag()) {
        case kLoginFailedAlertTag: {
            // Cancel means keep waiting for the reconnection, so the session is left alone. The
            // other button logs off, and the callback captures nothing from this controller, so it
            // can finish after the controller is destroyed.
            if (buttonIndex == alert.cancelButtonIndex()) return;
            auto client = im::Client::shared();
            if (!client) return;
            // Logged out whatever the log-off's own outcome.
            client->account().logoff(true, [](const im::OptionalError&) {
                KQ_ApplyViewController::shareController()->clear();
                postLoginStateChange(false);
            });
            break;
        }
        // These alerts are shown after logoffAndAlert has already logged off, so any button just
        // moves the application to its logged-out state.
        case kOtherDeviceAlertTag:
        case kRemovedFromServerAlertTag: postLoginStateChange(false); break;
        default: break;
    }
}

// --- Calls ---

void MainViewController::callOutWithChatter(const Value& object) {
    // Expects an object with "chatter", the account to call, and "type", 0 for voice or 1 for
    // video. Anything else, such as type 2, is ignored without an alert.
    if (!object.isObject()) return;
    const std::string chatter = object["chatter"].stringValue();
    const auto type = object["type"].integerValue();
    if (type != 0 && type != 1) return;
    auto client = im::Client::shared();
    if (!client) return;
    const auto start =
        client->calls().startCall(chatter, type == 1 ? im::CallType::Video : im::CallType::Voice, kCallTimeout);
    if (start.error) {
        // The delegate is left empty because this alert only informs: its button has no follow-up
        // in alertViewClickedButtonAtIndex.
        auto alert = ui::AlertView::create(eventText("error"), start.error->description, {}, eventText("ok"), {});
        alert->show();
        return;
    }
    if (start.session) showCallScreen(start.session, false);
}

void MainViewController::callSessionStatusChanged(const std::shared_ptr<im::CallSession>& session, im::CallEndReason,
                                                  const im::OptionalError&) {
    // Only the arrival of a call matters here; other state changes are left alone by this handler.
    if (!session || session->state() != im::CallState::Incoming) return;
    auto client = im::Client::shared();
    const bool pickerShown = platform::UserDefaults::standard().boolForKey("isShowPicker");
    const bool inBackground = ui::Application::shared().applicationState() == ui::ApplicationState::Background;
    // A video call is refused in the background, and either type is refused while the
    // "isShowPicker" default is set. A voice call in the background with that flag clear still
    // goes on to the call screen.
    if ((session->type() == im::CallType::Video && inBackground) || pickerShown) {
        if (client) client->calls().endCall(session->sessionId(), im::CallEndReason::Hangup);
        return;
    }
    showCallScreen(session, true);
}

void MainViewController::showCallScreen(const std::shared_ptr<im::CallSession>& session, bool incoming) {
    auto screen = ScreenOpeners::make(ScreenOpeners::shared().callScreen, "KQ_CallViewController", session, incoming);
    if (!screen) {
        // Without a call screen nobody could answer or end the call: it ends here.
        if (auto client = im::Client::shared()) client->calls().endCall(session->sessionId(), im::CallEndReason::Hangup);
        return;
    }
    // Done only after the screen is known to exist. Stopping earlier would leave the failure path
    // above deaf to calls, since no screen would be there to lead to callControllerClose.
    listenToCalls(false);
    screen->setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
    presentViewController(screen, false);
}

void MainViewController::callControllerClose() {
    // Puts the audio session back to playback and activates it before listening again, so a call
    // arriving next starts from the restored session.
    auto& audio = platform::AudioSession::shared();
    audio.setCategory(platform::AudioCategory::Playback);
    audio.setActive(true);
    listenToCalls(true);
}
