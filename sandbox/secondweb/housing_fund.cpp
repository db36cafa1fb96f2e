// The second web server's housing-fund balance by identity-card number, and
// the page of the resident's own queries.
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/html_page.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/residents.h"
#include "sandbox/core/servers.h"

namespace sandbox::secondweb {

namespace {

// The identity-card number is the primary key, so a person has at most one balance and a lookup
// gives one row or none. The balance is kept as text and goes out as stored, with no rounding or
// reformatting on the way.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS housing_fund (
    id_card TEXT PRIMARY KEY,
    balance TEXT NOT NULL
);
)";

// Hands the amounts out in order to the first three sample residents found in the database, so the
// residents have to be there first. A sample account without a resident is skipped without using
// up an amount.
void seedHousingFund(Context& context) {
    const char* balances[] = {"12860.50", "8032.00", "450.75"};
    int i = 0;
    for (const auto& sample : sampleResidents()) {
        auto resident = residentByAccount(context.db, sample.account);
        // The bound on i has to match the length of balances, because the insert below reads
        // balances[i++] with no other check.
        if (!resident || i >= 3) continue;
        // Seeding again puts the sample amount back for the same number instead of failing on the
        // primary key.
        context.db.run("INSERT OR REPLACE INTO housing_fund (id_card, balance) VALUES (?, ?)",
                       {residentIdCard(*resident), std::string(balances[i++])});
    }
}

// "/web/query/gjjBalance": the balance of an identity-card number.
Reply gjjBalance(const Request& request, Context& context) {
    auto idCard = request.field("idCard");
    // A missing field and an empty one get the same failure reply, before the database is asked.
    if (!idCard || idCard->empty()) return Reply::json(failureReply(ServerId::SecondWeb, "缺少参数 idCard"));
    auto balance = context.db.scalar("SELECT balance FROM housing_fund WHERE id_card = ?", {*idCard});
    if (!balance) return Reply::json(failureReply(ServerId::SecondWeb, "未查询到公积金账户"));
    // A found balance goes out as text under data.spmend, for example "12860.50".
    return Reply::json(platform::Value::object(
        {{"flag", "1"}, {"data", platform::Value::object({{"spmend", *balance}})}}));
}

// "/web/myquery/index.html": the resident's queries, with a balance form;
// "gjjxx.html": the housing fund's page.
Reply myQueryPage(const Request& request, Context&) {
    if (request.path == "/web/myquery/gjjxx.html")
        return htmlPage("公积金信息", "<h1>公积金信息</h1><p>缴存比例 12%，按月缴存。</p>"
                                      "<p><a href=\"index.html\">返回我的查询</a></p>");
    // This handler is registered for the whole "/web/myquery/" prefix, so it has to turn away the
    // paths it does not know itself.
    if (request.path != "/web/myquery/index.html") return Reply::text(404, "not found");
    return htmlPage("我的查询",
                    "<h1>我的查询</h1><p>公积金余额、社保缴纳与个税记录</p>"
                    "<ul class=\"links\"><li><a href=\"gjjxx.html\">公积金信息</a></li></ul>"
                    "<form method=\"post\" action=\"balance.html\"><label for=\"idCard\">身份证号</label>"
                    "<input id=\"idCard\" name=\"idCard\"><button type=\"submit\">查询余额</button></form>");
}

// The balance form's answer.
Reply balancePage(const Request& request, Context& context) {
    const std::string idCard = request.field("idCard").value_or("");
    // An empty number skips the query and ends in the same "not found" answer as an unknown one.
    auto balance = idCard.empty() ? std::nullopt
                                  : context.db.scalar("SELECT balance FROM housing_fund WHERE id_card = ?", {idCard});
    const std::string answer = balance ? "公积金余额：" + htmlEscaped(*balance) + " 元" : std::string("未查询到公积金账户");
    return htmlPage("公积金余额", "<h1>我的查询</h1><p class=\"answer\">" + answer +
                                      "</p><p><a href=\"index.html\">返回</a></p>");
}

}  // namespace

void installHousingFund(Installer& installer) {
    installer.schema(kSchema);
    installer.seed(seedHousingFund);
    installer.routes(ServerId::SecondWeb).post("/web/query/gjjBalance", gjjBalance);
    installer.routes(ServerId::SecondWeb).getBelow("/web/myquery/", myQueryPage);
    // The form's relative action "balance.html", resolved against index.html, leads to this
    // address. It shares the prefix with the GET pages above and differs from them by method.
    installer.routes(ServerId::SecondWeb).post("/web/myquery/balance.html", balancePage);
}

}  // namespace sandbox::secondweb
