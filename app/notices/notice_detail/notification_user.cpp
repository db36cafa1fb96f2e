#include "app/notices/notice_detail/notification_user.h"

namespace {

// As it comes: a text unchanged, a number as its decimal text, null and
// anything else as empty.
std::string field(const platform::Value& dict, std::string_view key) {
    const platform::Value& value = dict[key];
    if (value.isString() || value.isNumber()) return value.stringValue();
    return {};
}

}  // namespace

NotificationUser NotificationUser::initWithDataDict(const platform::Value& dict) {
    NotificationUser user;
    if (!dict.isObject()) return user;
    user.pkId = field(dict, "pkid");
    user.messageid = field(dict, "user.messageid");
    user.userid = field(dict, "user.userid");
    user.name = field(dict, "user.name");
    user.readflg = field(dict, "user.readflg");
    user.status = field(dict, "user.status");
    user.image = field(dict, "user.image");
    user.user_account = field(dict, "user.user_account");
    return user;
}
