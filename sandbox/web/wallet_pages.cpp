// The web server's pages of adding a bank card: the supported banks
// ("/web/bank/banklist.html", the sample bank's banks) and the quick-payment
// service agreement ("/web/pay/agreement.html"). Sample texts of the
// sandbox's own.
#include <string>

#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/html_page.h"
#include "sandbox/core/installer.h"

namespace sandbox::web {

namespace {

Reply bankList(const Request&, Context& context) {
    std::string items;
    for (const auto& row : context.db.query("SELECT DISTINCT bank_name FROM wallet_bank_cards ORDER BY bank_name"))
        items += "<li>" + htmlEscaped(row[0].value_or("")) + "（借记卡、信用卡）</li>\n";
    return htmlPage("支持的银行", "<p>以下银行的银行卡可以绑定到云支付：</p>\n<ul>\n" + items +
                                      "</ul>\n<p>本页是本地沙盒提供的示例页面。</p>\n");
}

Reply agreement(const Request&, Context&) {
    return htmlPage("Vimbo快捷支付服务协议",
                    "<p>一、绑定银行卡时，您需提供本人的银行卡号、银行预留手机号、姓名和身份证号，"
                    "并由发卡银行核对。</p>\n"
                    "<p>二、银行卡认证需完成一笔1.01元的支付，该款项将打入您的余额账户。</p>\n"
                    "<p>三、每次充值金额为1.01元至5000元。</p>\n"
                    "<p>本页是本地沙盒提供的示例协议，不产生任何约束。</p>\n");
}

}  // namespace

void installWalletPages(Installer& installer) {
    installer.routes(ServerId::Web).get("/web/bank/banklist.html", bankList);
    installer.routes(ServerId::Web).get("/web/pay/agreement.html", agreement);
}

}  // namespace sandbox::web
