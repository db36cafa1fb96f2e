/*
 * Starts the application and passes on what the system reports to it. Launch first installs the
 * providers, screens and push hooks, then hands over service keys, creates the window and lets
 * loginStateChange pick the first screen before the window is shown. The same method runs again
 * when a login state notification arrives, so the choice between main page, login page and new
 * features is made in one place. Return addresses go to the payment or the social service, device
 * tokens to the push service and the messaging client.
 */
#include "app/shell/app_delegate.h"

#include <string>

#include "app/account/account_settings_screens.h"
#include "app/account/city_server.h"
#include "app/common/navigation_item_ex.h"
#include "app/contacts/kq_apply_view_controller.h"
#include "app/shell/screen_openers.h"
#include "app/shell/shell_notifications.h"
#include "app/shell/ui_manager.h"
#include "app/wallet/gateway/gateway_services.h"
#include "app/wallet/gateway/ruvo_payment.h"
#include "app/wallet/wallet_services.h"
#include "framework/core/zk_pub_shared_service.h"
#include "framework/zkvimbo.h"
#include "platform/bundle/bundle.h"
#include "platform/bundle/settings.h"
#include "platform/contacts/address_book.h"
#include "platform/device/device_info.h"
#include "platform/device/keyboard_manager.h"
#include "platform/device/reachability.h"
#include "platform/location/map_manager.h"
#include "platform/log/log.h"
#include "platform/messaging/application_bridge.h"
#include "platform/messaging/client.h"
#include "platform/push/push_service.h"
#include "platform/social/backend_service.h"
#include "platform/social/social_service.h"
#include "platform/store/user_defaults.h"
#include "platform/text/text_utils.h"
#include "platform/ui/color.h"
#include "platform/ui/screen.h"
#include "platform/ui/toast.h"
#include "platform/ui/window.h"

namespace {

// Service settings read at launch.
constexpr std::string_view kSpeechAppIdSetting = "speechAppId";
constexpr std::string_view kFrameworkMapKeySetting = "frameworkMapKey";
constexpr std::string_view kAppMapKeySetting = "appMapKey";
constexpr std::string_view kShareAppKeySetting = "shareAppKey";
constexpr std::string_view kWeiboAppKeySetting = "weiboAppKey";
constexpr std::string_view kWeiboAppSecretSetting = "weiboAppSecret";
constexpr std::string_view kWeiboRedirectUriSetting = "weiboRedirectUri";
constexpr std::string_view kWeChatAppIdSetting = "wechatAppId";
constexpr std::string_view kWeChatAppSecretSetting = "wechatAppSecret";
constexpr std::string_view kQQAppIdSetting = "qqAppId";
constexpr std::string_view kQQAppKeySetting = "qqAppKey";
constexpr std::string_view kBackendAppIdSetting = "backendAppId";
constexpr std::string_view kBackendClientKeySetting = "backendClientKey";

constexpr const char* kNetworkErrorText = "网络异常，请检查网络";
constexpr const char* kNewNoticeText = "您有一条新通知,请查看";

std::string setting(std::string_view key) { return platform::Settings::shared().string(key); }

}  // namespace

AppDelegate::AppDelegate() : AppDelegate(platform::Bundle::main()) {}

AppDelegate::AppDelegate(const platform::Bundle& bundle) : bundle_(bundle) {}

// Both registrations are keyed by this object's address, so they have to go before it does. The
// chat client is held weakly and may be gone already, in which case there is nothing to take back.
AppDelegate::~AppDelegate() {
    platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
    if (auto client = chatClient_.lock()) client->chat().removeDelegate(this);
}

// --- Launch ---

void AppDelegate::installStartupWiring() {
    // What the rest of the application relies on from the first screen on:
    // the application-wide title setter of navigation items, the push id
    // that city-server requests carry, and the messaging account that the
    // new-friends list belongs to. Installed once, before anything is shown.
    UINavigationItemEx::installTitleSetter();
    // A function rather than a value: the id is read whenever it is asked for, and registration
    // with the push service starts only later in the launch.
    CityServer::setClientIdProvider([] { return platform::PushService::shared().registrationID(); });
    // Also read at call time, so it follows a change of account; without a messaging client the
    // name is empty.
    KQ_ApplyViewController::shareController()->setLoginAccountProvider([] {
        auto client = platform::im::Client::shared();
        return client ? client->account().currentUsername() : std::string();
    });
    // --- The features' screens in the opener table ---
    installAccountSettingsScreens(ScreenOpeners::shared());
    // --- The wallet's part of the push router ---
    WalletServices::installPushHooks(UIManager::sharedInstance()->hooks());
    GatewayServices::installPushHooks(UIManager::sharedInstance()->hooks());
}

