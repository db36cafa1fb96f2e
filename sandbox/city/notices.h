#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/value/value.h"

namespace sandbox {
class Database;
struct Context;
}

// The notices residents send one another (servlet "kqmmessage.cw"), shared
// by the notice features of the sandbox. Tables:
//   notices (id, sender_id, title, content, create_time, send_at,
//            sender_deleted): send_at is when receivers see it
//            ("YYYY-MM-DD HH:MM:SS" in the deployment's zone); a sent notice the sender
//            deleted keeps its row for its receivers.
//   notice_attachments (notice_id, position, name, url, type): "image" type
//            "1", "record" type "2", in their order.
//   notice_receivers (notice_id, resident_id, readflg, status): readflg "0"
//            unread, "1" read; status "1" received, "2" in the deleted list,
//            "3" deleted for good.
//   notice_replies (id, notice_id, resident_id, content, record_url,
//            create_time, sender_read): the replies to a notice, which give
//            its "model.count"; sender_read 0 while its sender has not seen it.
namespace sandbox::city {

inline constexpr std::string_view kMessageServlet = "/city/kqmmessage.cw";

// Receiver states of notice_receivers.status.
inline constexpr std::string_view kNoticeReceived = "1";
inline constexpr std::string_view kNoticeDeleted = "2";
inline constexpr std::string_view kNoticeGone = "3";

// Now as the notices store it ("YYYY-MM-DD HH:MM:SS" in the deployment's
// zone, the city server's and its clients').
std::string noticeClock(const Context& context);

// A notice as the lists and the detail send it: "pkid", "model.title",
// "model.content", "model.create_time" ("YYYY-MM-DD HH:MM"),
// "model.createby", "model.createname", "model.count", "model.readflg" (the
// receiver's flag; for the sender's own view "0" while a reply waits unseen)
// and "messageAttPojos" (a list of "attachment.name", "attachment.url",
// "attachment.type"). Nothing when the notice does not exist.
std::optional<platform::Value> noticeRecord(Database& db, long long noticeId,
                                            std::optional<long long> receiverId);

// What the personal hub counts: received notices in view and unread, and
// replies to the resident's sent notices it has not seen.
struct NoticeCounts {
    long long unreadNotices = 0;
    long long unseenReplies = 0;
};
NoticeCounts unreadNoticeCounts(const Context& context, long long residentId);

// Marks a received notice read; false when the resident is no receiver.
bool markNoticeRead(Database& db, long long noticeId, long long residentId);

}  // namespace sandbox::city
