// The government-service hall's news ("zwyw"): the classes of a region with
// their first page ("zwyw_class"), further pages of one class
// ("zwyw_list", no token), likes ("zwyw_pointLike", one per resident and
// item) and the article pages below "/qnmp/zwyw/pages/". Three classes of
// 25 items each; the class of type "8" is read from its first page only.
#include <string>

#include "platform/value/value.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/html_page.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/servers.h"
#include "sandbox/government/hall_requests.h"

namespace sandbox::government {

namespace {

// Serves news items grouped in classes, with items as the one place that reads a page of them for
// both the class overview and the paged list. Likes are kept as one row per item and resident, so
// the table's key prevents double counting. Article addresses are built from the request's origin,
// and articlePage finds its text by the guid parameter. The tables depend on each other: a class
// must exist before its items, and an item and a resident before a like.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS hall_news_classes (
    type TEXT PRIMARY KEY,
    type_name TEXT NOT NULL,
    sort INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS hall_news (
    guid TEXT PRIMARY KEY,
    type TEXT NOT NULL REFERENCES hall_news_classes(type),
    sort INTEGER NOT NULL,
    title TEXT NOT NULL,
    origin TEXT NOT NULL,
    published TEXT NOT NULL,
    body TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS hall_news_likes (
    guid TEXT NOT NULL REFERENCES hall_news(guid) ON DELETE CASCADE,
    resident_id INTEGER NOT NULL REFERENCES residents(id) ON DELETE CASCADE,
    PRIMARY KEY (guid, resident_id)
);
)";

constexpr const char* kPagesFolder = "/zwyw/pages/";
// Matches the default row count of newsList, so a client that shows the overview and then asks for
// page 2 continues at item 11 without a gap or a repeat.
constexpr long long kFirstPage = 10;
constexpr long long kMaxRows = 50;

platform::Value success(platform::Value data) {
    return platform::Value::object({{"flag", "1"}, {"data", std::move(data)}});
}

// Returns the fallback unless the whole text is one number: "2" gives 2, while "2x", empty text
// and an overflowing number give the fallback. The sign is not checked here, so "-1" comes back as
// -1 and is left to the caller's range check.
long long number(const std::string& text, long long fallback) {
    try {
        std::size_t used = 0;
        const long long value = std::stoll(text, &used);
        return used == text.size() ? value : fallback;
    } catch (...) {
        return fallback;
    }
}

// Callers must pass page and row of at least 1, because SQLite reads a negative LIMIT as no limit.
// Page 3 with row 10 skips 20 and returns items 21 to 25 of a seeded class; page 4 returns an
// empty array.
platform::Value items(const Request& request, Context& context, const std::string& type, long long page,
                      long long row) {
    platform::Value out = platform::Value::array();
    // One address for all items; it carries no guid, so the opener has to add the item's guid for
    // articlePage to find it.
    const std::string url =
        request.origin + std::string(serverBase(ServerId::Government).prefix) + kPagesFolder + "article.html";
    for (const auto& r : context.db.query(
             "SELECT guid, title, origin, published FROM hall_news WHERE type = ? ORDER BY sort LIMIT ? OFFSET ?",
             {type, row, (page - 1) * row}))
        out.push(platform::Value::object({{"F_GUID", r[0].value_or("")},
                                          {"F_TITLE", r[1].value_or("")},
                                          {"FROM", r[2].value_or("")},
                                          {"F_TIME", r[3].value_or("")},
                                          {"url", url}}));
    return out;
}

Reply newsClasses(const Request& request, Context& context) {
    Reply refusal;
    if (!signedIn(request, context, refusal)) return refusal;
    platform::Value classes = platform::Value::array();
    // Runs one more query per class through items, which is acceptable while the classes are few.
    for (const auto& r : context.db.query("SELECT type, type_name FROM hall_news_classes ORDER BY sort")) {
        const std::string type = r[0].value_or("");
        classes.push(platform::Value::object({{"type", type},
                                              {"typeName", r[1].value_or("")},
                                              {"data", items(request, context, type, 1, kFirstPage)}}));
    }
    return Reply::json(success(platform::Value::object({{"classData", classes}})));
}

Reply newsList(const Request& request, Context& context) {
    const std::string type = request.text("type");
    const long long page = number(request.text("page"), 1);
    const long long row = number(request.text("row"), 10);
    // Both numbers are checked before they reach the LIMIT and OFFSET in items. A request for 51
    // rows is refused, not shortened to 50.
    if (page < 1 || row < 1 || row > kMaxRows) return Reply::json(failureReply(ServerId::Government, "分页参数有误"));
    // Separates an unknown class, which is a failure, from a known class whose page lies past the
    // end, which is an empty success.
    if (!context.db.scalar("SELECT 1 FROM hall_news_classes WHERE type = ?", {type}))
        return Reply::json(failureReply(ServerId::Government, "新闻类别不存在"));
    return Reply::json(success(items(request, context, type, page, row)));
}

Reply pointLike(const Request& request, Context& context) {
    Reply refusal;
    auto resident = signedIn(request, context, refusal);
    if (!resident) return refusal;
    const std::string guid = request.text("F_GUID");
    // Needed before the insert: OR IGNORE skips duplicate keys but does not cover a foreign key
    // that points to no item.
    if (!context.db.scalar("SELECT 1 FROM hall_news WHERE guid = ?", {guid}))
        return Reply::json(failureReply(ServerId::Government, "新闻不存在"));
    // A repeated like hits the key of guid and resident and is ignored, and the answer is still a
    // success, so a client may safely send it again.
    context.db.run("INSERT OR IGNORE INTO hall_news_likes (guid, resident_id) VALUES (?, ?)", {guid, resident->id});
    return Reply::json(success(platform::Value::object({{"result", "true"}})));
}

Reply articlePage(const Request& request, Context& context) {
    // The path is compared without the hall's prefix, unlike the full address that items hands
    // out.
    if (request.path != std::string(kPagesFolder) + "article.html") return Reply::text(404, "not found");
    auto rows = context.db.query("SELECT title, origin, published, body FROM hall_news WHERE guid = ?",
                                 {request.text("guid")});
    // A missing item gets an ordinary page with a notice, not a 404.
    if (rows.empty()) return htmlPage("政务要闻", "<p>该新闻不存在或已下线。</p>\n");
    const auto& r = rows.front();
    return htmlPage(r[0].value_or(""), "<h1>" + htmlEscaped(r[0].value_or("")) + "</h1>\n<p>" +
                                           htmlEscaped(r[1].value_or("")) + " " + htmlEscaped(r[2].value_or("")) +
                                           "</p>\n<p>" + htmlEscaped(r[3].value_or("")) + "</p>\n");
}

void seed(Context& context) {
    struct Class {
        const char* type;
        const char* name;
        const char* origin;
    };
    const Class classes[] = {{"1", "政务动态", "维萨市人民政府办公室"},
                             {"2", "政策解读", "维萨市发展和改革委员会"},
                             {"8", "公告公示", "维萨市政务服务中心"}};
    long long sort = 0;
    for (const auto& c : classes) {
        // The class row goes in before its items, whose type column refers to it. sort++ numbers
        // the classes 0, 1 and 2 in the order of the array, which is the order newsClasses
        // returns.
        context.db.run("INSERT INTO hall_news_classes (type, type_name, sort) VALUES (?, ?, ?)",
                       {std::string(c.type), std::string(c.name), sort++});
        for (int i = 1; i <= 25; ++i) {
            char published[32];
            // Item 1 gets 2026-12-25 and item 25 gets 2026-12-01, so sorting by the item number
            // lists the newest first. More than 25 items would run into day 00 and below.
            std::snprintf(published, sizeof published, "2026-12-%02d", 26 - i);
            // The guid joins class and number, for example "N8-3" for the third item of class "8",
            // which keeps it unique across classes although the numbering restarts in each.
            context.db.run(
                "INSERT INTO hall_news (guid, type, sort, title, origin, published, body) VALUES (?, ?, ?, ?, ?, ?, ?)",
                {"N" + std::string(c.type) + "-" + std::to_string(i), std::string(c.type), static_cast<long long>(i),
                 std::string(c.name) + "第" + std::to_string(i) + "期", std::string(c.origin), std::string(published),
                 std::string(c.name) + "第" + std::to_string(i) + "期的正文：本页是本地沙盒提供的示例文章。"});
        }
    }
}

}  // namespace

void installGovernmentNews(Installer& installer) {
    installer.schema(kSchema);
    installer.seed(seed);
    auto& routes = installer.routes(ServerId::Government);
    routes.post("/zwyw/zwyw_class", newsClasses);
    routes.post("/zwyw/zwyw_list", newsList);
    routes.post("/zwyw/zwyw_pointLike", pointLike);
    // Everything below the folder reaches articlePage, which rejects all names but article.html.
    routes.getBelow(kPagesFolder, articlePage);
}

}  // namespace sandbox::government
