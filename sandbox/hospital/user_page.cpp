// The hospital service's user page that Quenmar shows after a paid fee
// ("/mobi/info/user?userToken="): the resident's name and the fees paid.
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/html_page.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/residents.h"
#include "sandbox/gateway/pay_orders.h"

namespace sandbox::hospital {

namespace {

Reply userPage(const Request& request, Context& context) {
    auto resident = residentByToken(context.db, request.text("userToken"));
    if (!resident) return htmlPage("Quenmar", "<h1>Quenmar</h1><p>请先登录。</p>");
    const std::string paid =
        context.db.scalar("SELECT COUNT(*) FROM gateway_payees WHERE placed_by = 'quenmar' AND paid = 1").value_or("0");
    return htmlPage("Quenmar", "<h1>Quenmar 我的挂号</h1><p>" + htmlEscaped(resident->name) +
                                   "，您的挂号费已缴纳。</p><p>已缴费挂号：" + htmlEscaped(paid) + " 笔</p>");
}

}  // namespace

void installUserPage(Installer& installer) { installer.routes(ServerId::Hospital).get("/mobi/info/user", userPage); }

}  // namespace sandbox::hospital
