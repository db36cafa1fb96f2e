#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "platform/value/value.h"

// One city-server user: the signed-in user, or the profile of another user a
// screen fetched. A plain record; every text may be absent (nullopt), which
// the store tells apart from the empty text (an absent field deletes its
// entry, an empty one is stored as empty).
class UserInfo {
public:
    UserInfo() = default;

    // Fills the 27 reply fields from the "model." keys of a reply. A missing
    // key, null and the texts "NULL" and "null" give the empty text; a value
    // that is not a dictionary leaves every field absent. authFlag and
    // isUpdate are not touched.
    static UserInfo initWithDataDict(const platform::Value& dict);

    std::optional<std::string> userid;           // "model.pkid"
    std::optional<std::string> phone;            // "model.user_phone"
    std::optional<std::string> useraccount;      // "model.user_account"; also the messaging account
    std::optional<std::string> useraddr;         // "model.user_adder"
    std::optional<std::string> userkey;          // "model.user_key"
    std::optional<std::string> username;         // "model.user_name"
    std::optional<std::string> userpwd;          // "model.user_pwd" (credential)
    std::optional<std::string> userqr;           // "model.user_qr"
    std::optional<std::string> usersign;         // "model.user_sign"
    std::optional<std::string> userstatus;       // "model.user_status"
    std::optional<std::string> extend1;          // "model.extend1": area code
    std::optional<std::string> extend2;          // "model.extend2": country name
    std::optional<std::string> extend3;          // "model.extend3": avatar path
    std::optional<std::string> email;            // "model.email"
    std::optional<std::string> sex;              // "model.sex"
    std::optional<std::string> truename;         // "model.truename"
    std::optional<std::string> version;          // "model.version"
    std::optional<std::string> lowestversionno;  // "model.lowestversionno"
    std::optional<std::string> url;              // "model.url"
    std::optional<std::string> mwPassword;       // "model.clinicid" (credential); the login password
    std::optional<std::string> hxusertype;       // "model.hxusertype"
    std::optional<std::string> hxuseruuid;       // "model.hxuseruuid"
    std::optional<std::string> hxusername;       // "model.hxusername"
    std::optional<std::string> hxuserpasswd;     // "model.hxuserpasswd" (credential)
    std::optional<std::string> token;            // "model.token" (credential)
    std::optional<std::string> logintype;        // "model.logintype"
    std::optional<std::string> idcard;           // "model.idcard"
    std::optional<std::string> authFlag;         // from the identity service
    bool isUpdate = false;                       // the login reply announced a newer version

    // Deliberately empty: a record written to a log shows nothing of itself.
    std::string description() const { return {}; }

    bool operator==(const UserInfo&) const = default;
};

// Writes description(), i.e. nothing.
std::ostream& operator<<(std::ostream& out, const UserInfo& info);
