// Activity participation ("/act/add") and the bills' sample offer: an offer
// counts as taken part in only once the resident paid an order of it, and
// a second registration changes nothing.
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/wallet/wallet_server.h"

namespace sandbox::wallet {

namespace {

// 林晓's 9.90 offer of 澄岚咖啡 (activity "0"), newest in her bills.
void seedOffer(Context& context) {
    context.db.run("INSERT OR IGNORE INTO wallet_orders (mer_order_id, account, kind, type, status, tx_cents, "
                   "disc_cents, store_no, sub_store_no, act_type, req_jrn_no, rpt_uuid, operate_date) "
                   "VALUES ('OFFER10002', '10001', 'offer', '1', '01', 990, 990, 'M1002', 'S1002', '0', ?, ?, "
                   "'2026-12-02 09:30:00')",
                   {newNumber("J"), newNumber("R")});
}

Reply activityAdd(const Call& call, Context& context) {
    const std::string type = call.text("type");
    const std::string& account = call.resident->account;
    if (type.empty() || !context.db.scalar("SELECT 1 FROM wallet_orders WHERE account = ? AND act_type = ? AND "
                                           "status = '02' AND kind IN ('offer', 'receipt') AND deleted = 0",
                                           {account, type}))
        return refuse("未找到已支付的活动订单");
    context.db.run("INSERT OR IGNORE INTO wallet_activities (account, type) VALUES (?, ?)", {account, type});
    return answer(context, platform::Value::object({{"mark", "1"}}));
}

}  // namespace

void installWalletActivities(Installer& installer) {
    installer.seed(seedOffer);
    addOperation(installer, "/act/add", Token::Required, activityAdd);
}

}  // namespace sandbox::wallet
