// AppDelegate(Messaging): starts the messaging client, forwards the
// application's life cycle to it and handles the account events that matter
// whatever screen is shown, the version check after an automatic login
// among them.
#include "app/shell/contact_requests.h"
#include "app/shell/update_prompt.h"
#include "app/shell/app_delegate.h"

#include <string>
#include <vector>

#include "app/account/city_server.h"
#include "app/account/city_server_reply.h"
#include "app/common/alert_with_message.h"
#include "app/common/user_utils.h"
#include "app/contacts/chat_db_manager.h"
#include "app/contacts/chat_model.h"
#include "app/contacts/kq_apply_view_controller.h"
#include "app/shell/shell_notifications.h"
#include "app/shell/ui_manager.h"
#include "app/shell/version_compare.h"
#include "platform/bundle/bundle.h"
#include "platform/bundle/settings.h"
#include "platform/log/log.h"
#include "platform/messaging/application_bridge.h"
#include "platform/messaging/client.h"
#include "platform/store/user_defaults.h"
#include "platform/text/percent_escape.h"
#include "platform/text/text_utils.h"

namespace {

// Both name entries in platform::Settings, read in messagingApplication, so the values themselves
// stay out of the code.
constexpr std::string_view kMessagingAppKeySetting = "messagingAppKey";
constexpr std::string_view kMessagingCertNameSetting = "messagingApnsCertName";

// requestVersion sends this operation and handleVersionReply judges the answer by its test, so the
// two must keep using the same constant.
constexpr CityOperation kGetVersion{CityServlets::kWapUser, "getversion", CityResultTest::OneFails};

constexpr const char* kFetchFailed = "获取失败";


}  // namespace

// --- Start ---

void AppDelegate::messagingApplication(ui::Application& /*app*/, const platform::Value& options) {
    // A launch from a remote notification has no further effect here.
    connectionState_ = 0;
    registerRemoteNotification();

    auto& settings = platform::Settings::shared();
    auto& bridge = platform::im::ApplicationBridge::shared();
    // A registration error is only logged; the defaults, the chat delegate and the observers below
    // are set up either way.
    if (auto error = bridge.registerApp(settings.string(kMessagingAppKeySetting),
                                        settings.string(kMessagingCertNameSetting), {.enableConsoleLog = true})) {
        platform::logWarning("messaging: registration failed: " + error->description);
    }

    auto& defaults = platform::UserDefaults::standard();
    auto sound = defaults.stringForKey(kPlaySoundKey);
    // The sound key stands for both settings: while it is missing or empty, both are written as
    // "0"; once it holds any text, "0" included, neither is touched.
    if (!sound || sound->empty()) {
        defaults.setString(kPlaySoundKey, "0");
        defaults.setString(kPlayVibrationKey, "0");
    }

    // The chat delegate is added before the bridge hears of the launch, so a chat event raised
    // during that call can already reach it.
    registerMessagingNotification();
    bridge.applicationDidFinishLaunching(options);
    setupNotifiers();
}

// Removes before it adds, so a repeated call does not pile up registrations. It needs a shared_ptr
// that already owns this object: called from the constructor, the lock would give null and nothing
// would be registered. The chat manager is handed a weak pointer only, so the registration does
// not by itself keep the delegate alive.
void AppDelegate::registerMessagingNotification() {
    unRegisterMessagingNotification();
    auto client = platform::im::Client::shared();
    auto self = weak_from_this().lock();
    if (!client || !self) return;
    client->chat().addDelegate(std::weak_ptr<platform::im::ChatDelegate>(self));
    chatClient_ = client;
}

// The shared client may have been replaced since registration, so the remembered one is cleared as
// well as the current one. When both are the same object the removal simply runs twice. It goes by
// the raw pointer and therefore works without a live shared_ptr to this object.
void AppDelegate::unRegisterMessagingNotification() {
    if (auto client = chatClient_.lock()) client->chat().removeDelegate(this);
    if (auto client = platform::im::Client::shared()) client->chat().removeDelegate(this);
    chatClient_.reset();
}

