// Community fees ("communityPayment.cw"): a house's unpaid fees in three
// lists, "pay" (a gateway payee order for one fee of the resident's own
// house, at the fee's own amount; water and electricity only once no
// property fee is unpaid), "payCallBack" (the client's word counts only
// when the gateway holds the payment as paid) and the resident's payment
// history. A fee leaves the lists once the gateway settled a payment of it,
// whether or not its callback came. The lists and the history name the
// house and the user only by their ids, as the protocol does.
#include <algorithm>
#include <cstdio>
#include <string>

#include "sandbox/city/community.h"
#include "sandbox/city/servlets.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/local_time.h"
#include "sandbox/core/residents.h"
#include "sandbox/gateway/payees.h"
#include "sandbox/wallet/ledger.h"

namespace sandbox::city {

namespace {

constexpr std::string_view kServlet = "/city/communityPayment.cw";

// fee_id may be NULL, both for payments recorded without a fee and after a fee is deleted; title,
// type and amount are therefore copied into the payment, so the history can do without the fee.
// rpt_uuid is unique, yet many rows may hold NULL. An empty pay_time means that no callback has
// been recorded.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS community_fees (
    id INTEGER PRIMARY KEY,
    community_id INTEGER NOT NULL,
    house_code TEXT NOT NULL,
    kind TEXT NOT NULL,              -- '1' property, '2' water and electricity, '3' other
    order_id TEXT NOT NULL UNIQUE,
    title TEXT NOT NULL DEFAULT '',
    type_code TEXT NOT NULL DEFAULT '',
    type_name TEXT NOT NULL DEFAULT '',
    cycle TEXT NOT NULL DEFAULT '',
    fee_date TEXT NOT NULL DEFAULT '',
    amount_cents INTEGER NOT NULL,
    sub_biz_no TEXT NOT NULL DEFAULT '',
    cashier_id TEXT NOT NULL DEFAULT '',
    created TEXT NOT NULL DEFAULT ''
);
CREATE TABLE IF NOT EXISTS community_fee_payments (
    id INTEGER PRIMARY KEY,
    fee_id INTEGER REFERENCES community_fees(id) ON DELETE SET NULL,
    resident_id INTEGER NOT NULL,
    house_code TEXT NOT NULL,
    rpt_uuid TEXT UNIQUE,
    title TEXT NOT NULL DEFAULT '',
    type_name TEXT NOT NULL DEFAULT '',
    amount_cents INTEGER NOT NULL,
    status TEXT NOT NULL DEFAULT 'pending',  -- 'pending', 'paid', 'failed'
    created TEXT NOT NULL DEFAULT '',
    pay_time TEXT NOT NULL DEFAULT ''
);
)";

constexpr long long kMaxPageSize = 50;
constexpr const char* kPropertyBlocked = "您有未缴费的物业费";

// A payment the gateway settled, or one reported paid and so recorded.
constexpr const char* kSettled =
    "(p.status = 'paid' OR EXISTS (SELECT 1 FROM gateway_payees g WHERE g.rpt_uuid = p.rpt_uuid AND g.paid = 1))";

// SQL condition for a fee that has no settled payment; failed or pending attempts don't count
// against it. The surrounding query must call community_fees "f". The text holds no "?" of its
// own, so it can be put into a query without shifting the bound values.
std::string unsettledFees() {
    return std::string("NOT EXISTS (SELECT 1 FROM community_fee_payments p WHERE p.fee_id = f.id AND ") + kSettled + ")";
}

// The gateway account that receives a community's fees: community 1 gives "community:1".
std::string payeeAccount(long long community) { return "community:" + std::to_string(community); }

struct SampleFee {
    const char* kind;
    const char* title;
    const char* typeCode;
    const char* typeName;
    const char* cycle;
    ledger::Cents cents;
};
// Two property fees are open, so the two fees of kind "2" can't be paid until both are settled,
// while the one of kind "3" can be paid at once. Amounts are in cents.
constexpr SampleFee kSampleFees[] = {
    {"1", "2026年11月", "01", "物业管理费", "月度", 28600},
    {"1", "2026年12月", "01", "物业管理费", "月度", 28600},
    {"2", "2026年11月", "02", "水费", "月度", 4350},
    {"2", "2026年11月", "03", "电费", "月度", 16820},
    {"3", "2026年度", "09", "车位管理费", "年度", 60000},
};

