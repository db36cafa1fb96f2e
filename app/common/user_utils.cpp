/*
 * Keeps the signed-in user in two stores, driven by one table that names each field and says
 * whether it is a credential. setUserInfo writes the fields, reads the token back through userInfo
 * and sends the identity request; the reply comes later to finishLoadData, which stores the flag
 * that the next userInfo call picks up. Each userInfo call also brings the log's list of secrets
 * in line with the stored credentials. The login flag and that list are plain process memory
 * without locking, so calls belong on the main thread.
 */
#include "app/common/user_utils.h"

#include <array>
#include <memory>
#include <set>
#include <string_view>

#include "app/common/data_access.h"
#include "platform/bundle/settings.h"
#include "platform/log/log.h"
#include "platform/log/redactor.h"
#include "platform/store/secure_store.h"
#include "platform/store/user_defaults.h"
#include "platform/text/percent_escape.h"

namespace {

using Field = std::optional<std::string> UserInfo::*;

// One table row: the name is the storage key, the member pointer lets one loop serve all fields,
// and credential picks the store. Renaming a key, or flipping credential, makes values already
// stored unreadable under the new setting.
struct StoredField {
    std::string_view name;
    Field field;
    bool credential;
};

// In the order the record is written.
constexpr std::array<StoredField, 27> kStoredFields = {{
    {"userid", &UserInfo::userid, false},
    {"phone", &UserInfo::phone, false},
    {"useraccount", &UserInfo::useraccount, false},
    {"useraddr", &UserInfo::useraddr, false},
    {"userkey", &UserInfo::userkey, false},
    {"username", &UserInfo::username, false},
    {"userpwd", &UserInfo::userpwd, true},
    {"userqr", &UserInfo::userqr, false},
    {"usersign", &UserInfo::usersign, false},
    {"userstatus", &UserInfo::userstatus, false},
    {"extend1", &UserInfo::extend1, false},
    {"extend2", &UserInfo::extend2, false},
    {"extend3", &UserInfo::extend3, false},
    {"email", &UserInfo::email, false},
    {"sex", &UserInfo::sex, false},
    {"truename", &UserInfo::truename, false},
    {"version", &UserInfo::version, false},
    {"lowestversionno", &UserInfo::lowestversionno, false},
    {"url", &UserInfo::url, false},
    {"mwPassword", &UserInfo::mwPassword, true},
    {"hxusername", &UserInfo::hxusername, false},
    {"hxusertype", &UserInfo::hxusertype, false},
    {"hxuseruuid", &UserInfo::hxuseruuid, false},
    {"hxuserpasswd", &UserInfo::hxuserpasswd, true},
    {"token", &UserInfo::token, true},
    {"logintype", &UserInfo::logintype, false},
    {"idcard", &UserInfo::idcard, false},
}};

// These entries live in the user defaults outside the table, so the field loops neither write nor
// delete them.
constexpr std::string_view kAuthFlag = "authFlag";
constexpr std::string_view kIsUpdate = "isUpdate";
constexpr std::string_view kRegisterPhone = "registerPhone";
constexpr std::string_view kClientId = "clientId";

bool gLogin = false;

std::optional<std::string> readField(const StoredField& f) {
    if (f.credential) return platform::SecureStore::shared().get(f.name);
    return platform::UserDefaults::standard().stringForKey(f.name);
}

// An absent value removes the entry, while an empty text is stored as such. A refusal by the
// secure store is logged with the field's name, never its value, and the remaining fields are
// still written.
void writeField(const StoredField& f, const std::optional<std::string>& value) {
    if (f.credential) {
        auto& store = platform::SecureStore::shared();
        bool ok = value ? store.set(f.name, *value) : store.remove(f.name);
        if (!ok) platform::logWarning("UserUtils: the credential store did not take " + std::string(f.name));
        return;
    }
    auto& defaults = platform::UserDefaults::standard();
    if (value) defaults.setString(f.name, *value);
    else defaults.removeObject(f.name);
}

// Credentials also travel under keys the log does not know as secret (the
// version check sends the token as "model.myinvitation"), so their values
// are registered with the log's redactor while they are stored.
void rememberSecrets(const UserInfo& info) {
    // Lives for the whole process, so each call can compare the credentials now stored with those
    // registered the last time.
    static std::set<std::string> registered;
    std::set<std::string> current;
    // Empty texts and null words are left out, as redacting them would blank ordinary log text. A
    // set is used because two fields may hold the same value: if userpwd and mwPassword are equal,
    // the value is registered once and stays until neither holds it.
    for (const auto* value : {&info.userpwd, &info.mwPassword, &info.hxuserpasswd, &info.token})
        if (*value && !(*value)->empty() && **value != "NULL" && **value != "null") current.insert(**value);
    for (const std::string& old : registered)
        if (!current.count(old)) platform::unregisterSecret(old);
    for (const std::string& secret : current)
        if (!registered.count(secret)) platform::registerSecret(secret);
    registered = std::move(current);
}

std::string orEmpty(std::optional<std::string> text) { return text ? std::move(*text) : std::string(); }

// The server's null words count as no value here, so "null" and an absent entry both give the
// empty text.
std::string withoutNullWord(std::optional<std::string> text) {
    if (!text || *text == "NULL" || *text == "null") return {};
    return std::move(*text);
}

}  // namespace