// Turns a member function into an observer closure, with this object's address as the observer's
// identity. The closure holds a weak pointer: a notification arriving after the delegate is gone
// is dropped, and the lock keeps the object alive while its handler runs. Called before a
// shared_ptr owns the object, it would register a closure that does nothing.
void AppDelegate::observe(const char* name, void (AppDelegate::*handler)(const platform::Notification&)) {
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    platform::NotificationCenter::defaultCenter().addObserver(
        static_cast<const void*>(this), name, [weak, handler](const platform::Notification& notification) {
            if (auto self = weak.lock()) (self.get()->*handler)(notification);
        });
}

void AppDelegate::setupNotifiers() {
    observe(ui::kApplicationDidEnterBackgroundNotification, &AppDelegate::appDidEnterBackgroundNotif);
    observe(ui::kApplicationWillEnterForegroundNotification, &AppDelegate::appWillEnterForeground);
    observe(ui::kApplicationDidFinishLaunchingNotification, &AppDelegate::appDidFinishLaunching);
    observe(ui::kApplicationDidBecomeActiveNotification, &AppDelegate::appDidBecomeActiveNotif);
    observe(ui::kApplicationWillResignActiveNotification, &AppDelegate::appWillResignActiveNotif);
    observe(ui::kApplicationDidReceiveMemoryWarningNotification, &AppDelegate::appDidReceiveMemoryWarning);
    observe(ui::kApplicationWillTerminateNotification, &AppDelegate::appWillTerminateNotif);
    observe(ui::kApplicationProtectedDataWillBecomeUnavailableNotification,
            &AppDelegate::appProtectedDataWillBecomeUnavailableNotif);
    observe(ui::kApplicationProtectedDataDidBecomeAvailableNotification,
            &AppDelegate::appProtectedDataDidBecomeAvailableNotif);
}

// --- Life cycle, handed to the messaging library ---

void AppDelegate::appDidEnterBackgroundNotif(const platform::Notification&) {
    platform::im::ApplicationBridge::shared().applicationDidEnterBackground();
}

void AppDelegate::appWillEnterForeground(const platform::Notification&) {
    platform::im::ApplicationBridge::shared().applicationWillEnterForeground();
}

void AppDelegate::appDidFinishLaunching(const platform::Notification&) {
    // The launch options are not taken from the notification: the bridge gets a
    // default-constructed Value here, and the real options in messagingApplication.
    platform::im::ApplicationBridge::shared().applicationDidFinishLaunching(platform::Value());
}

void AppDelegate::appDidBecomeActiveNotif(const platform::Notification&) {
    // Each activation asks for a fresh unread count, before the bridge is told of it.
    platform::NotificationCenter::defaultCenter().post(kRefreshUnreadMessageCountNotification);
    platform::im::ApplicationBridge::shared().applicationDidBecomeActive();
}

void AppDelegate::appWillResignActiveNotif(const platform::Notification&) {
    platform::im::ApplicationBridge::shared().applicationWillResignActive();
}

void AppDelegate::appDidReceiveMemoryWarning(const platform::Notification&) {
    platform::im::ApplicationBridge::shared().applicationDidReceiveMemoryWarning();
}

void AppDelegate::appWillTerminateNotif(const platform::Notification&) {
    platform::im::ApplicationBridge::shared().applicationWillTerminate();
}

void AppDelegate::appProtectedDataWillBecomeUnavailableNotif(const platform::Notification&) {
    platform::im::ApplicationBridge::shared().applicationProtectedDataWillBecomeUnavailable();
}

void AppDelegate::appProtectedDataDidBecomeAvailableNotif(const platform::Notification&) {
    platform::im::ApplicationBridge::shared().applicationProtectedDataDidBecomeAvailable();
}

// --- Automatic login ---

void AppDelegate::willAutoLogin(const platform::Value& /*loginInfo*/, const platform::im::OptionalError& error) {
    // A failed login loads no local data; the posted change makes the login-state handler choose
    // the root screen again.
    if (error) {
        postLoginStateChange(false);
        return;
    }
    auto client = platform::im::Client::shared();
    if (!client) return;
    // A fresh database is filled (and read) by the import; an existing one
    // is read as it is.
    if (!client->account().importDataToNewDatabase()) client->account().loadDataFromDatabase();
}

