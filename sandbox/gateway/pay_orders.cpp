/*
 * Creates payment orders for Alipay and WeChat Pay and takes in the answers the apps give for
 * them. alipayOrder, wechatOrder and nativePayOrder each store an open row through placeAppOrder
 * and return its number in the form their client expects. answerAppOrder later finds that row by
 * the same number and moves the money from the app's account to the payee, recording the outcome
 * in the row's state.
 */
#include "sandbox/gateway/pay_orders.h"

#include <cstdio>
#include <ctime>

#include "platform/crypto/digest.h"
#include "platform/text/utf16.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/peer_keys.h"

namespace sandbox::gateway {

// state goes from 'open' to 'settled' or 'refused'. Of these, 'settled' is the final one:
// answerAppOrder returns early for it alone.
const char* const kPayOrderSchema = R"sql(
CREATE TABLE IF NOT EXISTS gateway_app_orders (
    order_no TEXT PRIMARY KEY,
    app TEXT NOT NULL,
    rpt_uuid TEXT NOT NULL,
    state TEXT NOT NULL DEFAULT 'open'
);
)sql";

namespace {

// The external funds each app pays from.
std::string appAccount(std::string_view app) { return "payapp:" + std::string(app); }

std::string placeAppOrder(Context& context, std::string_view app, const Payee& payee) {
    const std::string orderNo = gatewayNumber(app == "alipay" ? "A" : "W");
    // The app's account is opened here, before any answer can arrive, because answerAppOrder pays
    // from it.
    ledger::openAccount(context.db, appAccount(app), 100'000'000'00LL);
    context.db.run("INSERT INTO gateway_app_orders (order_no, app, rpt_uuid) VALUES (?, ?, ?)",
                   {orderNo, std::string(app), payee.rptUuid});
    return orderNo;
}

}  // namespace

std::string escapedSubject(std::string_view subject) {
    std::string out;
    // Works on UTF-16 units: ASCII passes unchanged, "门" becomes "\U95e8", and a character outside
    // the basic plane gives two escapes, one for each surrogate.
    for (char16_t unit : platform::utf8ToUtf16(subject)) {
        if (unit < 0x80) {
            out += static_cast<char>(unit);
        } else {
            // A 16-bit unit needs at most four hex digits, so the escape with its closing zero
            // takes 7 of the 8 bytes.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\U%04x", static_cast<unsigned>(unit));
            out += escape;
        }
    }
    return out;
}

Answer alipayOrder(Context& context, const Call& call, const Payee& payee) {
    const std::string orderNo = placeAppOrder(context, "alipay", payee);
    const std::string subject = payee.subject.empty() ? std::string("订单支付") : payee.subject;
    // The subject is escaped while the body carries the same text raw. The digest covers
    // everything up to return_url, so "sign" and "sign_type" have to be appended after this text
    // is complete.
    std::string order = "partner=2088000000000001&seller_id=pay@vessar.example&out_trade_no=" + orderNo +
                        "&subject=" + escapedSubject(subject) + "&body=" + subject +
                        "&total_fee=" + ledger::amountText(payee.amount) + "&notify_url=" + call.origin +
                        "/payapp/notify&service=mobile.securitypay.pay&payment_type=1&_input_charset=utf-8"
                        "&it_b_pay=30m&return_url=m.alipay.com";
    // The stand-in's signature: the gateway's key over the order text.
    order += "&sign=" + platform::md5Hex(order + context.keys.gatewayMd5Key) + "&sign_type=RSA";
    return success({}, platform::Value::object({{"payObject", platform::Value::object({{"orderInfo", order}})}}));
}

Answer wechatOrder(Context& context, const Payee& payee) {
    const std::string orderNo = placeAppOrder(context, "wechat", payee);
    // Stamp and nonce are each made once and used twice, in the reply and in the digest; making
    // them anew for the digest could leave the two at odds.
    const std::string stamp = std::to_string(static_cast<long long>(std::time(nullptr)));
    const std::string nonce = gatewayNumber("N");
    // The digest joins order number, nonce, stamp and key in that order, without separators.
    const platform::Value pay = platform::Value::object({
        {"appid", kWechatAppId},
        {"partnerid", "1900000109"},
        {"prepayid", orderNo},
        {"noncestr", nonce},
        {"timestamp", stamp},
        {"sign", platform::md5Hex(orderNo + nonce + stamp + context.keys.gatewayMd5Key)},
    });
    return success({}, platform::Value::object({{"payObject", pay}}));
}

Answer nativePayOrder(const Call& call, Context& context) {
    if (call.text("payChannelNo") != kAlipayChannel) return refusal("03", "不支持的支付通道");
    auto payee = findPayee(context.db, call.text("rptUuid"));
    if (!payee) return refusal("02", "订单不存在");
    if (payee->paid) return refusal("01", "订单已支付");
    // Placed after the refusals above, so a refused call leaves no row. The number goes out as
    // "requestNo", and answerAppOrder needs it to find the order.
    const std::string orderNo = placeAppOrder(context, "alipay", *payee);
    return success({{"thirdPartyMerNo", "2088000000000001"},
                    {"alipaySellerEmail", "pay@vessar.example"},
                    {"notifyUrl", call.origin + "/payapp/notify"},
                    {"requestNo", orderNo}});
}

std::string answerAppOrder(Context& context, std::string_view app, std::string_view orderNo, std::string_view answer) {
    // The app is part of the lookup, so an Alipay order number answered under "wechat" is
    // "unknown".
    auto rows = context.db.query("SELECT rpt_uuid, state FROM gateway_app_orders WHERE order_no = ? AND app = ?",
                                 {std::string(orderNo), std::string(app)});
    if (rows.empty()) return "unknown";
    const std::string rptUuid = rows[0][0].value_or("");
    const std::string state = rows[0][1].value_or("");
    if (state == "settled") return "settled";  // told twice: paid once
    // Nothing is written, so the order stays as it was and can be answered again.
    if (answer == "processing") return "pending";
    // Any text other than "success" and "processing", the empty one included, counts as a refusal.
    if (answer != "success") {
        context.db.run("UPDATE gateway_app_orders SET state = 'refused' WHERE order_no = ?", {std::string(orderNo)});
        return "refused";
    }
    auto payee = findPayee(context.db, rptUuid);
    if (!payee) return "refused";
    const Payment paid = payPayee(context.db, *payee, appAccount(app));
    // A payee already paid through another order also lands here: this second order is marked
    // refused and the caller is told so.
    if (paid != Payment::Paid) {
        context.db.run("UPDATE gateway_app_orders SET state = 'refused' WHERE order_no = ?", {std::string(orderNo)});
        return "refused";
    }
    // Written once the payment has gone through; from then on a repeated answer stops at the state
    // test above.
    context.db.run("UPDATE gateway_app_orders SET state = 'settled' WHERE order_no = ?", {std::string(orderNo)});
    return "settled";
}

}  // namespace sandbox::gateway
