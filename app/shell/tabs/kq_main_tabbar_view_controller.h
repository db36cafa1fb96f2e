#pragma once

#include <memory>
#include <string>

#include "app/shell/kq_main_view_controller.h"
#include "app/shell/tabs/tab_page_roles.h"
#include "platform/messaging/delegates.h"
#include "platform/runtime/notification_center.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/tab_bar_controller.h"

class KQ_MainSlideViewController;
namespace platform::im {
class Client;
}
namespace ui {
class NavigationController;
}

// A logged-in frame in the form of four tabs (home, chat, discover, me),
// with unread badges on the chat and discover tabs and on the application
// icon. No screen creates it: the root switcher builds the slide frame, whose
// tab-bar accessor answers none.
//
// Its messaging role is the slide frame's: it keeps a slide frame of its own,
// never shown, and hands it the events the two frames handle alike (new
// messages, friends' answers, group events, account alerts and reconnection).
// It handles itself what differs: its unread counts and badges, the recall
// command "withdraw", the conversation list's refreshes, and the removals of
// conversations. Main thread only.
class KQ_MainTabbarViewController : public ui::TabBarController,
                                    public ui::TabBarControllerDelegate,
                                    public platform::im::ChatDelegate,
                                    public platform::im::CallDelegate,
                                    public KQ_FoundViewControllerDelegate,
                                    public KQ_MainViewControllerDelegate {
public:
    static constexpr int kHomeTab = 0;
    static constexpr int kChatTab = 1;
    static constexpr int kDiscoverTab = 2;
    static constexpr int kMeTab = 3;
    static constexpr ui::Color kTintColor = ui::Color::rgb(71, 202, 187);

    KQ_MainTabbarViewController();
    ~KQ_MainTabbarViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The four tabs, each on a tab navigation controller; selects tab 0.
    void setView();

    // --- Counts ---
    void setupUnreadMessageCount();
    void refreshUnreadMessageCount();
    void setReadnumtotal();
    void setupUntreatedApplyCount();
    long long readnumtotal() const { return readnumtotal_; }

    // --- Navigation ---
    void switchConversation() override;
    void pushChat(const std::string& chatter, bool isGroup) override;
    void pushToNoti();
    void networkChanged(unsigned state);
    unsigned connectionState() const { return connectionState_; }
    void callControllerClose();
    void registerNotifications();
    void unregisterNotifications();

    // The chat title: the contact's remark (not empty, "NULL" or "null"),
    // else its user name, else the chatter.
    static std::string chatTitle(const std::string& chatter);
    // A 1 × 1 image of the colour.
    static ui::ImagePtr createImageWithColor(const ui::Color& color);

    const std::shared_ptr<ui::ViewController>& mainPage() const { return main_; }
    const std::shared_ptr<ui::ViewController>& chatList() const { return chatList_; }
    const std::shared_ptr<ui::ViewController>& found() const { return found_; }
    std::shared_ptr<ui::NavigationController> navigationAt(int tab) const;

    // --- Tab bar ---
    bool tabBarControllerShouldSelectViewController(ui::TabBarController& tabs,
                                                    ui::ViewController& controller) override;

    // --- Messaging ---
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

private:
    std::shared_ptr<ConversationListRole> conversationList() const;
    // Sets the chat tab's badge, the list's notification badge (when asked)
    // and the application's and push service's badges to `total`.
    void showBadges(long long total, bool notifyList);
    long long unreadSum(const std::shared_ptr<platform::im::Conversation>& skip) const;
    void withdraw(const std::shared_ptr<platform::im::Message>& command, const platform::Value& ext);

    std::shared_ptr<KQ_MainSlideViewController> role_;
    std::shared_ptr<ui::ViewController> main_;
    std::shared_ptr<ui::ViewController> chatList_;
    std::shared_ptr<ui::ViewController> found_;
    long long readnumtotal_ = 0;
    unsigned connectionState_ = 0;
    std::vector<platform::ObserverId> observers_;
    std::weak_ptr<platform::im::Client> registeredClient_;
};