bool AppDelegate::didFinishLaunchingWithOptions(ui::Application& app, const platform::Value& options) {
    // Comes first because loginStateChange, further down, brings up the first screen, which may
    // already use these providers and openers.
    installStartupWiring();

    // 1. The framework's speech and map keys, before any framework screen
    // (the speech key also sets up the spoken guidance).
    ZKPubSharedService::setZKSpeechKey(setting(kSpeechAppIdSetting));
    ZKPubSharedService::setZKMapViewkey(setting(kFrameworkMapKeySetting));

    // 2. The application's map service; a refused key does not stop the launch.
    mapManager_ = platform::MapManager::create();
    if (!mapManager_->start(setting(kAppMapKeySetting))) platform::logWarning("manager start failed!");

    // 3. Screens move their fields themselves.
    auto& keyboard = platform::KeyboardManager::shared();
    keyboard.setEnabled(false);
    keyboard.setEnableAutoToolbar(false);

    // 4.
    app.setApplicationIconBadgeNumber(0);
    platform::PushService::shared().resetBadge();

    // 5.
    window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    window_->setBackgroundColor(ui::Color::white());
    const double systemVersion =
        platform::DeviceInfo::versionNumber(platform::DeviceInfo::current().systemVersion());
    // 6.1 keeps the default tint; 7.0 and later get this blue.
    if (systemVersion >= 7.0) window_->setTintColor(ui::Color::rgb(29, 173, 234));

    // 6. Ask once for the address book; the answer only matters to the
    // screens that read it later.
    if (platform::AddressBookAccess::status() == platform::AddressBookAuthorization::NotDetermined) {
        platform::AddressBookAccess::request(
            [](bool granted) { platform::logInfo(granted ? "授权成功！" : "授权失败!"); });
    }

    // 7, 8.
    connectionState_ = 0;
    // weak_from_this is empty unless a shared pointer already owns the delegate, and the login
    // observer would then do nothing. Holding it weakly keeps the notification centre from
    // prolonging the delegate's life.
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    platform::NotificationCenter::defaultCenter().addObserver(
        static_cast<const void*>(this), kLoginStateChangeNotification,
        [weak](const platform::Notification& notification) {
            if (auto self = weak.lock()) self->loginStateChange(&notification);
        });

    // 9, 10.
    setupAnalytics();
    messagingApplication(app, options);

    // 11. Sharing and social login.
    auto& social = platform::SocialService::shared();
    social.registerApp(setting(kShareAppKeySetting));
    social.connectWeibo(setting(kWeiboAppKeySetting), setting(kWeiboAppSecretSetting),
                        setting(kWeiboRedirectUriSetting));
    social.connectWeChat(setting(kWeChatAppIdSetting), setting(kWeChatAppSecretSetting));
    social.allowWebAuthorization(kWebAuthorizedClientType, true);
    social.connectQZone(setting(kQQAppIdSetting), setting(kQQAppKeySetting));

    // 12.
    platform::BackendService::shared().setApplicationId(setting(kBackendAppIdSetting),
                                                        setting(kBackendClientKeySetting));

    // 13.
    auto& push = platform::PushService::shared();
    push.registerForRemoteNotificationTypes(kNotificationTypes);
    push.setUp(options);

    // 14. The root switcher sets the window's root here, before it shows.
    loginStateChange(nullptr);

    // 15.
    window_->makeKeyAndVisible();
    return true;
}

// --- Choosing the screen ---

void AppDelegate::loginStateChange(const platform::Notification* notification) {
    auto client = platform::im::Client::shared();
    const bool isAutoLogin = client && client->account().isAutoLoginEnabled();
    // Launch passes null, which counts as no fresh login, so only auto login can then lead to the
    // main page. A notification's object is read as a boolean, true for a login.
    const bool loginSuccess = notification && notification->object.boolValue();
    auto manager = UIManager::sharedInstance();

    // Auto login alone is enough, so a notification carrying false still takes this branch while
    // auto login is on; a sign-out gets past it only once that is off.
    if (isAutoLogin || loginSuccess) {
        // Only the host of the city server is tested. No reachability object counts as offline,
        // and then even a user with auto login is sent to the login page after the toast.
        auto reachability = platform::Reachability::forHost(platform::Reachability::hostOfURL(CityServer::baseAddress()));
        if (reachability && reachability->isReachable()) {
            KQ_ApplyViewController::shareController()->loadDataSourceFromLocalDB();
            manager->showMainPage(true);
        } else {
            ui::Toast::show(kNetworkErrorText, window_, kNetworkToastDuration, ui::ToastPosition::Center);
            manager->showLoginPage(true);
        }
        return;
    }

    auto& defaults = platform::UserDefaults::standard();
    // Despite the key's name, true means the new features have been shown. A missing value reads
    // as false, so the first pass without a login shows them and later ones go to the login page.
    // The flag is written before they appear, so quitting in the middle does not bring them back.
    if (!defaults.boolForKey(kIsFirstKey)) {
        defaults.setBool(kIsFirstKey, true);
        defaults.synchronize();
        manager->showNewFeatures();
    } else {
        manager->showLoginPage(true);
    }
}

