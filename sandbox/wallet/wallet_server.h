#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/value/value.h"
#include "sandbox/core/residents.h"
#include "sandbox/core/router.h"
#include "sandbox/wallet/ledger.h"

namespace sandbox {
class Installer;
}

// What the wallet server's features share: the envelope around every
// operation, its tables and the sample wallets.
namespace sandbox::wallet {

// Below the server's prefix: its context "/pay", then the operation's path
// ("/pay" + "/pay/orderList").
inline constexpr std::string_view kContext = "/pay";
inline constexpr const char* kTokenExpired = "令牌失效，请重新登录";
inline constexpr const char* kUnreadable = "请求无法解析";

extern const char* const kSchema;

// One deciphered call: the request object's texts and, for an operation that
// takes a token, the resident it belongs to.
struct Call {
    platform::Value request;
    std::optional<Resident> resident;
    std::string origin;

    // A member as text ("" when missing).
    std::string text(std::string_view key) const { return request[key].stringValue(); }
};
using Operation = std::function<Reply(const Call& call, Context& context)>;

enum class Token { Required, None };
// Registers the operation at kContext + path: "param" is opened with the
// data folder's wallet key (a refusal when it does not open), the token
// checked when required ("令牌失效，请重新登录" for an unknown one).
void addOperation(Installer& installer, std::string_view path, Token token, Operation operation);

// Answers: the answer sealed under the reply key, or a plain refusal.
Reply answer(Context& context, const platform::Value& value);
Reply answerText(Context& context, std::string_view text);
Reply refuse(std::string_view message);
// A sample logo picture below a folder: "NAME.png" answers the sample picture
// NAME when NAME starts with `namePrefix` ("merchant_", "bank_"), else 404.
Reply sampleLogo(const Request& request, std::string_view namePrefix);

// The ledger account of a resident's balance, a bank card's funds, a merchant.
std::string balanceAccount(std::string_view account);
std::string cardAccount(std::string_view cardNo);
std::string merchantAccount(std::string_view storeNo);

// The resident's bound cards as the gateway's cashier lists them
// ("userInfos": "cardNo", "mobileNo", "certNo", "custName", "bankName").
platform::Value cardHolders(Database& db, std::string_view account);
// The address of a bank's logo below "/wallet/banklogo/" ("" for a bank
// without one).
std::string bankLogoAddress(std::string_view origin, std::string_view bankName);
// A payment of a wallet order moved money from `fromAccount`: a card
// verification order paid with a card its resident holds verifies that card.
void noteCardPayment(Database& db, std::string_view rptUuid, std::string_view fromAccount);

// The resident's wallet customer number, none without a wallet account.
std::optional<std::string> customerNumber(Database& db, std::string_view account);
// A random order or journal number with a prefix ("W" + 20 digits).
std::string newNumber(std::string_view prefix);
// "2026-12-17 18:01:02" in the deployment's zone.
std::string nowText(Context& context);

// The sample wallets, as `--help` shows them.
struct SampleWallet {
    std::string_view account;
    std::string_view balance;      // "" without a wallet account
    std::string_view payPassword;  // "" without one
    std::string_view cards;        // a line about the cards
};
std::span<const SampleWallet> sampleWallets();
// The sample bank's cards (number, bank, holder's account, funds).
struct SampleBankCard {
    std::string_view cardNo;
    std::string_view bankName;
    std::string_view cardType;
    std::string_view holderAccount;
    std::string_view funds;
};
std::span<const SampleBankCard> sampleBankCards();

// The payment password: kept as a salted PBKDF2 hash of its MD5 digest (the
// peer sends only the digest). Five wrong ones lock payments for 15 minutes.
enum class PasswordCheck { Right, Wrong, Locked, NotSet };
inline constexpr int kPasswordAttempts = 5;
inline constexpr long long kLockSeconds = 15 * 60;
PasswordCheck checkPayPassword(Database& db, std::string_view account, std::string_view digest);
// A passed proof of a forgotten password (card or SMS code) allows one new
// password within ten minutes; taking the grant uses it up.
inline constexpr long long kGrantSeconds = 10 * 60;
bool takePasswordGrant(Database& db, std::string_view account);
// A digest as the peer sends it: 32 lower-case hex characters.
bool isDigest(std::string_view text);

}  // namespace sandbox::wallet
