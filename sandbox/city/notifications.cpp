// The counts of the personal hub's notices: unread notifications sent to a
// resident and unread replies to the notices the resident sent.
#include "sandbox/city/servlets.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/residents.h"

namespace sandbox::city {

namespace {

constexpr std::string_view kMessage = "/city/kqmmessage.cw";

constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS notifications (
    id INTEGER PRIMARY KEY,
    resident_id INTEGER NOT NULL REFERENCES residents(id) ON DELETE CASCADE,
    title TEXT NOT NULL,
    read INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS notification_replies (
    id INTEGER PRIMARY KEY,
    resident_id INTEGER NOT NULL REFERENCES residents(id) ON DELETE CASCADE,
    content TEXT NOT NULL,
    read INTEGER NOT NULL DEFAULT 0
);
)";

void seedNotifications(Context& context) {
    for (const auto& sample : sampleResidents()) {
        auto resident = residentByAccount(context.db, sample.account);
        if (!resident) continue;
        for (const char* title : {"小区停水通知", "社区活动报名"})
            context.db.run("INSERT INTO notifications (resident_id, title) VALUES (?, ?)",
                           {resident->id, std::string(title)});
        context.db.run("INSERT INTO notifications (resident_id, title, read) VALUES (?, ?, 1)",
                       {resident->id, std::string("电梯检修完成")});
        context.db.run("INSERT INTO notification_replies (resident_id, content) VALUES (?, ?)",
                       {resident->id, std::string("收到，谢谢提醒")});
    }
}

// "getmessagenum": the resident's unread notifications and replies.
Reply getmessagenum(const Request& request, Context& context) {
    auto userId = request.field("model.userid");
    if (!userId) return Reply::json(failure(missingField("model.userid")));
    auto resident = context.db.scalar("SELECT id FROM residents WHERE CAST(id AS TEXT) = ?", {*userId});
    if (!resident) return Reply::json(failure("用户不存在"));
    const long long id = std::stoll(*resident);
    platform::Value reply = success();
    reply.set("model.readnum",
              context.db.scalar("SELECT COUNT(*) FROM notifications WHERE resident_id = ? AND read = 0", {id}).value_or("0"));
    reply.set("model.replyNum",
              context.db.scalar("SELECT COUNT(*) FROM notification_replies WHERE resident_id = ? AND read = 0", {id})
                  .value_or("0"));
    return Reply::json(reply);
}

}  // namespace

void installNotifications(Installer& installer) {
    installer.schema(kSchema);
    installer.seed(seedNotifications);
    installer.city().operation(kMessage, "getmessagenum", getmessagenum);
}

}  // namespace sandbox::city
