// The counts of the personal hub's notices: unread notices sent to a
// resident and unseen replies to the notices the resident sent (the notices
// store of notices.cpp).
#include "sandbox/city/notices.h"
#include "sandbox/city/servlets.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/residents.h"

namespace sandbox::city {

namespace {

// "getmessagenum": the resident's unread notices and unseen replies.
Reply getmessagenum(const Request& request, Context& context) {
    auto userId = request.field("model.userid");
    if (!userId) return Reply::json(failure(missingField("model.userid")));
    auto resident = context.db.scalar("SELECT id FROM residents WHERE CAST(id AS TEXT) = ?", {*userId});
    if (!resident) return Reply::json(failure("用户不存在"));
    const NoticeCounts counts = unreadNoticeCounts(context, std::stoll(*resident));
    platform::Value reply = success();
    reply.set("model.readnum", std::to_string(counts.unreadNotices));
    reply.set("model.replyNum", std::to_string(counts.unseenReplies));
    return Reply::json(reply);
}

}  // namespace

void installNotifications(Installer& installer) {
    installer.city().operation(kMessageServlet, "getmessagenum", getmessagenum);
}

}  // namespace sandbox::city
