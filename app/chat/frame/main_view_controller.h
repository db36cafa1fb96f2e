/*
 * Declares the controller behind the messaging tabs, which implements the tab, alert, chat and
 * call delegate interfaces itself, so events from the service arrive on the object that holds the
 * tab pages. Chat events end in a ring, a local notification, a refreshed page or an account
 * alert, and the tag on that alert carries the reason through to the button handler. Calls in
 * either direction meet in showCallScreen, which stops listening for call events until
 * callControllerClose resumes it. Ringing for messages, friend requests and group events shares
 * one throttle, and the main thread rule is what lets these fields go without locks.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/chat/frame/message_alerts.h"
#include "platform/messaging/delegates.h"
#include "platform/runtime/notification_center.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/tab_bar_controller.h"

// Forward declarations are enough here because these types are only held or returned through
// pointers; code that calls into them has to include their headers.
class KQ_ChatListViewController;
class MessagingContactsRole;
namespace ui {
class BarButtonItem;
}

// The messaging frame of the signed-in account: three tabs (conversations,
// contacts, messaging settings) on a navigation controller, whose title and
// right bar button follow the selected tab. It keeps the unread badge on the
// conversations tab, the application icon and the push service, and the
// pending-applications badge on the contacts tab; rings for new messages (at
// most every few seconds) or raises a local notification while not active;
// answers the messaging service's account events; and starts outgoing
// ("callOutWithChatter") and incoming calls on the call screen. Main thread.
class MainViewController : public ui::TabBarController,
                           public ui::TabBarControllerDelegate,
                           public ui::AlertViewDelegate,
                           public platform::im::ChatDelegate,
                           public platform::im::CallDelegate {
public:
    static constexpr int kChatListTab = 0;
    static constexpr int kContactsTab = 1;
    static constexpr int kSettingsTab = 2;
    // showAccountAlert puts one of these tags on the alert and alertViewClickedButtonAtIndex
    // switches on it. They must stay distinct, and a new tag needs its own case there, or its
    // buttons fall into the default branch and do nothing.
    static constexpr int kLoginFailedAlertTag = 99;
    static constexpr int kOtherDeviceAlertTag = 100;
    static constexpr int kRemovedFromServerAlertTag = 101;
    // Seconds an outgoing call rings unanswered.
    static constexpr double kCallTimeout = 50;
    // Colour components are fractions of one, so 172 out of 255 gives a green of about 0.675.
    static constexpr ui::Color kSelectedTitleColor = ui::Color::rgba(0, 172.0 / 255, 1, 1);

    MainViewController();
    ~MainViewController() override;

    void viewDidLoad() override;

    // --- Operations ---
    void networkChanged(unsigned connectionState);
    unsigned connectionState() const { return connectionState_; }
    void jumpToChatList();
    void setupUnreadMessageCount();
    void setupUntreatedApplyCount();
    void callOutWithChatter(const platform::Value& object);
    // Counterpart of showCallScreen: it has to run once the call screen is done, or this
    // controller stays unregistered for call events and later incoming calls do not reach it.
    void callControllerClose();
    void registerNotifications();
    void unregisterNotifications();
    // Registered for call events (off while a call screen is up).
    bool listensToCalls() const { return listensToCalls_; }

    const std::shared_ptr<KQ_ChatListViewController>& chatListVC() const { return chatListVC_; }
    const std::shared_ptr<ui::ViewController>& contactsVC() const { return contactsVC_; }
    const std::shared_ptr<ui::ViewController>& settingsVC() const { return settingsVC_; }
    const std::shared_ptr<ui::BarButtonItem>& addFriendItem() const { return addFriendItem_; }

    // --- Alerts ---
    bool needShowNotification(const std::string& groupId) const;
    void playSoundAndVibration();
    void showNotificationWithMessage(const std::shared_ptr<platform::im::Message>& message);
    // Empty until the first ring. Calls that were throttled do not move it.
    const std::optional<platform::TimeInterval>& lastPlaySoundDate() const { return ringer_.lastPlaySoundDate(); }

    // --- Tab bar ---
    void tabBarControllerDidSelectViewController(ui::TabBarController& tabs, ui::ViewController& controller) override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

    // --- Chat events ---
    void didReceiveMessage(const std::shared_ptr<platform::im::Message>& message) override;
    void didUpdateConversationList(const std::vector<std::shared_ptr<platform::im::Conversation>>& list) override;
    void didUnreadMessagesCountChanged() override;
    void didFinishReceivingOfflineMessages(const std::vector<std::shared_ptr<platform::im::Message>>& messages) override;
    void didLogin(const platform::Value& loginInfo, const platform::im::OptionalError& error) override;
    void didReceiveBuddyRequest(const std::string& username, const std::string& message) override;
    void didUpdateBuddyList(const std::vector<platform::im::Buddy>& changed, bool isAdd) override;
    void didRemovedByBuddy(const std::string& username) override;
    void didAcceptedByBuddy(const std::string& username) override;
    void didAcceptBuddySucceed(const std::string& username) override;
    void didRejectedByBuddy(const std::string& username) override;
    void didReceiveGroupInvitation(const std::string& groupId, const std::string& inviter,
                                   const std::string& message) override;
    void didReceiveJoinApplication(const std::string& groupId, const std::string& groupName,
                                   const std::string& applicant, const std::string& reason,
                                   const platform::im::OptionalError& error) override;
    void didReceiveGroupRejection(const std::string& groupId, const std::string& invitee,
                                  const std::string& reason) override;
    void didAcceptJoinApplication(const std::string& groupId, const std::string& groupName) override;
    void didLoginFromOtherDevice() override;
    void didRemovedFromServer() override;
    void willAutoReconnect() override;
    void didAutoReconnectFinished(const platform::im::OptionalError& error) override;

    // --- Call events ---
    void callSessionStatusChanged(const std::shared_ptr<platform::im::CallSession>& session,
                                  platform::im::CallEndReason reason, const platform::im::OptionalError& error) override;

private:
    void setupSubviews();
    void selectTab(int tag);
    // Non-owning and possibly null, so callers test the result before each use and do not store
    // it.
    MessagingContactsRole* contacts() const;
    void showCallScreen(const std::shared_ptr<platform::im::CallSession>& session, bool incoming);
    void showAccountAlert(int tag, const std::string& message, std::optional<std::string> cancel,
                          std::vector<std::string> others);
    // The key is kept as a bare pointer until the log-off completes, so pass a string literal or
    // other storage that outlives that callback.
    void logoffAndAlert(int tag, const char* messageKey);
    // showCallScreen passes false once it has a screen to present, and callControllerClose passes
    // true.
    void listenToCalls(bool on);

    unsigned connectionState_ = 0;
    std::shared_ptr<KQ_ChatListViewController> chatListVC_;
    std::shared_ptr<ui::ViewController> contactsVC_;
    std::shared_ptr<ui::ViewController> settingsVC_;
    std::shared_ptr<ui::BarButtonItem> addFriendItem_;
    // One throttle for all kinds of event: a message at 0 s and a friend request at 1 s give a
    // single ring.
    MessageAlerts::RingThrottle ringer_;
    std::vector<platform::ObserverId> observers_;
    // Weak, so remembering the client does not keep it alive.
    std::weak_ptr<platform::im::Client> registeredClient_;
    bool listensToCalls_ = false;
};
