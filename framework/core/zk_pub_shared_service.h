#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The framework's front door for the application (class operations only,
// called on the main thread). At launch the application hands over the
// speech service's application id and the map service's key (kept in memory
// for the life of the process); when its home page loads, the signed-in
// user's mobile number and the colour of the framework's bars.
//
// The set-up makes the number the framework user of type 3 in both user
// stores, seeds the default city and position, and registers the user on a
// thread of its own. Nothing comes back: the outcome lands in the two login
// states, and only the registration of the newest set-up writes them.
class ZKPubSharedService {
public:
    ZKPubSharedService() = delete;

    // Replaces the stored id; a non-null id sets up speech synthesis at once.
    static void setZKSpeechKey(const std::optional<std::string>& appId);
    static std::optional<std::string> getZKSpeechKey();

    // Replaces the stored map key. The framework's map, search and
    // navigation services read it when each first creates its service
    // object, so a later change reaches none of them.
    static void setZKMapViewkey(const std::optional<std::string>& key);
    static std::optional<std::string> getZKMapViewKey();

    // Logs the user out of the framework, then, for an 11-character account,
    // seeds what is missing, stores the account as the type-3 user of both
    // stores and starts its registration. An empty or wrong-length account
    // only logs (log type 2).
    static void initZKPubSharedServiceByUserAccount(const std::optional<std::string>& account);
    // The registration (the body of each set-up's thread): registers the
    // current user; its outcome is written only if no later set-up began.
    static void zkServiceRegisterThread();

    static void setNaviBackGroundColorWithHex(const std::optional<std::string>& hex);
    static std::optional<std::string> getZKUserAccount();
    static void setZKBikeDoworkParam(std::int64_t borrowCountMin, std::int64_t borrowCountMax,
                                     std::int64_t returnCountMin, std::int64_t returnCountMax, bool openBorrowRemind,
                                     bool openReturnRemind);

    // Waits for every registration started so far. The program calls it at
    // exit and tests before they leave a home, so no registration writes
    // into the stores of a later home.
    static void joinRegistrationThreads();
};
