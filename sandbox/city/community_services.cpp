// What a community offers its residents: its notices, page by page
// ("noticeList"), each with a web page below the city server
// ("/notice/<id>.html"), and its service phones ("convenientService").
#include <algorithm>
#include <cstdio>
#include <string>

#include "sandbox/city/community.h"
#include "sandbox/city/servlets.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/html_page.h"
#include "sandbox/core/installer.h"

namespace sandbox::city {

namespace {

// The default type '1' is also what noticeList() assumes when the client names no type, so a
// notice stored without a type appears in the default list. An empty phone marks a service without
// a number.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS community_notices (
    id INTEGER PRIMARY KEY,
    community_id INTEGER NOT NULL REFERENCES communities(id) ON DELETE CASCADE,
    type_id TEXT NOT NULL DEFAULT '1',
    subject TEXT NOT NULL,
    content TEXT NOT NULL DEFAULT '',
    notice_time TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP
);
CREATE TABLE IF NOT EXISTS community_services (
    id INTEGER PRIMARY KEY,
    community_id INTEGER NOT NULL REFERENCES communities(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    phone TEXT NOT NULL DEFAULT ''
);
)";

// Used both to build the links in noticeList() and to take them apart in noticePage(), so the two
// stay in step. The trailing slash is part of the prefix that noticePage() cuts off.
constexpr std::string_view kNoticeFolder = "/notice/";
constexpr long long kMaxPageSize = 50;

// The first community has 25 notices (the newest two named), the second
// two; the first has six service entries, one without a number and one
// written with a dash and a blank.
void seedServices(Context& context) {
    // Takes the two communities with the lowest ids. With fewer than two nothing is added, so the
    // communities must be seeded before this runs.
    const auto ids = context.db.query("SELECT id FROM communities ORDER BY id LIMIT 2");
    if (ids.size() < 2) return;
    const long long first = std::stoll(ids[0][0].value_or("0")), second = std::stoll(ids[1][0].value_or("0"));
    // Leaves type_id at its default. The call order matters as well: noticeList() sorts by id, so
    // the notice inserted last is shown first, whatever its time says.
    auto notice = [&](long long community, const std::string& subject, const std::string& time) {
        context.db.run("INSERT INTO community_notices (community_id, subject, content, notice_time) VALUES (?, ?, ?, ?)",
                       {community, subject, std::string("请各位业主相互转告。"), time});
    };
    // Enough notices to need several pages: with the two named ones added after the loop there are
    // 25, which makes three pages at the default size of 10.
    for (int i = 1; i <= 23; ++i) {
        char subject[64], time[32];
        std::snprintf(subject, sizeof subject, "物业服务通知第 %d 期", i);
        std::snprintf(time, sizeof time, "2026-04-%02d 09:00", i);
        notice(first, subject, time);
    }
    notice(first, "本周六小区消防演练", "2026-05-16 10:00");
    notice(first, "5 月 20 日 9:00-12:00 停水通知", "2026-05-18 08:30");
    notice(second, "电梯年检通知", "2026-05-02 09:00");
    notice(second, "垃圾分类宣传周", "2026-05-10 14:00");
    struct Service {
        const char* name;
        const char* phone;
    };
    // The numbers are stored and sent as written, with dashes, blanks or nothing at all, so a
    // client has to cope with each form.
    constexpr Service kServices[] = {
        {"物业服务中心", "0571-88880001"}, {"社区居委会", "0571-88880002"}, {"门卫值班室", "0571-8888 1234"},
        {"水电维修", "13905710001"},       {"开锁服务", ""},                {"家政保洁", "4008001234"},
    };
    for (const auto& s : kServices)
        context.db.run("INSERT INTO community_services (community_id, name, phone) VALUES (?, ?, ?)",
                       {first, std::string(s.name), std::string(s.phone)});
    context.db.run("INSERT INTO community_services (community_id, name, phone) VALUES (?, ?, ?)",
                   {second, std::string("物业服务中心"), std::string("0571-88990001")});
}

Reply page(platform::Value list, long long totalPage) {
    platform::Value reply = success();
    reply.set("item", std::move(list));
    reply.set("totalPage", std::to_string(totalPage));
    return Reply::json(reply);
}

// "noticeList": one page of a community's notices of one type, newest first.
Reply noticeList(const Request& request, Context& context) {
    auto community = request.field("model.community_id");
    if (!community) return Reply::json(failure(missingField("model.community_id")));
    const std::string type = request.field("model.notice_type_id").value_or("1");
    long long pageNo = 1, pageSize = 10;
    // One try block covers both fields, so an unreadable page or size is answered with an error.
    // Numbers out of range are corrected instead: page "0" becomes 1 and size "100" becomes 50.
    try {
        pageNo = std::max(1LL, std::stoll(request.field("pageNo").value_or("1")));
        pageSize = std::clamp(std::stoll(request.field("pageSize").value_or("10")), 1LL, kMaxPageSize);
    } catch (...) {
        return Reply::json(failure("分页参数错误"));
    }
    platform::Value items = platform::Value::array();
    // Newest means the highest id, not the latest notice_time. Community and type are compared as
    // text, so an id that isn't a number finds nothing and needs no parsing. Notice 25 gets the
    // link "/notice/25.html".
    for (const auto& row : context.db.query(
             "SELECT id, subject, content, notice_time, type_id FROM community_notices WHERE CAST(community_id AS "
             "TEXT) = ? AND type_id = ? ORDER BY id DESC LIMIT ? OFFSET ?",
             {*community, type, pageSize, (pageNo - 1) * pageSize}))
        items.push(platform::Value::object({
            {"model.pkid", row[0].value_or("")},
            {"model.subject", row[1].value_or("")},
            {"model.content", row[2].value_or("")},
            {"model.noticetime", row[3].value_or("")},
            {"model.noticetype", row[4].value_or("")},
            {"model.htmlFlag", std::string(kNoticeFolder) + row[0].value_or("") + ".html"},
        }));
    // Must use the same conditions as the query above, or the page count would not fit the list.
    // 25 notices at size 10 give (25 + 9) / 10 = 3 pages.
    const long long total = std::stoll(
        context.db
            .scalar("SELECT COUNT(*) FROM community_notices WHERE CAST(community_id AS TEXT) = ? AND type_id = ?",
                    {*community, type})
            .value_or("0"));
    return page(std::move(items), (total + pageSize - 1) / pageSize);
}

// "/notice/<id>.html": the notice as a page.
Reply noticePage(const Request& request, Context& context) {
    std::string_view path = request.path;
    // Both tests are needed for the subtraction below. Prefix and suffix can't overlap, so a path
    // that passes has at least 13 characters and the length can't drop below zero.
    if (!path.starts_with(kNoticeFolder) || !path.ends_with(".html")) return Reply::text(404, "not found");
    // The 5 is the length of ".html". "/notice/25.html" has 15 characters, so 15 - 8 - 5 = 2 are
    // taken from position 8, giving "25".
    const std::string id(path.substr(kNoticeFolder.size(), path.size() - kNoticeFolder.size() - 5));
    // Comparing as text means that "025", "25x" or an empty id finds no row and ends in the 404
    // below.
    auto rows = context.db.query("SELECT subject, content, notice_time FROM community_notices WHERE CAST(id AS TEXT) = ?",
                                 {id});
    if (rows.empty()) return Reply::text(404, "not found");
    const std::string subject = rows[0][0].value_or("");
    // The notice's texts are escaped before they are joined with the tags, so a "<" or "&" in them
    // shows as a character and doesn't become markup.
    return htmlPage(subject, "<h1>" + htmlEscaped(subject) + "</h1><p>" + htmlEscaped(rows[0][2].value_or("")) +
                                 "</p><p>" + htmlEscaped(rows[0][1].value_or("")) + "</p>");
}

// "convenientService": the community's service phones, in one page.
Reply convenientService(const Request& request, Context& context) {
    auto community = request.field("model.community_id");
    if (!community) return Reply::json(failure(missingField("model.community_id")));
    platform::Value items = platform::Value::array();
    // An unknown community gives an empty list, not an error, and the reply still reports one
    // page.
    for (const auto& row : context.db.query(
             "SELECT name, phone FROM community_services WHERE CAST(community_id AS TEXT) = ? ORDER BY id", {*community}))
        items.push(platform::Value::object({{"model.cname", row[0].value_or("")}, {"model.phone", row[1].value_or("")}}));
    return page(std::move(items), 1);
}

}  // namespace

void installCommunityServices(Installer& installer) {
    installer.schema(kSchema);
    installer.seed(seedServices);
    installer.city().operation(kCommunity, "noticeList", noticeList);
    installer.city().operation(kCommunity, "convenientService", convenientService);
    // Registered for the whole folder, since each notice has its own path; noticePage() works out
    // the id and answers 404 for paths that don't fit. The two operations above join the servlet
    // that installCommunity() also uses, so their names must differ from the ones there.
    installer.city().getBelow(kNoticeFolder, noticePage);
}

}  // namespace sandbox::city
