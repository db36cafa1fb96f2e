// The web server's activities of the operator: how many are current
// ("/web/servlet/salespromotion/getSalesSum") and the list
// ("/web/servlet/salespromotion/getSalesList"), both for a signed-in
// resident's token; each activity's picture and page below "/web/activity/".
#include <string>

#include "sandbox/core/context.h"
#include "sandbox/core/html_page.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/residents.h"
#include "sandbox/core/sample_pictures.h"

namespace sandbox::web {

namespace {

// The views refer to string literals in the table below, which live as long as the program.
struct Activity {
    int id;
    std::string_view name;
    std::string_view start;
    // Set by hand rather than worked out from `start`, so an activity ends only when its entry is
    // edited.
    bool current;
    std::string_view text;
};

constexpr Activity kActivities[] = {
    {1, "冬季亲子阅读月", "2026.12.01起", true, "每周六上午在市图书馆少儿区举办亲子共读，凭 Vimbo 报名入场。"},
    {2, "骑行城市周末", "2026.12.12起", true, "周末租用公共自行车前 30 分钟免费，沿运河骑行打卡可领纪念徽章。"},
    {3, "社区年货集市", "2026.12.20起", true, "各小区便民中心联合商户摆摊，持电子码购物享九折。"},
    {4, "秋季校园开放日", "2026.10.10起", false, "活动已结束，感谢各位家长参与。"},
};

// Used for the links in the list, for the route and for taking file paths apart, so the three stay
// in step.
constexpr std::string_view kFolder = "/web/activity/";

std::string base(const Request& request) { return request.origin + std::string(serverBase(ServerId::Web).prefix); }

// The resident of the request's "userToken", or nothing.
bool signedIn(const Request& request, Context& context) {
    return residentByToken(context.db, request.text("userToken")).has_value();
}

Reply salesSum(const Request& request, Context& context) {
    if (!signedIn(request, context)) return Reply::json(failureReply(ServerId::Web, "请先登录"));
    // Counts the entries marked current: 3 of the 4 in the table as it stands.
    int sum = 0;
    for (const auto& activity : kActivities) sum += activity.current ? 1 : 0;
    return Reply::json(platform::Value::object({{"flag", 1}, {"data", platform::Value::object({{"sum", sum}})}}));
}

// Walks the whole table in its order without looking at `current`, so an ended activity is listed
// too and the list can be longer than the sum.
Reply salesList(const Request& request, Context& context) {
    if (!signedIn(request, context)) return Reply::json(failureReply(ServerId::Web, "请先登录"));
    platform::Value data = platform::Value::array();
    for (const auto& activity : kActivities) {
        // One text serves as "pkid" and as the file name in both links, which is what
        // activityOfFile later matches.
        const std::string id = std::to_string(activity.id);
        data.push(platform::Value::object({
            {"pkid", id},
            {"name", std::string(activity.name)},
            {"stime", std::string(activity.start)},
            {"logourl", base(request) + std::string(kFolder) + id + ".png"},
            {"url", base(request) + std::string(kFolder) + id + ".html"},
        }));
    }
    return Reply::json(platform::Value::object({{"flag", 1}, {"data", std::move(data)}}));
}

// Finds the activity a path names: "/web/activity/2.png" with ".png" is cut down to "2" and
// compared with each id as text, so "02" matches none. The result points into the constant table
// and needs no freeing; nullptr means no such file.
const Activity* activityOfFile(std::string_view path, std::string_view suffix) {
    if (!path.starts_with(kFolder) || !path.ends_with(suffix)) return nullptr;
    // Both cuts rely on the test above. The folder ends in a slash and the suffixes begin with a
    // dot, so the two parts cannot overlap.
    path.remove_prefix(kFolder.size());
    path.remove_suffix(suffix.size());
    for (const auto& activity : kActivities)
        if (path == std::to_string(activity.id)) return &activity;
    return nullptr;
}

// The picture or the page; the page takes "userToken" and "pkid" in its
// query and shows neither.
Reply activityFile(const Request& request, Context&) {
    // The id only decides whether the picture exists; the activities all share one sample image.
    if (activityOfFile(request.path, ".png")) return Reply::file(samplePicture("activity"), "image/png");
    // Reached for anything that is not a known picture, so an unknown id or another suffix ends in
    // the 404 below.
    const Activity* activity = activityOfFile(request.path, ".html");
    if (!activity) return Reply::text(404, "not found");
    return htmlPage(activity->name, "<h1>" + htmlEscaped(activity->name) + "</h1>\n<p>活动时间：" +
                                        htmlEscaped(activity->start) + "</p>\n<p>" + htmlEscaped(activity->text) +
                                        "</p>\n<p>本页是本地沙盒提供的示例页面。</p>\n");
}

}  // namespace

void installActivities(Installer& installer) {
    auto& routes = installer.routes(ServerId::Web);
    routes.post("/web/servlet/salespromotion/getSalesSum", salesSum);
    routes.post("/web/servlet/salespromotion/getSalesList", salesList);
    // Unlike the two posts, files below the folder are served without checking a token.
    routes.getBelow(kFolder, activityFile);
}

}  // namespace sandbox::web
