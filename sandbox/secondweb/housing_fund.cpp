// The second web server's housing-fund balance by identity-card number, and
// the page of the resident's own queries.
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/residents.h"
#include "sandbox/core/servers.h"

namespace sandbox::secondweb {

namespace {

constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS housing_fund (
    id_card TEXT PRIMARY KEY,
    balance TEXT NOT NULL
);
)";

void seedHousingFund(Context& context) {
    const char* balances[] = {"12860.50", "8032.00", "450.75"};
    int i = 0;
    for (const auto& sample : sampleResidents()) {
        auto resident = residentByAccount(context.db, sample.account);
        if (!resident || i >= 3) continue;
        context.db.run("INSERT OR REPLACE INTO housing_fund (id_card, balance) VALUES (?, ?)",
                       {residentIdCard(*resident), std::string(balances[i++])});
    }
}

// "/web/query/gjjBalance": the balance of an identity-card number.
Reply gjjBalance(const Request& request, Context& context) {
    auto idCard = request.field("idCard");
    if (!idCard || idCard->empty()) return Reply::json(failureReply(ServerId::SecondWeb, "缺少参数 idCard"));
    auto balance = context.db.scalar("SELECT balance FROM housing_fund WHERE id_card = ?", {*idCard});
    if (!balance) return Reply::json(failureReply(ServerId::SecondWeb, "未查询到公积金账户"));
    return Reply::json(platform::Value::object(
        {{"flag", "1"}, {"data", platform::Value::object({{"spmend", *balance}})}}));
}

// "/web/myquery/index.html": a small page of the resident's queries.
Reply myQueryPage(const Request&, Context&) {
    return Reply::file(R"(<!DOCTYPE html><html><head><meta charset="utf-8"><title>我的查询</title></head>)"
                       R"(<body><h1>我的查询</h1><p>公积金余额、社保缴纳与个税记录</p></body></html>)",
                       "text/html; charset=utf-8");
}

}  // namespace

void installHousingFund(Installer& installer) {
    installer.schema(kSchema);
    installer.seed(seedHousingFund);
    installer.routes(ServerId::SecondWeb).post("/web/query/gjjBalance", gjjBalance);
    installer.routes(ServerId::SecondWeb).getBelow("/web/myquery/", myQueryPage);
}

}  // namespace sandbox::secondweb
