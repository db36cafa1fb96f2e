/*
 * Places, finds and pays the orders a cashier can charge for, which live in two places: rows of
 * gateway_payees and the wallet server's wallet_orders. Both lookups share one row reader that
 * tries gateway_payees first and shapes either row as a Payee, so payment need not know where an
 * order came from. Payment reads the order again by its rptUuid, moves the money through the
 * ledger and marks the order paid, all in one transaction. An order must stand in one of the two
 * tables before it can be paid.
 */
#include "sandbox/gateway/payees.h"

#include "sandbox/core/database.h"
#include "sandbox/wallet/wallet_server.h"

namespace sandbox::gateway {

const char* const kPayeeSchema = R"sql(
CREATE TABLE IF NOT EXISTS gateway_payees (
    rpt_uuid TEXT PRIMARY KEY,
    accept_biz_no TEXT NOT NULL,
    req_jrn_no TEXT NOT NULL,
    mer_order_id TEXT NOT NULL,
    amount_cents INTEGER NOT NULL,
    payee_account TEXT NOT NULL,
    subject TEXT NOT NULL DEFAULT '',
    placed_by TEXT NOT NULL,
    paid INTEGER NOT NULL DEFAULT 0
);
)sql";

std::string gatewayNumber(std::string_view prefix) { return wallet::newNumber(prefix); }

// Only empty numbers are filled in, so a caller can keep references it already has. The returned
// copy carries the new ones, which are needed to find and pay the order later.
Payee placePayee(Database& db, Payee payee, std::string_view placedBy) {
    if (payee.rptUuid.empty()) payee.rptUuid = gatewayNumber("R");
    if (payee.reqJrnNo.empty()) payee.reqJrnNo = gatewayNumber("J");
    if (payee.merOrderId.empty()) payee.merOrderId = gatewayNumber("M");
    ledger::openAccount(db, payee.payeeAccount);
    db.run("INSERT INTO gateway_payees (rpt_uuid, accept_biz_no, req_jrn_no, mer_order_id, amount_cents, "
           "payee_account, subject, placed_by, paid) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
           {payee.rptUuid, payee.acceptBizNo, payee.reqJrnNo, payee.merOrderId, static_cast<long long>(payee.amount),
            payee.payeeAccount, payee.subject, std::string(placedBy), static_cast<long long>(payee.paid ? 1 : 0)});
    return payee;
}

namespace {

// A column name cannot be a bound parameter, so it is joined into the SQL text. Callers pass fixed
// names, and each has to exist in both gateway_payees and wallet_orders.
std::optional<Payee> payeeRow(Database& db, std::string_view column, std::string_view value) {
    const std::string where = std::string(column);
    auto rows = db.query("SELECT rpt_uuid, accept_biz_no, req_jrn_no, mer_order_id, amount_cents, payee_account, "
                         "subject, paid FROM gateway_payees WHERE " + where + " = ?",
                         {std::string(value)});
    if (!rows.empty()) {
        const auto& r = rows[0];
        // Payee declares paid before subject, the reverse of the query's columns, hence r[7]
        // before r[6].
        return Payee{r[0].value_or(""), r[1].value_or(""), r[2].value_or(""), r[3].value_or(""),
                     std::stoll(r[4].value_or("0")), r[5].value_or(""), r[7].value_or("0") == "1", r[6].value_or("")};
    }
    // The wallet server's orders: recharges and card checks pay into the
    // resident's balance, the others the merchant.
    rows = db.query("SELECT o.rpt_uuid, o.store_no, o.req_jrn_no, o.mer_order_id, o.disc_cents, o.kind, o.account, "
                    "o.status, COALESCE(s.store_name, '') FROM wallet_orders o LEFT JOIN wallet_stores s ON "
                    "s.store_no = o.store_no WHERE o." + where + " = ?",
                    {std::string(value)});
    if (rows.empty()) return std::nullopt;
    const auto& r = rows[0];
    const std::string kind = r[5].value_or("");
    const bool intoBalance = kind == "recharge" || kind == "binding";
    return Payee{r[0].value_or(""),
                 r[1].value_or(""),
                 r[2].value_or(""),
                 r[3].value_or(""),
                 std::stoll(r[4].value_or("0")),
                 intoBalance ? wallet::balanceAccount(r[6].value_or("")) : wallet::merchantAccount(r[1].value_or("")),
                 r[7].value_or("") == "02",
                 intoBalance ? std::string("云支付充值") : r[8].value_or("")};
}

}  // namespace

std::optional<Payee> findPayee(Database& db, std::string_view rptUuid) {
    if (rptUuid.empty()) return std::nullopt;
    return payeeRow(db, "rpt_uuid", rptUuid);
}

std::optional<Payee> findPayeeByOrder(Database& db, std::string_view merOrderId) {
    if (merOrderId.empty()) return std::nullopt;
    return payeeRow(db, "mer_order_id", merOrderId);
}

Payment payPayee(Database& db, const Payee& payee, std::string_view from) {
    Database::Transaction transaction(db);
    // Only the reference is taken from the caller's Payee. Amount, account and paid flag are read
    // again inside the transaction, since the caller's copy may be out of date.
    const auto fresh = findPayee(db, payee.rptUuid);
    if (!fresh) return Payment::Failed;
    const std::string key = "gateway-" + payee.rptUuid;
    if (fresh->paid) return Payment::AlreadyPaid;
    const auto moved = ledger::move(db, {key, std::string(from), fresh->payeeAccount, fresh->amount});
    if (moved.outcome == ledger::Outcome::Insufficient) return Payment::Insufficient;
    if (moved.outcome != ledger::Outcome::Moved) return Payment::Failed;
    // The reference may belong to either table; an update that matches no row changes nothing, so
    // both run without asking which.
    db.run("UPDATE gateway_payees SET paid = 1 WHERE rpt_uuid = ?", {payee.rptUuid});
    db.run("UPDATE wallet_orders SET status = '02' WHERE rpt_uuid = ? AND status = '01'", {payee.rptUuid});
    wallet::noteCardPayment(db, payee.rptUuid, from);
    transaction.commit();
    return Payment::Paid;
}

}  // namespace sandbox::gateway
