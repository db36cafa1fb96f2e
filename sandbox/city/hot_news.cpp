// Residents' news posts and the comments on them: how many a resident
// published, and how many comments on them the resident has not read.
#include <algorithm>

#include "sandbox/city/servlets.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/residents.h"

namespace sandbox::city {

namespace {

constexpr std::string_view kHotNews = "/city/hotNews.cw";

constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS hot_news (
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES residents(id) ON DELETE CASCADE,
    content TEXT NOT NULL,
    created TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP
);
CREATE TABLE IF NOT EXISTS hot_news_comments (
    id INTEGER PRIMARY KEY,
    news_id INTEGER NOT NULL REFERENCES hot_news(id) ON DELETE CASCADE,
    author_id INTEGER NOT NULL REFERENCES residents(id) ON DELETE CASCADE,
    content TEXT NOT NULL,
    read INTEGER NOT NULL DEFAULT 0
);
)";

void seedHotNews(Context& context) {
    auto commenter = residentByAccount(context.db, "10002");
    for (const auto& sample : sampleResidents()) {
        auto resident = residentByAccount(context.db, sample.account);
        if (!resident) continue;
        long long first = 0;
        for (const char* content : {"西湖边的荷花开了", "地铁站口的井盖松了", "周末跳蚤市场见"}) {
            context.db.run("INSERT INTO hot_news (user_id, content) VALUES (?, ?)", {resident->id, std::string(content)});
            if (!first) first = context.db.lastInsertId();
        }
        const long long author = commenter && commenter->id != resident->id ? commenter->id : resident->id;
        for (const char* comment : {"真漂亮", "已经报修了吗？"})
            context.db.run("INSERT INTO hot_news_comments (news_id, author_id, content) VALUES (?, ?, ?)",
                           {first, author, std::string(comment)});
        context.db.run("INSERT INTO hot_news_comments (news_id, author_id, content, read) VALUES (?, ?, ?, 1)",
                       {first, author, std::string("去过了")});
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
             "SELECT id, content, created FROM hot_news WHERE user_id = ? ORDER BY id DESC LIMIT ? OFFSET ?",
             {*user, pageSize, offset}))
        items.push(platform::Value::object({{"model.pkid", row[0].value_or("")},
                                            {"model.hot_news_content", row[1].value_or("")},
                                            {"model.hot_news_time", row[2].value_or("")}}));
    const long long total =
        std::stoll(context.db.scalar("SELECT COUNT(*) FROM hot_news WHERE user_id = ?", {*user}).value_or("0"));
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
                  .scalar("SELECT COUNT(*) FROM hot_news_comments c JOIN hot_news n ON n.id = c.news_id "
                          "WHERE n.user_id = ? AND c.read = 0",
                          {*user})
                  .value_or("0"));
    return Reply::json(reply);
}

}  // namespace

void installHotNews(Installer& installer) {
    installer.schema(kSchema);
    installer.seed(seedHotNews);
    installer.city().operation(kHotNews, "myHotNewsList", myHotNewsList);
    installer.city().operation(kHotNews, "myHotNewsUnreadCommentTotalCount", myHotNewsUnreadCommentTotalCount);
}

}  // namespace sandbox::city
