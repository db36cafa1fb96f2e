#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/messaging/buddy.h"
#include "platform/messaging/delegates.h"
#include "platform/messaging/error.h"
#include "platform/ui/alert_view.h"
#include "platform/value/value.h"

class CityServerReply;
namespace platform::im {
class Client;
}

// The road every screen that ends in a login shares once the city server has
// accepted it (the entry page, the login screen, the last registration step):
// the version check of the reply, the stored user record, the messaging
// login and what follows a successful one (groups, automatic login, buddy
// list, local data, "loginStateChange" YES). The callers differ only in the
// Options below and in what they do when the login is through (Hooks).
//
// A sequence answers only for the messaging logins it started itself: every
// screen that logs in listens to the messaging client, and each result
// reaches them all, so the outcome of its own login is marked when the
// client answers the call and matched when the event arrives. Versions are
// compared by numeric segments (version_compare.h).
//
// Owned by its screen (shared: it is the messaging client's and the update
// alerts' delegate); main thread only.
class LoginSequence : public platform::im::ChatDelegate,
                      public ui::AlertViewDelegate,
                      public std::enable_shared_from_this<LoginSequence> {
public:
    static constexpr int kForcedUpdateAlertTag = 30001;
    static constexpr int kOptionalUpdateAlertTag = 20001;

    // The reply keys of the lowest and offered versions and the download
    // address.
    struct VersionKeys {
        std::string_view lowest;
        std::string_view version;
        std::string_view url;
    };
    static const VersionKeys kModelKeys;   // "model.lowestversionno", "model.version", "model.url"
    static const VersionKeys kSocialKeys;  // the same without "model." ("otherlogin")

    struct Options {
        // For the system log: whose sequence it is.
        std::string owner;
        // Between storing the record and the messaging login.
        double messagingDelay = 0.1;
        // Set: the caller's progress message goes once the reply is accepted
        // and this one is shown while the messaging login runs. None: the
        // caller's message stays until the messaging result.
        std::optional<std::string> messagingProgress;
        // "登录成功" after a successful messaging login.
        bool successToast = true;
        // The contact-remark download after the buddy list of the own login.
        bool downloadRemarks = true;
        // The optional prompt once per offered version (its seen flag); off,
        // at every login that offers a newer version.
        bool offerOncePerVersion = true;
        // On the plain path the record's update flag is whether the offered
        // version's prompt was seen before; off, it is NO.
        bool updateFlagFromSeen = true;
    };

    struct Hooks {
        // Whether the caller still answers messaging results; once it says
        // no, the sequence stops listening for good. Empty: always.
        std::function<bool()> stillShown;
        // On the main loop's next turn after a successful messaging login.
        std::function<void()> didSignIn;
    };

    static std::shared_ptr<LoginSequence> create(Options options, Hooks hooks = {});
    ~LoginSequence() override;

    // --- A login under way ---
    // Marks a login under way; false (and the log line) while one already is.
    bool begin();
    // The login is no longer under way (the city server failed).
    void end() { isClicked_ = false; }
    bool isClicked() const { return isClicked_; }

    // From the version check on, for a reply the city server accepted;
    // `passwordToRemember` becomes the record's remembered password (none:
    // the reply's own).
    void run(const CityServerReply& reply, VersionKeys keys, std::optional<std::string> passwordToRemember);

    // --- Listening to the messaging client ---
    void startListening();
    void stopListening();
    bool isListening() const { return listening_; }

    // --- State ---
    bool isUpdate() const { return isUpdate_; }
    const platform::Value& userDic() const { return userDic_; }
    const std::string& downLoadUrl() const { return downLoadUrl_; }

    // --- Steps (public for the screens that cite them) ---
    // Stores the reply as the signed-in user's record.
    void save2File(const platform::Value& reply);
    // The messaging login with the stored record's account and messaging
    // password.
    void showMain();

    // The text for a failed messaging login, by the client's error code.
    static std::string messagingFailureText(int code);

    // ChatDelegate.
    void didLogin(const platform::Value& loginInfo, const platform::im::OptionalError& error) override;
    // AlertViewDelegate: the update prompts.
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

private:
    LoginSequence(Options options, Hooks hooks);

    struct LoginAnswer {
        bool succeeded = false;
        std::string username;
        int errorCode = 0;
        bool operator==(const LoginAnswer&) const = default;
    };
    static LoginAnswer answerOf(const platform::Value& loginInfo, const platform::im::OptionalError& error);

    void storeAndLogin(const platform::Value& reply, double delay);
    void finishMessagingLogin(const platform::Value& loginInfo, const platform::im::OptionalError& error);
    void ownBuddyListArrived(const std::vector<platform::im::Buddy>& buddies, const platform::im::OptionalError& error);

    Options options_;
    Hooks hooks_;
    std::weak_ptr<platform::im::Client> listenedClient_;
    bool listening_ = false;
    // A messaging login of this sequence is under way (its event not handled
    // yet).
    bool ownLoginPending_ = false;
    // Outcomes of this sequence's messaging logins whose event has not come.
    std::vector<LoginAnswer> ownLoginAnswers_;

    bool isClicked_ = false;
    bool isUpdate_ = false;
    platform::Value userDic_ = platform::Value::object();
    std::string downLoadUrl_;
    std::optional<std::string> password_;
};
