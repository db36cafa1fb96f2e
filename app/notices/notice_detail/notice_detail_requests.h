#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/account/city_server.h"
#include "app/news/comment_model.h"
#include "app/notices/notice_detail/notification_user.h"
#include "app/notices/notifications/notification_model.h"

// The notice detail's operations: the notice itself and its receivers
// ("kqmmessage.cw"), and its replies ("/kt/praise.cw"): one form builder per
// operation and one reader per reply shape. The servlets name the reader
// only by the user id sent (the receivers list by nobody at all), as they
// expect.
namespace NoticeDetailRequests {

inline constexpr CityOperation kDetail{CityServlets::kMessage, "getmessagedetail"};
inline constexpr CityOperation kReceivers{CityServlets::kMessage, "getmessageuser"};
inline constexpr CityOperation kReplyList{CityServlets::kPraise, "getpraiselist"};
inline constexpr CityOperation kReplySave{CityServlets::kPraise, "savepraise"};

// Replies per page.
inline constexpr int kReplyPageSize = 20;
// The most pages one load of the replies asks for.
inline constexpr int kMaxReplyPages = 50;

// "getmessagedetail" of the signed-in user for the notice.
CityRequest detail(std::string_view pkId);
// "getmessageuser": the notice's receivers.
CityRequest receivers(std::string_view pkId);
// "getpraiselist": page `pageNo` (from 1) of the notice's replies.
CityRequest replyList(std::string_view pkId, int pageNo, int pageSize = kReplyPageSize);
// "savepraise": a reply of the signed-in user, the text exactly as typed.
CityRequest replySave(std::string_view pkId, std::string_view content);

// Whether a typed reply is worth sending: something besides spaces (U+0020).
bool isSendableReply(std::string_view typed);

// --- Replies. "result" "0" is success; missing, empty, any other value and
// a body that is not a JSON object fail. "item" is a list of objects, or one
// object standing for a list of itself; anything else gives no records. ---

// The detail's first record, or none when the reply held no record (a
// successful reply always gives a value; a failed one and no reply give
// nothing).
std::optional<std::optional<NotificationModel>> readDetail(const std::optional<std::string>& body);

struct ReplyPage {
    std::vector<CommentModel> replies;
    long long totalPage = 0;  // "totalPage" (the replies in all); 0 when missing or no number
};
std::optional<ReplyPage> readReplyPage(const std::optional<std::string>& body);

std::optional<std::vector<NotificationUser>> readReceivers(const std::optional<std::string>& body);

// Whether a reply was saved: nothing for no reply, else its outcome.
std::optional<bool> readSaved(const std::optional<std::string>& body);

}  // namespace NoticeDetailRequests
