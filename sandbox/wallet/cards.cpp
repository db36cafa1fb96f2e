// The wallet server's bank cards: the card-bin lookup in the sample bank,
// binding a card of the resident's own, and unbinding.
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/wallet/wallet_server.h"

namespace sandbox::wallet {

namespace {

// "/pay/queryCardBinProcess": the bank and type of a card number.
Reply cardBin(const Call& call, Context& context) {
    const auto rows = context.db.query("SELECT bank_name, card_type FROM wallet_bank_cards WHERE card_no = ?",
                                       {call.text("bankCardNo")});
    if (rows.empty()) return refuse("暂不支持该银行卡");
    const std::string bank = rows[0][0].value_or("");
    const std::string type = rows[0][1].value_or("");
    return answer(context, platform::Value::object({{"bankName", bank},
                                                    {"bankname", bank},
                                                    {"cardType", type},
                                                    {"cardtype", type},
                                                    {"bankLogo", ""}}));
}

// "/pay/bankCardHandleProcess" ("handleType" "0"): the holder, identity
// number and phone must be the bank's, and the holder the resident.
Reply bindCard(const Call& call, Context& context) {
    auto& db = context.db;
    const auto& resident = *call.resident;
    if (call.text("handleType") != "0") return refuse("不支持的操作");
    if (!customerNumber(db, resident.account)) return refuse("钱包账户未开通");
    const std::string cardNo = call.text("bankCardNo");
    const auto rows =
        db.query("SELECT holder, cert_no, phone FROM wallet_bank_cards WHERE card_no = ?", {cardNo});
    if (rows.empty()) return refuse("暂不支持该银行卡");
    if (rows[0][0].value_or("") != call.text("custName") || rows[0][1].value_or("") != call.text("certNo") ||
        rows[0][2].value_or("") != call.text("mobileNo") || rows[0][0].value_or("") != resident.name)
        return refuse("持卡人信息与银行预留信息不符");
    if (db.scalar("SELECT 1 FROM wallet_cards WHERE card_no = ?", {cardNo})) return refuse("该银行卡已绑定");
    db.run("INSERT INTO wallet_cards (account, card_no, auth_flag) VALUES (?, ?, '0')", {resident.account, cardNo});
    return answer(context, platform::Value::object({{"cardNo", cardNo}, {"authFlag", "0"}}));
}

// "/pay/unbankCardHandleProcess": one of the resident's bound cards.
Reply unbindCard(const Call& call, Context& context) {
    if (context.db.run("DELETE FROM wallet_cards WHERE account = ? AND card_no = ?",
                       {call.resident->account, call.text("cardNo")}) != 1)
        return refuse("银行卡未绑定");
    return answerText(context, "解绑成功");
}

}  // namespace

void installWalletCards(Installer& installer) {
    addOperation(installer, "/pay/queryCardBinProcess", Token::Required, cardBin);
    addOperation(installer, "/pay/bankCardHandleProcess", Token::Required, bindCard);
    addOperation(installer, "/pay/unbankCardHandleProcess", Token::Required, unbindCard);
}

}  // namespace sandbox::wallet