// Adds nothing unless the resident "10001" exists and has a default house, so it depends on the
// residents and houses being seeded first.
void seedFees(Context& context) {
    auto& db = context.db;
    auto lin = residentByAccount(db, "10001");
    if (!lin) return;
    const auto houses = db.query("SELECT house_code, community_id FROM community_houses WHERE resident_id = ? AND "
                                 "is_default = 1",
                                 {lin->id});
    if (houses.empty()) return;
    const std::string house = houses[0][0].value_or("");
    const long long community = std::stoll(houses[0][1].value_or("0"));
    int n = 0;
    for (const auto& fee : kSampleFees) {
        // The running number tells apart both the order ids and the dates. For community 1 the
        // third fee becomes "CF1-3", dated 2026-12-03; order_id is UNIQUE, so the number must not
        // repeat within a community.
        ++n;
        char date[16], created[32];
        std::snprintf(date, sizeof date, "2026-12-%02d", n);
        std::snprintf(created, sizeof created, "2026-12-%02d 08:00:00", n);
        db.run("INSERT INTO community_fees (community_id, house_code, kind, order_id, title, type_code, type_name, "
               "cycle, fee_date, amount_cents, sub_biz_no, cashier_id, created) "
               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               {community, house, std::string(fee.kind), "CF" + std::to_string(community) + "-" + std::to_string(n),
                std::string(fee.title), std::string(fee.typeCode), std::string(fee.typeName), std::string(fee.cycle),
                std::string(date), static_cast<long long>(fee.cents), std::string("SUB") + std::to_string(community),
                std::string("CASHIER01"), std::string(created)});
    }
    // Her history: thirteen payments a month apart, the eleventh failed.
    for (int i = 1; i <= 13; ++i) {
        char title[32], paid[32];
        // Runs through months 1 to 11 for 2025 and starts again at 1 for the last two entries,
        // which fall in 2026. For i = 13 the month is 2, the title "2026年2月" and the time
        // 2026-02-18 10:13:00.
        const int month = 1 + (i - 1) % 11;
        std::snprintf(title, sizeof title, "%d年%d月", i <= 11 ? 2025 : 2026, month);
        std::snprintf(paid, sizeof paid, "%d-%02d-%02d 10:%02d:00", i <= 11 ? 2025 : 2026, month, 5 + i % 20, i);
        // fee_id and rpt_uuid are left out and so stay NULL. These rows count as settled through
        // their status alone, and the history shows them with an empty order id.
        db.run("INSERT INTO community_fee_payments (resident_id, house_code, title, type_name, amount_cents, status, "
               "created, pay_time) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
               {lin->id, house, std::string(title), std::string(i % 3 == 0 ? "水费" : "物业管理费"),
                static_cast<long long>(i % 3 == 0 ? 4120 : 28600), std::string(i == 11 ? "failed" : "paid"),
                std::string(paid), std::string(paid)});
    }
}

// The meaning of totalPage is the caller's: feeList() passes a number of records, history() a
// number of pages.
Reply pageReply(platform::Value items, long long totalPage) {
    platform::Value reply = success();
    reply.set("item", std::move(items));
    reply.set("totalPage", std::to_string(totalPage));
    return Reply::json(reply);
}

struct Page {
    long long number = 1;
    long long size = 10;
};
// Missing fields give page 1 and the fallback size; "0" or "-3" as page also gives 1, and a size
// of "500" gives 50. A value that stoll can't read gives no page at all, which both callers report
// as an error instead of using a default.
std::optional<Page> pageOf(const Request& request, long long fallbackSize) {
    try {
        Page page;
        page.number = std::max(1LL, std::stoll(request.field("pageNo").value_or("1")));
        page.size = std::clamp(std::stoll(request.field("pageSize").value_or(std::to_string(fallbackSize))), 1LL,
                               kMaxPageSize);
        return page;
    } catch (...) {
        return std::nullopt;
    }
}

