// The residents' status messages ("status.cw"): one kind per row, with a
// title and a time. "statusEachTypeOneDataList" answers the latest of each
// kind, which the message centre lists and the home page counts for its
// "通知" badge. 林晓 (10001) has kinds 1, 3, 54 (new notices) and 100 (new
// replies to a post), the older message of kind 1 left behind by a newer
// one; 周远 (10002) has none.
#include <string>

#include "platform/value/value.h"
#include "sandbox/city/news_fields.h"
#include "sandbox/city/servlets.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/residents.h"

namespace sandbox::city {

namespace {

using news_fields::col;

constexpr std::string_view kStatus = "/city/status.cw";

constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS status_messages (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    resident_id INTEGER NOT NULL REFERENCES residents(id) ON DELETE CASCADE,
    type_id TEXT NOT NULL,
    title TEXT NOT NULL,
    content TEXT NOT NULL,
    created TEXT NOT NULL
);
)";

struct SampleStatus {
    const char* account;
    const char* type;
    const char* title;
    const char* content;
    const char* created;
};

constexpr SampleStatus kSamples[] = {
    {"10001", "1", "您有新的社保消息！", "十一月社保缴费记录已更新", "2026-12-10 08:00"},
    {"10001", "1", "您有新的社保消息！", "十二月社保已缴纳 1,024.00 元", "2026-12-16 08:00"},
    {"10001", "3", "您的水费不足，请及时缴费.", "水费余额 4.20 元", "2026-12-16 09:15"},
    {"10001", "54", "您有新的通知消息", "周远给您发了一条通知", "2026-12-17 08:40"},
    {"10001", "100", "您的爆料有新回复。", "您的爆料有一条新评论", "2026-12-17 09:05"},
    {"10003", "54", "您有新的通知消息", "周远给您发了一条通知", "2026-12-17 08:40"},
};

void seedStatusMessages(Context& context) {
    for (const auto& sample : kSamples) {
        auto resident = residentByAccount(context.db, sample.account);
        if (!resident) continue;
        context.db.run("INSERT INTO status_messages (resident_id, type_id, title, content, created) VALUES (?, ?, ?, ?, ?)",
                       {resident->id, std::string(sample.type), std::string(sample.title), std::string(sample.content),
                        std::string(sample.created)});
    }
}

// The latest message of each kind of the resident named by
// "model.status_user_id", kinds in numeric order.
Reply eachTypeOne(const Request& request, Context& context) {
    const auto userId = request.field("model.status_user_id");
    if (!userId) return Reply::json(failure(missingField("model.status_user_id")));
    auto resident = context.db.scalar("SELECT id FROM residents WHERE CAST(id AS TEXT) = ?", {*userId});
    if (!resident) return Reply::json(failure("用户不存在"));
    auto rows = context.db.query(
        "SELECT s.id, s.type_id, s.title, s.content, s.created FROM status_messages s "
        "WHERE s.resident_id = ? AND s.id = (SELECT MAX(t.id) FROM status_messages t "
        "WHERE t.resident_id = s.resident_id AND t.type_id = s.type_id) "
        "ORDER BY CAST(s.type_id AS INTEGER)",
        {std::stoll(*resident)});
    platform::Value items = platform::Value::array();
    for (const auto& row : rows)
        items.push(platform::Value::object({{"model.pkid", col(row, 0)},
                                            {"model.status_type_id", col(row, 1)},
                                            {"model.status_title", col(row, 2)},
                                            {"model.status_content", col(row, 3)},
                                            {"model.status_create_time", col(row, 4)},
                                            {"model.status_user_id", *userId}}));
    platform::Value reply = success();
    reply.set("item", items);
    return Reply::json(reply);
}

}  // namespace

void installStatusMessages(Installer& installer) {
    installer.schema(kSchema);
    installer.seed(seedStatusMessages);
    installer.city().operation(kStatus, "statusEachTypeOneDataList", eachTypeOne);
}

}  // namespace sandbox::city
