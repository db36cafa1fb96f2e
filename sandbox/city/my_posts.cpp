// A resident's own news posts (the reader posts of the news feature): how
// many the resident published, and how many comments on them the resident
// has not read yet. Seeded before the news feature, so the feed's newest
// posts stay the news feature's own.
#include <algorithm>

#include "sandbox/city/servlets.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/residents.h"

namespace sandbox::city {

namespace {

constexpr std::string_view kHotNews = "/city/hotNews.cw";

// The comments on a post that its author has not read yet (the posts and
// comments are the news feature's tables).
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS hot_news_unread_comments (
    comment_id INTEGER PRIMARY KEY REFERENCES hot_news_comments(id) ON DELETE CASCADE
);
)";

void seedMyPosts(Context& context) {
    auto& db = context.db;
    auto commenter = residentByAccount(db, "10002");
    for (const auto& sample : sampleResidents()) {
        auto resident = residentByAccount(db, sample.account);
        if (!resident) continue;
        // Every sample resident has three posts of its own.
        const long long have =
            std::stoll(db.scalar("SELECT COUNT(*) FROM hot_news WHERE resident_id = ?", {resident->id}).value_or("0"));
        const char* contents[] = {"西湖边的荷花开了", "地铁站口的井盖松了", "周末跳蚤市场见"};
        for (long long i = have; i < 3; ++i)
            db.run("INSERT INTO hot_news (resident_id, content, picture, created) VALUES (?, ?, '', ?)",
                   {resident->id, std::string(contents[i]), "2026-12-1" + std::to_string(i + 1) + " 10:00"});
        auto first = db.scalar("SELECT id FROM hot_news WHERE resident_id = ? ORDER BY id LIMIT 1", {resident->id});
        if (!first) continue;
        const long long news = std::stoll(*first);
        const long long author = commenter && commenter->id != resident->id ? commenter->id : resident->id;
        // Two comments not read yet, one read.
        for (const char* comment : {"真漂亮", "已经报修了吗？", "去过了"}) {
            db.run("INSERT INTO hot_news_comments (news_id, resident_id, content, origin) VALUES (?, ?, ?, '1')",
                   {news, author, std::string(comment)});
            if (std::string_view(comment) != "去过了")
                db.run("INSERT INTO hot_news_unread_comments (comment_id) VALUES (?)", {db.lastInsertId()});
        }
    }
}

std::optional<long long> userId(const Request& request) {
    auto id = request.field("model.hot_news_user_id");
    if (!id) return std::nullopt;
    try {
        return std::stoll(*id);
    } catch (...) {
        return std::nullopt;
    }
}

// "myHotNewsList": one page of the resident's posts, newest first, with the
// total.
Reply myHotNewsList(const Request& request, Context& context) {
    auto user = userId(request);
    if (!user) return Reply::json(failure(missingField("model.hot_news_user_id")));
    long long pageSize = 10, pageNo = 0;
    try {
        pageSize = std::max(1LL, std::stoll(request.field("pageSize").value_or("10")));
        pageNo = std::max(0LL, std::stoll(request.field("pageNo").value_or("0")));
    } catch (...) {
        return Reply::json(failure("分页参数错误"));
    }
    // Pages count from 1; page 0 is read as the first.
    const long long offset = (pageNo > 0 ? pageNo - 1 : 0) * pageSize;
    platform::Value items = platform::Value::array();
    for (const auto& row : context.db.query(
             "SELECT id, content, created, picture FROM hot_news WHERE resident_id = ? ORDER BY id DESC LIMIT ? "
             "OFFSET ?",
             {*user, pageSize, offset}))
        items.push(platform::Value::object({{"model.pkid", row[0].value_or("")},
                                            {"model.hot_news_content", row[1].value_or("")},
                                            {"model.hot_news_modify_time", row[2].value_or("")},
                                            {"model.hot_news_picture", row[3].value_or("")}}));
    const long long total =
        std::stoll(context.db.scalar("SELECT COUNT(*) FROM hot_news WHERE resident_id = ?", {*user}).value_or("0"));
    platform::Value reply = success();
    reply.set("item", items);
    reply.set("total", std::to_string(total));
    reply.set("totalPage", std::to_string((total + pageSize - 1) / pageSize));
    return Reply::json(reply);
}

// "myHotNewsUnreadCommentTotalCount": unread comments on the resident's posts.
Reply myHotNewsUnreadCommentTotalCount(const Request& request, Context& context) {
    auto user = userId(request);
    if (!user) return Reply::json(failure(missingField("model.hot_news_user_id")));
    platform::Value reply = success();
    reply.set("model.comment_total_count",
              context.db
                  .scalar("SELECT COUNT(*) FROM hot_news_unread_comments u JOIN hot_news_comments c ON c.id = "
                          "u.comment_id JOIN hot_news n ON n.id = c.news_id WHERE n.resident_id = ?",
                          {*user})
                  .value_or("0"));
    return Reply::json(reply);
}

}  // namespace

void installMyPosts(Installer& installer) {
    installer.schema(kSchema);
    installer.seed(seedMyPosts);
    installer.city().operation(kHotNews, "myHotNewsList", myHotNewsList);
    installer.city().operation(kHotNews, "myHotNewsUnreadCommentTotalCount", myHotNewsUnreadCommentTotalCount);
}

}  // namespace sandbox::city
