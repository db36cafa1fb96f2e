#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sandbox {

class Database;

// The sandbox's one money ledger, for every server that moves money (the
// wallet's balance payments, recharges and verification payments, pay-code
// charges, fees). Amounts are whole cents. Every movement is keyed by its
// order number and runs in one SQLite transaction (a savepoint, so it nests
// inside a caller's): it moves the whole amount or nothing, no account goes
// below zero, and a repeat of an order number moves nothing and answers the
// first attempt's outcome.
namespace ledger {

using Cents = std::int64_t;

extern const char* const kSchema;

// Positive decimal text with at most two places ("12", "12.5", "0.01") as
// cents; none for anything else ("", "-1", "0", "1.234", "1e3", " 1").
std::optional<Cents> parseAmount(std::string_view text);
// "12.50".
std::string amountText(Cents cents);

// Makes the account when missing; an existing one keeps its balance.
void openAccount(Database& db, std::string_view account, Cents initial = 0);
bool hasAccount(Database& db, std::string_view account);
// 0 for an account that does not exist.
Cents balance(Database& db, std::string_view account);

enum class Outcome { Moved, Insufficient, NoAccount, BadAmount };
const char* outcomeName(Outcome outcome);

struct Movement {
    std::string orderNo;
    std::string from;
    std::string to;
    Cents amount = 0;
};
struct Result {
    Outcome outcome;
    bool repeated = false;  // the order number had been moved before
};
// Throws only when the database fails.
Result move(Database& db, const Movement& movement);
// The first outcome recorded for an order number, if any.
std::optional<Outcome> recorded(Database& db, std::string_view orderNo);

}  // namespace ledger
}  // namespace sandbox