// Reads the columns by position, so the row must come from a query over kFeeColumns. The internal
// id in column 0 is not sent; clients refer to a fee by its order id.
platform::Value feeItem(const Database::Row& row) {
    // id, community_id, house_code, kind, order_id, title, type_code, type_name, cycle, fee_date, amount, sub, cashier, created
    return platform::Value::object({
        {"model.community_id", row[1].value_or("")},
        {"model.payment_house_id", row[2].value_or("")},
        {"model.payment_property_water_flag", row[3].value_or("")},
        {"model.payment_order_id", row[4].value_or("")},
        {"model.payment_title", row[5].value_or("")},
        {"model.payment_type", row[6].value_or("")},
        {"model.payment_type_name", row[7].value_or("")},
        {"model.payment_cycle", row[8].value_or("")},
        {"model.payment_date", row[9].value_or("")},
        {"model.payment_tx_amt", ledger::amountText(std::stoll(row[10].value_or("0")))},
        {"model.payment_sub_biz_no", row[11].value_or("")},
        {"model.payment_cashier_id", row[12].value_or("")},
        {"model.payment_create_time", row[13].value_or("")},
    });
}

// The order is a contract with feeItem() and with pay(), which picks columns 0, 1, 2, 3, 5, 7 and
// 10 by number. Add new columns at the end, or adjust both.
constexpr const char* kFeeColumns =
    "f.id, f.community_id, f.house_code, f.kind, f.order_id, f.title, f.type_code, f.type_name, f.cycle, f.fee_date, "
    "f.amount_cents, f.sub_biz_no, f.cashier_id, f.created";

// One of the three lists: "totalPage" is the number of records, as the
// fee page counts it.
Reply feeList(const Request& request, Context& context, const char* kind) {
    const auto house = request.field("model.community_house_id");
    if (!house) return Reply::json(failure(missingField("model.community_house_id")));
    const auto page = pageOf(request, 20);
    if (!page) return Reply::json(failure("分页参数错误"));
    const std::string community = request.text("model.community_id");
    // Used for the page and for the count, so the total covers just the fees that the list can
    // show. Its three placeholders take house, community and kind in that order; LIMIT and OFFSET
    // come after them.
    const std::string where = "f.house_code = ? AND CAST(f.community_id AS TEXT) = ? AND f.kind = ? AND " + unsettledFees();
    platform::Value items = platform::Value::array();
    // Page 3 at size 20 skips (3 - 1) * 20 = 40 fees. Sorting by the unique id keeps the order the
    // same from one page to the next.
    for (const auto& row : context.db.query(std::string("SELECT ") + kFeeColumns + " FROM community_fees f WHERE " +
                                                where + " ORDER BY f.id LIMIT ? OFFSET ?",
                                            {*house, community, std::string(kind), page->size,
                                             (page->number - 1) * page->size}))
        items.push(feeItem(row));
    const std::string total =
        context.db.scalar("SELECT COUNT(*) FROM community_fees f WHERE " + where, {*house, community, std::string(kind)})
            .value_or("0");
    return pageReply(std::move(items), std::stoll(total));
}

