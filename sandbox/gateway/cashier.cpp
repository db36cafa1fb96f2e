// The payment gateway's transactions: the payee query, the pay orders of
// Alipay, WeChat Pay and the bank card, the card-bin query and the express
// card payment with an SMS code (pre-order, payment, resend), and the native
// cashier's three. Money moves once per payee order through the ledger.
#include <ctime>

#include "platform/crypto/digest.h"
#include "platform/log/log.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/peer_keys.h"
#include "sandbox/gateway/gateway_server.h"
#include "sandbox/gateway/payees.h"
#include "sandbox/gateway/pay_orders.h"
#include "sandbox/wallet/wallet_server.h"

namespace sandbox::gateway {

namespace {

// In seconds. The test is "greater than", so a code is still taken at 600 seconds and expires at
// 601.
constexpr long long kCodeLifetime = 10 * 60;
constexpr int kCodeTries = 5;

// One row for each express payment attempt. Its state starts as 'open' and becomes 'paid' or
// 'ended'; expressPayment and expressResendSms refuse a row in either of those states. A resend
// overwrites code and sent_at but leaves tries alone.
const char* const kSchema = R"sql(
CREATE TABLE IF NOT EXISTS gateway_preorders (
    order_no TEXT PRIMARY KEY,
    token TEXT NOT NULL,
    rpt_uuid TEXT NOT NULL,
    card_no TEXT NOT NULL,
    tel TEXT NOT NULL,
    code TEXT NOT NULL,
    sent_at INTEGER NOT NULL,
    tries INTEGER NOT NULL DEFAULT 0,
    state TEXT NOT NULL DEFAULT 'open'
);
)sql";

long long now() { return static_cast<long long>(std::time(nullptr)); }

// The payee the call names, checked against its order numbers.
std::optional<Payee> namedPayee(Context& context, const Call& call, Answer* refused) {
    // acceptBizNo and reqJrnNo are compared when the call carries them; leaving them out is
    // accepted. A mismatch gets the same answer as an unknown order. `refused` is written exactly
    // when nullopt is returned, so callers read it just in that case.
    auto payee = findPayee(context.db, call.text("rptUuid"));
    if (!payee || (call.fields.contains("acceptBizNo") && call.text("acceptBizNo") != payee->acceptBizNo) ||
        (call.fields.contains("reqJrnNo") && call.text("reqJrnNo") != payee->reqJrnNo)) {
        *refused = refusal("02", "订单不存在");
        return std::nullopt;
    }
    // Tested after the order numbers, so a call with the wrong numbers hears "02" even when the
    // order is paid.
    if (payee->paid) {
        *refused = refusal("01", "订单已支付");
        return std::nullopt;
    }
    return payee;
}

// "gatewayQueryPayeeOrderProcess".
Answer queryPayee(const Call& call, Context& context) {
    Answer refused;
    auto payee = namedPayee(context, call, &refused);
    if (!payee) return refused;
    return success({{"txAmt", ledger::amountText(payee->amount)},
                    {"merOrderId", payee->merOrderId},
                    {"rptUuid", payee->rptUuid}});
}

// "gatewayDoPayOrderProcess": the native cashier's (it names a channel), the
// bank-card order (a business type), else by payment method.
Answer payOrder(const Call& call, Context& context) {
    // Must come first: the native cashier's call is looked up and checked in nativePayOrder, not
    // through namedPayee.
    if (call.fields.contains("payChannelNo")) return nativePayOrder(call, context);
    Answer refused;
    auto payee = namedPayee(context, call, &refused);
    if (!payee) return refused;
    // The bank-card branch asks for the holder's certificate number and name to be present,
    // without comparing them to a card. It writes no order and moves no money; it hands back the
    // merchant order id for the next step.
    if (call.fields.contains("merBizType")) {
        if (call.text("certNo").empty() || call.text("accName").empty()) return refusal("05", "持卡人信息不完整");
        return success({}, platform::Value::object({{"payObject", platform::Value::object({{"merOrderId", payee->merOrderId},
                                                                                           {"busiPartner", "101001"}})}}));
    }
    const std::string method = call.text("payMethod");
    if (method == kAlipayMethod) return alipayOrder(context, call, *payee);
    if (method == kWechatMethod) return wechatOrder(context, *payee);
    return refusal("03", "不支持的支付方式");
}

struct BankCard {
    std::string bankName, cardType, holder, certNo, phone;
};

std::optional<BankCard> bankCard(Context& context, const std::string& cardNo) {
    auto rows = context.db.query(
        "SELECT bank_name, card_type, holder, cert_no, phone FROM wallet_bank_cards WHERE card_no = ?", {cardNo});
    // An unknown card gives nullopt, which callers answer with "04". NULL columns of a known card
    // become empty texts.
    if (rows.empty()) return std::nullopt;
    const auto& r = rows[0];
    return BankCard{r[0].value_or(""), r[1].value_or(""), r[2].value_or(""), r[3].value_or(""), r[4].value_or("")};
}

// "queryCardBinProcess": the sample bank's cards.
Answer queryCardBin(const Call& call, Context& context) {
    auto card = bankCard(context, call.text("bankCardNo"));
    if (!card) return refusal("04", "暂不支持该银行卡");
    // Bank name and card type are all that leaves here; the holder, certificate number and phone
    // that bankCard also read are not sent.
    return success({{"bankName", card->bankName}, {"cardType", card->cardType}});
}

void sendCode(const std::string& tel, const std::string& code) {
    // The log is where the "SMS" arrives.
    platform::logInfo("sandbox: SMS to " + tel + ": verification code " + code);
}

// "expressPreOrdProcess": the holder's data as the bank keeps them; a code
// goes to the card's phone.
Answer expressPreOrder(const Call& call, Context& context) {
    // First step of the express payment. It checks payee and card, stores a pre-order and sends
    // the code; the money stays put until expressPayment gets that code back.
    Answer refused;
    auto payee = namedPayee(context, call, &refused);
    if (!payee) return refused;
    auto card = bankCard(context, call.text("bankCardNo"));
    if (!card) return refusal("04", "暂不支持该银行卡");
    // The three texts must equal the bank's exactly, and one refusal covers them all, so the
    // caller is not told which one differed.
    if (card->holder != call.text("custName") || card->certNo != call.text("idCardNo") || card->phone != call.text("tel"))
        return refusal("05", "银行预留信息不符");
    const std::string orderNo = gatewayNumber("E");
    const std::string token = gatewayNumber("T");
    const std::string code = sampleCode(context);
    // The payee's rptUuid is stored with the pre-order because expressPayment finds the payee
    // through this row, not through its own call.
    context.db.run("INSERT INTO gateway_preorders (order_no, token, rpt_uuid, card_no, tel, code, sent_at) VALUES "
                   "(?, ?, ?, ?, ?, ?, ?)",
                   {orderNo, token, payee->rptUuid, call.text("bankCardNo"), card->phone, code, now()});
    sendCode(card->phone, code);
    return success({{"fastPayToken", token}, {"orderNo", orderNo}, {"txAmt", ledger::amountText(payee->amount)}});
}

struct PreOrder {
    std::string rptUuid, code, state;
    long long sentAt = 0;
    long long tries = 0;
};

// Order number, token, card and phone must all belong to the same row. A call with a wrong token
// therefore finds nothing and does not use up one of the five tries.
std::optional<PreOrder> preOrder(Context& context, const Call& call) {
    auto rows = context.db.query("SELECT rpt_uuid, code, state, sent_at, tries FROM gateway_preorders WHERE "
                                 "order_no = ? AND token = ? AND card_no = ? AND tel = ?",
                                 {call.text("orderNo"), call.text("fastPayToken"), call.text("bankCardNo"), call.text("tel")});
    if (rows.empty()) return std::nullopt;
    const auto& r = rows[0];
    return PreOrder{r[0].value_or(""), r[1].value_or(""), r[2].value_or(""), std::stoll(r[3].value_or("0")),
                    std::stoll(r[4].value_or("0"))};
}

// "expressPaymentProcess": the fresh code moves the money from the card once;
// five wrong codes end the pre-order.
Answer expressPayment(const Call& call, Context& context) {
    // The order of the tests matters: a closed pre-order is refused first, then an expired code,
    // then a wrong one. A wrong code sent too late thus answers "expired" and is not counted.
    auto pre = preOrder(context, call);
    if (!pre) return refusal("02", "快捷支付订单不存在");
    if (pre->state == "paid") return refusal("01", "订单已支付");
    if (pre->state != "open") return refusal("06", "验证码错误次数过多，请重新发起支付");
    if (now() - pre->sentAt > kCodeLifetime) return refusal("06", "验证码已过期，请重新获取");
    if (call.text("msgCode") != pre->code) {
        // `tries` is the count before this call. With 4 on file, 4 + 1 reaches 5 and the pre-order
        // ends; with 3 it stays open and the row moves to 4.
        const bool last = pre->tries + 1 >= kCodeTries;
        context.db.run("UPDATE gateway_preorders SET tries = tries + 1, state = ? WHERE order_no = ?",
                       {std::string(last ? "ended" : "open"), call.text("orderNo")});
        return refusal("06", last ? "验证码错误次数过多，请重新发起支付" : "验证码错误");
    }
    // The payee is read again because it may have been paid another way since the pre-order was
    // made; payPayee then has its own AlreadyPaid answer for that case.
    auto payee = findPayee(context.db, pre->rptUuid);
    if (!payee) return refusal("02", "订单不存在");
    // Any result but Paid returns before the update below, so the pre-order stays open and the
    // same code can be sent again while it is fresh, for example after the card has been topped
    // up.
    switch (payPayee(context.db, *payee, wallet::cardAccount(call.text("bankCardNo")))) {
    case Payment::Paid: break;
    case Payment::AlreadyPaid: return refusal("01", "订单已支付");
    case Payment::Insufficient: return refusal("07", "银行卡余额不足");
    case Payment::Failed: return refusal("08", "支付失败");
    }
    // Marked after the money has moved; marking first would leave a paid pre-order behind whenever
    // the payment was refused.
    context.db.run("UPDATE gateway_preorders SET state = 'paid' WHERE order_no = ?", {call.text("orderNo")});
    return success({{"merOrderId", payee->merOrderId}, {"txAmt", ledger::amountText(payee->amount)},
                    {"rptUuid", payee->rptUuid}});
}

// "expressResendSmsProcess": a fresh code for an open pre-order (its tries
// stay counted).
Answer expressResendSms(const Call& call, Context& context) {
    auto pre = preOrder(context, call);
    // Age is not tested, so an open pre-order whose code has expired comes back to life here with
    // a new sent_at. Since tries are kept, three wrong codes before a resend leave two after it.
    if (!pre || pre->state != "open") return refusal("02", "快捷支付订单不存在");
    const std::string code = sampleCode(context);
    context.db.run("UPDATE gateway_preorders SET code = ?, sent_at = ? WHERE order_no = ?",
                   {code, now(), call.text("orderNo")});
    // The phone from the call is the stored one, because preOrder matched it against the row.
    sendCode(call.text("tel"), code);
    return success({{"fastPayToken", call.text("fastPayToken")}, {"orderNo", call.text("orderNo")}});
}

// The native cashier's order query: "payStatus" "00" while unpaid.
Answer queryOrder(const Call& call, Context& context) {
    // Looks the payee up directly instead of through namedPayee, which refuses a paid order: here
    // being paid is a result to report, as "01".
    auto payee = findPayee(context.db, call.text("rptUuid"));
    if (!payee || (call.fields.contains("reqJrnNo") && call.text("reqJrnNo") != payee->reqJrnNo))
        return refusal("02", "订单不存在");
    return success({{"payStatus", payee->paid ? "01" : "00"},
                    {"merOrderId", payee->merOrderId},
                    {"txAmt", ledger::amountText(payee->amount)},
                    {"acceptBizJrnNo", "B" + payee->rptUuid}});
}

// Offers a channel for Alipay alone. The number returned is the one that nativePayOrder accepts as
// "payChannelNo".
Answer route(const Call& call, Context&) {
    if (call.text("payMethod") != kAlipayMethod) return refusal("03", "不支持的支付方式");
    return success({{"payChannelNo", kAlipayChannel}});
}

void seedPayees(Context& context) {
    // The hospital's account is opened before the sample payee that names it as its account.
    ledger::openAccount(context.db, kHospitalAccount);
    // A paid one, so a query of it answers "01".
    placePayee(context.db, {"RPT-SAMPLE-PAID", "H0001", "J-SAMPLE-PAID", "QNM-SAMPLE-PAID", 1200, kHospitalAccount,
                            true, "普通门诊挂号费"},
               "hospital");
}

}  // namespace

void installGatewayCashier(Installer& installer) {
    // The three table sets are registered before the seed, which writes a payee.
    installer.schema(kPayeeSchema);
    installer.schema(kSchema);
    installer.schema(kPayOrderSchema);
    installer.seed(seedPayees);
    // The names are part of the service paths that addOperation builds, so changing one changes
    // the address that clients call.
    addOperation(installer, "gatewayQueryPayeeOrderProcess", queryPayee);
    addOperation(installer, "gatewayDoPayOrderProcess", payOrder);
    addOperation(installer, "queryCardBinProcess", queryCardBin);
    addOperation(installer, "expressPreOrdProcess", expressPreOrder);
    addOperation(installer, "expressPaymentProcess", expressPayment);
    addOperation(installer, "expressResendSmsProcess", expressResendSms);
    addOperation(installer, "queryOrderProcess", queryOrder);
    addOperation(installer, "gatewayRouteProcess", route);
}

}  // namespace sandbox::gateway
