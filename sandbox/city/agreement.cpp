// The user agreement that registration links to: "/html/protocol.html" on
// the city server's base. A sample text of the sandbox's own.
#include "sandbox/core/installer.h"

namespace sandbox::city {

namespace {

constexpr std::string_view kPage = "/html/protocol.html";

constexpr const char* kAgreement = R"(<!DOCTYPE html>
<html lang="zh-CN">
<head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>Vimbo软件许可及服务协议</title></head>
<body>
<h1>Vimbo软件许可及服务协议</h1>
<p>本页是本地沙盒提供的示例协议，仅用于试用注册流程。</p>
<h2>一、服务内容</h2>
<p>Vimbo为本市居民提供政务、交通、社区和生活服务。</p>
<h2>二、账号</h2>
<p>您以手机号码注册账号，并对账号下的操作负责；请妥善保管密码。</p>
<h2>三、个人信息</h2>
<p>我们仅在提供服务所需的范围内使用您的信息。</p>
</body>
</html>
)";

Reply agreement(const Request& request, Context&) {
    if (request.path != kPage) return Reply::text(404, "not found");
    return Reply::file(kAgreement, "text/html; charset=utf-8");
}

}  // namespace

void installAgreement(Installer& installer) { installer.city().getBelow("/html/", agreement); }

}  // namespace sandbox::city
