// A merchant's cashier at the till (the sandbox's own, no operator server
// has it): it charges a resident's live pay code, makes the receipt order
// for the code's pay source and pushes the enciphered payment request
// ("msg_type_10") to the devices the resident last signed in on. Also the
// sample merchant codes as QR pictures for the scanner.
#include <array>
#include <string>

#include "platform/camera/qr_code.h"
#include "platform/image/png_codec.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/peer_keys.h"
#include "sandbox/push/push_queue.h"
#include "sandbox/wallet/envelope.h"
#include "sandbox/wallet/orders.h"
#include "sandbox/wallet/wallet_server.h"

namespace sandbox::wallet {

namespace {

// A pay code lives until its resident's next one or this long.
constexpr int kCodeSeconds = 120;
constexpr const char* kQrFolder = "/merchant/qr/";

struct SampleCode {
    const char* name;
    const char* text;
};
// Free amount, a fixed amount, the offer.
constexpr std::array kSampleCodes = {SampleCode{"free", "M001,S001,C01,1"}, SampleCode{"fixed", "M002,S002,C02,1,25.80,A"},
                                     SampleCode{"offer", "M001,S001,C01,0,9.90,B"}};

Reply failed(std::string_view message) {
    return Reply::json(platform::Value::object({{"result", "1"}, {"message", std::string(message)}}));
}

// "/merchant/chargePayCode" (form: "payCode", "txAmt", "discAmt",
// "storeNo"): the live code is used up, the order made and pushed.
Reply chargePayCode(const Request& request, Context& context) {
    auto& db = context.db;
    const std::string code = request.text("payCode");
    const auto tx = ledger::parseAmount(request.text("txAmt"));
    const auto disc = ledger::parseAmount(request.text("discAmt").empty() ? request.text("txAmt")
                                                                          : request.text("discAmt"));
    if (!tx || !disc || *disc <= 0 || *disc > *tx) return failed("金额有误");
    const auto shop = db.query("SELECT store_no, store_name, parent_no FROM wallet_stores WHERE store_no = ? AND "
                               "parent_no IS NOT NULL",
                               {request.text("storeNo")});
    if (shop.empty()) return failed("门店不存在");

    Database::Transaction transaction(db);
    const auto rows = db.query("SELECT account, card_num FROM wallet_pay_codes WHERE code = ? AND "
                               "made_at >= datetime('now', ?)",
                               {code, "-" + std::to_string(kCodeSeconds) + " seconds"});
    // Charged once: a used, replaced or expired code is gone.
    db.run("DELETE FROM wallet_pay_codes WHERE code = ?", {code});
    if (rows.empty()) {
        transaction.commit();
        return failed("付款码无效或已过期");
    }
    const std::string account = rows[0][0].value_or("");
    const std::string cardNum = rows[0][1].value_or("");
    const std::string storeNo = shop[0][2].value_or("");
    const std::string subStoreNo = shop[0][0].value_or("");
    const std::string merOrderId =
        insertOrder(context, {account, "receipt", "1", *tx, *disc, storeNo, subStoreNo, "1", kUnpaid, "", ""});
    const auto order = db.query("SELECT req_jrn_no, rpt_uuid FROM wallet_orders WHERE mer_order_id = ?", {merOrderId});
    transaction.commit();

    const platform::Value payment = platform::Value::object({
        {"cardNum", cardNum},
        {"subBizName", shop[0][1].value_or("")},
        {"txAmt", ledger::amountText(*tx)},
        {"discAmt", ledger::amountText(*disc)},
        {"acceptBizNo", storeNo},
        {"subBizNo", subStoreNo},
        {"actType", "1"},
        {"busCode", "A003"},
        {"cashierId", "C03"},
        {"ccy", "CNY"},
        {"channelType", "1"},
        {"posOrderId", newNumber("P")},
        {"prdDesc", ""},
        {"prdName", shop[0][1].value_or("")},
        {"prdNo", ""},
        {"merOrderId", merOrderId},
        {"acceptBizJrnNo", newNumber("A")},
        {"reqJrnNo", order.empty() ? std::string() : order[0][0].value_or("")},
        {"rptUuid", order.empty() ? std::string() : order[0][1].value_or("")},
    });
    const auto sealed = sealedHex(payment.toJSON(), context.keys.walletReplyKey);
    if (!sealed) return failed("服务器内部错误");
    push::Push push;
    push.contentType = "msg_type_10";
    push.content = *sealed;
    const auto devices = push::queuePushForAccount(context, account, push);
    return Reply::json(platform::Value::object({{"result", "0"},
                                                {"merOrderId", merOrderId},
                                                {"devices", static_cast<long long>(devices)}}));
}

// "/merchant/qr/NAME.png": a sample merchant code as a QR picture.
Reply codePicture(const Request& request, Context&) {
    std::string name = request.path.substr(request.path.rfind('/') + 1);
    if (!name.ends_with(".png")) return Reply::text(404, "");
    name.resize(name.size() - 4);
    for (const auto& sample : kSampleCodes) {
        if (name != sample.name) continue;
        auto bitmap = platform::renderQRCode(sample.text, 8, 4);
        auto png = bitmap ? platform::encodePNG(*bitmap) : std::nullopt;
        if (!png) return Reply::text(500, "");
        return Reply::file(std::string(png->begin(), png->end()), "image/png");
    }
    return Reply::text(404, "");
}

}  // namespace

void installWalletCashier(Installer& installer) {
    installer.routes(ServerId::Wallet).post("/merchant/chargePayCode", chargePayCode);
    installer.routes(ServerId::Wallet).getBelow(kQrFolder, codePicture);
}

}  // namespace sandbox::wallet
