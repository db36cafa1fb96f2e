/*
 * Keeps the current user's data on the device, with passwords in the secure store and the rest in
 * the user defaults. Nothing is cached here: each access builds its key anew from the stored user
 * type, and for nick name, home and company from the stored account too. Code that switches users
 * must therefore write the type first, then the account, and only then what hangs on them, or the
 * values land under the previous user's keys.
 */
#include "framework/core/users/zk_user_local_object.h"

#include "framework/core/shared/framework_settings.h"
#include "framework/core/shared/framework_values.h"
#include "platform/store/secure_store.h"
#include "platform/store/user_defaults.h"

namespace {

platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

// Absence is stored by removing the key, so a later read can tell "no value" from an empty text.
void writeText(const std::string& key, const std::optional<std::string>& text) {
    if (text) defaults().setString(key, *text);
    else defaults().removeObject(key);
}

// For type 3 this gives "zkUserCurrentAccountForvimbo". Changing the type leaves the old type's
// entry in place, and it is found again when that type returns.
std::string accountKey() { return "zkUserCurrentAccountFor" + ZKUserLocalObject::getCurrentUserTypeName(); }
std::string passwordKey() { return "zkUserCurrentPasswdFor" + ZKUserLocalObject::getCurrentUserTypeName(); }

// Holds the account but not the type, so equal accounts of two types share one home and company.
// Without an account the key is the bare prefix.
std::string pointKey(const char* prefix) {
    return prefix + ZKUserLocalObject::getCurrentUserAccount().value_or("");
}

}  // namespace

std::uint64_t ZKUserLocalObject::getCurrentUserType() {
    return static_cast<std::uint64_t>(defaults().integerForKey(kCurrentTypeKey));
}

void ZKUserLocalObject::setCurrentUserType(std::uint64_t type) {
    defaults().setInteger(kCurrentTypeKey, static_cast<long long>(type));
}

std::string ZKUserLocalObject::typeName(std::uint64_t type) {
    switch (type) {
    case 2: return "zk";
    case 3: return "vimbo";
    case 4: return "weixin";
    case 5: return "sina";
    // Type 0 and the types without a name of their own end up here and share one set of keys.
    default: return "default";
    }
}

std::string ZKUserLocalObject::getCurrentUserTypeName() { return typeName(getCurrentUserType()); }

std::optional<std::string> ZKUserLocalObject::getCurrentUserAccount() { return defaults().stringForKey(accountKey()); }
void ZKUserLocalObject::setCurrentUserAccount(const std::optional<std::string>& account) {
    writeText(accountKey(), account);
}

std::optional<std::string> ZKUserLocalObject::getCurrentUserPasswd() {
    // The setter still writes a password for type 3, but this branch keeps it from being read
    // back.
    if (getCurrentUserType() == 3) return zk::settings::hostPassword();
    return platform::SecureStore::shared().get(passwordKey());
}

void ZKUserLocalObject::setCurrentUserPasswd(const std::optional<std::string>& password) {
    auto& store = platform::SecureStore::shared();
    if (password) store.set(passwordKey(), *password);
    else store.remove(passwordKey());
}

std::optional<std::string> ZKUserLocalObject::getNickNameByUserAccount() {
    // Type and account both enter the key: type 2 with account "abc" reads
    // "zkUserCurrentNickNameForzk_abc". The setter must build the same text.
    return defaults().stringForKey("zkUserCurrentNickNameFor" + getCurrentUserTypeName() + "_" +
                                   getCurrentUserAccount().value_or(""));
}
void ZKUserLocalObject::setNickNameByUserAccount(const std::optional<std::string>& nickName) {
    writeText("zkUserCurrentNickNameFor" + getCurrentUserTypeName() + "_" + getCurrentUserAccount().value_or(""),
              nickName);
}

std::optional<std::string> ZKUserLocalObject::getPhoneNumberByUserAccount() {
    // Unlike the nick name, the phone number is kept per type only, so a second account of the
    // same type replaces the first one's.
    return defaults().stringForKey("zkUserCurrentPhoneNumberFor" + getCurrentUserTypeName());
}
void ZKUserLocalObject::setPhoneNumberByUserAccount(const std::optional<std::string>& phone) {
    writeText("zkUserCurrentPhoneNumberFor" + getCurrentUserTypeName(), phone);
}

bool ZKUserLocalObject::getUserLoginState() { return defaults().boolForKey(kLoginStateKey); }
void ZKUserLocalObject::setUserLoginState(bool loggedIn) { defaults().setBool(kLoginStateKey, loggedIn); }

void ZKUserLocalObject::storeMapPointAttr(const std::shared_ptr<const ZKMapPointAttrObject>& point,
                                          std::string_view key) {
    if (zk::isNullText(key)) return;
    // A null point is the way to clear an entry; the server download uses it when a city has no
    // favourites.
    if (!point) {
        defaults().removeObject(key);
        return;
    }
    ZKMapPointAttrObject::store(point, key);
}

std::shared_ptr<ZKMapPointAttrObject> ZKUserLocalObject::getMapPointAttr(std::string_view key) {
    return ZKMapPointAttrObject::load(key);
}

void ZKUserLocalObject::setUserHomeAddress(const std::shared_ptr<const ZKMapPointAttrObject>& point) {
    storeMapPointAttr(point, pointKey("zkUserHomeAddress_"));
}
std::shared_ptr<ZKMapPointAttrObject> ZKUserLocalObject::getUserHomeAddress() {
    return getMapPointAttr(pointKey("zkUserHomeAddress_"));
}
void ZKUserLocalObject::setUserCompanyAddress(const std::shared_ptr<const ZKMapPointAttrObject>& point) {
    storeMapPointAttr(point, pointKey("zkUserCompanyAddress_"));
}
std::shared_ptr<ZKMapPointAttrObject> ZKUserLocalObject::getUserCompanyAddress() {
    return getMapPointAttr(pointKey("zkUserCompanyAddress_"));
}