void UserUtils::setUserInfo(const UserInfo* info) {
    if (!info) return;
    // authFlag is not in the table, so the value in the given record is ignored; finishLoadData is
    // what stores it.
    for (const StoredField& f : kStoredFields) writeField(f, info->*(f.field));

    // Read back through userInfo so that an absent or "null" token is sent
    // as the empty text (this also registers the new credentials with the
    // log). The token is escaped as a form value: it is
    // server-issued, and a '+', '&' or '=' in it would change the form.
    std::string token = orEmpty(userInfo().token);
    std::string body = "userToken=" + platform::escapeFormValue(token);
    std::string address = platform::Settings::shared().string("identityServiceBase") + "/user/info";
    // The fresh instance serves just as the receiver of the reply; what it learns goes to the user
    // defaults, not into the object.
    DataAccess::instance().getDataWithURL(std::move(address), std::move(body), std::make_shared<UserUtils>(),
                                          kIdentityAction);

    auto& defaults = platform::UserDefaults::standard();
    defaults.setString(kIsUpdate, info->isUpdate ? "1" : "0");
    defaults.synchronize();
}

// Fields differ in how they treat a missing entry, so the loop sorts them by name into three
// groups.
UserInfo UserUtils::userInfo() {
    UserInfo info;
    for (const StoredField& f : kStoredFields) {
        std::optional<std::string> stored = readField(f);
        std::string_view name = f.name;
        // These two come back exactly as stored: absent stays nullopt and the word "null" stays a
        // text.
        if (name == "mwPassword" || name == "logintype") {
            info.*(f.field) = std::move(stored);
        } else if (name == "url" || name == "hxusertype" || name == "hxuseruuid" || name == "hxuserpasswd" ||
                   name == "hxusername" || name == "token" || name == "idcard") {
            info.*(f.field) = withoutNullWord(std::move(stored));
        } else {
            // The remaining fields turn absent into the empty text but keep a stored "null" as it
            // is.
            info.*(f.field) = orEmpty(std::move(stored));
        }
    }
    auto& defaults = platform::UserDefaults::standard();
    info.authFlag = orEmpty(defaults.stringForKey(kAuthFlag));
    info.isUpdate = defaults.boolForKey(kIsUpdate);
    rememberSecrets(info);
    return info;
}

std::string UserUtils::userid() {
    // Stops the build if the table is reordered, since the next line relies on userid being its
    // first row.
    static_assert(kStoredFields[0].name == "userid");
    return orEmpty(readField(kStoredFields[0]));
}

// With every field absent, the loop in setUserInfo deletes each entry. The rest of setUserInfo
// runs too: the identity request goes out with an empty token and isUpdate becomes "0".
void UserUtils::clearUserInfo() {
    UserInfo empty;
    setUserInfo(&empty);
}

void UserUtils::setRegisterPhoneNo(const std::string& phone) {
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString(kRegisterPhone, phone);
    defaults.synchronize();
}

std::string UserUtils::registerPhoneNo() { return orEmpty(platform::UserDefaults::standard().stringForKey(kRegisterPhone)); }

void UserUtils::removeRegisterPhoneNo() { platform::UserDefaults::standard().removeObject(kRegisterPhone); }

void UserUtils::setClientId(const std::string& clientId) {
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString(kClientId, clientId);
    defaults.synchronize();
}

std::string UserUtils::clientId() { return orEmpty(platform::UserDefaults::standard().stringForKey(kClientId)); }

void UserUtils::setBaseDataArray(const platform::Value&, int) {}

void UserUtils::setLogin(bool login) { gLogin = login; }

bool UserUtils::isLogin() { return gLogin; }

void UserUtils::finishLoadData(std::optional<std::string> data, int action) {
    // A failed request arrives without data and, like a reply that is not the expected JSON,
    // leaves the stored flag untouched.
    if (action != kIdentityAction || !data) return;
    std::optional<platform::Value> reply = platform::Value::parseJSON(*data);
    if (!reply || !reply->isObject()) return;
    const platform::Value& payload = (*reply)["data"];
    if (!payload.isObject()) return;
    const platform::Value& flag = payload["authFlag"];
    // Texts and numbers are what a flag can be; null, a missing member and
    // containers leave the stored flag as it was.
    if (flag.isString() || flag.isNumber()) platform::UserDefaults::standard().setObject(kAuthFlag, flag);
}
