#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sandbox/wallet/ledger.h"

namespace sandbox {
class Database;
}

// What the gateway's cashier pays: payee orders placed by the servers that
// sell (the wallet's orders, a web module's fees), each at its own amount,
// paid once through the ledger.
namespace sandbox::gateway {

extern const char* const kPayeeSchema;

struct Payee {
    std::string rptUuid;
    std::string acceptBizNo;
    std::string reqJrnNo;
    std::string merOrderId;
    ledger::Cents amount = 0;
    // The ledger account the money goes to.
    std::string payeeAccount;
    bool paid = false;
    std::string subject;  // what is paid, for the payment apps' orders
};

// Places an unpaid payee order (new numbers for rptUuid, reqJrnNo and
// merOrderId when they are empty) and answers it.
Payee placePayee(Database& db, Payee payee, std::string_view placedBy);
// The payee order of a payment reference: the gateway's own, else the
// wallet server's order of that reference.
std::optional<Payee> findPayee(Database& db, std::string_view rptUuid);
// The same by merchant order number (the native cashier's query).
std::optional<Payee> findPayeeByOrder(Database& db, std::string_view rptUuid);

enum class Payment { Paid, AlreadyPaid, Insufficient, Failed };
// Moves the payee's amount from `from` once (keyed by the payment
// reference) and marks the order paid, the wallet's too.
Payment payPayee(Database& db, const Payee& payee, std::string_view from);

// "GW" + 20 random digits.
std::string gatewayNumber(std::string_view prefix);

}  // namespace sandbox::gateway
