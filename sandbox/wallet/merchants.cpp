// The wallet server's merchants: the lookup of a scanned merchant and its
// shop ("/user/storeInfos"), their logos, and the activities a payment may
// take part in ("/act/get"; "/act/add" in activities.cpp).
#include <array>

#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/wallet/wallet_server.h"

namespace sandbox::wallet {

namespace {

constexpr const char* kLogoFolder = "/logos/";

void seedMerchants(Context& context) {
    struct Store {
        const char* merchant;
        const char* merchantName;
        const char* shop;
        const char* shopName;
        const char* logo;
    };
    constexpr std::array kStores = {
        Store{"M1001", "维萨便民连锁", "S1001", "维萨便民超市（文三路店）", "merchant_grocery"},
        Store{"M1002", "澄岚咖啡", "S1002", "澄岚咖啡（西溪店）", "merchant_cafe"},
        Store{"M1003", "安康大药房", "S1003", "安康大药房（学院路店）", "merchant_pharmacy"},
        // The merchants of the sample codes and of the cashier's console.
        Store{"M001", "北门商圈", "S001", "北门咖啡", "merchant_cafe"},
        Store{"M002", "维萨便民连锁", "S002", "维萨便民超市（北门店）", "merchant_grocery"},
        Store{"M003", "维萨便民连锁", "S003", "维萨便利店", "merchant_grocery"},
    };
    context.db.run("INSERT OR IGNORE INTO wallet_stores (store_no, store_name, store_logo) VALUES ('YP0001', "
                   "'钱包充值', '')");
    for (const auto& store : kStores) {
        context.db.run("INSERT OR IGNORE INTO wallet_stores (store_no, store_name, store_logo) VALUES (?, ?, ?)",
                       {std::string(store.merchant), std::string(store.merchantName), std::string(store.logo)});
        context.db.run(
            "INSERT OR IGNORE INTO wallet_stores (store_no, store_name, store_logo, parent_no) VALUES (?, ?, ?, ?)",
            {std::string(store.shop), std::string(store.shopName), std::string(store.logo),
             std::string(store.merchant)});
    }
}

platform::Value storeRecord(const Database::Row& row, const std::string& origin) {
    const std::string logo = row[2].value_or("");
    return platform::Value::object({{"store_no", row[0].value_or("")},
                                    {"store_name", row[1].value_or("")},
                                    {"store_logo", logo.empty() ? logo : origin + "/wallet" + kLogoFolder + logo + ".png"}});
}

// "/user/storeInfos": "acceptBizNo" is "<merchant>,<shop>"; the answer lists
// the merchant, then the shop.
Reply storeInfos(const Call& call, Context& context) {
    const std::string numbers = call.text("acceptBizNo");
    const auto comma = numbers.find(',');
    if (comma == std::string::npos) return refuse("不能识别的商户");
    const std::string merchant = numbers.substr(0, comma);
    const std::string shop = numbers.substr(comma + 1);
    const auto merchantRows = context.db.query(
        "SELECT store_no, store_name, store_logo FROM wallet_stores WHERE store_no = ? AND parent_no IS NULL",
        {merchant});
    const auto shopRows = context.db.query(
        "SELECT store_no, store_name, store_logo FROM wallet_stores WHERE store_no = ? AND parent_no = ?",
        {shop, merchant});
    if (merchantRows.empty() || shopRows.empty()) return refuse("不能识别的商户");
    return answer(context, platform::Value::array({storeRecord(merchantRows[0], call.origin),
                                                   storeRecord(shopRows[0], call.origin)}));
}

// "/act/get": "-1" not taken part yet, "0" while an order of the activity
// waits unpaid, "1" once the resident has taken part (an activity recorded,
// or its order paid). Type "1" is a plain payment, no offer: always "-1".
Reply activityCheck(const Call& call, Context& context) {
    const std::string type = call.text("type");
    const std::string& account = call.resident->account;
    std::string mark = "-1";
    if (type == "1") return answer(context, platform::Value::object({{"mark", mark}}));
    if (context.db.scalar("SELECT 1 FROM wallet_activities WHERE account = ? AND type = ?", {account, type})) {
        mark = "1";
    } else if (!type.empty()) {
        // An unpaid order ("01") wins over a paid one ("02").
        const auto status = context.db.scalar(
            "SELECT MIN(status) FROM wallet_orders WHERE account = ? AND act_type = ? AND kind IN ('receipt', 'offer') "
            "AND status IN ('01', '02') AND deleted = 0",
            {account, type});
        if (status && *status == "01") mark = "0";
        if (status && *status == "02") mark = "1";
    }
    return answer(context, platform::Value::object({{"mark", mark}}));
}

}  // namespace

void installWalletMerchants(Installer& installer) {
    installer.seed(seedMerchants);
    addOperation(installer, "/user/storeInfos", Token::None, storeInfos);
    addOperation(installer, "/act/get", Token::Required, activityCheck);
    const auto logos = [](const Request& request, Context&) { return sampleLogo(request, "merchant_"); };
    installer.routes(ServerId::Wallet).getBelow(kLogoFolder, logos);
    // The order list names the same logos below "/storelogo/".
    installer.routes(ServerId::Wallet).getBelow("/storelogo/", logos);
}

}  // namespace sandbox::wallet
