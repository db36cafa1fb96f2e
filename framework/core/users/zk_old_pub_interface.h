#pragma once

#include <optional>
#include <string>

// Older entry pieces (class operations only): the account copy of the old
// store, the repeated speech set-up and the landscape check.
class ZKOldPubInterface {
public:
    ZKOldPubInterface() = delete;

    // Stores the account under "zkLoginAccount", makes the old account type
    // 3 and stores the account as the old user name ("zkUserName"); none
    // removes both entries.
    static void setLoginAccount(const std::optional<std::string>& account);
    // The same steps as ZKSpeechObject initZKSpeechParam:.
    static void configSpeech(const std::string& appId);
    // True, after posting "userOrientation" (object: the class's name), while
    // "userCurView" is "mapNaviView".
    static bool isAllowLandscape();
};
