/*
 * Gives the older screens one static entry to fonts, scales, navigation-bar pieces, time texts and
 * login data, mostly by handing calls on to zk:: helpers or ZKSharedLocalObject. The account and
 * password calls choose their source by a type number, and each getter and setter pair shares the
 * key constants of the class. initFirstCity() links the stores: it fills gaps in the city and
 * position entries, then passes the current account to ZKOldPubInterface, which calls back into
 * setLoginAccount() here with type 2.
 */
#include "framework/core/shared/zk_old_shared_interface.h"

#include "framework/core/city/zk_old_country_local_object.h"
#include "framework/core/shared/framework_settings.h"
#include "framework/core/shared/navi_bar_pieces.h"
#include "framework/core/shared/zk_shared_local_object.h"
#include "framework/core/users/zk_old_pub_interface.h"
#include "framework/core/users/zk_old_user_info_object.h"
#include "framework/core/users/zk_user_local_object.h"
#include "platform/store/secure_store.h"
#include "platform/store/user_defaults.h"
#include "platform/ui/screen.h"

// The second argument has no effect and the size is used unscaled, so a caller that wants text to
// follow the screen multiplies by a scale first.
ui::Font ZKOldSharedInterface::getCustomFont(float size, int) { return ui::Font::systemFont(size); }
ui::Font ZKOldSharedInterface::getFont(float size) { return ui::Font::systemFont(size); }

// The base width is 360 here but 320 in ZKSharedLocalObject, so the two factors are not
// interchangeable: a width of 360 gives 1.0 here and 1.125 there.
float ZKOldSharedInterface::getScaleForViewWidth() {
    return static_cast<float>(ui::Screen::main().bounds().size.width / 360.0);
}
float ZKOldSharedInterface::getScaleForViewHeight() { return ZKSharedLocalObject::getScaleForViewHeight(); }

std::shared_ptr<ui::Label> ZKOldSharedInterface::createNaviBarStatus() { return zk::naviBarStatus(); }
std::shared_ptr<ui::Label> ZKOldSharedInterface::createNaviBarTitle(const std::string& title, const ui::Rect& frame) {
    return zk::naviBarTitle(title, frame);
}
std::shared_ptr<ui::Button> ZKOldSharedInterface::createNaviBarBackBtn() { return zk::naviBarBackButton("page_back", true); }

ui::ImagePtr ZKOldSharedInterface::getBundleImage(const std::string& imageName) {
    return zk::bundleImage("ZKVimbo.bundle", imageName + "@2x.png");
}

std::string ZKOldSharedInterface::getDeviceUUID() { return ZKSharedLocalObject::getDeviceUUID(); }
std::string ZKOldSharedInterface::getCurrentTimeStr(const std::string& format) {
    return ZKSharedLocalObject::getCurrentTimeStr(format);
}
std::string ZKOldSharedInterface::getPasteTimeStr(const std::string& format, std::int64_t seconds) {
    return ZKSharedLocalObject::getPasteTimeStr(format, seconds);
}

// False rules out only an absent or null value; a text also gives false, so callers still have to
// check that they hold a dictionary.
bool ZKOldSharedInterface::checkNSDictionaryIsNull(const platform::Value& value) {
    return value.isAbsent() || value.isNull();
}

platform::Value ZKOldSharedInterface::getCutCoordByNSString(const std::optional<std::string>& text) {
    if (zk::isNullText(text)) return {};
    const auto comma = text->find(',');
    if (comma == std::string::npos) return {};
    // Longitude comes first, and nothing is trimmed or parsed: "113.2,23.1" gives lon "113.2" and
    // lat "23.1", while "1,2,3" gives lat "2,3".
    return platform::Value::object({{"lon", text->substr(0, comma)}, {"lat", text->substr(comma + 1)}});
}

float ZKOldSharedInterface::distanceFromPointX(Coordinate start, Coordinate end) {
    return zk::distanceMetres(start.latitude, start.longitude, end.latitude, end.longitude);
}

std::optional<std::string> ZKOldSharedInterface::getLoginAccount(std::int32_t type) {
    auto& defaults = platform::UserDefaults::standard();
    switch (type) {
    case 0: return getDeviceUUID();
    case 2: return defaults.stringForKey(kOwnAccountKey);
    case 3: return defaults.stringForKey(kHostAccountKey);
    default: return std::nullopt;
    }
}

void ZKOldSharedInterface::setLoginAccount(const std::optional<std::string>& account, std::int32_t type) {
    // Types other than 2 and 3 find no key and return before the store is touched, so the
    // identifier that getLoginAccount(0) returns cannot be replaced from here.
    const char* key = type == 3 ? kHostAccountKey : type == 2 ? kOwnAccountKey : nullptr;
    if (!key) return;
    auto& defaults = platform::UserDefaults::standard();
    if (account) defaults.setString(key, *account);
    else defaults.removeObject(key);
}

// Type 2 alone reads something that setLoginPasswd() can change; types 0 and 3 come from the
// settings.
std::optional<std::string> ZKOldSharedInterface::getLoginPasswd(std::int32_t type) {
    switch (type) {
    case 0: return zk::settings::anonymousPassword();
    case 2: return platform::SecureStore::shared().get(kOwnPasswordKey);
    case 3: return zk::settings::hostPassword();
    default: return std::nullopt;
    }
}

void ZKOldSharedInterface::setLoginPasswd(const std::optional<std::string>& password, std::int32_t type) {
    if (type != 2) return;
    auto& store = platform::SecureStore::shared();
    if (password) store.set(kOwnPasswordKey, *password);
    else store.remove(kOwnPasswordKey);
}

void ZKOldSharedInterface::initFirstCity() {
    // Each entry is tested on its own, so a repeated call keeps whatever is already stored.
    if (!ZKOldCountryLocalObject::getLastLocCityName())
        ZKOldCountryLocalObject::setLastLocCityName(zk::settings::defaultCityName());
    if (!ZKOldCountryLocalObject::getLastLocCityCode())
        ZKOldCountryLocalObject::setLastLocCityCode(zk::settings::defaultCityCode());
    if (ZKOldUserInfoObject::getUserLastLocation().isAbsent()) {
        const auto center = zk::settings::defaultCityCenter();
        // The fields match the dictionary form of ZKOldUserPoint, whose members are all texts,
        // hence the coordinates go in as text.
        ZKOldUserInfoObject::setUserLastLocation(platform::Value::object({
            {"build", "我的位置"},
            {"lat", zk::coordinateText(center.lat)},
            {"lon", zk::coordinateText(center.lon)},
            {"address", ""},
            {"type", "0"},
        }));
    }
    // Unlike the seeding above, this overwrites the old account, user name and account type on
    // every call.
    ZKOldPubInterface::setLoginAccount(ZKUserLocalObject::getCurrentUserAccount());
}
