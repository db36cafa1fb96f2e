#pragma once

#include <string>

#include "platform/value/value.h"

// One receiver of a notice, as "getmessageuser" lists them. Values are
// taken as they come (a number as its text); a missing key is the empty
// text.
class NotificationUser {
public:
    NotificationUser() = default;
    static NotificationUser initWithDataDict(const platform::Value& dict);

    std::string pkId;          // "pkid": the receiver row
    std::string messageid;     // "user.messageid": the notice
    std::string userid;        // "user.userid"
    std::string name;          // "user.name"
    std::string readflg;       // "user.readflg": "0" not read; anything else, none included, read
    std::string status;        // "user.status" (not shown)
    std::string image;         // "user.image": avatar path on the city server
    std::string user_account;  // "user.user_account": the messaging account

    bool hasRead() const { return readflg != "0"; }
};
