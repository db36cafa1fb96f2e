#pragma once

#include <string>

#include "sandbox/wallet/ledger.h"

namespace sandbox {
struct Context;
}

// The wallet server's order table as its features write it.
namespace sandbox::wallet {

inline constexpr const char* kUnpaid = "01";
inline constexpr const char* kPaid = "02";
inline constexpr const char* kClosed = "03";

struct NewOrder {
    std::string account;
    std::string kind;  // "binding", "recharge", "receipt", "offer"
    std::string type;  // "1" expense, "2" income
    ledger::Cents tx = 0, disc = 0;
    std::string storeNo, subStoreNo, actType;
    std::string status = kUnpaid;
    std::string merOrderId;  // "" = a new number
    std::string date;
};

// Inserts the order (new journal and payment reference numbers); its
// merchant order number.
std::string insertOrder(Context& context, NewOrder order);

}  // namespace sandbox::wallet
