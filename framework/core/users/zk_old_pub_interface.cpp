/*
 * Copies an account into the old store's entries, forwards the speech set-up and answers whether
 * landscape is allowed.
 */
#include "framework/core/users/zk_old_pub_interface.h"

#include "framework/core/log/zk_speech_object.h"
#include "framework/core/shared/zk_old_shared_interface.h"
#include "framework/core/users/zk_old_user_info_object.h"
#include "platform/runtime/notification_center.h"
#include "platform/store/user_defaults.h"

void ZKOldPubInterface::setLoginAccount(const std::optional<std::string>& account) {
    // The 2 selects the key to write, while the 3 below is the stored account type; the two
    // numbers are separate.
    ZKOldSharedInterface::setLoginAccount(account, 2);
    ZKOldUserInfoObject::setUserAccountType(3);
    ZKOldUserInfoObject::setUserName(account);
}

void ZKOldPubInterface::configSpeech(const std::string& appId) { ZKSpeechObject::initZKSpeechParam(appId); }

bool ZKOldPubInterface::isAllowLandscape() {
    // A missing entry also differs from the text, so it returns false without posting.
    if (platform::UserDefaults::standard().stringForKey("userCurView") != "mapNaviView") return false;
    platform::NotificationCenter::defaultCenter().post("userOrientation", platform::Value("ZKOldPubInterface"));
    return true;
}
