// The wallet server's bank cards: the card-bin lookup in the sample bank,
// binding a card of the resident's own, unbinding, the banks' logos, and
// the verification a card's 1.01 payment gives it.
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/wallet/wallet_server.h"

namespace sandbox::wallet {

namespace {

constexpr const char* kLogoFolder = "/banklogo/";

// The sample bank's banks and their logos (sample pictures).
constexpr std::pair<std::string_view, std::string_view> kBankLogos[] = {
    {"维萨银行", "bank_visa"},
    {"澄岚银行", "bank_chenglan"},
    {"青禾银行", "bank_qinghe"},
};

// "/pay/queryCardBinProcess": the bank and type of a card number whose
// reserved phone is the one given.
Reply cardBin(const Call& call, Context& context) {
    const auto rows = context.db.query("SELECT bank_name, card_type, phone FROM wallet_bank_cards WHERE card_no = ?",
                                       {call.text("bankCardNo")});
    if (rows.empty()) return refuse("暂不支持该银行卡");
    if (rows[0][2].value_or("") != call.text("userPhone")) return refuse("银行卡与预留手机号不符");
    const std::string bank = rows[0][0].value_or("");
    const std::string type = rows[0][1].value_or("");
    return answer(context, platform::Value::object({{"bankName", bank},
                                                    {"bankname", bank},
                                                    {"cardType", type},
                                                    {"cardtype", type},
                                                    {"bankLogo", bankLogoAddress(call.origin, bank)}}));
}

// "/pay/bankCardHandleProcess" ("handleType" "0"): the holder, identity
// number and phone must be the bank's, and the holder the resident. A card
// the resident holds already answers success again; one of another
// resident is refused.
Reply bindCard(const Call& call, Context& context) {
    auto& db = context.db;
    const auto& resident = *call.resident;
    if (call.text("handleType") != "0") return refuse("不支持的操作");
    if (!customerNumber(db, resident.account)) return refuse("钱包账户未开通");
    const std::string cardNo = call.text("bankCardNo");
    const auto rows = db.query("SELECT holder, cert_no, phone FROM wallet_bank_cards WHERE card_no = ?", {cardNo});
    if (rows.empty()) return refuse("暂不支持该银行卡");
    if (rows[0][0].value_or("") != call.text("custName") || rows[0][1].value_or("") != call.text("certNo") ||
        rows[0][2].value_or("") != call.text("mobileNo") || rows[0][0].value_or("") != resident.name)
        return refuse("持卡人信息不符");
    // One statement decides, so two submissions at once bind the card once.
    Database::Transaction transaction(db);
    db.run("INSERT OR IGNORE INTO wallet_cards (account, card_no, auth_flag) VALUES (?, ?, '0')",
           {resident.account, cardNo});
    const auto owner = db.scalar("SELECT account FROM wallet_cards WHERE card_no = ?", {cardNo});
    const auto flag = db.scalar("SELECT auth_flag FROM wallet_cards WHERE card_no = ?", {cardNo});
    transaction.commit();
    if (owner != resident.account) return refuse("该卡已被绑定");
    return answer(context, platform::Value::object({{"cardNo", cardNo}, {"authFlag", flag.value_or("0")}}));
}

// "/pay/unbankCardHandleProcess": one of the resident's bound cards.
Reply unbindCard(const Call& call, Context& context) {
    if (context.db.run("DELETE FROM wallet_cards WHERE account = ? AND card_no = ?",
                       {call.resident->account, call.text("cardNo")}) != 1)
        return refuse("银行卡未绑定");
    return answerText(context, "解绑成功");
}

}  // namespace

std::string bankLogoAddress(std::string_view origin, std::string_view bankName) {
    for (const auto& [bank, picture] : kBankLogos)
        if (bank == bankName) return std::string(origin) + "/wallet" + kLogoFolder + std::string(picture) + ".png";
    return "";
}

void noteCardPayment(Database& db, std::string_view rptUuid, std::string_view fromAccount) {
    const std::string prefix = cardAccount("");
    if (!fromAccount.starts_with(prefix)) return;
    // A verification order paid with a card the order's resident holds.
    db.run("UPDATE wallet_cards SET auth_flag = '1' WHERE card_no = ? AND account = "
           "(SELECT account FROM wallet_orders WHERE rpt_uuid = ? AND kind = 'binding' AND status = '02')",
           {std::string(fromAccount.substr(prefix.size())), std::string(rptUuid)});
}

void installWalletCards(Installer& installer) {
    addOperation(installer, "/pay/queryCardBinProcess", Token::Required, cardBin);
    addOperation(installer, "/pay/bankCardHandleProcess", Token::Required, bindCard);
    addOperation(installer, "/pay/unbankCardHandleProcess", Token::Required, unbindCard);
    installer.routes(ServerId::Wallet).getBelow(kLogoFolder,
                                                [](const Request& request, Context&) { return sampleLogo(request, "bank_"); });
}

}  // namespace sandbox::wallet
