// Posting reader news ("爆料") to "hotNews.cw": "hotNewsSave" puts a
// resident's post with its uploaded pictures and position at the head of the
// feed (hot_news.cpp's tables), and "hotNewsTypeList" names the four types.
#include <algorithm>
#include <string>

#include "platform/value/value.h"
#include "sandbox/city/news_fields.h"
#include "sandbox/city/servlets.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/local_time.h"
#include "sandbox/core/residents.h"

namespace sandbox::city {

namespace {

using news_fields::number;

// The same path as in hot_news.cpp, so the two operations here stand beside the ones registered
// there.
constexpr std::string_view kHotNews = "/city/hotNews.cw";
// The most pictures one post may have; with a tenth the whole post is refused, not cut to nine.
constexpr size_t kMaxPictures = 9;

// The paths of {"pics":[{"hot_news_pic_path":…},…]}; nothing for another shape.
std::optional<std::vector<std::string>> picturePaths(const std::string& text) {
    // An empty "pics" array gives an empty list, which is a post without pictures. Callers must
    // keep that apart from nullopt, which means the text was not usable.
    auto value = platform::Value::parseJSON(text);
    if (!value || !value->isObject() || !(*value)["pics"].isArray()) return std::nullopt;
    std::vector<std::string> paths;
    for (const auto& pic : (*value)["pics"].items()) {
        const auto& path = pic["hot_news_pic_path"];
        // One entry without a usable path refuses the whole list, so a post is not saved with some
        // of its pictures silently missing.
        if (!path.isString() || path.text().empty()) return std::nullopt;
        paths.push_back(path.text());
    }
    if (paths.size() > kMaxPictures) return std::nullopt;
    return paths;
}

// Every check comes before the first insert, so a refused post leaves no rows behind.
Reply hotNewsSave(const Request& request, Context& context) {
    auto resident = residentById(context.db, number(request.text("model.hot_news_user_id"), -1));
    if (!resident) return Reply::json(failure("用户不存在"));
    const std::string content = request.text("model.hot_news_content");
    // Refuses a text that is empty or made of spaces and line breaks only.
    if (content.find_first_not_of(" \n") == std::string::npos) return Reply::json(failure("爆料内容为空"));
    const auto paths = picturePaths(request.text("model.pics"));
    if (!paths) return Reply::json(failure("图片信息有误"));
    // The newest post heads the feed, also beside the sample posts' times.
    const std::string latest = context.db.scalar("SELECT MAX(created) FROM hot_news").value_or("");
    // Both times are zero-padded text, so the larger string is the later time. If the clock says
    // January while the latest post is from December of that year, December's time is used; the
    // higher id then puts the new post ahead of its equal. An empty table gives "", which is
    // smaller than any time.
    const std::string created = std::max(localTime(context, "yyyy-MM-dd HH:mm"), latest);
    auto& db = context.db;
    db.run("INSERT INTO hot_news (resident_id, content, picture, created) VALUES (?, ?, '', ?)",
           {resident->id, content, created});
    // Read before the picture rows go in, because their inserts change the last insert id.
    const long long id = db.lastInsertId();
    // The position keeps the order in which the client sent the pictures, and picturesOf sorts by
    // it.
    for (size_t i = 0; i < paths->size(); ++i)
        db.run("INSERT INTO hot_news_pictures (news_id, position, path) VALUES (?, ?, ?)",
               {id, static_cast<long long>(i), (*paths)[i]});
    // Top, hot and the type name keep their defaults, so a new post starts unmarked and without a
    // type.
    db.run("INSERT INTO hot_news_details (news_id, address, lat, lng) VALUES (?, ?, ?, ?)",
           {id, request.text("model.hot_news_address"), request.text("model.hot_news_lat"),
            request.text("model.hot_news_lng")});
    return Reply::json(success());
}

// The types are fixed here and need no table or request field; each entry pairs a code with its
// name.
Reply hotNewsTypeList(const Request&, Context&) {
    platform::Value items = platform::Value::array();
    for (const auto& [code, name] : {std::pair{"1", "路况"}, std::pair{"2", "民生"}, std::pair{"3", "公告"},
                                     std::pair{"4", "活动"}})
        items.push(platform::Value::object({{"model.code", code}, {"model.name", name}}));
    platform::Value reply = success();
    reply.set("item", items);
    return Reply::json(reply);
}

}  // namespace

// Adds operations only: the tables they write to are created by other installers, which must have
// run before a post is saved.
void installHotNewsPosting(Installer& installer) {
    installer.city().operation(kHotNews, "hotNewsSave", hotNewsSave);
    installer.city().operation(kHotNews, "hotNewsTypeList", hotNewsTypeList);
}

}  // namespace sandbox::city
