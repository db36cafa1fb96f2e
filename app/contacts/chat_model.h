#pragma once

#include <optional>
#include <string>

#include "platform/value/value.h"

// One profile row of the chat contact database: a contact's or a group
// member's messaging account with the name, remark, avatar and group the
// application shows for it. Every text may be absent; a plain record has
// them all absent.
class ChatModel {
public:
    ChatModel() = default;

    // From a member item of the "getgroupusers" reply: "model.user_account",
    // "model.remark", "model.image", "model.username", "model.gourpid".
    // A missing key, null, "NULL" and "null" give the empty text. No
    // dictionary (anything that is not an object) leaves every field absent.
    static ChatModel initWithDataDict(const platform::Value& dict);
    // From an item of the "lostgroupusers" and "addotherfriends" replies:
    // "model.user_account", "model.user_remark", "model.image",
    // "model.user_name", "model.group_id"; read as above.
    static ChatModel initWithdDataDict(const platform::Value& dict);

    std::optional<std::string> user_account;  // column user_account
    std::optional<std::string> remark;        // column user_remark: alias, or nickname within a group
    std::optional<std::string> image;         // column image: avatar path
    std::optional<std::string> username;      // column user_name: nickname
    std::optional<std::string> groupid;       // column group_id: "0" for a personal row

    bool operator==(const ChatModel&) const = default;
};
