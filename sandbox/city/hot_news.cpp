// Reader news ("爆料") operations of "hotNews.cw" over the posts, pictures,
// comments and praises of news.cpp's tables: the lists (all posts by time or
// by comments, my posts), one post, its comments, praise (once per
// resident), comments (each raises the count), deletion by the owner only,
// and the unread comments on a resident's posts, which count as read once
// the owner has opened the post's comments.
#include <algorithm>
#include <string>

#include "platform/value/value.h"
#include "sandbox/city/news_fields.h"
#include "sandbox/city/servlets.h"
#include "sandbox/core/sample_pictures.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/file_store.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/residents.h"

namespace sandbox::city {

namespace {

using news_fields::col;
using news_fields::number;

// The path shared by the operations registered at the end; the operation name beside it picks the
// handler.
constexpr std::string_view kHotNews = "/city/hotNews.cw";

// Beside news.cpp's tables: further pictures, the operator's marks and the
// post's place, and each comment's time, shown name and read state.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS hot_news_pictures (
    news_id INTEGER NOT NULL,
    position INTEGER NOT NULL,
    path TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS hot_news_details (
    news_id INTEGER PRIMARY KEY,
    top TEXT NOT NULL DEFAULT '0',
    hot TEXT NOT NULL DEFAULT '0',
    address TEXT NOT NULL DEFAULT '',
    lat TEXT NOT NULL DEFAULT '',
    lng TEXT NOT NULL DEFAULT '',
    type_name TEXT NOT NULL DEFAULT ''
);
CREATE TABLE IF NOT EXISTS hot_news_comment_details (
    comment_id INTEGER PRIMARY KEY,
    created TEXT NOT NULL DEFAULT '',
    shown_name TEXT,
    read INTEGER NOT NULL DEFAULT 0
);
)";

// Turns the post id sent by the client into the number stored in hot_news, or nothing when the id
// is empty or no such post exists. Handlers call it first and bind its result in their later
// queries, so a missing post ends in a failure reply before anything is written.
std::optional<long long> newsId(Database& db, const std::string& pkid) {
    if (pkid.empty()) return std::nullopt;
    auto found = db.scalar("SELECT id FROM hot_news WHERE id = ?", {pkid});
    if (!found) return std::nullopt;
    // The id comes back from the database as text, so it is turned into a number here once for all
    // callers.
    return number(*found, 0);
}

// The -1 is the fallback for an id that cannot be read as a number. Callers must test the result,
// since an unknown resident gives an empty optional.
std::optional<Resident> residentOf(Database& db, const std::string& id) { return residentById(db, number(id, -1)); }

// Pages count from 1. Zero and negative numbers become 1, so the offset (no - 1) * size does not
// go below zero for them.
long long pageNumber(const Request& request) { return std::max(1LL, number(request.text("pageNo"), 1)); }
// The caller gives the size used when none is sent: 15 for posts, 20 for comments, 10 for unread
// comments. The lower bound of 1 also keeps pages() from dividing by zero, and the upper bound
// limits one reply to 50 records.
long long pageSize(const Request& request, long long fallback) {
    return std::clamp(number(request.text("pageSize"), fallback), 1LL, 50LL);
}
// Rounds up, so a part-filled last page counts: 20 posts at 15 a page give (20 + 14) / 15 = 2, and
// 45 comments at 20 give 64 / 20 = 3. An empty list has 0 pages.
std::string pages(long long total, long long size) { return std::to_string((total + size - 1) / size); }

// --- Sample posts ---


long long addPost(Context& context, const Resident& poster, const std::string& content, int pictures,
                  const std::string& created) {
    auto& db = context.db;
    // The picture column stays empty because this post's pictures go to hot_news_pictures;
    // picturesOf joins both sources.
    db.run("INSERT INTO hot_news (resident_id, content, picture, created) VALUES (?, ?, '', ?)",
           {poster.id, content, created});
    // Must be read before the picture rows go in, as each further insert changes the last insert
    // id.
    const long long id = db.lastInsertId();
    // Picture i shows scene i % 5, so a post with up to five pictures repeats none of them.
    static const char* const scenes[] = {"park_walk", "market_stall", "road_works", "flooded_crossing", "community"};
    for (int i = 0; i < pictures; ++i)
        db.run("INSERT INTO hot_news_pictures (news_id, position, path) VALUES (?, ?, ?)",
               {id, static_cast<long long>(i), storedSamplePicture(context, scenes[i % 5])});
    // Leaves top and hot at their default '0'. The row has to exist for every sample post, because
    // seedHotNews marks some of them with a plain UPDATE, which would change nothing without it.
    db.run("INSERT INTO hot_news_details (news_id, address) VALUES (?, ?)", {id, "澄岚区市民广场"});
    return id;
}

// Writes a comment as two rows, the comment itself and its details under the same id. Both the
// sample data and commentSave go through here, so a comment made either way has a read state. Read
// is the default; a caller that wants the post's owner to see the comment as new has to pass
// false.
long long addComment(Database& db, long long newsId, const Resident& by, const std::string& content,
                     const std::string& origin, const std::string& created, const char* shownName = nullptr,
                     bool read = true) {
    db.run("INSERT INTO hot_news_comments (news_id, resident_id, content, origin) VALUES (?, ?, ?, ?)",
           {newsId, by.id, content, origin});
    // Ties the details row to the comment just inserted, so no other insert may come between.
    const long long id = db.lastInsertId();
    // Without a shown name the column is NULL, not an empty string: the COALESCE in
    // kCommentColumns falls back to the resident's own name only for NULL.
    db.run("INSERT INTO hot_news_comment_details (comment_id, created, shown_name, read) VALUES (?, ?, ?, ?)",
           {id, created, shownName ? Database::Param(std::string(shownName)) : Database::Param(nullptr),
            static_cast<long long>(read ? 1 : 0)});
    return id;
}

// Builds the sample feed in a fixed order: the posts first, then the comments on the busy post,
// then unread comments on the first resident's posts. The posts table and the sample residents
// must be in place before it runs.
void seedHotNews(Context& context) {
    auto& db = context.db;
    auto lin = residentByAccount(db, "10001");
    auto zhou = residentByAccount(db, "10002");
    auto chen = residentByAccount(db, "10003");
    // All three residents are dereferenced below, so if one is missing no sample data is written
    // at all.
    if (!lin || !zhou || !chen) return;
    // news.cpp seeded the two newest posts; these older ones make twenty.
    const Resident* posters[] = {&*lin, &*zhou, &*chen};
    // Cycles with i % 4, so the samples cover posts with no picture, one, and several.
    const int pictures[] = {0, 1, 3, 5};
    // Set in the loop to the id of the tenth post (i = 9), which then receives all forty-five
    // comments.
    long long busy = 0;
    // Posts are made oldest first, so ids and times rise together and both orders agree in the
    // feed.
    for (int i = 0; i < 18; ++i) {
        const Resident& poster = *posters[i % 3];
        std::string content = "第" + std::to_string(i + 1) + "条爆料：" + poster.name + "看到的街头新鲜事";
        // The fifth post gets a text with the same marker between its three parts; it is stored
        // and returned unchanged.
        if (i == 4) content = "公园东门早上有人晨练@$^%$#下午有市集@$^%$#晚上有灯会";
        char created[32];
        // Three posts a day, at hours 8, 11 and 14: i = 0 gives day 10 at 08:00, and i = 17 gives
        // day 15, hour 8 + 2 * 3 = 14, minute 119 % 60 = 59. The zero padding matters because the
        // column is text and is sorted as text.
        std::snprintf(created, sizeof created, "2026-12-%02d %02d:%02d", 10 + i / 3, 8 + i % 3 * 3, (i * 7) % 60);
        const long long id = addPost(context, poster, content, pictures[i % 4], created);
        // One post is marked top and one below hot, each with a type name, so that hotNewsView has
        // a type to return; the other sample posts made here have none.
        if (i == 2) db.run("UPDATE hot_news_details SET top = '1', type_name = '公告' WHERE news_id = ?", {id});
        if (i == 7) db.run("UPDATE hot_news_details SET hot = '1', type_name = '路况' WHERE news_id = ?", {id});
        if (i == 9) busy = id;
    }
    // Forty-five comments on one post, the last an official reply.
    for (int i = 0; i < 44; ++i) {
        // The three residents take turns, so the post's comments come from all of them.
        const Resident& by = *posters[i % 3];
        char created[32];
        // Minutes run from 10:00 for the first comment to 10:43 for the last. The text is only
        // shown: comments are sorted by id, so its lack of a year does not affect their order.
        std::snprintf(created, sizeof created, "12-17 %02d:%02d", 10 + i / 60, i % 60);
        addComment(db, busy, by, "评论" + std::to_string(i + 1) + "：确实如此", "2", created);
    }
    // Origin "1" marks the official reply, where the residents' comments above have "2". The shown
    // name replaces the name of the resident the row belongs to.
    addComment(db, busy, *chen, "感谢反馈，相关部门已前往处理", "1", "12-17 11:00", "城市管理局");
    // Unread comments on 林晓's posts, by the others.
    auto own = db.query("SELECT id FROM hot_news WHERE resident_id = ? ORDER BY id DESC LIMIT 2", {lin->id});
    // Counts across both posts, so two posts with two commenters give 1 to 4. It has to stay a
    // single digit, since it is also appended to "12:0" to form the time.
    int n = 0;
    // Only the other two residents comment here, because kUnreadWhere leaves out comments a
    // resident wrote on their own posts.
    for (const auto& row : own)
        for (const Resident* by : {&*zhou, &*chen}) {
            const std::string k = std::to_string(++n);
            // The final false is what makes these comments appear in unreadCount and unreadList.
            addComment(db, number(col(row, 0), 0), *by, "这条很有用，谢谢分享" + k, "2", "12-17 12:0" + k, nullptr, false);
        }
}

// --- Records ---

platform::Value picturesOf(Database& db, const std::string& newsId, const std::string& firstPicture) {
    platform::Value pics = platform::Value::array();
    // The picture stored in the post's own row comes first and has no pkid, since it has no row in
    // hot_news_pictures.
    if (!firstPicture.empty()) pics.push(platform::Value::object({{"model.pic.hot_news_pic_path", firstPicture}}));
    // The table declares no id column, so the built-in rowid serves as the picture's pkid.
    // Position keeps the order in which the pictures were added.
    for (const auto& row : db.query("SELECT rowid, path FROM hot_news_pictures WHERE news_id = ? ORDER BY position",
                                    {newsId}))
        pics.push(platform::Value::object({{"model.pic.pkid", col(row, 0)}, {"model.pic.hot_news_pic_path", col(row, 1)}}));
    // A post without pictures gives an empty array, not a missing field.
    return pics;
}

// The post's columns: id, content, picture, created, account, name, avatar,
// sex, praises, comments, praised by the viewer, top, hot, address, lat,
// lng, type name.
constexpr const char* kPostColumns =
    "SELECT n.id, n.content, n.picture, n.created, r.account, r.name, r.avatar, r.sex, "
    "(SELECT COUNT(*) FROM hot_news_praises p WHERE p.news_id = n.id), "
    "(SELECT COUNT(*) FROM hot_news_comments c WHERE c.news_id = n.id), "
    "(SELECT COUNT(*) FROM hot_news_praises p WHERE p.news_id = n.id AND p.resident_id = ?), "
    "COALESCE(d.top, '0'), COALESCE(d.hot, '0'), COALESCE(d.address, ''), COALESCE(d.lat, ''), "
    "COALESCE(d.lng, ''), COALESCE(d.type_name, '') "
    "FROM hot_news n JOIN residents r ON r.id = n.resident_id LEFT JOIN hot_news_details d ON d.news_id = n.id ";

// Builds the record used by both lists and the single view. It reads columns by index, so any
// change to the order in kPostColumns must be made here too. Columns 14 to 16 (position and type
// name) are left to hotNewsView.
platform::Value postRecord(Database& db, const Database::Row& row) {
    // Column 10 counts the viewer's own praises and is reduced to "0" or "1". The title is the
    // same fixed text for each post.
    platform::Value item = platform::Value::object({
        {"model.pkid", col(row, 0)},
        {"model.hot_news_title", "爆料标题"},
        {"model.hot_news_content", col(row, 1)},
        {"model.hot_news_modify_time", col(row, 3)},
        {"model.user_account", col(row, 4)},
        {"model.user_name", col(row, 5)},
        {"model.extend3", col(row, 6)},
        {"model.user_sex", col(row, 7)},
        {"model.hot_news_praise_count", col(row, 8)},
        {"model.hot_news_comment_count", col(row, 9)},
        {"model.is_praiseed", col(row, 10) == "0" ? "0" : "1"},
        {"model.hot_news_top", col(row, 11)},
        {"model.hot_news_so_hot", col(row, 12)},
        {"model.hot_news_address", col(row, 13)},
    });
    // Runs one more query for each post, so a page of 15 posts costs 15 picture queries besides
    // the list's own.
    item.set("model.pic", picturesOf(db, col(row, 0), col(row, 2)));
    return item;
}

// Shared by the two post lists. The total is the size of the whole list, not of the page in rows,
// and the page count is derived from it; both go out as text.
Reply postPage(Context& context, const std::vector<Database::Row>& rows, long long total, long long size) {
    platform::Value items = platform::Value::array();
    for (const auto& row : rows) items.push(postRecord(context.db, row));
    platform::Value reply = success();
    reply.set("totalPage", pages(total, size));
    reply.set("total", std::to_string(total));
    reply.set("item", items);
    return Reply::json(reply);
}

// --- Operations ---

Reply hotNewsList(const Request& request, Context& context) {
    const long long no = pageNumber(request);
    const long long size = pageSize(request, 15);
    // "2" puts the most commented posts first, with the newer one ahead on equal counts; any other
    // value sorts by time, with the higher id ahead on equal times. The request only chooses
    // between two fixed clauses and its text does not enter the SQL.
    const std::string order = request.text("model.hot_news_order") == "2"
                                  ? "ORDER BY (SELECT COUNT(*) FROM hot_news_comments c WHERE c.news_id = n.id) DESC, n.created DESC "
                                  : "ORDER BY n.created DESC, n.id DESC ";
    // The viewer's id is bound first because the praise subquery in kPostColumns holds the first
    // placeholder. The viewer is not looked up: an id without praises just shows each post as not
    // praised. Page 2 at 15 a page skips (2 - 1) * 15 = 15 rows.
    auto rows = context.db.query(std::string(kPostColumns) + order + "LIMIT ? OFFSET ?",
                                 {request.text("model.hot_news_user_id"), size, (no - 1) * size});
    const long long total = number(context.db.scalar("SELECT COUNT(*) FROM hot_news").value_or("0"), 0);
    return postPage(context, rows, total, size);
}

// Unlike hotNewsList this needs a known resident, as the id decides which posts are listed and not
// just how the praises are shown.
Reply myHotNewsList(const Request& request, Context& context) {
    auto resident = residentOf(context.db, request.text("model.hot_news_user_id"));
    if (!resident) return Reply::json(failure("用户不存在"));
    // Page 0 is the first page, as the hub's count asks for it.
    const long long no = std::max(1LL, number(request.text("pageNo"), 1));
    const long long size = pageSize(request, 15);
    // The resident is bound twice: first as the viewer in the praise subquery, then as the owner
    // in the WHERE clause.
    auto rows = context.db.query(std::string(kPostColumns) + "WHERE n.resident_id = ? ORDER BY n.created DESC, n.id DESC LIMIT ? OFFSET ?",
                                 {resident->id, resident->id, size, (no - 1) * size});
    // Uses the same owner condition as the rows above, so the page count fits this resident's
    // posts.
    const long long total =
        number(context.db.scalar("SELECT COUNT(*) FROM hot_news WHERE resident_id = ?", {resident->id}).value_or("0"), 0);
    return postPage(context, rows, total, size);
}

// Returns one post with its fields at the top level of the reply, beside the result, instead of
// inside "item" as the lists do.
Reply hotNewsView(const Request& request, Context& context) {
    auto id = newsId(context.db, request.text("model.pkid"));
    if (!id) return Reply::json(failure("爆料不存在"));
    auto rows = context.db.query(std::string(kPostColumns) + "WHERE n.id = ?", {request.text("model.hot_news_user_id"), *id});
    // The post can exist and still give no row: kPostColumns joins residents, which drops a post
    // whose resident is gone.
    if (rows.empty()) return Reply::json(failure("爆料不存在"));
    const auto& row = rows.front();
    platform::Value reply = postRecord(context.db, row);
    // Result and message are set by hand because this reply grows from the post's record and not
    // from success().
    reply.set("result", "0");
    reply.set("message", "");
    reply.set("model.hot_news_lat", col(row, 14));
    reply.set("model.hot_news_lng", col(row, 15));
    // An array with one entry or none: a post with an empty type name gets an empty list, not an
    // entry without a name.
    platform::Value types = platform::Value::array();
    if (!col(row, 16).empty()) types.push(platform::Value::object({{"model.type.hot_news_type_name", col(row, 16)}}));
    reply.set("model.type", types);
    return Reply::json(reply);
}

// The start of both comment queries; callers add their own WHERE, which relies on the aliases c
// and d. A stored shown name wins over the resident's name. The LEFT JOIN keeps comments that have
// no details row and gives them an empty time.
constexpr const char* kCommentColumns =
    "SELECT c.id, c.content, COALESCE(d.created, ''), c.origin, r.account, COALESCE(d.shown_name, r.name), r.avatar, "
    "c.news_id FROM hot_news_comments c JOIN residents r ON r.id = c.resident_id "
    "LEFT JOIN hot_news_comment_details d ON d.comment_id = c.id ";

// Reads by index in the order of kCommentColumns, so the two must change together. Column 7 gives
// the post's id, which the unread list needs because its comments come from several posts.
platform::Value commentRecord(const Database::Row& row) {
    return platform::Value::object({
        {"model.pkid", col(row, 0)},
        {"model.hot_news_comment_content", col(row, 1)},
        {"model.hot_news_comment_create_time", col(row, 2)},
        {"model.hot_news_comment_from", col(row, 3)},
        {"model.user_account", col(row, 4)},
        {"model.user_name", col(row, 5)},
        {"model.extend3", col(row, 6)},
        {"model.hot_news_pkid", col(row, 7)},
        {"model.hot_news_title", "爆料标题"},
    });
}

// Besides listing, this is where comments become read. When the viewer owns the post, the UPDATE
// covers all its comments, whichever page was asked for. For another viewer the owner condition
// matches no row, and an unknown viewer still gets the list.
Reply hotNewsCommentList(const Request& request, Context& context) {
    auto id = newsId(context.db, request.text("model.pkid"));
    if (!id) return Reply::json(failure("爆料不存在"));
    const long long no = pageNumber(request);
    const long long size = pageSize(request, 20);
    // Oldest first by id. With 45 comments at 20 a page, page 3 skips 40 and returns the last
    // five.
    auto rows = context.db.query(std::string(kCommentColumns) + "WHERE c.news_id = ? ORDER BY c.id LIMIT ? OFFSET ?",
                                 {*id, size, (no - 1) * size});
    const long long total =
        number(context.db.scalar("SELECT COUNT(*) FROM hot_news_comments WHERE news_id = ?", {*id}).value_or("0"), 0);
    // The owner has now seen the post's comments.
    if (auto viewer = residentOf(context.db, request.text("model.hot_news_user_id")))
        context.db.run("UPDATE hot_news_comment_details SET read = 1 WHERE comment_id IN (SELECT c.id FROM "
                       "hot_news_comments c JOIN hot_news n ON n.id = c.news_id WHERE n.id = ? AND n.resident_id = ?)",
                       {*id, viewer->id});
    // The rows were fetched before the comments were marked, and the records carry no read state,
    // so the marking does not show in this reply.
    platform::Value items = platform::Value::array();
    for (const auto& row : rows) items.push(commentRecord(row));
    platform::Value reply = success();
    reply.set("total", std::to_string(total));
    reply.set("totalPage", pages(total, size));
    reply.set("item", items);
    return Reply::json(reply);
}

// Both placeholders take the same resident: the first selects comments on their posts, the second
// leaves out comments they wrote themselves. A comment without a details row counts as unread. Any
// query using this must name the comments c and their details d.
constexpr const char* kUnreadWhere =
    "WHERE c.news_id IN (SELECT id FROM hot_news WHERE resident_id = ?) AND c.resident_id != ? "
    "AND COALESCE(d.read, 0) = 0 ";

// Only counts; asking for the number leaves the comments unread.
Reply unreadCount(const Request& request, Context& context) {
    auto resident = residentOf(context.db, request.text("model.hot_news_user_id"));
    if (!resident) return Reply::json(failure("用户不存在"));
    auto count = context.db.scalar(std::string("SELECT COUNT(*) FROM hot_news_comments c LEFT JOIN "
                                               "hot_news_comment_details d ON d.comment_id = c.id ") + kUnreadWhere,
                                   {resident->id, resident->id});
    platform::Value reply = success();
    reply.set("model.comment_total_count", count.value_or("0"));
    return Reply::json(reply);
}

// Lists unread comments from all the resident's posts, newest first. It does not mark them, so
// they come back on each call until hotNewsCommentList is called for their post by its owner.
Reply unreadList(const Request& request, Context& context) {
    auto resident = residentOf(context.db, request.text("model.hot_news_user_id"));
    if (!resident) return Reply::json(failure("用户不存在"));
    const long long no = pageNumber(request);
    const long long size = pageSize(request, 10);
    auto rows = context.db.query(std::string(kCommentColumns) + kUnreadWhere + "ORDER BY c.id DESC LIMIT ? OFFSET ?",
                                 {resident->id, resident->id, size, (no - 1) * size});
    // Counts with the same condition as the rows, so the page count agrees with the list and with
    // unreadCount.
    auto total = number(context.db.scalar(std::string("SELECT COUNT(*) FROM hot_news_comments c LEFT JOIN "
                                                      "hot_news_comment_details d ON d.comment_id = c.id ") + kUnreadWhere,
                                          {resident->id, resident->id}).value_or("0"), 0);
    platform::Value items = platform::Value::array();
    for (const auto& row : rows) items.push(commentRecord(row));
    platform::Value reply = success();
    reply.set("totalPage", pages(total, size));
    reply.set("item", items);
    return Reply::json(reply);
}

// The post's praise count is not stored anywhere: kPostColumns counts these rows on each read, so
// adding the row is all that is needed.
Reply praiseSave(const Request& request, Context& context) {
    auto id = newsId(context.db, request.text("model.pkid"));
    if (!id) return Reply::json(failure("爆料不存在"));
    auto resident = residentOf(context.db, request.text("model.hot_news_praise_user_id"));
    if (!resident) return Reply::json(failure("用户不存在"));
    // OR IGNORE skips a row that would break the table's uniqueness, so a second praise by the
    // same resident leaves the count alone and is still answered with success.
    context.db.run("INSERT OR IGNORE INTO hot_news_praises (news_id, resident_id) VALUES (?, ?)", {*id, resident->id});
    return Reply::json(success());
}

// The post, the resident and the text are checked in that order before anything is written.
Reply commentSave(const Request& request, Context& context) {
    auto id = newsId(context.db, request.text("model.pkid"));
    if (!id) return Reply::json(failure("爆料不存在"));
    auto resident = residentOf(context.db, request.text("model.hot_news_comment_user_id"));
    if (!resident) return Reply::json(failure("用户不存在"));
    const std::string content = request.text("model.hot_news_comment_content");
    // True for an empty text and for one of spaces only, since neither has another character to
    // find. A line break counts as content here.
    if (content.find_first_not_of(' ') == std::string::npos) return Reply::json(failure("评论内容为空"));
    // A comment on one's own post is read already.
    const bool own = context.db.scalar("SELECT 1 FROM hot_news WHERE id = ? AND resident_id = ?", {*id, resident->id}).has_value();
    // With no shown name the comment appears under the resident's current name. The comment count
    // rises by itself, as it is counted from the rows.
    addComment(context.db, *id, *resident, content, request.text("model.hot_news_comment_from"), "刚刚", nullptr, own);
    return Reply::json(success());
}

// Only the post's owner, named by the user id sent, may delete it.
Reply deletePost(const Request& request, Context& context) {
    auto id = newsId(context.db, request.text("model.pkid"));
    auto resident = residentOf(context.db, request.text("model.hot_news_user_id"));
    // An unknown post and an unknown resident get the same answer; the ownership test below needs
    // both values.
    if (!id || !resident) return Reply::json(failure("删除失败"));
    // Must come before the first DELETE, so that a refused request changes nothing.
    if (!context.db.scalar("SELECT 1 FROM hot_news WHERE id = ? AND resident_id = ?", {*id, resident->id}))
        return Reply::json(failure("只能删除自己的爆料"));
    // The details have to go first: they are found through the comments' ids, and once the
    // comments are deleted the subquery would match nothing and leave them behind.
    context.db.run("DELETE FROM hot_news_comment_details WHERE comment_id IN (SELECT id FROM hot_news_comments WHERE news_id = ?)", {*id});
    context.db.run("DELETE FROM hot_news_comments WHERE news_id = ?", {*id});
    context.db.run("DELETE FROM hot_news_praises WHERE news_id = ?", {*id});
    context.db.run("DELETE FROM hot_news_pictures WHERE news_id = ?", {*id});
    context.db.run("DELETE FROM hot_news_details WHERE news_id = ?", {*id});
    // The post's own row goes last, after the rows that refer to it by news_id.
    context.db.run("DELETE FROM hot_news WHERE id = ?", {*id});
    return Reply::json(success());
}

}  // namespace

// Sets up the tables, the sample data and the operations. The tables and two posts of news.cpp are
// expected when the seed runs. The quoted names are what clients send; several differ from the
// names of the functions behind them.
void installHotNews(Installer& installer) {
    installer.schema(kSchema);
    installer.seed(seedHotNews);
    auto& city = installer.city();
    city.operation(kHotNews, "hotNewsList", hotNewsList);
    city.operation(kHotNews, "myHotNewsList", myHotNewsList);
    city.operation(kHotNews, "myHotNewsUnreadCommentTotalCount", unreadCount);
    city.operation(kHotNews, "myHotNewsUnreadCommentList", unreadList);
    city.operation(kHotNews, "hotNewsView", hotNewsView);
    city.operation(kHotNews, "hotNewsCommentList", hotNewsCommentList);
    city.operation(kHotNews, "hotNewsPraiseSave", praiseSave);
    city.operation(kHotNews, "hotNewsCommentSave", commentSave);
    city.operation(kHotNews, "hotNewsDelete", deletePost);
}

}  // namespace sandbox::city