// --- Return addresses ---

bool AppDelegate::openURL(ui::Application& /*app*/, const std::string& url, const std::string& sourceApplication,
                          const platform::Value& annotation) {
    // A WeChat payment return is posted as a notification and then still falls through to the
    // social service, whose answer is returned. A WeChat address without "://pay" goes to the
    // social service alone.
    if (sourceApplication == kWeChatSource && url.find("://pay") != std::string::npos) {
        platform::NotificationCenter::defaultCenter().post(kWXPayNotification, RuvoPayment::wechatHandle(url));
    }
    if (sourceApplication == kAlipaySource) {
        // The payment's caller heard the outcome from the Alipay channel
        // already; this block only logs it.
        RuvoPayment::handleOpenURL(url, [](const std::string& result, int status) {
            platform::logInfo("completion block: " + result);
            platform::logInfo("PaymentError: " + std::to_string(status));
        });
        // The address counts as handled whatever the payment's outcome, and the social service
        // does not see it.
        return true;
    }
    return platform::SocialService::shared().handleOpenURL(url, sourceApplication, annotation);
}

// Without a source application the payment returns cannot be told apart as in openURL, so the
// address goes straight to the social service.
bool AppDelegate::handleOpenURL(ui::Application& /*app*/, const std::string& url) {
    return platform::SocialService::shared().handleOpenURL(url);
}

// --- Notifications ---

void AppDelegate::registerRemoteNotification() {
    auto& app = ui::Application::shared();
    app.setApplicationIconBadgeNumber(0);
    const double systemVersion =
        platform::DeviceInfo::versionNumber(platform::DeviceInfo::current().systemVersion());
    // From 8.0 on, permission for alerts and registration for pushes are two calls; before that a
    // single call does both. 8.0 itself takes the first branch.
    if (systemVersion >= 8.0) {
        app.registerUserNotificationSettings(kNotificationTypes);
        app.registerForRemoteNotifications();
    } else {
        app.registerForRemoteNotificationTypes(kNotificationTypes);
    }
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(ui::Application& /*app*/,
                                                                   const platform::Bytes& deviceToken) {
    // The messaging client and the push service each need the token to reach this device. Without
    // a client only the push service gets it.
    if (auto client = platform::im::Client::shared()) client->account().bindDeviceToken(deviceToken);
    platform::PushService::shared().registerDeviceToken(deviceToken);
}

void AppDelegate::didFailToRegisterForRemoteNotificationsWithError(ui::Application& /*app*/,
                                                                   const std::string& error) {
    platform::im::ApplicationBridge::shared().didFailToRegisterForRemoteNotifications(error);
}

void AppDelegate::didReceiveRemoteNotification(ui::Application& /*app*/, const platform::Value& userInfo) {
    platform::PushService::shared().handleRemoteNotification(userInfo);
    platform::logInfo("收到通知:" + logDic(userInfo).value_or("(null)"));
    // The banner shows a fixed text, not the push's own; the post after it tells observers to
    // refresh the unread counts.
    showHud(kNewNoticeText);
    platform::NotificationCenter::defaultCenter().post(kRefreshUnreadMessageCountNotification);
}

void AppDelegate::didReceiveLocalNotification(ui::Application& /*app*/,
                                              const platform::LocalNotification& notification) {
    platform::PushService::shared().showLocalNotificationAtFront(notification);
}

void AppDelegate::applicationWillEnterForeground(ui::Application& app) {
    app.setApplicationIconBadgeNumber(0);
    platform::PushService::shared().resetBadge();
    app.cancelAllLocalNotifications();
}

void AppDelegate::showHud(const std::string& text) {
    std::weak_ptr<ui::MessageBannerDelegate> delegate = weak_from_this();
    ui::MessageBanner::show(std::nullopt, text, window_, kNoticeBannerDuration, delegate);
}

std::optional<std::string> AppDelegate::logDic(const platform::Value& dict) {
    // A value that is no object and an empty object both give nothing; the caller picks the
    // substitute, such as "(null)" in the push log.
    if (!dict.isObject() || dict.count() == 0) return std::nullopt;
    // The platform's description writes every character as itself (no
    // "\U" escapes to turn back), so it already is the readable form.
    return dict.description();
}

// --- Texts ---

std::string AppDelegate::localized(std::string_view key) const { return bundle_.localizedString(key); }

std::string AppDelegate::localizedFormat(std::string_view key,
                                         std::initializer_list<std::string_view> arguments) const {
    // The localized text serves as the format, so the placeholders in each language's text have to
    // match the arguments passed.
    return platform::formatWithObjects(localized(key), arguments);
}