// Success posts no login-state change here; the version check may still send the user to the login
// page. The group fetch runs with an empty callback, so neither its result nor its failure is
// handled here.
void AppDelegate::didAutoLogin(const platform::Value& /*loginInfo*/, const platform::im::OptionalError& error) {
    if (error) {
        postLoginStateChange(false);
        return;
    }
    requestVersion();
    if (auto client = platform::im::Client::shared()) client->groups().fetchMyGroups([](const auto&, const auto&) {});
}

// --- Version check ---

void AppDelegate::requestVersion() {
    // A user without a token does not stop the check: an empty string is sent in its place.
    std::string token = UserUtils::userInfo().token.value_or("");
    CityForm form;
    // The user's token: sent, never logged.
    form.addSecret("model.myinvitation", token);
    form.add(CityServer::kMobileTypeField, CityServer::mobileTypeFor(bundle_.bundleIdentifier()));
    // A reply that comes after the delegate is gone is dropped.
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    CityServer::post(CityRequest{kGetVersion, form}, [weak](std::optional<std::string> body) {
        if (auto self = weak.lock()) self->handleVersionReply(body);
    });
}

// Works through the reply from failure to success: no body is ignored, a failed reply is only
// logged, and a zero "flag" shows the login page. Each of these exits leaves the stored download
// address alone and raises no alert.
void AppDelegate::handleVersionReply(const std::optional<std::string>& body) {
    if (!body) return;
    const auto reply = CityServerReply::parse(*body);
    if (!reply.succeeded(kGetVersion.test)) {
        platform::logInfo(kFetchFailed);
        return;
    }
    if (reply.root()["flag"].integerValue() == 0) {
        UIManager::sharedInstance()->showLoginPage(true);
        return;
    }

    auto& defaults = platform::UserDefaults::standard();
    // The alert's button reads the address from the user defaults, not from this reply, so it is
    // stored before an alert is shown. An address that is neither string nor number removes the
    // key; otherwise the button could open one left by an earlier reply.
    const auto& url = reply.root()["url"];
    if (url.isString() || url.isNumber()) {
        defaults.setString(kDownUrlKey, url.stringValue());
    } else {
        defaults.removeObject(kDownUrlKey);
    }
    defaults.synchronize();

    const std::string current = bundle_.infoValue("CFBundleShortVersionString").stringValue();
    std::weak_ptr<ui::AlertViewDelegate> delegate = weak_from_this();
    // The lowest permitted version is tested first, so an installation behind both numbers gets
    // the forced alert alone. With 2.0 installed, lowest 2.1 and latest 2.3 force the update;
    // lowest 1.9 and latest 2.3 only offer it; with 2.3 installed neither alert appears.
    if (isVersionNewer(versionOrZero(reply.text("lowestversionno")), current))
        makeUpdateAlert(localized("app_name"), delegate, true, kForcedUpdateAlertTag)->show();
    else if (isVersionNewer(versionOrZero(reply.text("versionno")), current))
        makeUpdateAlert(localized("app_name"), delegate, false, kOptionalUpdateAlertTag)->show();
}

// Tells the update alerts from others by tag, so an alert with another tag has no effect here even
// if this object is its delegate. Both kinds open the same stored address; the forced one is also
// logged.
void AppDelegate::alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    if (buttonIndex == alert.cancelButtonIndex()) return;
    const int tag = alert.tag();
    if (tag != kForcedUpdateAlertTag && tag != kOptionalUpdateAlertTag) return;
    if (tag == kForcedUpdateAlertTag) platform::logInfo("强制升级");
    // With no stored address an empty string is passed on.
    openDownloadAddress(platform::UserDefaults::standard().stringForKey(kDownUrlKey).value_or(""));
}

// --- Friends and groups ---

void AppDelegate::didReceiveBuddyRequest(const std::string& username, const std::string& message) {
    if (username.empty()) return;
    // The requester's own message is kept as it is; only an empty one is replaced by a localized
    // text with the account name.
    const std::string text = message.empty() ? localizedFormat("friend.somebodyAddWithName", {username}) : message;
    // The request is listed before the profile is looked up, so it appears even if that fetch
    // fails. Style 0 is used for friend requests, 2 for applications to join a group.
    KQ_ApplyViewController::shareController()->addNewApply(platform::Value::object({
        {"title", username},
        {"username", username},
        {"applyMessage", text},
        {"applyStyle", 0},
    }));
    // A stored contact with a missing or empty account counts as unknown, so its profile is
    // fetched again.
    auto known = ChatDBManager::getChatDBManager().getChatModelByUserAccount(username);
    if (!known || known->user_account.value_or("").empty()) getUserInfo(username);
}

