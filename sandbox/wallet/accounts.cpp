// The wallet server's accounts: the account information and its opening,
// the payment password, pay codes and the real-name check, with the sample
// wallets, the sample bank's cards and the bound ones.
#include "platform/crypto/digest.h"
#include "platform/log/log.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/password_hash.h"
#include "sandbox/core/residents.h"
#include "sandbox/wallet/wallet_server.h"

namespace sandbox::wallet {

namespace {

// The account number is derived from the resident's account, not drawn: "10001" becomes
// "6200100010001". The same account therefore gets the same number each time.
std::string acNo(std::string_view account) { return "6200" + std::string(account) + "0001"; }

// Creates the wallet row and the ledger account that holds its money; wallet_accounts itself
// stores no balance. An existing row keeps its numbers and password because the insert is ignored.
// Both the seeding and a resident's own opening come through here.
void openWallet(Database& db, std::string_view account, ledger::Cents balance) {
    db.run("INSERT OR IGNORE INTO wallet_accounts (account, cust_no, ac_no) VALUES (?, ?, ?)",
           {std::string(account), "C" + std::string(account), acNo(account)});
    ledger::openAccount(db, balanceAccount(account), balance);
}

// Needs the residents in the database, since a card copies its holder's name, identity number and
// phone from them. The bank's cards, the wallets and the bindings are separate tables, and
// accountInfo joins the bindings to the bank's cards by number.
void seedWallets(Context& context) {
    auto& db = context.db;
    for (const auto& card : sampleBankCards()) {
        auto holder = residentByAccount(db, card.holderAccount);
        if (!holder) continue;
        db.run("INSERT OR IGNORE INTO wallet_bank_cards (card_no, bank_name, card_type, holder, cert_no, phone) "
               "VALUES (?, ?, ?, ?, ?, ?)",
               {std::string(card.cardNo), std::string(card.bankName), std::string(card.cardType), holder->name,
                residentIdCard(*holder), holder->phone});
        // A card's funds live in a ledger account of their own, apart from the wallet's balance.
        // An amount that does not parse counts as zero.
        ledger::openAccount(db, cardAccount(card.cardNo), ledger::parseAmount(card.funds).value_or(0));
    }
    for (const auto& wallet : sampleWallets()) {
        // A sample without a balance gets no wallet at all, so that resident starts out unopened
        // and can go through openAccount.
        if (wallet.balance.empty()) continue;
        openWallet(db, wallet.account, ledger::parseAmount(wallet.balance).value_or(0));
        // The stored hash is taken over the MD5 digest and not over the password, because
        // setPassword and modifyPassword receive digests and hash those. A plain password hashed
        // here would not match what a client sends. Being an update, this also sets the sample
        // password again when the seeding is repeated.
        if (!wallet.payPassword.empty())
            db.run("UPDATE wallet_accounts SET pay_hash = ? WHERE account = ?",
                   {hashPassword(platform::md5Hex(wallet.payPassword)).value_or(""), std::string(wallet.account)});
    }
    // Each entry is an account, then a card number with its auth_flag. The inserts are ignored for
    // bindings that already exist.
    const std::pair<const char*, std::pair<const char*, const char*>> bound[] = {
        {"10001", {"6222021001106789", "1"}}, {"10001", {"6228480010004321", "0"}}, {"10003", {"6222021001100044", "0"}}};
    for (const auto& [account, card] : bound)
        db.run("INSERT OR IGNORE INTO wallet_cards (account, card_no, auth_flag) VALUES (?, ?, ?)",
               {std::string(account), std::string(card.first), std::string(card.second)});
}

// Reads the columns by position, so the select in accountInfo must keep the order listed below.
// Several values go out under two spellings, such as bankname and bankName, and a change to one
// has to be made to the other. Null columns become empty strings, except auth_flag, which becomes
// "0".
platform::Value cardRecord(const Database::Row& row, const std::string& origin) {
    // card_no, auth_flag, bank_name, card_type, holder, cert_no, phone
    const std::string cardNo = row[0].value_or("");
    return platform::Value::object({
        {"cardNo", cardNo},
        {"cardName", row[2].value_or("")},
        {"bankname", row[2].value_or("")},
        {"bankName", row[2].value_or("")},
        {"cardtype", row[3].value_or("")},
        {"cardType", row[3].value_or("")},
        {"custName", row[4].value_or("")},
        {"certNo", row[5].value_or("")},
        {"mobileNo", row[6].value_or("")},
        {"bankLogo", bankLogoAddress(origin, row[2].value_or(""))},
        {"authFlag", row[1].value_or("0")},
    });
}

// "/user/accountUserInfoProcess": the balance record and the bound cards, or
// "openAccFlag" "1" without a wallet account.
Reply accountInfo(const Call& call, Context& context) {
    auto& db = context.db;
    const auto& account = call.resident->account;
    const auto rows = db.query("SELECT cust_no, ac_no, pay_hash FROM wallet_accounts WHERE account = ?", {account});
    // Without a wallet row the reply stops here, so a client must read openAccFlag before it looks
    // for the balance or the cards.
    if (rows.empty()) return answer(context, platform::Value::object({{"openAccFlag", "1"}}));
    const std::string balance = ledger::amountText(ledger::balance(db, balanceAccount(account)));
    platform::Value cards = platform::Value::array();
    // The inner join leaves out a bound card that the bank's table does not hold. Ordering by
    // rowid lists the cards in the order they were bound.
    for (const auto& row : db.query("SELECT c.card_no, c.auth_flag, b.bank_name, b.card_type, b.holder, b.cert_no, "
                                    "b.phone FROM wallet_cards c JOIN wallet_bank_cards b ON b.card_no = c.card_no "
                                    "WHERE c.account = ? ORDER BY c.rowid",
                                    {account}))
        cards.push(cardRecord(row, call.origin));
    // The ledger has one figure for the wallet, so the total, cash and consumption balances repeat
    // it, while the frozen, minimum and floating amounts are fixed at zero.
    platform::Value record = platform::Value::object({
        {"totalBal", balance},
        {"ccy", "CNY"},
        {"masterAcNo", rows[0][1].value_or("")},
        {"eAcStatus", "0"},
        {"frozBalance", "0.00"},
        {"eAcType", "01"},
        {"cashAcBal", balance},
        {"minStlBalance", "0.00"},
        {"consAcBal", balance},
        {"floatBalance", "0.00"},
        {"eAcNo", rows[0][1].value_or("")},
    });
    // The type field tells whether a payment password exists: "1" when pay_hash is set, "0" when
    // it is null.
    return answer(context, platform::Value::object({
                               {"openAccFlag", "0"},
                               {"custNo", rows[0][0].value_or("")},
                               {"type", rows[0][2] ? "1" : "0"},
                               {"accBalList", platform::Value::array({record})},
                               {"userInfos", cards},
                           }));
}

// "/user/openPersonAccountProcess": opens the resident's wallet account (an
// open one answers its number again).
Reply openAccount(const Call& call, Context& context) {
    const auto& account = call.resident->account;
    // The check makes a repeated call harmless: it opens nothing and logs nothing. The number is
    // then read back from the table, so a new and an existing account are answered the same way.
    if (!customerNumber(context.db, account)) {
        openWallet(context.db, account, 0);
        platform::logInfo("sandbox: wallet account opened for " + account);
    }
    return answer(context, platform::Value::object({{"custNo", customerNumber(context.db, account).value_or("")}}));
}

// Hashes the digest once more before storing it, and clears the failure count and the lock in the
// same update, so a new password starts with a clean record. It reports false when hashing fails
// or when no wallet row was updated. It does not check the right to change the password; its
// callers must do that first.
bool storePassword(Database& db, const std::string& account, const std::string& digest) {
    auto hash = hashPassword(digest);
    return hash && db.run("UPDATE wallet_accounts SET pay_hash = ?, failures = 0, locked_until = 0 WHERE account = ?",
                          {*hash, account}) == 1;
}

// "/user/setTxPasswordProcess": the password's digest, the first one or one after a proof.
Reply setPassword(const Call& call, Context& context) {
    const std::string digest = call.text("password");
    // What arrives is a digest of the password, so only its form can be checked here, not the
    // password's length or strength.
    if (!isDigest(digest)) return refuse("支付密码格式错误");
    auto& db = context.db;
    const auto& account = call.resident->account;
    if (!customerNumber(db, account)) return refuse("钱包账户未开通");
    // A set replaces a password only after a passed proof of the forgotten
    // one; else it is taken while none exists.
    Database::Transaction transaction(db);
    // Read inside the transaction, so that this check, the grant and the update belong together.
    const bool hasPassword = db.scalar("SELECT 1 FROM wallet_accounts WHERE account = ? AND pay_hash IS NOT NULL",
                                       {account})
                                 .has_value();
    // The grant is asked for first on purpose: with the operands swapped, && would skip the call
    // when no password exists yet. With a grant the password is replaced, without one it is stored
    // only if there is none, and the remaining case is refused.
    if (!takePasswordGrant(db, account) && hasPassword) {
        // Commits although the request is refused, so that anything takePasswordGrant changed is
        // kept.
        transaction.commit();
        return refuse("支付密码已设置");
    }
    // Returns before the commit, so a failed store does not commit the taking of the grant either.
    if (!storePassword(db, account, digest)) return refuse("支付密码设置失败");
    transaction.commit();
    return answerText(context, "支付密码设置成功");
}

// "/user/modifyTxPasswordProcess": the old digest checked like a payment's.
Reply modifyPassword(const Call& call, Context& context) {
    const std::string digest = call.text("newPassword");
    // The new digest is checked first, so a malformed one is refused before the old password is
    // tried at all.
    if (!isDigest(digest)) return refuse("支付密码格式错误");
    switch (checkPayPassword(context.db, call.resident->account, call.text("oldPassword"))) {
    case PasswordCheck::NotSet: return refuse("尚未设置支付密码");
    case PasswordCheck::Locked: return refuse("支付密码错误次数过多，请15分钟后再试");
    case PasswordCheck::Wrong: return refuse("原支付密码错误");
    case PasswordCheck::Right: break;
    }
    // Reached only after the old password was found right. The store also resets the failure count
    // and the lock.
    if (!storePassword(context.db, call.resident->account, digest)) return refuse("支付密码修改失败");
    return answerText(context, "支付密码修改成功");
}

// "/user/random": a one-time pay code for the balance ("00") or a bound card.
Reply payCode(const Call& call, Context& context) {
    auto& db = context.db;
    const auto& account = call.resident->account;
    if (!customerNumber(db, account)) return refuse("钱包账户未开通");
    const std::string cardNum = call.text("cardNum");
    if (cardNum.empty()) return refuse("缺少付款方式");
    // "00" and "99" pass without a card check. For other values the separate field cardNo must
    // name a card bound to this very account; a card bound to someone else is refused like an
    // unknown one.
    if (cardNum != "00" && cardNum != "99" &&
        !db.scalar("SELECT 1 FROM wallet_cards WHERE account = ? AND card_no = ?", {account, call.text("cardNo")}))
        return refuse("银行卡未绑定");
    // The code is cut to at most 18 characters, the prefix "28" included.
    const std::string code = newNumber("28").substr(0, 18);
    // Removing the earlier code first leaves an account with one pay code at most, so asking again
    // makes the previous one useless.
    db.run("DELETE FROM wallet_pay_codes WHERE account = ?", {account});
    db.run("INSERT INTO wallet_pay_codes (code, account, card_num) VALUES (?, ?, ?)", {code, account, cardNum});
    return answer(context, platform::Value::object({{"payCode", code}, {"time", "60"}}));
}

// The real-name address: the name and identity number must be those the
// sample bank holds for a card of this resident.
Reply realName(const Call& call, Context& context) {
    auto& db = context.db;
    const auto rows = db.query("SELECT holder, cert_no FROM wallet_bank_cards WHERE card_no = ?", {call.text("cardNo")});
    const auto& resident = *call.resident;
    // The empty check must come first, because the later ones read rows[0]. The name is compared
    // with the bank's holder, and the identity number with both the bank's record and the
    // resident's own, so correct details of another person's card still fail. One message covers
    // the different mismatches and does not say which value was wrong.
    if (rows.empty() || rows[0][0].value_or("") != call.text("realName") ||
        rows[0][1].value_or("") != call.text("certNo") || call.text("certNo") != residentIdCard(resident))
        return refuse("实名认证失败：姓名、身份证号与银行卡不符");
    // This flag belongs to the resident and is separate from the auth_flag that each bound card
    // has in wallet_cards.
    db.run("UPDATE residents SET auth_flag = '00' WHERE id = ?", {resident.id});
    return answer(context, platform::Value::object({{"authFlag", "00"}}));
}

}  // namespace

// The ledger's schema is installed along with the wallet's because the seeding opens ledger
// accounts for cards and wallets.
void installWalletAccounts(Installer& installer) {
    installer.schema(kSchema);
    installer.schema(ledger::kSchema);
    installer.seed(seedWallets);
    // The handlers use call.resident without checking it, so they depend on a resident having been
    // found before they run. Keep Token::Required on an operation added here that does the same.
    addOperation(installer, "/user/accountUserInfoProcess", Token::Required, accountInfo);
    addOperation(installer, "/user/openPersonAccountProcess", Token::Required, openAccount);
    addOperation(installer, "/user/setTxPasswordProcess", Token::Required, setPassword);
    addOperation(installer, "/user/modifyTxPasswordProcess", Token::Required, modifyPassword);
    addOperation(installer, "/user/random", Token::Required, payCode);
    addOperation(installer, "/user/realNameAuthentication", Token::Required, realName);
}

}  // namespace sandbox::wallet
