/*
 * Answers social login requests from settings and scripted results held in memory. getUserInfo()
 * settles the outcome when called and delivers it through the main loop, where a generation number
 * discards replies that a reset has overtaken. Opened URLs are judged by schemes derived from the
 * registered connections plus any added by hand. One mutex guards this state, and it is released
 * before a handler runs so that the handler may call the service again.
 */
#include "platform/social/social_service.h"

#include <algorithm>
#include <cctype>

#include "platform/runtime/run_loop.h"

namespace platform {

namespace {

std::string lower(std::string text) {
    // The parameter is unsigned char because std::tolower() is undefined for negative values,
    // which bytes above 127 have where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The scheme of a URL ("wx123" of "wx123://pay?x"), lower-cased; empty when
// the text does not start with one.
std::string schemeOf(const std::string& url) {
    const auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    if (!std::isalpha(static_cast<unsigned char>(url[0]))) return {};
    for (size_t i = 1; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return {};
    }
    return lower(url.substr(0, colon));
}

// Advanced only by resetShared(), under the service's lock, so each reset gets a number no earlier
// reply carries.
unsigned long long g_generation = 0;

}  // namespace

std::string socialPlatformName(SocialPlatform platform) {
    switch (platform) {
    case SocialPlatform::Weibo: return "Weibo";
    case SocialPlatform::WeChat: return "WeChat";
    case SocialPlatform::QQ: return "QQ";
    case SocialPlatform::QZone: return "QZone";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "?";
}

SocialUserResult SocialUserResult::success(SocialUser user) {
    SocialUserResult r;
    r.state = State::Success;
    r.user = std::move(user);
    return r;
}

SocialUserResult SocialUserResult::cancelled() {
    SocialUserResult r;
    r.state = State::Cancelled;
    return r;
}

SocialUserResult SocialUserResult::failure(int code, std::string text) {
    SocialUserResult r;
    r.state = State::Failed;
    r.errorCode = code;
    r.errorText = std::move(text);
    return r;
}

SocialService& SocialService::shared() {
    static SocialService service;
    return service;
}

void SocialService::resetShared() {
    SocialService& s = shared();
    std::lock_guard lock(s.mutex_);
    s.appKey_.clear();
    s.connections_.clear();
    s.webAuthorization_.clear();
    s.authorized_.clear();
    s.extraSchemes_.clear();
    s.opened_.clear();
    s.script_.clear();
    // Replies still queued on the main loop carry the old number, so getUserInfo()'s block drops
    // them without calling their handlers.
    s.generation_ = ++g_generation;
}

void SocialService::registerApp(const std::string& appKey) {
    std::lock_guard lock(mutex_);
    appKey_ = appKey;
}

void SocialService::connectWeibo(const std::string& appKey, const std::string& appSecret,
                                 const std::string& redirectUri) {
    std::lock_guard lock(mutex_);
    // Connecting again adds an entry and replaces none. connection() then returns the newest,
    // while schemesLocked() goes on accepting the schemes of the older ones.
    connections_.push_back({SocialPlatform::Weibo, appKey, appSecret, redirectUri});
}

void SocialService::connectWeChat(const std::string& appId, const std::string& appSecret) {
    std::lock_guard lock(mutex_);
    connections_.push_back({SocialPlatform::WeChat, appId, appSecret, {}});
}

void SocialService::connectQZone(const std::string& appId, const std::string& appKey) {
    std::lock_guard lock(mutex_);
    connections_.push_back({SocialPlatform::QZone, appId, appKey, {}});
}

void SocialService::allowWebAuthorization(int clientType, bool allowed) {
    std::lock_guard lock(mutex_);
    webAuthorization_[clientType] = allowed;
}

std::string SocialService::registeredAppKey() const {
    std::lock_guard lock(mutex_);
    return appKey_;
}

std::vector<SocialConnection> SocialService::connections() const {
    std::lock_guard lock(mutex_);
    return connections_;
}

std::optional<SocialConnection> SocialService::connection(SocialPlatform platform) const {
    std::lock_guard lock(mutex_);
    // QQ accounts log in through the QQ-space connection.
    const SocialPlatform wanted = platform == SocialPlatform::QQ ? SocialPlatform::QZone : platform;
    // Searched from the back so that the latest registration wins.
    for (auto it = connections_.rbegin(); it != connections_.rend(); ++it)
        if (it->platform == wanted) return *it;
    return std::nullopt;
}

bool SocialService::isWebAuthorizationAllowed(int clientType) const {
    std::lock_guard lock(mutex_);
    auto it = webAuthorization_.find(clientType);
    // A client type that was never set counts as not allowed.
    return it != webAuthorization_.end() && it->second;
}

void SocialService::getUserInfo(SocialPlatform platform, UserInfoHandler handler) {
    // Without a handler nothing happens at all: even a scripted success is not recorded as an
    // authorization.
    if (!handler) return;
    // connection() locks mutex_ itself, so it has to be asked before the lock below; the mutex
    // cannot be taken twice by one thread.
    const bool connected = connection(platform).has_value();
    SocialUserResult result;
    unsigned long long generation;
    {
        std::lock_guard lock(mutex_);
        generation = generation_;
        auto it = script_.find(platform);
        // A missing connection outweighs a script, so a scripted success still fails until the
        // platform is connected. For QQ the connection is the QZone one, but the script and the
        // authorization are kept under QQ itself.
        if (!connected)
            result = SocialUserResult::failure(kSocialErrorNotConnected,
                                               socialPlatformName(platform) + " is not connected");
        else if (it != script_.end())
            result = it->second;
        else
            result = SocialUserResult::failure(kSocialErrorNoAccount,
                                               "no " + socialPlatformName(platform) + " account on this device");
    }
    // Failures are posted as well, so the handler never runs inside this call. The result is
    // captured by value, and scripting another one afterwards does not alter this reply.
    RunLoop::main().post([this, platform, generation, result, handler = std::move(handler)] {
        {
            std::lock_guard lock(mutex_);
            if (generation != generation_) return;
            // Recorded before the handler runs, so hasAuthorized() already answers true inside it.
            if (result.state == SocialUserResult::State::Success) authorized_.insert(platform);
        }
        handler(result);
    });
}

bool SocialService::hasAuthorized(SocialPlatform platform) const {
    std::lock_guard lock(mutex_);
    return authorized_.count(platform) > 0;
}

void SocialService::cancelAuthorization(SocialPlatform platform) {
    std::lock_guard lock(mutex_);
    authorized_.erase(platform);
}

// The caller must hold mutex_; this method takes no lock. A key of "ABC" yields "abc" for WeChat,
// "tencentabc" for QQ and QZone, and "wbabc" for Weibo.
std::set<std::string> SocialService::schemesLocked() const {
    std::set<std::string> schemes;
    for (const auto& c : connections_) {
        // An empty key would leave a bare prefix such as "wb" as an accepted scheme.
        if (c.appKey.empty()) continue;
        switch (c.platform) {
        case SocialPlatform::WeChat: schemes.insert(lower(c.appKey)); break;
        case SocialPlatform::QQ:
        case SocialPlatform::QZone: schemes.insert("tencent" + lower(c.appKey)); break;
        case SocialPlatform::Weibo: schemes.insert("wb" + lower(c.appKey)); break;
        }
    }
    for (const auto& s : extraSchemes_) schemes.insert(lower(s));
    return schemes;
}

bool SocialService::handleOpenURL(const std::string& url, const std::string& sourceApplication, const Value&) {
    std::lock_guard lock(mutex_);
    const std::string scheme = schemeOf(url);
    const bool handled = !scheme.empty() && schemesLocked().count(scheme) > 0;
    // Unhandled URLs are recorded too. The flag keeps the verdict of this moment, and schemes
    // added later do not change it.
    opened_.push_back({url, sourceApplication, handled});
    return handled;
}

void SocialService::addURLScheme(const std::string& scheme) {
    std::lock_guard lock(mutex_);
    // Kept as written; schemesLocked() lower-cases it to match what schemeOf() returns.
    if (!scheme.empty()) extraSchemes_.push_back(scheme);
}

std::vector<SocialService::OpenedURL> SocialService::openedURLs() const {
    std::lock_guard lock(mutex_);
    return opened_;
}

void SocialService::scriptUserInfo(SocialPlatform platform, SocialUserResult result) {
    std::lock_guard lock(mutex_);
    // Replaces an earlier script for the platform and serves every later request until it is
    // cleared or the service is reset.
    script_[platform] = std::move(result);
}

void SocialService::clearScript(SocialPlatform platform) {
    std::lock_guard lock(mutex_);
    script_.erase(platform);
}

}  // namespace platform
