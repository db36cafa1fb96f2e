// The wallet server's proofs of a forgotten payment password: a verified
// card of the resident's own with its holder and identity number
// ("/user/checkCardProcess"), or the SMS code the identity service sent to
// the resident's phone ("/user/checkSmsCodeProcess"). A passed proof lets
// one new password be set within ten minutes; five wrong tries lock that
// proof for 15 minutes.
#include <ctime>

#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/identity/sms_codes.h"
#include "sandbox/wallet/wallet_server.h"

namespace sandbox::wallet {

namespace {

constexpr const char* kProofSchema = R"(
CREATE TABLE IF NOT EXISTS wallet_proofs (
    account TEXT NOT NULL,
    kind TEXT NOT NULL,
    failures INTEGER NOT NULL DEFAULT 0,
    locked_until INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (account, kind)
);
CREATE TABLE IF NOT EXISTS wallet_password_grants (
    account TEXT PRIMARY KEY,
    granted_at INTEGER NOT NULL
);
)";

constexpr const char* kLocked = "错误次数过多，请15分钟后再试";

long long now() { return static_cast<long long>(std::time(nullptr)); }

bool locked(Database& db, const std::string& account, const char* kind) {
    auto until = db.scalar("SELECT locked_until FROM wallet_proofs WHERE account = ? AND kind = ?", {account, kind});
    return until && std::stoll(*until) > now();
}

// A wrong try: the fifth in a row locks the proof.
Reply wrongTry(Database& db, const std::string& account, const char* kind, const char* message) {
    db.run("INSERT OR IGNORE INTO wallet_proofs (account, kind) VALUES (?, ?)", {account, kind});
    const long long failures =
        std::stoll(db.scalar("SELECT failures FROM wallet_proofs WHERE account = ? AND kind = ?", {account, kind})
                       .value_or("0")) +
        1;
    if (failures >= kPasswordAttempts) {
        db.run("UPDATE wallet_proofs SET failures = 0, locked_until = ? WHERE account = ? AND kind = ?",
               {now() + kLockSeconds, account, kind});
        return refuse(kLocked);
    }
    db.run("UPDATE wallet_proofs SET failures = ? WHERE account = ? AND kind = ?", {failures, account, kind});
    return refuse(message);
}

Reply passed(Context& context, const std::string& account, const char* kind) {
    auto& db = context.db;
    db.run("DELETE FROM wallet_proofs WHERE account = ? AND kind = ?", {account, kind});
    db.run("INSERT OR REPLACE INTO wallet_password_grants (account, granted_at) VALUES (?, ?)", {account, now()});
    return answer(context, platform::Value::object());
}

// The card must be one of the resident's verified cards, and holder and
// identity number those the bank holds for it.
Reply checkCard(const Call& call, Context& context) {
    auto& db = context.db;
    const auto& account = call.resident->account;
    Database::Transaction transaction(db);
    if (locked(db, account, "card")) return refuse(kLocked);
    const auto rows = db.query("SELECT b.holder, b.cert_no FROM wallet_cards c JOIN wallet_bank_cards b "
                               "ON b.card_no = c.card_no WHERE c.account = ? AND c.card_no = ? AND c.auth_flag = '1'",
                               {account, call.text("cardNo")});
    const bool right = !rows.empty() && rows[0][0].value_or("") == call.text("custName") &&
                       rows[0][1].value_or("") == call.text("certNo");
    auto reply = right ? passed(context, account, "card") : wrongTry(db, account, "card", "银行卡信息不符");
    transaction.commit();
    return reply;
}

// The code the identity service sent to the resident's own phone.
Reply checkSmsCode(const Call& call, Context& context) {
    auto& db = context.db;
    const auto& resident = *call.resident;
    Database::Transaction transaction(db);
    if (locked(db, resident.account, "sms")) return refuse(kLocked);
    const auto sent = identity::sentSmsCode(db, resident.phone);
    const std::string typed = call.text("smsCode");
    Reply reply = refuse("");
    if (sent && !typed.empty() && typed == *sent) {
        identity::useSmsCode(db, resident.phone);
        reply = passed(context, resident.account, "sms");
    } else {
        reply = wrongTry(db, resident.account, "sms", "验证码不正确");
    }
    transaction.commit();
    return reply;
}

}  // namespace

bool takePasswordGrant(Database& db, std::string_view account) {
    auto granted = db.scalar("SELECT granted_at FROM wallet_password_grants WHERE account = ?", {std::string(account)});
    db.run("DELETE FROM wallet_password_grants WHERE account = ?", {std::string(account)});
    return granted && now() - std::stoll(*granted) <= kGrantSeconds;
}

void installWalletProofs(Installer& installer) {
    installer.schema(kProofSchema);
    addOperation(installer, "/user/checkCardProcess", Token::Required, checkCard);
    addOperation(installer, "/user/checkSmsCodeProcess", Token::Required, checkSmsCode);
}

}  // namespace sandbox::wallet