// "pay": the signed-in resident's own unpaid fee at its own amount becomes a
// gateway payee order; its references go back at the reply's top level.
Reply pay(const Request& request, Context& context) {
    auto& db = context.db;
    const auto resident = residentByToken(db, request.text("model.parment_user_token"));
    // The token decides who is paying; the posted user id only has to agree with it. An unknown
    // token and an id of someone else get the same answer.
    if (!resident || std::to_string(resident->id) != request.text("model.payment_user_id"))
        return Reply::json(failure("用户认证失效请重新登陆"));
    // The join to community_houses ties the fee to a house of this resident, and the order id must
    // belong to the posted house. Settled fees are filtered out here too, so an unknown fee,
    // another resident's fee and a paid one all end in the same reply.
    const auto fees = db.query(std::string("SELECT ") + kFeeColumns +
                                   " FROM community_fees f JOIN community_houses h ON h.house_code = f.house_code "
                                   "WHERE f.order_id = ? AND f.house_code = ? AND h.resident_id = ? AND " +
                                   unsettledFees(),
                               {request.text("model.payment_order_id"), request.text("model.payment_house_id"),
                                resident->id});
    if (fees.empty()) return Reply::json(failure("该费用不存在或已缴纳"));
    const auto& fee = fees[0];
    const std::string house = fee[2].value_or("");
    // Only kind "2" is held back, and any unsettled property fee of the same house is enough to do
    // it, whatever its month. Property and other fees skip this check.
    if (fee[3] == std::optional<std::string>("2") &&
        db.scalar("SELECT 1 FROM community_fees f WHERE f.house_code = ? AND f.kind = '1' AND " + unsettledFees(),
                  {house}))
        return Reply::json(failure(kPropertyBlocked));
    const ledger::Cents amount = std::stoll(fee[10].value_or("0"));
    // The posted amount is only compared, as a check that the client showed the current bill. The
    // order below takes its amount from the stored fee; text that doesn't parse is refused like a
    // wrong amount.
    const auto posted = ledger::parseAmount(request.text("model.payment_tx_amt"));
    if (!posted || *posted != amount) return Reply::json(failure("缴费金额与账单不符"));
    const long long community = std::stoll(fee[1].value_or("0"));
    gateway::Payee payee;
    payee.acceptBizNo = "C" + std::to_string(community);
    payee.amount = amount;
    payee.payeeAccount = payeeAccount(community);
    payee.subject = fee[5].value_or("") + fee[7].value_or("");
    // The payee order and the payment row belong together: kSettled and payCallBack() find a
    // payment through its rpt_uuid, so an order without a row could be settled while its fee
    // stayed in the lists. Commit comes only after both are written.
    Database::Transaction transaction(db);
    // Has to run before the insert, since the payee it returns carries the rptUuid stored in the
    // payment row and sent back to the client.
    payee = gateway::placePayee(db, payee, "community");
    const std::string now = localTime(context, "yyyy-MM-dd HH:mm:ss");
    // The row starts as pending with an empty pay_time. Until the gateway settles it, it neither
    // removes the fee from the lists nor appears in the history.
    db.run("INSERT INTO community_fee_payments (fee_id, resident_id, house_code, rpt_uuid, title, type_name, "
           "amount_cents, status, created) VALUES (?, ?, ?, ?, ?, ?, ?, 'pending', ?)",
           {std::stoll(fee[0].value_or("0")), resident->id, house, payee.rptUuid, fee[5].value_or(""),
            fee[7].value_or(""), static_cast<long long>(amount), now});
    transaction.commit();
    platform::Value reply = success();
    reply.set("model.payment_rpt_uuid", payee.rptUuid);
    reply.set("model.payment_req_jrn_no", payee.reqJrnNo);
    reply.set("model.payment_accept_biz_no", payee.acceptBizNo);
    return Reply::json(reply);
}

// "payCallBack": "1" is taken only for a payment the gateway holds as paid;
// anything else is a failed attempt (which a later settlement still turns
// into a payment).
Reply payCallBack(const Request& request, Context& context) {
    // The two callback fields are read without the "model." prefix that the other operations use.
    const std::string rptUuid = request.text("payment_rpt_uuid");
    const auto rows =
        context.db.query("SELECT status FROM community_fee_payments WHERE rpt_uuid = ?", {rptUuid});
    if (rptUuid.empty() || rows.empty()) return Reply::json(failure("支付记录不存在"));
    // Paid is final. A repeated callback succeeds without moving pay_time, and a late report of
    // failure can't take a recorded payment back.
    if (rows[0][0] == std::optional<std::string>("paid")) return Reply::json(success());
    const auto payee = gateway::findPayee(context.db, rptUuid);
    // Both sides must agree: the client reports "1" and the gateway has the order marked paid. The
    // payee is tested before it is dereferenced, because the lookup may find none.
    const bool paid = request.text("payment_status") == "1" && payee && payee->paid;
    // A failed attempt gets a pay_time too. It is not closed for good: a later callback passes the
    // check above and can still set the row to paid.
    context.db.run("UPDATE community_fee_payments SET status = ?, pay_time = ? WHERE rpt_uuid = ?",
                   {std::string(paid ? "paid" : "failed"), localTime(context, "yyyy-MM-dd HH:mm:ss"), rptUuid});
    return Reply::json(paid ? success() : failure("支付未完成"));
}

