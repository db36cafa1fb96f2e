/*
 * Takes an accepted city-server login the rest of the way: run() compares versions and may stop at
 * an update alert, storeAndLogin() saves the user, showMain() logs in to the messaging client, and
 * didLogin() finishes once that client answers. startListening() has to come before the messaging
 * login, or its answer is not handled here. isClicked_ blocks a second attempt from begin() until
 * the path taken releases it. The messaging client reports logins to its delegates whoever started
 * them, so the sequence records its own answers and reacts to those alone.
 */
#include "app/account/login_sequence.h"

#include <algorithm>

#include "app/account/city_account_operations.h"
#include "app/account/city_server_reply.h"
#include "app/common/alert_with_message.h"
#include "app/common/user_info.h"
#include "app/common/user_utils.h"
#include "app/shell/contact_remark_download.h"
#include "app/shell/shell_notifications.h"
#include "app/shell/update_prompt.h"
#include "app/shell/version_compare.h"
#include "app/wallet/yp_user_info.h"
#include "platform/bundle/bundle.h"
#include "platform/bundle/localization.h"
#include "platform/log/log.h"
#include "platform/messaging/client.h"
#include "platform/runtime/timer.h"
#include "platform/store/user_defaults.h"
#include "platform/ui/progress_hud.h"

// The order is lowest version, offered version, download address. The two login operations spell
// these reply keys differently, so callers pass the set that fits their reply.
const LoginSequence::VersionKeys LoginSequence::kModelKeys{
    CityAccount::ReplyKey::kLowestVersion, CityAccount::ReplyKey::kVersion, CityAccount::ReplyKey::kUrl};
const LoginSequence::VersionKeys LoginSequence::kSocialKeys{
    CityAccount::ReplyKey::kOtherLowestVersion, CityAccount::ReplyKey::kOtherVersion, CityAccount::ReplyKey::kOtherUrl};

namespace {

// Offering version 2.1.0 sets "isFirstUpdate_2.1.0" to true, so the flag means that this version
// has already been offered.
std::string seenKey(const std::string& version) { return "isFirstUpdate_" + version; }

}  // namespace

std::shared_ptr<LoginSequence> LoginSequence::create(Options options, Hooks hooks) {
    // The object must be owned by a shared_ptr from the start, because alerts, timers and the
    // delegate registration all use weak_from_this().
    return std::shared_ptr<LoginSequence>(new LoginSequence(std::move(options), std::move(hooks)));
}

LoginSequence::LoginSequence(Options options, Hooks hooks) : options_(std::move(options)), hooks_(std::move(hooks)) {}

LoginSequence::~LoginSequence() {
    if (auto client = listenedClient_.lock(); client && listening_) client->chat().removeDelegate(this);
}

bool LoginSequence::begin() {
    if (isClicked_) {
        platform::logInfo("不能重复点击啊 亲");
        return false;
    }
    isClicked_ = true;
    return true;
}

std::string LoginSequence::messagingFailureText(int code) {
    using platform::im::ErrorCode;
    if (code == static_cast<int>(ErrorCode::AuthenticationFailed)) return "用户名或密码是不正确的";
    if (code == static_cast<int>(ErrorCode::ServerTimeout)) return "连接服务器超时";
    if (code == static_cast<int>(ErrorCode::ConnectionFailed)) return "连接服务器失败";
    return "登录失败";
}

// --- Listening ----------------------------------------------------------------------

void LoginSequence::startListening() {
    if (listening_) return;
    auto client = platform::im::Client::shared();
    // Without a client listening_ stays false, so a later call can try again.
    if (!client) return;
    client->chat().addDelegate(weak_from_this());
    // Kept so that the delegate is removed from the very client it was added to, whatever shared()
    // returns by then.
    listenedClient_ = client;
    listening_ = true;
}

void LoginSequence::stopListening() {
    if (!listening_) return;
    listening_ = false;
    if (auto client = listenedClient_.lock()) client->chat().removeDelegate(this);
    platform::logInfo(options_.owner + ": no longer listening to the messaging client");
    // The answer of a messaging login still under way will not be shown: its
    // progress message goes now.
    if (ownLoginPending_) {
        ownLoginPending_ = false;
        isClicked_ = false;
        ui::ProgressHUD::dismiss();
    }
}

