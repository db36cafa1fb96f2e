// Quenmar's registration fee: a payee order of the hospital placed with the
// gateway at the fee's amount, the patient's bound cards offered to the
// cashier as card holders.
#include "sandbox/secondweb/quenmar_fee.h"

#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/gateway/pay_orders.h"
#include "sandbox/gateway/payees.h"
#include "sandbox/wallet/wallet_server.h"

namespace sandbox::secondweb {

namespace {

// In cents, so 1200 stands for 12 yuan. The page text and the order both read this constant, which
// keeps the amount shown equal to the amount ordered.
constexpr ledger::Cents kFeeCents = 1200;
constexpr const char* kFeeName = "普通门诊挂号费";
constexpr const char* kHospitalBizNo = "H0001";

// "/web/quenm/fee/order" ("phone"): the order as the page hands it on.
Reply feeOrder(const Request& request, Context& context) {
    auto& db = context.db;
    const std::string phone = request.text("phone");
    // An unknown phone turns into an empty account for the card lookup. It does not stop the
    // order, which is placed either way.
    const platform::Value holders =
        wallet::cardHolders(db, db.scalar("SELECT account FROM residents WHERE phone = ?", {phone}).value_or(""));
    gateway::Payee payee;
    payee.acceptBizNo = kHospitalBizNo;
    payee.amount = kFeeCents;
    payee.payeeAccount = gateway::kHospitalAccount;
    payee.subject = kFeeName;
    // The returned payee replaces the local one because rptUuid, reqJrnNo and merOrderId are not
    // set here; the reply below has to read them from the placed order.
    payee = gateway::placePayee(db, payee, "quenmar");
    return Reply::json(platform::Value::object({{"rptUuid", payee.rptUuid},
                                                {"reqJrnNo", payee.reqJrnNo},
                                                {"acceptBizNo", payee.acceptBizNo},
                                                {"merOrderId", payee.merOrderId},
                                                {"txAmt", ledger::amountText(payee.amount)},
                                                {"prdName", kFeeName},
                                                {"userInfos", holders}}));
}

}  // namespace

// Builds the markup and its script as one string. A click posts the phone in the query string,
// parses the JSON order and passes it on, turned back into a string, under "qnmPay". The
// surrounding page must define post(), since the script calls it without declaring it. The address
// "fee/order" is relative, so it reaches the route only from a page directly under "/web/quenm/".
// A failed request, an unreadable answer or an exception in post() shows the message in feeState.
std::string quenmarFeeBlock() {
    return "<h2>挂号缴费</h2><p>" + std::string(kFeeName) + " ¥" + ledger::amountText(kFeeCents) +
           "</p><label for=\"patient\">就诊人手机号</label><input id=\"patient\" name=\"patient\" "
           "placeholder=\"就诊人手机号\"><button type=\"button\" onclick=\"payFee()\">支付</button>"
           "<p id=\"feeState\"></p>"
           "<script>function payFee() {"
           " var phone = document.getElementById('patient').value;"
           " fetch('fee/order?phone=' + encodeURIComponent(phone), {method: 'POST'})"
           "  .then(function (r) { return r.json(); })"
           "  .then(function (order) { post('qnmPay', {qnmPay: JSON.stringify(order)}); })"
           "  .catch(function () { document.getElementById('feeState').textContent = '下单失败，请稍后再试'; });"
           "}</script>";
}

void installQuenmarFee(Installer& installer) {
    // Both servers get the same handler, so the relative address works whichever of them served
    // the page.
    for (ServerId server : {ServerId::SecondWeb, ServerId::Web})
        installer.routes(server).post("/web/quenm/fee/order", feeOrder);
}

}  // namespace sandbox::secondweb