// "getMyPaymentHistory": the resident's settled and failed payments for the
// house, newest first; "totalPage" the number of pages.
Reply history(const Request& request, Context& context) {
    const auto house = request.field("model.community_house_id");
    const auto user = request.field("model.payment_user_id");
    if (!house) return Reply::json(failure(missingField("model.community_house_id")));
    if (!user) return Reply::json(failure(missingField("model.payment_user_id")));
    const auto page = pageOf(request, 10);
    if (!page) return Reply::json(failure("分页参数错误"));
    const std::string settled = kSettled;
    // Pending rows that the gateway hasn't settled match neither half and stay out of the history.
    // The alias "p" is required by kSettled.
    const std::string where = "p.house_code = ? AND CAST(p.resident_id AS TEXT) = ? AND (p.status = 'failed' OR " +
                              settled + ")";
    platform::Value items = platform::Value::array();
    // Settlement outranks the stored status, so a row marked failed that the gateway holds as paid
    // shows "1". ORDER BY 5 sorts by the time column, pay_time or else created; its text form
    // sorts by date, and the id breaks ties so that pages don't overlap. The LEFT JOIN keeps
    // payments without a fee.
    for (const auto& row : context.db.query(
             "SELECT p.title, p.type_name, p.amount_cents, CASE WHEN " + settled +
                 " THEN '1' ELSE '2' END, CASE p.pay_time WHEN '' THEN p.created ELSE p.pay_time END, p.house_code, "
                 "COALESCE(f.order_id, '') FROM community_fee_payments p LEFT JOIN community_fees f ON f.id = p.fee_id "
                 "WHERE " + where + " ORDER BY 5 DESC, p.id DESC LIMIT ? OFFSET ?",
             {*house, *user, page->size, (page->number - 1) * page->size}))
        items.push(platform::Value::object({
            {"model.payment_title", row[0].value_or("")},
            {"model.payment_type_name", row[1].value_or("")},
            {"model.payment_tx_amt", ledger::amountText(std::stoll(row[2].value_or("0")))},
            {"model.payment_status", row[3].value_or("")},
            {"model.payment_pay_time", row[4].value_or("")},
            {"model.payment_house_id", row[5].value_or("")},
            {"model.payment_order_id", row[6].value_or("")},
        }));
    const long long total = std::stoll(
        context.db.scalar("SELECT COUNT(*) FROM community_fee_payments p WHERE " + where, {*house, *user}).value_or("0"));
    // Rounds up to whole pages: 13 payments at size 10 give (13 + 9) / 10 = 2, and none give 0.
    return pageReply(std::move(items), (total + page->size - 1) / page->size);
}

}  // namespace

// The three fee lists share feeList() and differ only in the kind fixed here, which must match the
// values in community_fees.kind. The queries also read community_houses and gateway_payees, so
// those tables must exist before a request arrives.
void installCommunityPayment(Installer& installer) {
    installer.schema(kSchema);
    installer.seed(seedFees);
    auto& city = installer.city();
    city.operation(kServlet, "getMyPropertyFees", [](const Request& r, Context& c) { return feeList(r, c, "1"); });
    city.operation(kServlet, "getMyWaterAndElectricityFees",
                   [](const Request& r, Context& c) { return feeList(r, c, "2"); });
    city.operation(kServlet, "getMyCustomFees", [](const Request& r, Context& c) { return feeList(r, c, "3"); });
    city.operation(kServlet, "pay", pay);
    city.operation(kServlet, "payCallBack", payCallBack);
    city.operation(kServlet, "getMyPaymentHistory", history);
}

}  // namespace sandbox::city
