// Reader news posts ("爆料") with their pictures, praise and comments, the
// market headlines and the residents' status records: what the home page's
// cards and its notice badge read.
#include <algorithm>
#include <string>

#include "platform/value/value.h"
#include "sandbox/city/servlets.h"
#include "sandbox/core/avatar.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/file_store.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/residents.h"

namespace sandbox::city {

namespace {

constexpr std::string_view kHotNews = "/city/hotNews.cw";
constexpr std::string_view kHeadline = "/city/headline.cw";
constexpr std::string_view kStatus = "/city/status.cw";

constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS hot_news (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    resident_id INTEGER NOT NULL,
    content TEXT NOT NULL,
    picture TEXT NOT NULL DEFAULT '',
    created TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS hot_news_praises (
    news_id INTEGER NOT NULL,
    resident_id INTEGER NOT NULL,
    PRIMARY KEY (news_id, resident_id)
);
CREATE TABLE IF NOT EXISTS hot_news_comments (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    news_id INTEGER NOT NULL,
    resident_id INTEGER NOT NULL,
    content TEXT NOT NULL,
    origin TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS headlines (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    type TEXT NOT NULL,
    title TEXT NOT NULL,
    picture TEXT NOT NULL DEFAULT '',
    created TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS status_records (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    resident_id INTEGER NOT NULL,
    kind TEXT NOT NULL,
    content TEXT NOT NULL
);
)";

std::string picture(Context& context, std::uint32_t colour) {
    auto png = drawAvatar(colour, 160);
    if (!png) return {};
    return context.files.store(*png, "png", "image/png", "sample").value_or("");
}

void seedNews(Context& context) {
    auto& db = context.db;
    auto poster = residentByAccount(db, "10002");
    auto other = residentByAccount(db, "10003");
    if (!poster || !other) return;
    db.run("INSERT INTO hot_news (resident_id, content, picture, created) VALUES (?, ?, ?, ?)",
           {other->id, "北门菜市场今天有新鲜荔枝", picture(context, 0xE8A33C), "2026-12-16 09:12"});
    db.run("INSERT INTO hot_news (resident_id, content, picture, created) VALUES (?, ?, ?, ?)",
           {poster->id, "澄岚路口积水，绕行东侧@$^%$#注意安全", picture(context, 0x3C8DE8), "2026-12-17 08:30"});
    db.run("INSERT INTO headlines (type, title, picture, created) VALUES ('2', ?, ?, ?)",
           {"周末旧物市集", picture(context, 0x47CABD), "2026-12-15 10:00"});
    db.run("INSERT INTO headlines (type, title, picture, created) VALUES ('2', ?, ?, ?)",
           {"冬季果蔬直供", picture(context, 0x9B59B6), "2026-12-16 10:00"});
    for (auto* account : {"10001", "10002", "10003"}) {
        auto resident = residentByAccount(db, account);
        if (!resident) continue;
        db.run("INSERT INTO status_records (resident_id, kind, content) VALUES (?, '1', '您的爆料有新评论')", {resident->id});
        db.run("INSERT INTO status_records (resident_id, kind, content) VALUES (?, '2', '小区发布了新通知')", {resident->id});
    }
}

std::string col(const Database::Row& row, size_t i) { return i < row.size() ? row[i].value_or("") : std::string(); }

long long number(const std::string& text, long long fallback) {
    try {
        return text.empty() ? fallback : std::stoll(text);
    } catch (...) {
        return fallback;
    }
}

std::optional<long long> newsId(Database& db, const std::string& pkid) {
    if (pkid.empty()) return std::nullopt;
    auto found = db.scalar("SELECT id FROM hot_news WHERE id = ?", {pkid});
    if (!found) return std::nullopt;
    return number(*found, 0);
}

// The newest posts first; "model.is_praiseed" for the asking resident.
Reply hotNewsList(const Request& request, Context& context) {
    const long long pageNo = std::max(1LL, number(request.text("pageNo"), 1));
    const long long pageSize = std::clamp(number(request.text("pageSize"), 15), 1LL, 50LL);
    const std::string viewer = request.text("model.hot_news_user_id");
    auto rows = context.db.query(
        "SELECT n.id, n.content, n.picture, n.created, r.account, r.name, r.avatar, "
        "(SELECT COUNT(*) FROM hot_news_praises p WHERE p.news_id = n.id), "
        "(SELECT COUNT(*) FROM hot_news_comments c WHERE c.news_id = n.id), "
        "(SELECT COUNT(*) FROM hot_news_praises p WHERE p.news_id = n.id AND p.resident_id = ?) "
        "FROM hot_news n JOIN residents r ON r.id = n.resident_id ORDER BY n.id DESC LIMIT ? OFFSET ?",
        {viewer, pageSize, (pageNo - 1) * pageSize});
    const long long total = number(context.db.scalar("SELECT COUNT(*) FROM hot_news").value_or("0"), 0);
    platform::Value items = platform::Value::array();
    for (const auto& row : rows) {
        platform::Value item = platform::Value::object({
            {"model.pkid", col(row, 0)},
            {"model.hot_news_title", "爆料标题"},
            {"model.hot_news_content", col(row, 1)},
            {"model.hot_news_modify_time", col(row, 3)},
            {"model.user_account", col(row, 4)},
            {"model.user_name", col(row, 5)},
            {"model.extend3", col(row, 6)},
            {"model.hot_news_praise_count", col(row, 7)},
            {"model.hot_news_comment_count", col(row, 8)},
            {"model.is_praiseed", col(row, 9) == "0" ? "0" : "1"},
        });
        platform::Value pics = platform::Value::array();
        if (!col(row, 2).empty()) pics.push(platform::Value::object({{"model.pic.hot_news_pic_path", col(row, 2)}}));
        item.set("model.pic", pics);
        items.push(item);
    }
    platform::Value reply = success();
    reply.set("totalPage", std::to_string((total + pageSize - 1) / pageSize));
    reply.set("item", items);
    return Reply::json(reply);
}

Reply praiseSave(const Request& request, Context& context) {
    auto id = newsId(context.db, request.text("model.pkid"));
    if (!id) return Reply::json(failure("爆料不存在"));
    auto resident = residentById(context.db, number(request.text("model.hot_news_praise_user_id"), -1));
    if (!resident) return Reply::json(failure("用户不存在"));
    context.db.run("INSERT OR IGNORE INTO hot_news_praises (news_id, resident_id) VALUES (?, ?)", {*id, resident->id});
    return Reply::json(success());
}

Reply commentSave(const Request& request, Context& context) {
    auto id = newsId(context.db, request.text("model.pkid"));
    if (!id) return Reply::json(failure("爆料不存在"));
    auto resident = residentById(context.db, number(request.text("model.hot_news_comment_user_id"), -1));
    if (!resident) return Reply::json(failure("用户不存在"));
    const std::string content = request.text("model.hot_news_comment_content");
    if (content.find_first_not_of(' ') == std::string::npos) return Reply::json(failure("评论内容为空"));
    context.db.run("INSERT INTO hot_news_comments (news_id, resident_id, content, origin) VALUES (?, ?, ?, ?)",
                   {*id, resident->id, content, request.text("model.hot_news_comment_from")});
    return Reply::json(success());
}

Reply headlineList(const Request& request, Context& context) {
    const long long pageNo = number(request.text("pageNo"), 1);
    const long long pageSize = std::clamp(number(request.text("pageSize"), 10), 1LL, 50LL);
    // Page 0 is the first page, as the home page asks for it.
    const long long offset = std::max(0LL, pageNo - 1) * pageSize;
    auto rows = context.db.query("SELECT id, title, picture, created FROM headlines WHERE type = ? ORDER BY id DESC "
                                 "LIMIT ? OFFSET ?",
                                 {request.text("model.headline_type_id"), pageSize, offset});
    platform::Value items = platform::Value::array();
    for (const auto& row : rows) {
        platform::Value item = platform::Value::object({{"model.pkid", col(row, 0)},
                                                        {"model.headline_title", col(row, 1)},
                                                        {"model.headline_modify_time", col(row, 3)},
                                                        {"model.headline_view_count", "0"},
                                                        {"model.headline_content", "/html/headline.html"}});
        platform::Value pics = platform::Value::array();
        if (!col(row, 2).empty()) pics.push(platform::Value::object({{"model.pic.headline_pic_path", col(row, 2)}}));
        item.set("model.pic", pics);
        items.push(item);
    }
    platform::Value reply = success();
    reply.set("totalPage", "1");
    reply.set("item", items);
    return Reply::json(reply);
}

// One latest record per kind of the resident.
Reply statusList(const Request& request, Context& context) {
    auto resident = residentById(context.db, number(request.text("model.status_user_id"), -1));
    if (!resident) return Reply::json(failure("用户不存在"));
    auto rows = context.db.query(
        "SELECT MAX(id), kind, content FROM status_records WHERE resident_id = ? GROUP BY kind ORDER BY kind",
        {resident->id});
    platform::Value items = platform::Value::array();
    for (const auto& row : rows)
        items.push(platform::Value::object({{"model.pkid", col(row, 0)}, {"model.status_type", col(row, 1)}, {"model.content", col(row, 2)}}));
    platform::Value reply = success();
    reply.set("item", items);
    return Reply::json(reply);
}

}  // namespace

void installNews(Installer& installer) {
    installer.schema(kSchema);
    installer.seed(seedNews);
    installer.city().operation(kHotNews, "hotNewsList", hotNewsList);
    installer.city().operation(kHotNews, "hotNewsPraiseSave", praiseSave);
    installer.city().operation(kHotNews, "hotNewsCommentSave", commentSave);
    installer.city().operation(kHeadline, "headlineList", headlineList);
    installer.city().operation(kStatus, "statusEachTypeOneDataList", statusList);
}

}  // namespace sandbox::city
