// The notice detail: the notice itself ("getmessagedetail", which marks the
// reader's copy read, and for its sender the replies seen), its receivers
// with their read flags ("getmessageuser") and its replies ("/kt/praise.cw":
// "getpraiselist", oldest first, "totalPage" the number of replies, and
// "savepraise"). The sample notice with the picture and the voice clip,
// from 周远 (10002) to 林晓 (10001), also goes to 陈默 (10003) and has 45
// replies. The servlets name their user only by the id a request carries,
// as the client sends it; the receivers list names nobody.
#include <algorithm>
#include <string>

#include "sandbox/city/notices.h"
#include "sandbox/city/servlets.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/residents.h"

namespace sandbox::city {

namespace {

constexpr std::string_view kPraise = "/kt/praise.cw";
constexpr long long kMaxPageSize = 50;
constexpr int kSampleReplies = 45;

std::string text(const Database::Row& row, size_t column) { return column < row.size() ? row[column].value_or("") : ""; }

// A whole decimal number, or nothing.
std::optional<long long> wholeNumber(const std::string& value) {
    if (value.empty() || value.size() > 18 || value.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoll(value);
}

std::optional<Resident> residentOf(const Request& request, Context& context, std::string_view field) {
    const auto id = wholeNumber(request.text(field));
    return id ? residentById(context.db, *id) : std::nullopt;
}

std::optional<long long> noticeOf(const Request& request, Context& context, std::string_view field) {
    const auto id = wholeNumber(request.text(field));
    if (!id || !context.db.scalar("SELECT 1 FROM notices WHERE id = ?", {*id})) return std::nullopt;
    return id;
}

bool isSender(Database& db, long long notice, long long resident) {
    return db.scalar("SELECT 1 FROM notices WHERE id = ? AND sender_id = ?", {notice, resident}).has_value();
}

bool isReceiver(Database& db, long long notice, long long resident) {
    return db.scalar("SELECT 1 FROM notice_receivers WHERE notice_id = ? AND resident_id = ?", {notice, resident})
        .has_value();
}

void seedNoticeDetail(Context& context) {
    auto sender = residentByAccount(context.db, "10002");
    auto first = residentByAccount(context.db, "10001");
    auto third = residentByAccount(context.db, "10003");
    if (!sender || !first || !third) return;
    // The sample notice of the first resident that carries a voice clip.
    const auto notice = context.db.scalar(
        "SELECT n.id FROM notices n JOIN notice_receivers r ON r.notice_id = n.id WHERE n.sender_id = ? AND "
        "r.resident_id = ? AND EXISTS (SELECT 1 FROM notice_attachments a WHERE a.notice_id = n.id AND a.type = '2') "
        "ORDER BY n.id LIMIT 1",
        {sender->id, first->id});
    if (!notice) return;
    const long long id = std::stoll(*notice);
    context.db.run("INSERT OR IGNORE INTO notice_receivers (notice_id, resident_id) VALUES (?, ?)", {id, third->id});
    const Resident* repliers[] = {&*first, &*third, &*sender};
    static constexpr const char* kTexts[] = {"报名！", "几点出发？", "我带水和面包", "路线发群里吧", "下雨就改期吗？"};
    for (int i = 0; i < kSampleReplies; ++i) {
        char time[32];
        std::snprintf(time, sizeof time, "2026-05-%02d %02d:%02d:00", 20 + i / 24, i % 24, (i * 7) % 60);
        context.db.run("INSERT INTO notice_replies (notice_id, resident_id, content, create_time, sender_read) "
                       "VALUES (?, ?, ?, ?, 1)",
                       {id, repliers[i % 3]->id, "第" + std::to_string(i + 1) + "条回复：" + kTexts[i % 5], std::string(time)});
    }
}

// "getmessagedetail": the notice for its sender or one of its receivers.
Reply getmessagedetail(const Request& request, Context& context) {
    auto reader = residentOf(request, context, "model.userid");
    if (!reader) return Reply::json(failure("用户不存在"));
    auto notice = noticeOf(request, context, "model.pkid");
    if (!notice) return Reply::json(failure("通知不存在"));
    const bool receiver = isReceiver(context.db, *notice, reader->id);
    if (!receiver && !isSender(context.db, *notice, reader->id)) return Reply::json(failure("通知不存在"));
    if (receiver) markNoticeRead(context.db, *notice, reader->id);
    if (isSender(context.db, *notice, reader->id))
        context.db.run("UPDATE notice_replies SET sender_read = 1 WHERE notice_id = ?", {*notice});
    auto record = noticeRecord(context.db, *notice, receiver ? std::optional<long long>(reader->id) : std::nullopt);
    if (!record) return Reply::json(failure("通知不存在"));
    platform::Value items = platform::Value::array();
    items.push(std::move(*record));
    platform::Value reply = success();
    reply.set("item", std::move(items));
    return Reply::json(reply);
}

// "getmessageuser": the receivers of the notice, in the order they were
// added, with their read flags.
Reply getmessageuser(const Request& request, Context& context) {
    auto notice = noticeOf(request, context, "model.pkid");
    if (!notice) return Reply::json(failure("通知不存在"));
    platform::Value items = platform::Value::array();
    for (const auto& row : context.db.query(
             "SELECT r.rowid, res.id, res.name, r.readflg, r.status, res.avatar, res.account FROM notice_receivers r "
             "JOIN residents res ON res.id = r.resident_id WHERE r.notice_id = ? ORDER BY r.rowid",
             {*notice}))
        items.push(platform::Value::object({{"pkid", text(row, 0)},
                                            {"user.messageid", std::to_string(*notice)},
                                            {"user.userid", text(row, 1)},
                                            {"user.name", text(row, 2)},
                                            {"user.readflg", text(row, 3)},
                                            {"user.status", text(row, 4)},
                                            {"user.image", text(row, 5)},
                                            {"user.user_account", text(row, 6)}}));
    platform::Value reply = success();
    reply.set("item", std::move(items));
    return Reply::json(reply);
}

// "getpraiselist": a page of the notice's replies, oldest first;
// "totalPage" is the number of replies, as the client compares it.
Reply getpraiselist(const Request& request, Context& context) {
    auto notice = noticeOf(request, context, "model.contentid");
    if (!notice) return Reply::json(failure("通知不存在"));
    const auto pageNo = wholeNumber(request.text("pageNo"));
    const auto pageSize = wholeNumber(request.text("pageSize"));
    if (!pageNo || !pageSize || *pageNo < 1 || *pageSize < 1) return Reply::json(failure("分页参数错误"));
    const long long size = std::min(*pageSize, kMaxPageSize);
    platform::Value items = platform::Value::array();
    for (const auto& row : context.db.query(
             "SELECT p.content, p.create_time, res.id, res.name, res.avatar FROM notice_replies p JOIN residents res "
             "ON res.id = p.resident_id WHERE p.notice_id = ? ORDER BY p.create_time, p.id LIMIT ? OFFSET ?",
             {*notice, size, (*pageNo - 1) * size}))
        items.push(platform::Value::object({{"model.contentid", std::to_string(*notice)},
                                            {"model.content", text(row, 0)},
                                            {"model.createdate", text(row, 1).substr(0, 16)},
                                            {"model.userid", text(row, 2)},
                                            {"model.username", text(row, 3)},
                                            {"model.image", text(row, 4)}}));
    platform::Value reply = success();
    reply.set("item", std::move(items));
    reply.set("totalPage",
              context.db.scalar("SELECT COUNT(*) FROM notice_replies WHERE notice_id = ?", {*notice}).value_or("0"));
    return Reply::json(reply);
}

// "savepraise": a reply of the notice's sender or of one of its receivers,
// the text as sent.
Reply savepraise(const Request& request, Context& context) {
    auto replier = residentOf(request, context, "model.userid");
    if (!replier) return Reply::json(failure("用户不存在"));
    auto notice = noticeOf(request, context, "model.contentid");
    if (!notice) return Reply::json(failure("通知不存在"));
    if (!isReceiver(context.db, *notice, replier->id) && !isSender(context.db, *notice, replier->id))
        return Reply::json(failure("通知不存在"));
    const std::string content = request.text("model.content");
    if (content.find_first_not_of(' ') == std::string::npos) return Reply::json(failure("回复内容不能为空"));
    context.db.run("INSERT INTO notice_replies (notice_id, resident_id, content, create_time, sender_read) VALUES (?, ?, ?, ?, ?)",
                   {*notice, replier->id, content, noticeClock(context),
                    static_cast<long long>(isSender(context.db, *notice, replier->id) ? 1 : 0)});
    return Reply::json(success());
}

}  // namespace

void installNoticeDetail(Installer& installer) {
    installer.seed(seedNoticeDetail);
    installer.city().operation(kMessageServlet, "getmessagedetail", getmessagedetail);
    installer.city().operation(kMessageServlet, "getmessageuser", getmessageuser);
    installer.city().operation(kPraise, "getpraiselist", getpraiselist);
    installer.city().operation(kPraise, "savepraise", savepraise);
}

}  // namespace sandbox::city
