#pragma once

#include <string>
#include <vector>

#include "app/common/session_model.h"
#include "platform/value/value.h"

// One notice that a user of the city server sent to other users, as the
// notice lists and the notice detail read it from a reply. Unlike most
// records it keeps the words "NULL" and "null" as the server sent them (the
// list rows blank them where they show them); a missing key is the empty
// text. Built once, then only read.
class NotificationModel {
public:
    NotificationModel() = default;
    // From one notice dictionary; anything that is not a dictionary gives a
    // record of empty texts and no attachments.
    static NotificationModel initWithDataDict(const platform::Value& dict);

    std::string pkId;         // "pkid" (no "model." prefix); sent back as "model.pkid"
    std::string title;        // "model.title"
    std::string content;      // "model.content"
    std::string create_time;  // "model.create_time", in the server's own format
    std::string createby;     // "model.createby": the sender's id
    std::string createname;   // "model.createname": the sender's name
    std::string count;        // "model.count": replies, as text
    std::string readflg;      // "model.readflg": "0" unread, anything else read
    // "messageAttPojos": a list of attachment dictionaries, or one standing
    // for a list of itself.
    std::vector<SessionModel> pojoArray;

    bool isUnread() const { return readflg == "0"; }
};

// A shown text of a record: "NULL" and "null" show blank.
std::string notificationShownText(const std::string& text);
