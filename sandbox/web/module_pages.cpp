// The pages of the operator's web modules that the side menu and the older
// menu pages open: "我的E天", "同城购", "企业通" on the web server, "Quenmar"
// and "查询" on both web servers. Each module has a main page with its
// picture, links to item pages, a message form that posts back and shows
// the answer, and buttons that make the web container's bridge calls.
#include "sandbox/web/module_pages.h"

#include <cstdint>
#include <vector>

#include "sandbox/core/avatar.h"
#include "sandbox/core/context.h"
#include "sandbox/core/html_page.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/servers.h"
#include "sandbox/secondweb/quenmar_fee.h"

namespace sandbox::web {

namespace {

// One row drives a module's routes, pages and links. `folder` must end with a slash: modulePage
// cuts the file name off by its length, and installModulePages appends "message.html" straight to
// it.
struct Module {
    const char* folder;  // "/web/myEday/"
    const char* main;    // the main page's name in it
    const char* title;
    std::uint32_t colour;
    std::vector<std::pair<const char*, const char*>> items;  // item id, its name
    std::vector<const char*> extraPages;  // more pages of the folder, each a plain page
    // Both flags may be set; the same handlers are then registered on each server.
    bool onSecondServer;
    bool onWebServer;
};

// Built once, on the first call, and kept until the program ends. The route handlers hold
// references to its elements, so the list must not be copied or resized after installation.
const std::vector<Module>& modules() {
    static const std::vector<Module> list = {
        {"/web/myEday/", "myEday_main.html", "我的E天", 0xF2A33A,
         {{"activity", "今日活动"}, {"points", "我的积分"}, {"coupon", "优惠券"}}, {}, false, true},
        {"/web/tongcg/", "index.html", "同城购", 0xE8554E,
         {{"rice", "五常大米 5kg"}, {"tea", "庐山云雾茶"}, {"oranges", "南丰蜜桔"}}, {}, false, true},
        {"/web/qyt/", "qyt_main.html", "企业通", 0x4A90D9,
         {{"register", "企业登记"}, {"tax", "纳税查询"}}, {}, false, true},
        {"/web/quenm/", "quenm_main.html", "Quenmar", 0x47CABD,
         {{"doctor", "预约挂号"}, {"report", "报告查询"}}, {}, true, true},
        {"/web/inquiry/", "inquiry_main.html", "查询", 0x8E6FD8,
         {{"shebao", "社保查询"}, {"violation", "违章查询"}}, {"instruction.html", "shebao.html"}, true, true},
    };
    return list;
}

// A missing parameter and an empty one look the same to the callers: both give an empty string.
std::string queryValue(const Request& request, const char* name) {
    auto it = request.query.find(name);
    return it == request.query.end() ? std::string() : it->second;
}

std::string mainPage(const Module& module, const Request& request) {
    std::string body = "<h1>" + htmlEscaped(module.title) + "</h1>";
    body += "<img class=\"banner\" alt=\"" + htmlEscaped(module.title) + "\" src=\"banner.png\">";
    const std::string account = queryValue(request, "account");
    if (!account.empty()) body += "<p>欢迎您，" + htmlEscaped(account) + "</p>";
    body += "<ul class=\"links\">";
    // The id goes into the link unescaped, so ids must be plain URL-safe words; the name may be
    // any text. modulePage looks the id up again in the same list.
    for (const auto& [id, name] : module.items)
        body += "<li><a href=\"detail.html?item=" + std::string(id) + "\">" + htmlEscaped(name) + "</a></li>";
    body += "</ul>";
    // Quenmar's registration fee, paid at the gateway's cashier.
    if (std::string_view(module.folder) == "/web/quenm/") body += secondweb::quenmarFeeBlock();
    // The relative action resolves inside the module's folder, for example to
    // "/web/qyt/message.html", the path registered for POST. messageAnswer reads the field by the
    // name "message", so the two must change together.
    body += "<form method=\"post\" action=\"message.html\"><label for=\"message\">留言</label>"
            "<input id=\"message\" name=\"message\" placeholder=\"请输入留言\"><button type=\"submit\">提交</button></form>";
    body += "<p>" + bridgeButton("复制客服电话", "{copy: '0791-88886666'}") +
            bridgeButton("拨打客服电话", "{call: '0791-88886666'}") +
            bridgeButton("关闭", "{backfunction: '1'}") + "</p>";
    // The buttons call post() only when clicked, so its definition may follow them; without this
    // script they would do nothing.
    return body + bridgeScript();
}

// Expects a path that begins with the module's folder: "/web/qyt/detail.html" less the 9
// characters of "/web/qyt/" leaves "detail.html".
Reply modulePage(const Module& module, const Request& request) {
    const std::string name = request.path.substr(std::string_view(module.folder).size());
    if (name == module.main) return htmlPage(module.title, mainPage(module, request));
    if (name == "banner.png") {
        auto png = drawAvatar(module.colour, 200);
        return png ? Reply::file(std::move(*png), "image/png") : Reply::text(500, "no picture");
    }
    if (name == "detail.html") {
        const std::string item = queryValue(request, "item");
        // Compares text, not pointers, since `item` is a std::string. "detail.html?item=tea" under
        // "/web/tongcg/" shows 庐山云雾茶 with a link back to "index.html".
        for (const auto& [id, title] : module.items) {
            if (item != id) continue;
            return htmlPage(title, "<h1>" + htmlEscaped(title) + "</h1><p>" + htmlEscaped(module.title) +
                                       "为您提供" + htmlEscaped(title) + "服务。</p><p><a href=\"" + module.main +
                                       "\">返回" + htmlEscaped(module.title) + "</a></p>");
        }
        // A missing or unknown id gets a page of the module, not the 404 used for unknown file
        // names.
        return htmlPage(module.title, "<p>该项目不存在。</p>");
    }
    // These names are matched whole, apart from the item ids: "shebao.html" is found here, while
    // the item "shebao" is reached through "detail.html".
    for (const char* page : module.extraPages)
        if (name == page)
            return htmlPage(module.title, "<h1>" + htmlEscaped(module.title) + "</h1><p>" + htmlEscaped(name) +
                                              "：请按页面提示办理。</p><p><a href=\"" + module.main + "\">返回</a></p>");
    return Reply::text(404, "not found");
}

// Answers from the request alone and stores nothing. An absent field counts as an empty message;
// spaces are not trimmed, so a message of blanks is accepted and echoed.
Reply messageAnswer(const Module& module, const Request& request) {
    const std::string message = request.field("message").value_or("");
    if (message.empty())
        return htmlPage(module.title, "<h1>" + htmlEscaped(module.title) + "</h1><p class=\"answer\">留言不能为空。</p>"
                                      "<p><a href=\"" + module.main + "\">返回</a></p>");
    return htmlPage(module.title, "<h1>" + htmlEscaped(module.title) + "</h1><p class=\"answer\">已收到您的留言：" +
                                      htmlEscaped(message) + "</p><p><a href=\"" + module.main + "\">返回</a></p>");
}

}  // namespace

// Without the bridge object, post() shows the name as the document's title and drops `info`.
std::string bridgeScript() {
    return "<script>function post(name, info) {"
           " if (window.jsBridgeNative) jsBridgeNative.postNotificationNameUserInfo(name, info);"
           " else document.title = name; }</script>";
}

// The label is both the button's text and the posted name, inside a single-quoted script string,
// so it must hold no single quote or backslash. `userInfo` is inserted as script source: the close
// button runs post('关闭', {backfunction: '1'}).
std::string bridgeButton(std::string_view label, std::string_view userInfo) {
    return "<button type=\"button\" onclick=\"post('" + htmlEscaped(label) + "', " + htmlEscaped(userInfo) + ")\">" +
           htmlEscaped(label) + "</button>";
}

void installModulePages(Installer& installer) {
    // `module` must stay a reference into the static list, because the handlers capture it and run
    // long after this loop; a copy would be gone by then. The "/web/quenm/" row makes four
    // registrations, a GET and a POST on each server.
    for (const Module& module : modules()) {
        std::vector<ServerId> servers;
        if (module.onWebServer) servers.push_back(ServerId::Web);
        if (module.onSecondServer) servers.push_back(ServerId::SecondWeb);
        for (ServerId server : servers) {
            installer.routes(server).getBelow(module.folder, [&module](const Request& request, Context&) {
                return modulePage(module, request);
            });
            installer.routes(server).post(std::string(module.folder) + "message.html",
                                          [&module](const Request& request, Context&) {
                                              return messageAnswer(module, request);
                                          });
        }
    }
}

}  // namespace sandbox::web
