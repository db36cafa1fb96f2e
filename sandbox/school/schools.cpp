// The school server's school directory: the schools page by page with a
// search over name and address ("Home/School/getSchByPage"), each school's
// grades and classes ("home/index/getGraAndClaFromSch"), its logo below
// "/logo/" and its introduction page below "/site/".
#include <algorithm>
#include <string>

#include "sandbox/core/html_page.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/sample_pictures.h"
#include "sandbox/school/catalogue.h"

namespace sandbox::school {

namespace {

constexpr int kPageSize = 8;
constexpr std::string_view kLogoFolder = "/logo/";
constexpr std::string_view kSiteFolder = "/site/";

platform::Value success(platform::Value data) { return platform::Value::object({{"flag", 1}, {"data", std::move(data)}}); }

// The school server's own address as the client reached it.
std::string base(const Request& request) { return request.origin + std::string(serverBase(ServerId::School).prefix); }

Reply schoolsByPage(const Request& request, Context&) {
    const auto page = request.field("page");
    if (!page) return Reply::json(failureReply(ServerId::School, "缺少参数 page"));
    long long number = 0;
    try {
        number = std::stoll(*page);
    } catch (const std::exception&) {
        return Reply::json(failureReply(ServerId::School, "page 格式不正确"));
    }
    const std::string key = request.text("keyName");
    std::vector<const School*> found;
    // An empty key keeps every school. Otherwise the key's bytes must occur unchanged in the name
    // or the address. Matches stay in catalogue order, so the pages of one search fit together
    // without gaps or repeats.
    for (const auto& school : schools())
        if (key.empty() || std::string_view(school.name).find(key) != std::string_view::npos ||
            std::string_view(school.address).find(key) != std::string_view::npos)
            found.push_back(&school);
    const long long first = (number - 1) * kPageSize;
    // With 20 matches page 3 starts at 16, while page 4 would start at 24, past the end. Page 0, a
    // page past the end and a search without matches, where 0 >= 0 holds for page 1, get an empty
    // text instead of an empty list.
    if (number < 1 || first >= static_cast<long long>(found.size())) return Reply::json(success(""));
    platform::Value data = platform::Value::array();
    // The last page may be short: page 3 of 20 schools runs from 16 to min(24, 20) = 20 and holds
    // 4.
    const auto last = std::min<long long>(first + kPageSize, static_cast<long long>(found.size()));
    for (auto i = first; i < last; ++i) {
        const School& school = *found[static_cast<std::size_t>(i)];
        const std::string id = std::to_string(school.id);
        // Both links start with the address the client used and end in the id that schoolOfFile()
        // reads back, so the file suffixes here and those in logo() and site() must change
        // together.
        data.push(platform::Value::object({
            {"pkid", id},
            {"school_name", std::string(school.name)},
            {"school_addr", std::string(school.address)},
            {"school_phone", std::string(school.phone)},
            {"school_logo", base(request) + std::string(kLogoFolder) + id + ".png"},
            {"school_website", base(request) + std::string(kSiteFolder) + id + ".html"},
        }));
    }
    return Reply::json(success(std::move(data)));
}

Reply gradesAndClasses(const Request& request, Context&) {
    const School* school = schoolById(request.text("schoolId"));
    // An unknown school keeps flag 1; the empty data and the message tell it apart.
    if (!school) return Reply::json(platform::Value::object({{"flag", 1}, {"data", ""}, {"msg", "没有该学校"}}));
    platform::Value data = platform::Value::array();
    const auto classes = classesOf(*school);
    // The outer loop runs over the grades, not the classes, so that grade 6, which has no classes,
    // still appears with an empty list.
    for (const auto grade : gradeNames()) {
        platform::Value list = platform::Value::array();
        for (const auto& schoolClass : classes)
            if (schoolClass.grade == grade)
                list.push(platform::Value::object(
                    {{"class_name", schoolClass.name}, {"pkid", std::to_string(schoolClass.id)}}));
        data.push(platform::Value::object({{"grade_name", std::string(grade)}, {"classes", std::move(list)}}));
    }
    return Reply::json(platform::Value::object({{"flag", 1}, {"data", std::move(data)}, {"msg", "ok"}}));
}

// "/logo/<id>.png" and "/site/<id>.html": only the listed schools.
const School* schoolOfFile(std::string_view path, std::string_view folder, std::string_view suffix) {
    // The folder ends in a slash and the suffix starts with a dot, so the two cannot overlap and
    // both removals stay within the path. "/logo/7.png" leaves "7"; "/logo/.png" leaves nothing
    // and "/logo/a/7.png" leaves "a/7", both of which schoolById() refuses.
    if (!path.starts_with(folder) || !path.ends_with(suffix)) return nullptr;
    path.remove_prefix(folder.size());
    path.remove_suffix(suffix.size());
    return schoolById(path);
}

Reply logo(const Request& request, Context&) {
    // The id only decides between picture and 404: the listed schools share one picture.
    if (!schoolOfFile(request.path, kLogoFolder, ".png")) return Reply::text(404, "not found");
    return Reply::file(samplePicture("school_logo"), "image/png");
}

Reply site(const Request& request, Context&) {
    const School* school = schoolOfFile(request.path, kSiteFolder, ".html");
    if (!school) return Reply::text(404, "not found");
    const std::string name = htmlEscaped(school->name);
    return htmlPage(school->name, "<h1>" + name + "</h1>\n<p>地址：" + htmlEscaped(school->address) +
                                      "</p>\n<p>电话：" + htmlEscaped(school->phone) +
                                      "</p>\n<p>" + name +
                                      "坚持“安全第一、快乐成长”，校园内外装有平安校园摄像头，家长可在 Vimbo 中查看孩子所在班级的实时画面。</p>\n"
                                      "<p>本页是本地沙盒提供的示例页面。</p>\n");
}

}  // namespace

void installSchools(Installer& installer) {
    auto& routes = installer.routes(ServerId::School);
    routes.post("/CMS/api.php/Home/School/getSchByPage", schoolsByPage);
    routes.post("/CMS/api.php/home/index/getGraAndClaFromSch", gradesAndClasses);
    // These two handlers are given a whole folder, so they answer 404 themselves for names that
    // belong to no listed school.
    routes.getBelow(kLogoFolder, logo);
    routes.getBelow(kSiteFolder, site);
}

}  // namespace sandbox::school
