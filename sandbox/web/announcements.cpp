// The web server's announcements page "/web/vmgg/vmgg.html" (the message
// home's "Vimbo公告" row adds "?s=ios", which the page ignores): a few
// sample announcements of the sandbox's own.
#include <string>

#include "sandbox/core/html_page.h"
#include "sandbox/core/installer.h"

namespace sandbox::web {

namespace {

Reply announcements(const Request& request, Context&) {
    if (request.path != "/web/vmgg/vmgg.html") return Reply::text(404, "not found");
    return htmlPage("Vimbo公告",
                    "<h1>Vimbo公告</h1>\n"
                    "<h2>2026-12-15 服务升级</h2><p>政务大厅新增在线预约，办事进度可在“办事追踪”中查看。</p>\n"
                    "<h2>2026-12-01 冬季供暖</h2><p>城区集中供暖已开始，报修请拨打便民中心电话。</p>\n"
                    "<h2>2026-11-20 通知功能</h2><p>现在可以给好友发送带图片和语音的通知，并查看送达情况。</p>\n"
                    "<p>本页是本地沙盒提供的示例页面。</p>\n");
}

}  // namespace

void installAnnouncements(Installer& installer) {
    installer.routes(ServerId::Web).getBelow("/web/vmgg/", announcements);
}

}  // namespace sandbox::web
