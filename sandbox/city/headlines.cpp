// The city's headlines and market items of "headline.cw" over news.cpp's
// table: 25 headlines of type "3" (one or three pictures, one long title)
// beside its two market items of type "2", four more of those, a body page
// for each below "/headline/", the paged list by type and the one record,
// whose every view raises its count.
#include <algorithm>
#include <string>

#include "platform/value/value.h"
#include "sandbox/city/news_fields.h"
#include "sandbox/city/servlets.h"
#include "sandbox/core/sample_pictures.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/file_store.h"
#include "sandbox/core/html_page.h"
#include "sandbox/core/installer.h"

namespace sandbox::city {

namespace {

using news_fields::col;
using news_fields::number;

// Serves records of the shared "headlines" table, with body, view count and further pictures held
// in two side tables under the same id. The list and the single view both select kColumns and
// build their items in record(), so the column order and the indexes there must change together.
// An item carries the path of its body page instead of the text, and bodyPage answers that path.
// The side rows may be absent, so reads use left joins with defaults.
constexpr std::string_view kHeadline = "/city/headline.cw";
constexpr std::string_view kPages = "/headline/";

// Beside news.cpp's "headlines": the body text, the view count and the
// further pictures of each record.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS headline_details (
    headline_id INTEGER PRIMARY KEY,
    body TEXT NOT NULL DEFAULT '',
    views INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS headline_pictures (
    headline_id INTEGER NOT NULL,
    position INTEGER NOT NULL,
    path TEXT NOT NULL
);
)";


// Spreads one record over three tables: the first picture goes into the headline row, the others
// into "headline_pictures", the body and count into "headline_details". With no pictures the first
// path is stored empty.
long long addHeadline(Context& context, const char* type, const std::string& title, const std::string& created,
                      int pictures, const std::string& body, long long views) {
    // Market items show the stall first; city news the streets and parks.
    const bool market = std::string_view(type) == "2";
    static const char* const scenes[] = {"park_walk", "road_works", "flooded_crossing", "community", "market_stall"};
    // Scenes repeat by remainder: with five of them, position 6 gives scene 1, "road_works".
    // Position 0 of a market item is the stall instead.
    auto picture = [&](long long at) {
        return storedSamplePicture(context, market && at == 0 ? "market_stall" : scenes[at % std::size(scenes)]);
    };
    auto& db = context.db;
    // The number of records before this insert is the starting position, so consecutive headlines
    // begin with different scenes.
    const long long first = number(db.scalar("SELECT COUNT(*) FROM headlines").value_or("0"), 0);
    db.run("INSERT INTO headlines (type, title, picture, created) VALUES (?, ?, ?, ?)",
           {std::string(type), title, pictures > 0 ? picture(market ? 0 : first) : std::string(), created});
    // Read before the picture inserts, which change the last inserted id.
    const long long id = db.lastInsertId();
    // Starts at 1 because picture 0 is already in the headline row; three pictures make rows 1 and
    // 2.
    for (int i = 1; i < pictures; ++i)
        db.run("INSERT INTO headline_pictures (headline_id, position, path) VALUES (?, ?, ?)",
               {id, static_cast<long long>(i), picture(first + i)});
    db.run("INSERT INTO headline_details (headline_id, body, views) VALUES (?, ?, ?)", {id, body, views});
    return id;
}

// The market items already in the table are given bodies before addHeadline adds more of that
// type. In the other order the query would also return the new ones, whose details exist already.
void seedHeadlines(Context& context) {
    auto& db = context.db;
    // news.cpp's two market items get their bodies too.
    for (const auto& row : db.query("SELECT id, title FROM headlines WHERE type = '2'"))
        db.run("INSERT OR IGNORE INTO headline_details (headline_id, body, views) VALUES (?, ?, 12)",
               {col(row, 0), col(row, 1) + "开张啦。摊位在市民广场东侧，周六周日上午九点到下午五点，欢迎街坊们来逛。"});
    const char* market[] = {"小区二手家具转让", "新鲜土鸡蛋团购", "儿童绘本交换会", "冬装清仓特卖"};
    // The day is "1" followed by i + 2, so the four items fall on the 12th to the 15th; the views
    // are 0, 3, 6 and 9.
    for (int i = 0; i < 4; ++i)
        addHeadline(context, "2", market[i], "2026-12-1" + std::to_string(i + 2) + " 09:30", 1,
                    std::string(market[i]) + "：详情请到社区服务站咨询，先到先得。", 3 * i);
    for (int i = 0; i < 25; ++i) {
        std::string title = "澄岚头条第" + std::to_string(i + 1) + "期：城市新闻速递";
        // The fourth headline alone has a long title, and its odd index also gives it three
        // pictures.
        if (i == 3) title = "澄岚区举行冬季长跑活动，数千名市民在滨河绿道上一起奔跑迎接新年的到来";
        char created[32];
        // Days run from 1 to 16 and hours from 8 to 17. Index 24 gives "2026-12-09 12:00", so
        // dates do not rise with the id, and the list sorts by id.
        std::snprintf(created, sizeof created, "2026-12-%02d %02d:00", 1 + i % 16, 8 + i % 10);
        std::string body;
        // One to four paragraphs: index 6 gives 1 + 6 % 4 = 3.
        for (int p = 0; p < 1 + i % 4; ++p)
            body += "<p>这是第" + std::to_string(i + 1) + "期头条的第" + std::to_string(p + 1) +
                    "段正文：澄岚区各街道今天继续推进便民服务，居民可在社区服务站办理相关事项。</p>";
        // Even indexes get one picture and odd ones three; the views start at 100 and rise by one.
        addHeadline(context, "3", title, created, i % 2 == 0 ? 1 : 3, body, 100 + i);
    }
}

// Picture ids join the record id and the position: record 7 with two further pictures gives 7-0,
// 7-1 and 7-2. If the first path is empty, there is no entry 0.
platform::Value picturesOf(Database& db, const std::string& id, const std::string& first) {
    platform::Value pics = platform::Value::array();
    if (!first.empty()) pics.push(platform::Value::object({{"model.pic.pkid", id + "-0"}, {"model.pic.headline_pic_path", first}}));
    for (const auto& row : db.query("SELECT position, path FROM headline_pictures WHERE headline_id = ? ORDER BY position", {id}))
        pics.push(platform::Value::object({{"model.pic.pkid", id + "-" + col(row, 0)}, {"model.pic.headline_pic_path", col(row, 1)}}));
    return pics;
}

// Columns: id, title, first picture, created, views.
constexpr const char* kColumns =
    "SELECT h.id, h.title, h.picture, h.created, COALESCE(d.views, 0) FROM headlines h "
    "LEFT JOIN headline_details d ON d.headline_id = h.id ";

// Expects a row in the order of kColumns. Each call runs its own query for the pictures, so a list
// page costs one more query per item.
platform::Value record(Database& db, const Database::Row& row) {
    platform::Value item = platform::Value::object({{"model.pkid", col(row, 0)},
                                                    {"model.headline_title", col(row, 1)},
                                                    {"model.headline_modify_time", col(row, 3)},
                                                    {"model.headline_view_count", col(row, 4)},
                                                    {"model.headline_content", std::string(kPages) + col(row, 0) + ".html"}});
    item.set("model.pic", picturesOf(db, col(row, 0), col(row, 2)));
    return item;
}

Reply headlineList(const Request& request, Context& context) {
    const std::string type = request.text("model.headline_type_id");
    if (type.empty()) return Reply::json(failure("缺少头条类型"));
    // Page 0 is the first page, as the home page asks for it.
    const long long pageNo = std::max(1LL, number(request.text("pageNo"), 1));
    // The lower bound of 1 also keeps the page count below from dividing by zero; the upper bound
    // limits the rows of one reply.
    const long long pageSize = std::clamp(number(request.text("pageSize"), 10), 1LL, 50LL);
    // The highest id comes first. Page 2 of size 10 skips 10 rows, and a page past the end gives
    // an empty list with a success reply.
    auto rows = context.db.query(std::string(kColumns) + "WHERE h.type = ? ORDER BY h.id DESC LIMIT ? OFFSET ?",
                                 {type, pageSize, (pageNo - 1) * pageSize});
    const long long total = number(context.db.scalar("SELECT COUNT(*) FROM headlines WHERE type = ?", {type}).value_or("0"), 0);
    platform::Value items = platform::Value::array();
    for (const auto& row : rows) items.push(record(context.db, row));
    platform::Value reply = success();
    // Rounds up: 25 records at 10 a page give (25 + 9) / 10 = 3, and no records give 0. The count
    // is sent as text.
    reply.set("totalPage", std::to_string((total + pageSize - 1) / pageSize));
    reply.set("item", items);
    return Reply::json(reply);
}

Reply headlineView(const Request& request, Context& context) {
    const std::string pkid = request.text("model.pkid");
    auto rows = pkid.empty() ? std::vector<Database::Row>{}
                             : context.db.query(std::string(kColumns) + "WHERE h.id = ?", {pkid});
    // Must come before the insert below: "headline_details" has no foreign key, so an unknown id
    // would leave a row there.
    if (rows.empty()) return Reply::json(failure("头条不存在"));
    // A record without details gets a row with the default count of 0; otherwise the update would
    // match nothing and the view would be lost.
    context.db.run("INSERT OR IGNORE INTO headline_details (headline_id) VALUES (?)", {pkid});
    context.db.run("UPDATE headline_details SET views = views + 1 WHERE headline_id = ?", {pkid});
    // Read again so that the reply includes this view: a stored 100 is answered as 101.
    rows = context.db.query(std::string(kColumns) + "WHERE h.id = ?", {pkid});
    // The record's fields sit at the top level of the reply, not under "item", so the result and
    // message are set beside them.
    platform::Value reply = record(context.db, rows.front());
    reply.set("result", "0");
    reply.set("message", "");
    return Reply::json(reply);
}

// "/headline/<id>.html": the record's body as a page.
Reply bodyPage(const Request& request, Context& context) {
    std::string name = request.path.substr(kPages.size());
    // "12.html" leaves the id 12; a bare ".html" is not found.
    if (name.size() <= 5 || name.substr(name.size() - 5) != ".html") return Reply::text(404, "not found");
    const long long id = number(name.substr(0, name.size() - 5), -1);
    auto rows = context.db.query("SELECT h.title, COALESCE(d.body, '') FROM headlines h LEFT JOIN headline_details d "
                                 "ON d.headline_id = h.id WHERE h.id = ?", {id});
    if (rows.empty()) return Reply::text(404, "not found");
    std::string body = col(rows.front(), 1);
    // Market bodies are plain texts; headline bodies are HTML already.
    if (body.find('<') == std::string::npos) body = "<p>" + htmlEscaped(body) + "</p>";
    // The title is plain text and is escaped for the heading. The body is inserted as markup, so
    // it has to be HTML by this point.
    return htmlPage(col(rows.front(), 0), "<h3>" + htmlEscaped(col(rows.front(), 0)) + "</h3>" + body);
}

}  // namespace

// The "headlines" table itself comes from news.cpp, and it must exist, with its market items,
// before this seed runs.
void installHeadlines(Installer& installer) {
    installer.schema(kSchema);
    installer.seed(seedHeadlines);
    installer.city().operation(kHeadline, "headlineList", headlineList);
    installer.city().operation(kHeadline, "headlineView", headlineView);
    installer.city().getBelow(kPages, bodyPage);
}

}  // namespace sandbox::city
