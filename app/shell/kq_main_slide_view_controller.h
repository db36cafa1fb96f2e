#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/chat/frame/message_alerts.h"
#include "app/contacts/chat_commands.h"
#include "app/shell/main_tool_bar_view.h"
#include "platform/messaging/delegates.h"
#include "platform/runtime/clock.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/color.h"
#include "platform/ui/slide_view.h"
#include "platform/ui/view_controller.h"

namespace platform::im {
class Client;
}

class KQ_MainCenter2ViewController;
class KQ_MainLeftViewController;
class KQ_MainRightViewController;

// The logged-in frame: the personal hub (page 0) and the home page (page 1,
// shown first) in a slide view that no swipe moves, and the tool bar below
// them. Feature screens opened from the pages are pushed on the frame's
// navigation controller through pushViewController.
//
// For its whole life (from its view loading until it is released, or until
// a login from another device) it is a delegate of the shared messaging
// client's chat and call managers, delivered on the main loop: new-message
// alerts, unread counts, the server's command messages applied to the
// contact database, answers to friend requests, and account and connection
// events (kq_main_slide_view_controller_messaging.cpp). Main thread only.
class KQ_MainSlideViewController : public ui::ViewController,
                                   public MainToolBarDelegate,
                                   public ui::AlertViewDelegate,
                                   public ui::SlideViewDataSource,
                                   public ui::SlideViewDelegate,
                                   public platform::im::ChatDelegate,
                                   public platform::im::CallDelegate {
public:
    static constexpr ui::Float kToolBarHeight = MainToolBarView::kHeight;
    // Grey 238.
    static constexpr ui::Color kBackgroundColor = ui::Color::rgba(0.9333, 0.9333, 0.9333);
    static constexpr ui::Color kNavigationBarColor = ui::Color::rgb(71, 201, 188);
    static constexpr int kHubPage = 0;
    static constexpr int kHomePage = 1;

    // New-message sound and vibration ring at most this often (seconds).
    static constexpr double kRingInterval = MessageAlerts::kRingInterval;
    // Tags of the account alerts.
    static constexpr int kLoginFailedAlertTag = 99;
    static constexpr int kOtherDeviceAlertTag = 100;
    static constexpr int kRemovedFromServerAlertTag = 101;

    KQ_MainSlideViewController();
    ~KQ_MainSlideViewController() override;

    // --- Parts, created at first use ---
    std::shared_ptr<ui::SlideView> tabedSlideView();
    std::shared_ptr<MainToolBarView> toolBar();
    std::shared_ptr<KQ_MainLeftViewController> leftVC();
    std::shared_ptr<KQ_MainCenter2ViewController> center2VC();
    std::shared_ptr<KQ_MainRightViewController> rightVC();
    int currentIndex() const { return currentIndex_; }

    // --- Lifecycle ---
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // --- Frame operations ---
    // Hides the navigation bar and pushes the screen, animated, on the
    // frame's navigation controller. `shouldWait` is not used.
    void pushViewController(const std::shared_ptr<ui::ViewController>& screen, bool shouldWait);
    // Whether a swipe may change the page.
    void setSlideEnabled(bool enabled);
    // Asks the home page to recount its badge; the number is not used.
    void setChatButtonBadge(int number);
    // Posts "refreshUnreadMessageCount" (no object).
    void setupUnreadMessageCount();
    // Re-adds the frame as a delegate of the chat and call managers (no queue).
    void registerNotifications();
    void unregisterNotifications();
    // Pops the top screen, animated.
    void didTapNaviback();
    // The application-wide navigation-bar look of the frame: white
    // background, clear shadow.
    void customNavgationBar();

    // --- MainToolBarDelegate ---
    void didTapLeft() override;
    void didTapIndex() override;
    void didTapRight() override;

    // --- Slide view ---
    int numberOfPagesInSlideView(ui::SlideView& slideView) override;
    std::shared_ptr<ui::ViewController> slideViewControllerAt(ui::SlideView& slideView, int index) override;
    void slideViewDidSelectAt(ui::SlideView& slideView, int index) override;

    // --- Messaging (chat manager) ---
    void didReceiveMessage(const std::shared_ptr<platform::im::Message>& message) override;
    void didReceiveCommandMessage(const std::shared_ptr<platform::im::Message>& message) override;
    void didUpdateConversationList(const std::vector<std::shared_ptr<platform::im::Conversation>>& list) override;
    void didUnreadMessagesCountChanged() override;
    void didReceiveOfflineMessages(const std::vector<std::shared_ptr<platform::im::Message>>& messages) override;
    void didLogin(const platform::Value& loginInfo, const platform::im::OptionalError& error) override;
    void didReceiveBuddyRequest(const std::string& username, const std::string& message) override;
    void didUpdateBuddyList(const std::vector<platform::im::Buddy>& changed, bool isAdd) override;
    void didRemovedByBuddy(const std::string& username) override;
    void didAcceptedByBuddy(const std::string& username) override;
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

    // --- Account alerts ---
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

    // --- Messaging helpers ---
    // False when the group's push notices are ignored.
    bool needShowNotification(const std::string& groupId) const;
    // The new-message sound and vibration, at most once every kRingInterval.
    void playSoundAndVibration();
    // A local notification for a message that came while not active.
    void showNotificationWithMessage(const std::shared_ptr<platform::im::Message>& message);
    // The sound, and while not active a local notification, for a friend
    // request of `username`.
    void announceBuddyRequest(const std::string& username);
    // Records the friend's answer (2 accepted, 3 rejected) to the user's
    // friend request with the friend's profile from the city server.
    void getUserInfo(const std::string& account, int type);
    // Reloads a group's members from the city server into the contact database.
    void getGroupInfo(const std::string& groupId);

    // Ids of the command messages applied by this frame.
    const std::optional<std::set<std::string>>& msgDic() const { return commands_.handledIds(); }
    const std::optional<platform::TimeInterval>& lastPlaySoundDate() const { return ringer_.lastPlaySoundDate(); }

private:
    // An account alert with the frame as its delegate.
    void showAccountAlert(int tag, const std::string& message, std::optional<std::string> cancel,
                          std::vector<std::string> others);
    // Logs the messaging client off, keeping the device's push token, then
    // shows the account alert.
    void logoffAndAlert(int tag, const char* messageKey);

    std::shared_ptr<ui::SlideView> tabedSlideView_;
    std::shared_ptr<MainToolBarView> toolBar_;
    std::shared_ptr<KQ_MainLeftViewController> leftVC_;
    std::shared_ptr<KQ_MainCenter2ViewController> center2VC_;
    std::shared_ptr<KQ_MainRightViewController> rightVC_;
    int currentIndex_ = 0;
    // The frame applies every contact command, numbered or not.
    ChatCommandApplier commands_{ChatCommandApplier::Unnumbered::Apply};
    MessageAlerts::RingThrottle ringer_;
    // The client the frame is registered with, so that the frame leaves the
    // same one when it goes.
    std::weak_ptr<platform::im::Client> registeredClient_;
};
