// The web server's help page of the wallet's pay code
// ("/web/pay/payintro.html"). Sample text of the sandbox's own.
#include <string>

#include "sandbox/core/installer.h"

namespace sandbox::web {

namespace {

Reply payIntro(const Request&, Context&) {
    return Reply::file("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head><meta charset=\"utf-8\">"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                       "<title>使用说明</title></head>\n<body>\n<h1>付款码使用说明</h1>\n"
                       "<ol><li>在商户收银台出示付款码，收银员扫码即可收款。</li>"
                       "<li>付款码每分钟自动刷新，也可点击“每分钟自动刷新”立即刷新；每个付款码只能使用一次。</li>"
                       "<li>点击“更改”选择优先支付方式：余额、已绑定的银行卡或新卡。</li>"
                       "<li>余额支付需输入6位数字支付密码；银行卡支付金额需大于1元。</li></ol>\n"
                       "<p>请勿将付款码截图或发送给他人。</p>\n</body>\n</html>\n",
                       "text/html; charset=utf-8");
}

}  // namespace

void installPayPages(Installer& installer) { installer.routes(ServerId::Web).get("/web/pay/payintro.html", payIntro); }

}  // namespace sandbox::web
