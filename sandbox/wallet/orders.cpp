// The wallet server's orders: the card-verification, recharge and merchant
// receipt orders, closing, the order list and its deletion, and the payment
// of an order from the balance through the ledger. Amounts are fixed when an
// order is made; a paid order never closes and a closed one never pays.
#include <array>

#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/residents.h"
#include "sandbox/wallet/orders.h"
#include "sandbox/wallet/wallet_server.h"

namespace sandbox::wallet {

namespace {

constexpr int kPageSize = 10;
// The store that receives card-verification payments and recharges.
constexpr const char* kOperatorStore = "YP0001";
constexpr ledger::Cents kVerificationCents = 101;
// Both bounds are inclusive, in cents: 101 is 1.01 and 500000 is 5000.00. The refusal text in
// rechargeOrder spells them out, so it must change with them.
constexpr ledger::Cents kMinimumRechargeCents = 101;
constexpr ledger::Cents kMaximumRechargeCents = 500000;

// The creation answer of an order: what the cashier needs.
Reply orderAnswer(Context& context, const std::string& merOrderId) {
    // Reads the row back because insertOrder returns only the order number, while the journal
    // number and the uuid are generated inside it.
    const auto rows = context.db.query(
        "SELECT tx_cents, store_no, sub_store_no, req_jrn_no, rpt_uuid, account FROM wallet_orders WHERE mer_order_id = ?",
        {merOrderId});
    if (rows.empty()) return refuse("订单创建失败");
    const auto& row = rows[0];
    return answer(context, platform::Value::object({
                               {"txAmt", ledger::amountText(std::stoll(row[0].value_or("0")))},
                               {"acceptBizNo", row[1].value_or("")},
                               {"reqJrnNo", row[3].value_or("")},
                               {"rptUuid", row[4].value_or("")},
                               {"checkStandUrl", ""},
                               {"merOrderId", merOrderId},
                               {"subBizNo", row[2].value_or("")},
                               {"userInfos", cardHolders(context.db, row[5].value_or(""))},
                           }));
}

// A resident without a customer number has no opened wallet; the three handlers that create orders
// refuse on this before anything else.
bool hasWallet(Context& context, const Call& call) { return customerNumber(context.db, call.resident->account).has_value(); }

// "/pay/toReceiptProcesBank": the 1.01 verification payment, into the balance.
Reply bindingOrder(const Call& call, Context& context) {
    if (!hasWallet(context, call)) return refuse("钱包账户未开通");
    // The kind "binding" matters later: noteCardPayment marks a card as verified only through a
    // paid order of this kind. Type "2" lists the order as income. The amount is fixed here, so
    // nothing in the request can change it.
    return orderAnswer(context, insertOrder(context, {call.resident->account, "binding", "2", kVerificationCents,
                                                      kVerificationCents, kOperatorStore, "", "", kUnpaid, "", ""}));
}

// "/pay/reChargeProcess": "txAmt" and "discAmt", the same amount.
Reply rechargeOrder(const Call& call, Context& context) {
    if (!hasWallet(context, call)) return refuse("钱包账户未开通");
    const auto tx = ledger::parseAmount(call.text("txAmt"));
    const auto disc = ledger::parseAmount(call.text("discAmt"));
    // Compared as cents and not as text, so "50" and "50.00" count as the same amount.
    if (!tx || !disc || *tx != *disc) return refuse("充值金额有误");
    if (*tx < kMinimumRechargeCents || *tx > kMaximumRechargeCents) return refuse("充值金额应为1.01-5000");
    return orderAnswer(context, insertOrder(context, {call.resident->account, "recharge", "2", *tx, *disc,
                                                      kOperatorStore, "", "", kUnpaid, "", ""}));
}

// "/pay/toReceiptProces": a merchant's receipt order after a scan.
Reply receiptOrder(const Call& call, Context& context) {
    if (!hasWallet(context, call)) return refuse("钱包账户未开通");
    const std::string store = call.text("acceptBizNo");
    const std::string sub = call.text("subBizNo");
    // The shop must belong to the merchant named with it. A merchant's own number sent as the shop
    // is refused as well, since its row has no parent.
    if (!context.db.scalar("SELECT 1 FROM wallet_stores WHERE store_no = ? AND parent_no = ?", {sub, store}))
        return refuse("不能识别的商户");
    const auto tx = ledger::parseAmount(call.text("txAmt"));
    const auto disc = ledger::parseAmount(call.text("discAmt"));
    // Here disc is what will be paid and tx the price before the discount, so 9.90 on 12.80 passes
    // and the reverse does not. parseAmount gives none for zero, so an order discounted to nothing
    // cannot be made.
    if (!tx || !disc || *disc > *tx) return refuse("支付金额有误");
    // The activity type is stored as sent; "/act/get" and "/act/add" later find the order by it.
    return orderAnswer(context, insertOrder(context, {call.resident->account, "receipt", "1", *tx, *disc, store, sub,
                                                      call.text("actType"), kUnpaid, "", ""}));
}

// "/pay/closeOrderProcess" carries no token: only an unpaid order whose
// number and both amounts match closes.
Reply closeOrder(const Call& call, Context& context) {
    const auto tx = ledger::parseAmount(call.text("txAmt"));
    const auto disc = ledger::parseAmount(call.text("discAmt"));
    // The missing-amount tests come first, so neither optional is dereferenced empty. Status and
    // amounts are tested inside the UPDATE itself, so there is no gap between checking and
    // closing, and a second close changes no row and is refused.
    if (!tx || !disc ||
        context.db.run("UPDATE wallet_orders SET status = ? WHERE mer_order_id = ? AND status = ? AND tx_cents = ? "
                       "AND disc_cents = ?",
                       {std::string(kClosed), call.text("merOrderId"), std::string(kUnpaid),
                        static_cast<long long>(*tx), static_cast<long long>(*disc)}) != 1)
        return refuse("订单无法关闭");
    return answerText(context, "订单已关闭");
}

// "/pay/orderList": 10 a page, newest first; type 1 expense, 2 income, 3 all.
Reply orderList(const Call& call, Context& context) {
    const std::string type = call.text("type");
    // Text that does not start with a number reads as 0 and falls to the page < 1 test.
    const long long page = std::atoll(call.text("pageIndex").c_str());
    if (page < 1 || (type != "1" && type != "2" && type != "3")) return refuse("查询条件有误");
    const std::string& account = call.resident->account;
    // Counts with the same filter as the page query below but without its limit; the two
    // conditions must stay alike. Type "3" makes the first half of the OR true for every row. The
    // total travels inside each record, so a page past the end carries none.
    const std::string total =
        context.db
            .scalar("SELECT COUNT(*) FROM wallet_orders WHERE account = ? AND deleted = 0 AND (? = '3' OR type = ?)",
                    {account, type, type})
            .value_or("0");
    platform::Value orders = platform::Value::array();
    const std::string logoBase = call.origin + "/wallet/storelogo/";
    // The name and logo come from the shop when the order has one, otherwise from the store, as
    // with recharges. The LEFT JOIN keeps an order whose store is unknown, with an empty name. The
    // id breaks ties between equal dates, so that pages neither repeat nor skip orders. Page 3
    // starts at offset (3 - 1) * 10 = 20.
    for (const auto& row : context.db.query(
             "SELECT o.id, o.mer_order_id, o.type, o.status, o.tx_cents, o.disc_cents, o.store_no, o.sub_store_no, "
             "o.act_type, o.req_jrn_no, o.rpt_uuid, o.operate_date, s.store_name, s.store_logo "
             "FROM wallet_orders o LEFT JOIN wallet_stores s ON s.store_no = "
             "CASE o.sub_store_no WHEN '' THEN o.store_no ELSE o.sub_store_no END "
             "WHERE o.account = ? AND o.deleted = 0 AND (? = '3' OR o.type = ?) "
             "ORDER BY o.operate_date DESC, o.id DESC LIMIT ? OFFSET ?",
             {account, type, type, static_cast<long long>(kPageSize), (page - 1) * kPageSize})) {
        // The answer's names differ from the columns: "accept_biz_no" is the order's store_no,
        // while "store_no" and "store_id" both carry its sub_store_no.
        orders.push(platform::Value::object({
            {"pkid", row[0].value_or("")},
            {"mer_order_id", row[1].value_or("")},
            {"type", row[2].value_or("")},
            {"order_status", row[3].value_or("")},
            {"tx_amt", ledger::amountText(std::stoll(row[4].value_or("0")))},
            {"disc_amt", ledger::amountText(std::stoll(row[5].value_or("0")))},
            {"accept_biz_no", row[6].value_or("")},
            {"store_no", row[7].value_or("")},
            {"store_id", row[7].value_or("")},
            {"act_type", row[8].value_or("")},
            {"req_jrn_no", row[9].value_or("")},
            {"rpt_uuid", row[10].value_or("")},
            {"operate_date", row[11].value_or("")},
            {"store_name", row[12].value_or("")},
            {"store_logo", row[13] && !row[13]->empty() ? logoBase + *row[13] : std::string()},
            {"ccy", "CNY"},
            {"cust_name", call.resident->name},
            {"mer_cust_no", customerNumber(context.db, account).value_or("")},
            {"extend3", ""},
            {"totalcount", total},
        }));
    }
    return answer(context, orders);
}

// "/pay/deletePayOrder": the resident's own order leaves the lists.
Reply deleteOrder(const Call& call, Context& context) {
    // Only a flag is set and the row stays. The list and the activity queries filter on deleted =
    // 0, so a deleted order no longer counts there either. A second deletion matches no row and is
    // refused.
    if (context.db.run("UPDATE wallet_orders SET deleted = 1 WHERE mer_order_id = ? AND account = ? AND deleted = 0",
                       {call.text("merOrderId"), call.resident->account}) != 1)
        return refuse("订单不存在");
    return answerText(context, "删除成功");
}

// "/pay/payOfBalanceProcess": the order's own amounts from the balance to its
// merchant, once; the password checked first.
Reply payFromBalance(const Call& call, Context& context) {
    auto& db = context.db;
    const std::string& account = call.resident->account;
    const std::string merOrderId = call.text("merOrderId");
    // Selecting by account as well makes another resident's order look the same as one that does
    // not exist.
    const auto rows = db.query(
        "SELECT status, tx_cents, disc_cents, store_no FROM wallet_orders WHERE mer_order_id = ? AND account = ?",
        {merOrderId, account});
    if (rows.empty()) return refuse("订单不存在");
    const auto tx = ledger::parseAmount(call.text("txAmt"));
    const auto disc = ledger::parseAmount(call.text("discAmt"));
    const long long orderTx = std::stoll(rows[0][1].value_or("0"));
    const long long orderDisc = std::stoll(rows[0][2].value_or("0"));
    // The request's amounts only confirm what the resident saw; the sum moved below is taken from
    // the stored order. A mismatch returns before checkPayPassword is called.
    if (!tx || !disc || *tx != orderTx || *disc != orderDisc) return refuse("支付金额与订单不符");
    switch (checkPayPassword(db, account, call.text("password"))) {
    case PasswordCheck::NotSet: return refuse("尚未设置支付密码");
    case PasswordCheck::Locked: return refuse("支付密码错误次数过多，请15分钟后再试");
    case PasswordCheck::Wrong: return refuse("支付密码错误");
    case PasswordCheck::Right: break;
    }
    const std::string status = rows[0][0].value_or("");
    // The status is looked at only after the password, so a repeat needs the right one too. An
    // order can also be paid by other means than the balance; the ledger then has no Moved outcome
    // under its number, and the answer is the refusal below.
    if (status == kPaid) {
        // A repeat of a payment made here answers as the first did.
        if (ledger::recorded(db, merOrderId) == ledger::Outcome::Moved) return answerText(context, "支付成功");
        return refuse("订单已支付");
    }
    if (status != kUnpaid) return refuse("订单已关闭");
    // One transaction holds both the ledger's movement and the order's new status, so that money
    // does not move without the order becoming paid. The ledger's savepoint nests inside it.
    Database::Transaction transaction(db);
    // The order number is the ledger's key: a second request that also read the order as unpaid
    // gets the first outcome back and debits nothing. Only disc moves, so an order of 1280 with
    // disc 990 costs the resident 990 cents.
    const auto moved = ledger::move(db, {merOrderId, balanceAccount(account), merchantAccount(rows[0][3].value_or("")),
                                         orderDisc});
    if (moved.outcome == ledger::Outcome::Moved)
        db.run("UPDATE wallet_orders SET status = ? WHERE mer_order_id = ?", {std::string(kPaid), merOrderId});
    transaction.commit();
    if (moved.outcome == ledger::Outcome::Insufficient) return refuse("余额不足");
    if (moved.outcome != ledger::Outcome::Moved) return refuse("支付失败");
    return answerText(context, "支付成功");
}

void seedOrders(Context& context) {
    auto& db = context.db;
    // A balance payment needs its receiving account to exist, otherwise the ledger answers
    // NoAccount; a merchant added to the stores must be added here too. openAccount leaves
    // existing balances alone.
    for (const char* store : {kOperatorStore, "M1001", "M1002", "M1003", "M001", "M002", "M003"}) ledger::openAccount(db, merchantAccount(store));
    // 林晓's history: every status, both directions, a day apart.
    constexpr std::array kStatuses = {"01", "02", "03", "04", "05", "06", "07", "08", "09"};
    constexpr std::array kStores = {std::pair{"M1001", "S1001"}, std::pair{"M1002", "S1002"},
                                    std::pair{"M1003", "S1003"}};
    // Every fourth order (i = 3, 7, ... 23) is a recharge, giving 6 recharges and 18 receipts.
    // Shops rotate by three and statuses by nine.
    for (int i = 0; i < 24; ++i) {
        const bool income = i % 4 == 3;
        const auto& store = kStores[static_cast<std::size_t>(i) % kStores.size()];
        char date[32];
        // The last round, i = 23, gives "2026-11-24 12:41:00", and below 1000 + 23 * 235 = 6405
        // cents with status "06". The day is 1 + i, so more than 30 rounds would leave November.
        std::snprintf(date, sizeof date, "2026-11-%02d %02d:%02d:00", 1 + i, 9 + i % 10, (i * 7) % 60);
        const ledger::Cents cents = 1000 + i * 235;
        insertOrder(context, {"10001", income ? "recharge" : "receipt", income ? "2" : "1", cents, cents,
                              income ? kOperatorStore : store.first, income ? "" : store.second, "1",
                              kStatuses[static_cast<std::size_t>(i) % kStatuses.size()],
                              "SAMPLE" + std::to_string(10001) + "-" + std::to_string(i + 1), date});
    }
    // The offer waiting to be paid from the balance (pushed as msg_type_10).
    insertOrder(context, {"10001", "offer", "1", 1280, 1280, "M1002", "S1002", "0", kUnpaid, "OFFER10001",
                          "2026-12-01 10:00:00"});
}

}  // namespace

// Lists the resident's bound cards in the order they were bound, with holder details from the
// bank's record. The inner join leaves out a card the bank does not know; without cards the result
// is an empty array.
platform::Value cardHolders(Database& db, std::string_view account) {
    platform::Value holders = platform::Value::array();
    for (const auto& row : db.query("SELECT b.card_no, b.phone, b.cert_no, b.holder, b.bank_name FROM wallet_cards c "
                                    "JOIN wallet_bank_cards b ON b.card_no = c.card_no WHERE c.account = ? "
                                    "ORDER BY c.rowid",
                                    {std::string(account)}))
        holders.push(platform::Value::object({{"cardNo", row[0].value_or("")},
                                              {"mobileNo", row[1].value_or("")},
                                              {"certNo", row[2].value_or("")},
                                              {"custName", row[3].value_or("")},
                                              {"bankName", row[4].value_or("")}}));
    return holders;
}

// Takes the order by value so that it can fill the blanks: an empty number or date is generated,
// while the samples bring their own. It checks nothing, so callers must have validated amounts and
// stores. The journal number and uuid are always new. A given date should keep the samples'
// year-first, zero-padded form, because orderList sorts on it. The cashier calls this inside its
// own transaction.
std::string insertOrder(Context& context, NewOrder order) {
    if (order.merOrderId.empty()) order.merOrderId = newNumber("M");
    if (order.date.empty()) order.date = nowText(context);
    context.db.run("INSERT INTO wallet_orders (mer_order_id, account, kind, type, status, tx_cents, disc_cents, "
                   "store_no, sub_store_no, act_type, req_jrn_no, rpt_uuid, operate_date) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {order.merOrderId, order.account, order.kind, order.type, order.status,
                    static_cast<long long>(order.tx), static_cast<long long>(order.disc), order.storeNo,
                    order.subStoreNo, order.actType, newNumber("J"), newNumber("R"), order.date});
    return order.merOrderId;
}

void installWalletOrders(Installer& installer) {
    installer.seed(seedOrders);
    addOperation(installer, "/pay/toReceiptProcesBank", Token::Required, bindingOrder);
    addOperation(installer, "/pay/reChargeProcess", Token::Required, rechargeOrder);
    addOperation(installer, "/pay/toReceiptProces", Token::Required, receiptOrder);
    // closeOrder is the one handler here that does not read call.resident, which lets it run
    // without a token; the others dereference it and need Token::Required.
    addOperation(installer, "/pay/closeOrderProcess", Token::None, closeOrder);
    addOperation(installer, "/pay/orderList", Token::Required, orderList);
    addOperation(installer, "/pay/deletePayOrder", Token::Required, deleteOrder);
    addOperation(installer, "/pay/payOfBalanceProcess", Token::Required, payFromBalance);
}

}  // namespace sandbox::wallet
