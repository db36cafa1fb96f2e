/*
 * Turns a server reply into a user record by reading each field through modelText under its own
 * flat key. The stream operator goes through description(), so logging a record gives away none of
 * its fields.
 */
#include "app/common/user_info.h"

#include <ostream>

#include "app/common/model_text.h"

UserInfo UserInfo::initWithDataDict(const platform::Value& dict) {
    UserInfo info;
    if (!dict.isObject()) return info;
    // The result is wrapped in an optional, so after a dictionary reply each of these fields is
    // present, at least as the empty text. Storing such a record therefore writes empty entries
    // where an absent field would delete them.
    auto text = [&](const char* key) { return std::optional<std::string>(modelText(dict, key)); };
    info.userid = text("model.pkid");
    info.phone = text("model.user_phone");
    info.useraccount = text("model.user_account");
    info.useraddr = text("model.user_adder");
    info.userkey = text("model.user_key");
    info.username = text("model.user_name");
    info.userpwd = text("model.user_pwd");
    info.userqr = text("model.user_qr");
    info.usersign = text("model.user_sign");
    info.userstatus = text("model.user_status");
    info.extend1 = text("model.extend1");
    info.extend2 = text("model.extend2");
    info.extend3 = text("model.extend3");
    info.email = text("model.email");
    info.sex = text("model.sex");
    info.truename = text("model.truename");
    info.version = text("model.version");
    info.lowestversionno = text("model.lowestversionno");
    info.url = text("model.url");
    info.mwPassword = text("model.clinicid");
    info.hxusertype = text("model.hxusertype");
    info.hxuseruuid = text("model.hxuseruuid");
    info.hxusername = text("model.hxusername");
    info.hxuserpasswd = text("model.hxuserpasswd");
    info.token = text("model.token");
    info.logintype = text("model.logintype");
    info.idcard = text("model.idcard");
    return info;
}

std::ostream& operator<<(std::ostream& out, const UserInfo& info) { return out << info.description(); }