// --- Version check ----------------------------------------------------------------------

void LoginSequence::run(const CityServerReply& reply, VersionKeys keys, std::optional<std::string> passwordToRemember) {
    password_ = std::move(passwordToRemember);
    const std::string current = platform::Bundle::main().infoValue("CFBundleShortVersionString").stringValue();
    const std::string lowest = versionOrZero(reply.text(keys.lowest));
    const std::string offered = versionOrZero(reply.text(keys.version));
    downLoadUrl_ = reply.text(keys.url);
    auto& defaults = platform::UserDefaults::standard();
    const bool seen = defaults.boolForKey(seenKey(offered));

    // A forced update stores nothing and does not log in. The click lock stays taken while the
    // alert is up and is released when a button is pressed.
    if (isVersionNewer(lowest, current)) {
        ui::ProgressHUD::dismiss();
        makeUpdateAlert(platform::localizedString("app_name"), weak_from_this(), true, kForcedUpdateAlertTag)->show();
        return;
    }
    if (isVersionNewer(offered, current) && !(options_.offerOncePerVersion && seen)) {
        // Declining the alert resumes the login after this call has returned, when the caller's
        // reply may no longer exist, so the data is kept here.
        userDic_ = reply.root();
        defaults.setBool(seenKey(offered), true);
        defaults.synchronize();
        ui::ProgressHUD::dismiss();
        makeUpdateAlert(platform::localizedString("app_name"), weak_from_this(), false, kOptionalUpdateAlertTag)
            ->show();
        isClicked_ = false;
        isUpdate_ = true;
        return;
    }
    // Reached when the offered version is not newer, or when it was offered before and may be
    // offered only once. With 2.0.0 installed, 2.1.0 offered and already seen, the login goes on
    // without an alert, and the stored flag is true only if updateFlagFromSeen is set.
    isUpdate_ = options_.updateFlagFromSeen && seen;
    storeAndLogin(reply.root(), options_.messagingDelay);
}

void LoginSequence::alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    const int tag = alert.tag();
    if (tag != kForcedUpdateAlertTag && tag != kOptionalUpdateAlertTag) return;
    // Only the cancel button of the optional alert continues the login. Any other button there,
    // and every button of the forced alert, opens the download address instead.
    if (tag == kOptionalUpdateAlertTag && buttonIndex == alert.cancelButtonIndex()) {
        // Declined: the login goes on with the version at hand.
        storeAndLogin(userDic_, 0);
        return;
    }
    isClicked_ = false;
    if (tag == kForcedUpdateAlertTag) platform::logInfo("强制升级");
    openDownloadAddress(downLoadUrl_);
}

void LoginSequence::storeAndLogin(const platform::Value& reply, double delay) {
    if (options_.messagingProgress) ui::ProgressHUD::dismiss();
    UserUtils::setLogin(true);
    save2File(reply);
    // Without a delay the messaging login starts within this call. Otherwise the timer holds the
    // sequence weakly, so releasing it during the wait means no messaging login, although the user
    // is already stored.
    if (delay <= 0) {
        showMain();
        return;
    }
    std::weak_ptr<LoginSequence> weak = weak_from_this();
    platform::Timer::scheduled(delay, false, [weak](platform::Timer&) {
        if (auto self = weak.lock()) self->showMain();
    });
}

void LoginSequence::save2File(const platform::Value& reply) {
    UserInfo info = UserInfo::initWithDataDict(reply);
    // No value leaves the password as the reply data set it; an empty string counts as a value and
    // overwrites it. The record must be saved before showMain(), which reads the messaging account
    // and password back from it.
    if (password_) info.mwPassword = *password_;
    info.isUpdate = isUpdate_;
    UserUtils::setUserInfo(info);
    // Nothing of an earlier user's wallet stays for the one who signed in.
    YPUserInfo::setNull();
}

// --- Messaging login ----------------------------------------------------------------------

