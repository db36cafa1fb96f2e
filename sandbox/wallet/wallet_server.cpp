/*
 * Wraps the wallet server's operations in their sealed envelope and holds what they share: the
 * tables, number and text helpers, sample data and the payment password check. A posted call is
 * opened with the wallet key, its resident is looked up when a token is required, and then the
 * registered operation runs. The operation hands its result to `answer` or `answerText`, which
 * seal it under a different key, or to `refuse`, which needs no key. The wrong-try count and the
 * lock live in the resident's wallet_accounts row, so they outlast a single request.
 */
#include "sandbox/wallet/wallet_server.h"

#include <array>
#include <ctime>

#include "platform/crypto/random_bytes.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/local_time.h"
#include "sandbox/core/password_hash.h"
#include "sandbox/core/sample_pictures.h"
#include "sandbox/core/peer_keys.h"
#include "sandbox/wallet/envelope.h"

namespace sandbox::wallet {

// IF NOT EXISTS leaves a table that is already there untouched, so a column changed here does not
// reach an existing data folder. The UNIQUE on wallet_cards.card_no lets a card be bound to one
// account at a time, and a NULL pay_hash means no payment password has been set.
const char* const kSchema = R"(
CREATE TABLE IF NOT EXISTS wallet_accounts (
    account TEXT PRIMARY KEY,
    cust_no TEXT NOT NULL UNIQUE,
    ac_no TEXT NOT NULL,
    pay_hash TEXT,
    failures INTEGER NOT NULL DEFAULT 0,
    locked_until INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS wallet_bank_cards (
    card_no TEXT PRIMARY KEY,
    bank_name TEXT NOT NULL,
    card_type TEXT NOT NULL,
    holder TEXT NOT NULL,
    cert_no TEXT NOT NULL,
    phone TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS wallet_cards (
    account TEXT NOT NULL,
    card_no TEXT NOT NULL UNIQUE,
    auth_flag TEXT NOT NULL DEFAULT '0',
    PRIMARY KEY (account, card_no)
);
CREATE TABLE IF NOT EXISTS wallet_stores (
    store_no TEXT PRIMARY KEY,
    store_name TEXT NOT NULL,
    store_logo TEXT NOT NULL,
    parent_no TEXT
);
CREATE TABLE IF NOT EXISTS wallet_orders (
    id INTEGER PRIMARY KEY,
    mer_order_id TEXT NOT NULL UNIQUE,
    account TEXT NOT NULL,
    kind TEXT NOT NULL,
    type TEXT NOT NULL,
    status TEXT NOT NULL,
    tx_cents INTEGER NOT NULL,
    disc_cents INTEGER NOT NULL,
    store_no TEXT NOT NULL DEFAULT '',
    sub_store_no TEXT NOT NULL DEFAULT '',
    act_type TEXT NOT NULL DEFAULT '',
    req_jrn_no TEXT NOT NULL,
    rpt_uuid TEXT NOT NULL,
    operate_date TEXT NOT NULL,
    deleted INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS wallet_activities (
    account TEXT NOT NULL,
    type TEXT NOT NULL,
    PRIMARY KEY (account, type)
);
CREATE TABLE IF NOT EXISTS wallet_pay_codes (
    code TEXT PRIMARY KEY,
    account TEXT NOT NULL,
    card_num TEXT NOT NULL,
    made_at TEXT NOT NULL DEFAULT (datetime('now'))
);
)";

void addOperation(Installer& installer, std::string_view path, Token token, Operation operation) {
    installer.routes(ServerId::Wallet)
        .post(std::string(kContext) + std::string(path),
              [token, operation = std::move(operation)](const Request& request, Context& context) {
                  auto opened = openEnvelope(request.text("param"), context.keys.walletKey);
                  if (!opened) return refuse(kUnreadable);
                  // The resident starts out empty and stays so for Token::None; such an operation
                  // must not dereference it.
                  Call call{std::move(*opened), std::nullopt, request.origin};
                  if (token == Token::Required) {
                      // This has to come before the operation runs: handlers such as checkCard
                      // dereference call.resident without testing it.
                      call.resident = residentByToken(context.db, call.text("userToken"));
                      if (!call.resident) return refuse(kTokenExpired);
                  }
                  return operation(call, context);
              });
}

Reply answer(Context& context, const platform::Value& value) {
    return sealedReply(value, context.keys.walletReplyKey);
}

Reply answerText(Context& context, std::string_view text) { return sealedText(text, context.keys.walletReplyKey); }

// Takes no Context, so it also serves where the envelope could not be opened and in helpers that
// hold only the database.
Reply refuse(std::string_view message) { return refusal(message); }

Reply sampleLogo(const Request& request, std::string_view namePrefix) {
    // Keeps what follows the last slash, so "/wallet/banklogo/bank_a.png" gives "bank_a.png" and,
    // after the next line, "bank_a". A path without a slash is kept whole, because npos + 1 wraps
    // to 0.
    std::string name = request.path.substr(request.path.rfind('/') + 1);
    if (name.size() > 4 && name.ends_with(".png")) name.resize(name.size() - 4);
    // Confines each logo route to its own family of sample pictures; a name outside it is answered
    // like an unknown one.
    if (!name.starts_with(namePrefix)) return Reply::text(404, "");
    std::string bytes = samplePicture(name);
    if (bytes.empty()) return Reply::text(404, "");
    return Reply::file(std::move(bytes), "image/png");
}

// The prefixes keep equal numbers apart in the ledger: resident "10001" becomes "wallet:10001", a
// store of that number "merchant:10001".
std::string balanceAccount(std::string_view account) { return "wallet:" + std::string(account); }
std::string cardAccount(std::string_view cardNo) { return "bank:" + std::string(cardNo); }
std::string merchantAccount(std::string_view storeNo) { return "merchant:" + std::string(storeNo); }

std::optional<std::string> customerNumber(Database& db, std::string_view account) {
    // cust_no is NOT NULL, so an empty result can only mean that the account has no row.
    return db.scalar("SELECT cust_no FROM wallet_accounts WHERE account = ?", {std::string(account)});
}

std::string newNumber(std::string_view prefix) {
    std::string number(prefix);
    auto bytes = platform::randomBytes(20).value_or(platform::Bytes(20, 0));
    // Each byte gives one digit by its remainder, for example 237 gives '7'. The number stays
    // text, so leading zeros survive and the length is that of the prefix plus 20.
    for (auto b : bytes) number += static_cast<char>('0' + b % 10);
    return number;
}

std::string nowText(Context& context) { return localTime(context, "yyyy-MM-dd HH:mm:ss"); }

namespace {

constexpr std::array kWallets = {
    SampleWallet{"10001", "1286.50", "135790", "维萨银行 6222021001106789 (verified), 澄岚银行 6228480010004321 (not verified)"},
    SampleWallet{"10002", "", "", "no wallet account yet; 青禾银行 6228480010003333 not bound (周远, 13800000002)"},
    SampleWallet{"10003", "3.20", "", "维萨银行 6222021001100044 (not verified)"},
    SampleWallet{"10004", "50.00", "246810", "no card"},
};

// holderAccount names the owner at the bank, which is separate from being bound to a wallet: the
// card of 10002 is listed here although the wallet line above calls it not bound.
constexpr std::array kBankCards = {
    SampleBankCard{"6222021001106789", "维萨银行", "0", "10001", "5000.00"},
    SampleBankCard{"6228480010004321", "澄岚银行", "1", "10001", "800.00"},
    SampleBankCard{"6228480010003333", "青禾银行", "0", "10002", "2000.00"},
    SampleBankCard{"6222021001100044", "维萨银行", "0", "10003", "300.00"},
    SampleBankCard{"6222021001100055", "维萨银行", "0", "10004", "1000.00"},
};

}  // namespace

// The spans point into arrays of static storage, so callers may keep them.
std::span<const SampleWallet> sampleWallets() { return kWallets; }
std::span<const SampleBankCard> sampleBankCards() { return kBankCards; }

}  // namespace sandbox::wallet

namespace sandbox::wallet {

// Upper-case hex fails, and so does an empty text, through the length test.
bool isDigest(std::string_view text) {
    return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// Reads the row once and decides in a fixed order: no password, locked, right, then wrong. The
// call also writes the outcome back, so asking twice with a wrong digest counts two tries.
PasswordCheck checkPayPassword(Database& db, std::string_view account, std::string_view digest) {
    const auto rows =
        db.query("SELECT pay_hash, failures, locked_until FROM wallet_accounts WHERE account = ?", {std::string(account)});
    // A missing account and a NULL hash give the same result; the emptiness test must stay first,
    // as rows[0] needs a row.
    if (rows.empty() || !rows[0][0]) return PasswordCheck::NotSet;
    const long long now = static_cast<long long>(std::time(nullptr));
    // Tested before the password, so even the right one is turned down during a lock and tries
    // made then are not counted. The lock is over once the clock reaches locked_until.
    if (std::stoll(rows[0][2].value_or("0")) > now) return PasswordCheck::Locked;
    // A malformed digest skips the hash comparison but still falls through to be counted as a
    // wrong try.
    if (isDigest(digest) && verifyPassword(digest, *rows[0][0])) {
        db.run("UPDATE wallet_accounts SET failures = 0, locked_until = 0 WHERE account = ?", {std::string(account)});
        return PasswordCheck::Right;
    }
    const long long failures = std::stoll(rows[0][1].value_or("0")) + 1;
    // With 4 failures stored, this try makes 5 and locks. The count returns to 0 with it, so after
    // the 900 seconds the resident has five new tries.
    if (failures >= kPasswordAttempts) {
        db.run("UPDATE wallet_accounts SET failures = 0, locked_until = ? WHERE account = ?",
               {now + kLockSeconds, std::string(account)});
        return PasswordCheck::Locked;
    }
    db.run("UPDATE wallet_accounts SET failures = ? WHERE account = ?", {failures, std::string(account)});
    return PasswordCheck::Wrong;
}

}  // namespace sandbox::wallet
