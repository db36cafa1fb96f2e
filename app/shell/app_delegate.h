#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/messaging/delegates.h"
#include "platform/runtime/notification_center.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/application.h"
#include "platform/ui/message_banner.h"
#include "platform/value/value.h"

namespace platform {
class Bundle;
class MapManager;
}  // namespace platform
namespace platform::im {
class Client;
}

// The application delegate: owns the process's life cycle. At launch it
// starts the platform services in a fixed order, creates the window and lets
// the login-state handler choose the first screen through the root switcher
// (UIManager); afterwards it routes return addresses from other applications,
// shows remote notifications, resets badges, and chooses the screen again at
// every "loginStateChange".
//
// It is also, for the whole process, a delegate of the messaging client's
// chat manager: the automatic login (followed by the version check), friend
// requests, groups left, and applications to join groups. The category
// AppDelegate(Messaging) lives in app_delegate_messaging.cpp, the category
// AppDelegate(Analytics) in app_delegate_analytics.cpp.
//
// Owned by a shared_ptr (the application keeps it). Main thread only.
class AppDelegate : public ui::ApplicationDelegate,
                    public platform::im::ChatDelegate,
                    public ui::AlertViewDelegate,
                    public ui::MessageBannerDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
public:
    static constexpr int kForcedUpdateAlertTag = 108;
    static constexpr int kOptionalUpdateAlertTag = 109;
    static constexpr double kNoticeBannerDuration = 5;
    static constexpr double kNetworkToastDuration = 1;
    // Badge, sound and alert.
    static constexpr unsigned kNotificationTypes =
        ui::kUserNotificationTypeBadge | ui::kUserNotificationTypeSound | ui::kUserNotificationTypeAlert;
    // The sharing library's client type that may authorise through the web.
    static constexpr int kWebAuthorizedClientType = 6;

    // Source applications of return addresses.
    static constexpr std::string_view kWeChatSource = "com.tencent.xin";
    static constexpr std::string_view kAlipaySource = "com.alipay.iphoneclient";

    // User-defaults keys.
    static constexpr std::string_view kIsFirstKey = "isFirst";
    static constexpr std::string_view kPlaySoundKey = "playsound";
    static constexpr std::string_view kPlayVibrationKey = "playvibration";
    static constexpr std::string_view kDownUrlKey = "downUrl";

    // Reads its info values and texts from the main bundle.
    AppDelegate();
    // From another bundle, which must outlive the delegate.
    explicit AppDelegate(const platform::Bundle& bundle);
    ~AppDelegate() override;
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // --- Application delegate ---
    std::shared_ptr<ui::Window> window() const override { return window_; }
    bool didFinishLaunchingWithOptions(ui::Application& app, const platform::Value& options) override;
    bool openURL(ui::Application& app, const std::string& url, const std::string& sourceApplication,
                 const platform::Value& annotation) override;
    bool handleOpenURL(ui::Application& app, const std::string& url) override;
    void didRegisterForRemoteNotificationsWithDeviceToken(ui::Application& app,
                                                          const platform::Bytes& deviceToken) override;
    void didFailToRegisterForRemoteNotificationsWithError(ui::Application& app, const std::string& error) override;
    void didReceiveRemoteNotification(ui::Application& app, const platform::Value& userInfo) override;
    void didReceiveLocalNotification(ui::Application& app, const platform::LocalNotification& notification) override;
    void applicationWillEnterForeground(ui::Application& app) override;

    // Chooses the root screen: the logged-in frame while a login is present
    // and the city server is reachable, else the entry page (or, at the very
    // first run, the first-run pages). Without a notification at launch.
    void loginStateChange(const platform::Notification* notification);
    // A self-closing banner with the text over the window.
    void showHud(const std::string& text);
    // The readable log form of a notification payload; none for an empty
    // (or no) dictionary.
    static std::optional<std::string> logDic(const platform::Value& dict);
    void registerRemoteNotification();

    const std::shared_ptr<platform::MapManager>& mapManager() const { return mapManager_; }
    // The messaging client's last reported connection state.
    unsigned connectionState() const { return connectionState_; }

    // --- AppDelegate(Analytics) ---
    // Starts analytics only in the release bundle.
    void setupAnalytics();

    // --- AppDelegate(Messaging) ---
    // messagingApplication:didFinishLaunchingWithOptions:
    void messagingApplication(ui::Application& app, const platform::Value& options);
    void registerMessagingNotification();
    void unRegisterMessagingNotification();
    void setupNotifiers();
    void appDidEnterBackgroundNotif(const platform::Notification& notification);
    void appWillEnterForeground(const platform::Notification& notification);
    void appDidFinishLaunching(const platform::Notification& notification);
    void appDidBecomeActiveNotif(const platform::Notification& notification);
    void appWillResignActiveNotif(const platform::Notification& notification);
    void appDidReceiveMemoryWarning(const platform::Notification& notification);
    void appWillTerminateNotif(const platform::Notification& notification);
    void appProtectedDataWillBecomeUnavailableNotif(const platform::Notification& notification);
    void appProtectedDataDidBecomeAvailableNotif(const platform::Notification& notification);

    // The version check against the city server.
    void requestVersion();
    // Fetches a friend requester's profile into the contact database.
    void getUserInfo(const std::string& account);
    // Reloads a group's members into the contact database.
    void getGroupInfo(const std::string& groupId);

    // Chat-manager events.
    void willAutoLogin(const platform::Value& loginInfo, const platform::im::OptionalError& error) override;
    void didAutoLogin(const platform::Value& loginInfo, const platform::im::OptionalError& error) override;
    void didReceiveBuddyRequest(const std::string& username, const std::string& message) override;
    void didLeaveGroup(const platform::im::Group& group, platform::im::GroupLeaveReason reason,
                       const platform::im::OptionalError& error) override;
    void didReceiveJoinRejection(const std::string& groupId, const std::string& groupName, const std::string& reason,
                                 const platform::im::OptionalError& error) override;
    void didReceiveJoinApplication(const std::string& groupId, const std::string& groupName,
                                   const std::string& applicant, const std::string& reason,
                                   const platform::im::OptionalError& error) override;
    void didBindDeviceToken(const platform::im::OptionalError& error) override;
    void didConnectionStateChanged(platform::im::ConnectionState state) override;

    // The update alerts' buttons.
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

private:
    void installStartupWiring();
    void handleVersionReply(const std::optional<std::string>& body);
    void observe(const char* name, void (AppDelegate::*handler)(const platform::Notification&));

    // The string table's text for the key, and the same with each "%@"
    // replaced, in order, by an argument taken as it is.
    std::string localized(std::string_view key) const;
    std::string localizedFormat(std::string_view key, std::initializer_list<std::string_view> arguments) const;

    const platform::Bundle& bundle_;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<platform::MapManager> mapManager_;
    unsigned connectionState_ = 0;
    // The client whose chat manager this delegate is registered with.
    std::weak_ptr<platform::im::Client> chatClient_;
};
