#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/value/value.h"

namespace platform {

// The social networks the sharing and social-login service connects to.
enum class SocialPlatform { Weibo, WeChat, QQ, QZone };

std::string socialPlatformName(SocialPlatform platform);

// One connection the application registered, with the keys it passed.
struct SocialConnection {
    SocialPlatform platform;
    std::string appKey;       // application key or id
    std::string appSecret;    // secret or key
    std::string redirectUri;  // Weibo only
};

// The profile of the authorised account on one network.
struct SocialUser {
    std::string uid;
    std::string nickname;
    std::string profileImage;  // address of the picture
    std::string gender;        // "m", "f" or empty
    Value raw;                 // everything the network answered
};

struct SocialUserResult {
    enum class State { Success, Cancelled, Failed };
    State state = State::Failed;
    SocialUser user;         // Success only
    int errorCode = 0;       // Failed only
    std::string errorText;   // Failed only

    static SocialUserResult success(SocialUser user);
    static SocialUserResult cancelled();
    static SocialUserResult failure(int code, std::string text);
};

// Error codes of our own for failures the service decides itself.
inline constexpr int kSocialErrorNotConnected = 1;   // platform never connected
inline constexpr int kSocialErrorNoAccount = 2;      // nothing scripted for it

// Stand-in for the sharing and social-login library: records the
// registration and the connections, answers profile requests from a script
// (a test or the device console says what the "user" did in the network's
// app), and tells whether an opened URL belongs to it. Main loop only, except
// the script setters.
class SocialService {
public:
    using UserInfoHandler = std::function<void(const SocialUserResult&)>;

    static SocialService& shared();
    static void resetShared();

    // --- registration, as at launch ---
    void registerApp(const std::string& appKey);
    void connectWeibo(const std::string& appKey, const std::string& appSecret, const std::string& redirectUri);
    void connectWeChat(const std::string& appId, const std::string& appSecret);
    // QQ space; it also serves login with a QQ account (SocialPlatform::QQ).
    void connectQZone(const std::string& appId, const std::string& appKey);
    // Lets the client of the given type authorise through a web page when
    // its app is missing; the type number is the caller's.
    void allowWebAuthorization(int clientType, bool allowed = true);

    std::string registeredAppKey() const;
    std::vector<SocialConnection> connections() const;  // in the order made
    std::optional<SocialConnection> connection(SocialPlatform platform) const;
    bool isWebAuthorizationAllowed(int clientType) const;

    // --- social login ---
    // Asks for the profile of the account authorised on `platform`,
    // authorising first when needed. The answer comes on a later turn of the
    // main loop: the scripted one, a failure kSocialErrorNotConnected when
    // the platform was never connected, else kSocialErrorNoAccount.
    void getUserInfo(SocialPlatform platform, UserInfoHandler handler);
    bool hasAuthorized(SocialPlatform platform) const;
    void cancelAuthorization(SocialPlatform platform);

    // --- return URLs ---
    // True when the URL's scheme is one of the schemes the connections bring
    // (WeChat: the app id; QQ and QZone: "tencent" + app id; Weibo: "wb" +
    // app key) or one added with addURLScheme(); compared without case.
    // Every call is recorded.
    bool handleOpenURL(const std::string& url, const std::string& sourceApplication = {},
                       const Value& annotation = {});
    void addURLScheme(const std::string& scheme);

    struct OpenedURL {
        std::string url;
        std::string sourceApplication;
        bool handled = false;
    };
    std::vector<OpenedURL> openedURLs() const;

    // --- script (tests, device console) ---
    // The answer of the next profile requests for `platform` (kept until
    // replaced or cleared).
    void scriptUserInfo(SocialPlatform platform, SocialUserResult result);
    void clearScript(SocialPlatform platform);

private:
    SocialService() = default;
    std::set<std::string> schemesLocked() const;

    mutable std::mutex mutex_;
    std::string appKey_;
    std::vector<SocialConnection> connections_;
    std::map<int, bool> webAuthorization_;
    std::set<SocialPlatform> authorized_;
    std::vector<std::string> extraSchemes_;
    std::vector<OpenedURL> opened_;
    std::map<SocialPlatform, SocialUserResult> script_;
    unsigned long long generation_ = 0;
};

}  // namespace platform
