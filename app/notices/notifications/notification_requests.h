#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/account/city_server.h"
#include "app/notices/notifications/notification_model.h"

// The notice operations of the messaging servlet "kqmmessage.cw": one form
// builder per operation and one reader per reply shape. The notice lists,
// the composer and the notice detail build their requests here. The servlet
// names the acting user only by the "model.userid" (or "model.createby")
// sent, as it expects.
namespace NotificationRequests {

inline constexpr CityOperation kGetMessageList{CityServlets::kMessage, "getmessagelist"};
inline constexpr CityOperation kDelMessage{CityServlets::kMessage, "delmessage"};
inline constexpr CityOperation kDelOrRecovery{CityServlets::kMessage, "delorrecovery"};
inline constexpr CityOperation kSaveMessage{CityServlets::kMessage, "savemessage"};

// Notices per page of every list.
inline constexpr int kPageSize = 10;

// Which list "getmessagelist" fetches ("model.type").
enum class ListKind { Sent = 1, Received = 2, Deleted = 3 };

// What "delorrecovery" does with a notice.
enum class Recovery {
    DeleteReceived,  // a received notice moves to the deleted list
    Restore,         // back from the deleted list
    DeleteForGood,   // gone from the deleted list
};

// The signed-in user's id as stored ("" when there is none).
std::string userId();

// "getmessagelist": page `pageNo` (from 1) of `pageSize` notices of a list.
CityRequest getMessageList(ListKind kind, int pageNo, int pageSize = kPageSize);
// "delmessage": one of the user's sent notices.
CityRequest delMessage(const NotificationModel& notice);
// "delorrecovery": "model.status" "2", "1" or "3" by the action, and the
// read flag "3" for a deleted received notice, else the notice's own.
CityRequest delOrRecovery(const NotificationModel& notice, Recovery action);

// A composed notice as "savemessage" sends it.
struct Draft {
    std::string content;                // as typed; escaped here
    std::vector<std::string> receivers; // accounts, joined by ","
    std::string imagePath;              // the uploaded picture's path, "" for none
    std::string recordPath;             // the uploaded voice clip's path, "" for none
    std::optional<std::string> sendTime;  // "yyyy-MM-dd HH:mm"; none = now
};
// "savemessage" from the signed-in user (its "userid" and "username").
CityRequest saveMessage(const Draft& draft);

// The attachment text of a draft: {"items":[…]}, the picture first.
std::string attachmentText(std::string_view imagePath, std::string_view recordPath);
// The content as the peer expects it: percent-escaped as for an address,
// "%" included, before the form encoding escapes it again (the servlet
// decodes twice).
std::string escapedContent(std::string_view content);

// --- Replies. "result" "0" is success; missing, empty, any other value and
// a body that is not a JSON object fail. ---

struct Page {
    std::vector<NotificationModel> notices;  // "item": a list, or one object
    long long totalPage = 0;                 // "totalPage"; 0 when missing or no number
};
// A page of a list, or nothing for no reply and for a failed one.
std::optional<Page> readPage(const std::optional<std::string>& body);

struct Answer {
    enum class Kind {
        NoReply,    // nothing came back
        Succeeded,  // "result" 0
        Failed,     // anything else
    };
    Kind kind = Kind::NoReply;
    std::string message;  // the reply's "message" ("" when none)
};
Answer readAnswer(const std::optional<std::string>& body);

}  // namespace NotificationRequests
