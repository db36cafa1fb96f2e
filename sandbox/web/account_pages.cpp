// The web server's pages of the settings: the feedback page
// ("/web/install/advice.html?userAccount=…") and the update history
// ("/web/about/versiondes.html?s=…"). Sample texts of the sandbox's own.
#include <string>

#include "sandbox/core/html_page.h"
#include "sandbox/core/installer.h"

namespace sandbox::web {

namespace {

// Ends inside the open title element; `page` supplies the title and closes it.
constexpr const char* kHead =
    "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head><meta charset=\"utf-8\">"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>";

// Both arguments go into the markup as they are, so a caller must escape whatever comes from a
// request.
Reply page(const std::string& title, const std::string& body) {
    return Reply::file(kHead + title + "</title></head>\n<body>\n<h1>" + title + "</h1>\n" + body + "</body>\n</html>\n",
                       "text/html; charset=utf-8");
}

Reply feedback(const Request& request, Context&) {
    // The route covers everything below its folder, so the handler itself picks out the one page
    // that exists.
    if (request.path != "/web/install/advice.html") return Reply::text(404, "not found");
    const std::string account = request.field("userAccount").value_or("");
    // A missing and an empty userAccount both greet a visitor; a given one is escaped because it
    // is echoed into the page.
    const std::string who = account.empty() ? "访客" : "Vimbo号 " + htmlEscaped(account);
    // A button of type "button" does not submit its form, which keeps the page's statement that
    // nothing is sent true.
    return page("意见反馈", "<p>" + who + "，欢迎告诉我们您的意见和建议。</p>\n"
                            "<form><textarea name=\"advice\" rows=\"6\" cols=\"30\"></textarea><br>"
                            "<button type=\"button\">提交</button></form>\n"
                            "<p>本页是本地沙盒提供的示例页面，不会发送任何内容。</p>\n");
}

// Reads nothing but the path, so the "s" parameter does not change the page.
Reply history(const Request& request, Context&) {
    if (request.path != "/web/about/versiondes.html") return Reply::text(404, "not found");
    return page("更新历史", "<h2>2.0</h2><ul><li>新增个人资料、头像裁剪和手机绑定</li><li>新消息提醒设置</li></ul>\n"
                            "<h2>1.0</h2><ul><li>首个版本：政务大厅、城市服务、朋友群</li></ul>\n");
}

}  // namespace

void installAccountPages(Installer& installer) {
    installer.routes(ServerId::Web).getBelow("/web/install/", feedback);
    installer.routes(ServerId::Web).getBelow("/web/about/", history);
}

}  // namespace sandbox::web