void LoginSequence::showMain() {
    auto client = platform::im::Client::shared();
    if (!client) {
        isClicked_ = false;
        ui::ProgressHUD::dismiss();
        return;
    }
    if (options_.messagingProgress) ui::ProgressHUD::show(*options_.messagingProgress);
    const UserInfo info = UserUtils::userInfo();
    // Only a listening sequence can see the answer and clear this flag, so it is not set
    // otherwise.
    ownLoginPending_ = listening_;
    if (!listening_) {
        // No longer shown: the login goes on, but nothing here will answer it.
        isClicked_ = false;
        ui::ProgressHUD::dismiss();
    }
    std::weak_ptr<LoginSequence> weak = weak_from_this();
    client->account().login(info.useraccount.value_or(""), info.hxuserpasswd.value_or(""),
                            [weak](const platform::Value& loginInfo, const platform::im::OptionalError& error) {
                                // Marks the outcome as this sequence's own
                                // before its event reaches the delegates.
                                if (auto self = weak.lock()) self->ownLoginAnswers_.push_back(answerOf(loginInfo, error));
                            });
}

LoginSequence::LoginAnswer LoginSequence::answerOf(const platform::Value& loginInfo,
                                                   const platform::im::OptionalError& error) {
    // Reduces an answer to values that can be compared: an error keeps only its code, a success
    // only its user name. The login callback and didLogin() must both use this form, or their
    // answers would not match.
    if (error) return {false, {}, error->code};
    if (!loginInfo.isObject()) return {false, {}, 0};
    return {true, loginInfo["username"].stringValue(), 0};
}

void LoginSequence::didLogin(const platform::Value& loginInfo, const platform::im::OptionalError& error) {
    if (!listening_) return;
    // A missing stillShown hook counts as still shown. When the hook says no, stopListening() also
    // releases the lock and removes the progress message.
    if (hooks_.stillShown && !hooks_.stillShown()) {
        stopListening();
        return;
    }
    auto own = std::find(ownLoginAnswers_.begin(), ownLoginAnswers_.end(), answerOf(loginInfo, error));
    if (own == ownLoginAnswers_.end()) {
        platform::logInfo(options_.owner + ": a messaging login started elsewhere; not handled here");
        return;
    }
    // One recorded answer pays for one event. If it stayed, a later login started elsewhere with
    // the same user name would pass for this sequence's own.
    ownLoginAnswers_.erase(own);
    finishMessagingLogin(loginInfo, error);
}

void LoginSequence::finishMessagingLogin(const platform::Value& loginInfo, const platform::im::OptionalError& error) {
    ownLoginPending_ = false;
    ui::ProgressHUD::dismiss();
    // Released before the result is looked at, so a failed login can be tried again right away.
    isClicked_ = false;
    if (error || !loginInfo.isObject()) {
        alertWithMessage(platform::localizedString(messagingFailureText(error ? error->code : 0)));
        return;
    }
    auto client = platform::im::Client::shared();
    client->groups().fetchMyGroups(nullptr);
    client->account().setAutoLoginEnabled(true);
    std::weak_ptr<LoginSequence> weak = weak_from_this();
    client->buddies().fetchBuddyList(
        [weak](const std::vector<platform::im::Buddy>& buddies, const platform::im::OptionalError& fetchError) {
            if (auto self = weak.lock()) self->ownBuddyListArrived(buddies, fetchError);
        });
    // A database that was there before is not imported; then it is loaded.
    if (!client->account().importDataToNewDatabase()) client->account().loadDataFromDatabase();
    postLoginStateChange(true);
    if (options_.successToast) ui::ProgressHUD::showSuccess("登录成功");
    // Copied so that the hook can run even if the sequence is freed first. The zero-delay timer
    // lets this delegate call return before the hook acts on the screen.
    auto didSignIn = hooks_.didSignIn;
    platform::Timer::scheduled(0, false, [didSignIn](platform::Timer&) {
        if (didSignIn) didSignIn();
    });
}

void LoginSequence::ownBuddyListArrived(const std::vector<platform::im::Buddy>& buddies,
                                      const platform::im::OptionalError& error) {
    std::string names;
    for (const auto& buddy : buddies) names += (names.empty() ? "" : ", ") + buddy.username;
    platform::logInfo(options_.owner + ": friend list (" + std::to_string(buddies.size()) + "): " + names +
                      (error ? " error: " + error->description : ""));
    // Also done when the friend list came with an error: the error is only logged and does not
    // hold back the remarks.
    if (options_.downloadRemarks) ContactRemarkDownload::requestBuddyInfo();
}