// The callback captures nothing of this object, so a late reply is still stored after the delegate
// is gone.
void AppDelegate::getUserInfo(const std::string& account) {
    requestFriendProfile(account, [](const ChatModel& profile) {
        ChatDBManager::getChatDBManager().insertWithChatModelData({profile});
    });
}

// Like getUserInfo, independent of this object's lifetime, but the whole member list goes to the
// database in one call.
void AppDelegate::getGroupInfo(const std::string& groupId) {
    requestGroupMembers(groupId, [](std::vector<ChatModel> members) {
        ChatDBManager::getChatDBManager().insertWithChatModelData(members);
    });
}

void AppDelegate::didLeaveGroup(const platform::im::Group& group, platform::im::GroupLeaveReason reason,
                                const platform::im::OptionalError& /*error*/) {
    std::string name = group.subject;
    // The event may carry a group without a subject; the client's own record, found by id, is then
    // asked for the name.
    if (name.empty()) {
        if (auto client = platform::im::Client::shared()) name = client->groups().groupWithId(group.groupId).subject;
    }
    // Only a removal from the group is announced. Any other reason goes straight to the deletion
    // below.
    if (reason == platform::im::GroupLeaveReason::BeRemoved) {
        const std::string text = localizedFormat("group.beKicked", {name});
        if (!text.empty()) alertWithMessage(text);
    }
    // Runs whatever the reason and whether or not an alert was shown, so the database does not
    // keep a group the user has left.
    ChatDBManager::getChatDBManager().deleteWithGroupId(group.groupId);
}

void AppDelegate::didReceiveJoinRejection(const std::string& /*groupId*/, const std::string& groupName,
                                          const std::string& reason, const platform::im::OptionalError& /*error*/) {
    // A given reason replaces the standard text entirely, so the group's name is then shown only
    // if the reason mentions it.
    const std::string message = reason.empty() ? localizedFormat("group.beRefusedToJoin", {groupName}) : reason;
    ui::AlertView::create(localized("prompt"), message, {}, localized("ok"))->show();
}

void AppDelegate::didReceiveJoinApplication(const std::string& groupId, const std::string& groupName,
                                            const std::string& applicant, const std::string& reason,
                                            const platform::im::OptionalError& error) {
    if (groupId.empty() || applicant.empty()) return;
    // The arguments fill the "%@" marks in order: applicant, group and, in the longer text, the
    // reason. A translation that swaps the marks would swap the names.
    const std::string text = reason.empty()
                                 ? localizedFormat("group.applyJoin", {applicant, groupName})
                                 : localizedFormat("group.applyJoinWithName", {applicant, groupName, reason});
    // An application that came with an error is shown at once and never listed; the text built
    // above is nested in the failure message, followed by the error's description.
    if (error) {
        ui::AlertView::create(localized("error"), localizedFormat("group.sendApplyFail", {text, error->description}),
                              {}, localized("ok"))
            ->show();
        return;
    }
    // Unlike a friend request, the entry is titled with the group's name, and it carries the group
    // id beside the applicant.
    KQ_ApplyViewController::shareController()->addNewApply(platform::Value::object({
        {"title", groupName},
        {"username", applicant},
        {"groupname", groupName},
        {"groupId", groupId},
        {"applyMessage", text},
        {"applyStyle", 2},
    }));
}

// --- Device and connection ---

void AppDelegate::didBindDeviceToken(const platform::im::OptionalError& error) {
    // Success is silent; only a failed binding is shown to the user.
    if (error) alertWithMessage(localized("apns.failToBindDeviceToken"));
}

void AppDelegate::didConnectionStateChanged(platform::im::ConnectionState state) {
    // Stored as a plain number for connectionState(); the change itself triggers nothing more
    // here.
    connectionState_ = static_cast<unsigned>(state);
}
