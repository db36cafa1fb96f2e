/*
 * Keeps balances in whole cents and moves them between accounts at most once for each order
 * number. move opens a savepoint, looks for an earlier outcome through recorded, and only without
 * one debits, credits and writes the movement row. Both accounts must have been opened with
 * openAccount, as a move creates none. parseAmount and amountText turn text into cents and back
 * without floating point.
 */
#include "sandbox/wallet/ledger.h"

#include <limits>
#include <stdexcept>

#include "sandbox/core/database.h"

namespace sandbox::ledger {

const char* const kSchema = R"(
CREATE TABLE IF NOT EXISTS ledger_accounts (
    account TEXT PRIMARY KEY,
    cents INTEGER NOT NULL CHECK (cents >= 0)
);
CREATE TABLE IF NOT EXISTS ledger_movements (
    order_no TEXT PRIMARY KEY,
    from_account TEXT NOT NULL,
    to_account TEXT NOT NULL,
    cents INTEGER NOT NULL,
    outcome TEXT NOT NULL,
    at TEXT NOT NULL DEFAULT (datetime('now'))
);
)";

namespace {

constexpr Cents kMaxAmount = std::numeric_limits<Cents>::max() / 1000;

// SAVEPOINT … RELEASE, rolled back unless released: nests inside a
// transaction the caller holds (the seeding runs in one).
class Savepoint {
public:
    explicit Savepoint(Database& db) : db_(db) { db_.exec("SAVEPOINT ledger_move"); }
    ~Savepoint() {
        if (done_) return;
        try {
            // ROLLBACK TO undoes the changes but leaves the savepoint open, so RELEASE must
            // follow. Errors are swallowed because an exception leaving a destructor would end the
            // program.
            db_.exec("ROLLBACK TO ledger_move");
            db_.exec("RELEASE ledger_move");
        } catch (...) {
        }
    }
    void release() {
        db_.exec("RELEASE ledger_move");
        // Set only after RELEASE succeeded: if that throws, the destructor still rolls back.
        done_ = true;
    }

private:
    Database& db_;
    bool done_ = false;
};

// Searches by outcomeName, so the stored text has one spelling. A new Outcome needs an entry in
// this list too, or its recorded rows read as no outcome.
std::optional<Outcome> outcomeNamed(std::string_view name) {
    for (auto outcome : {Outcome::Moved, Outcome::Insufficient, Outcome::NoAccount, Outcome::BadAmount})
        if (name == outcomeName(outcome)) return outcome;
    return std::nullopt;
}

}  // namespace

std::optional<Cents> parseAmount(std::string_view text) {
    Cents whole = 0;
    std::size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (whole > kMaxAmount) return std::nullopt;
        whole = whole * 10 + (text[i] - '0');
    }
    // No leading digit: refuses "", ".5", "-1" and " 1".
    if (i == 0) return std::nullopt;
    Cents fraction = 0;
    int places = 0;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++places) {
            if (places == 2) return std::nullopt;
            fraction = fraction * 10 + (text[i] - '0');
        }
        if (places == 0) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    // "12.5" has read 5 as its fraction; it becomes 50, giving 1250 cents.
    if (places == 1) fraction *= 10;
    const Cents cents = whole * 100 + fraction;
    if (cents <= 0) return std::nullopt;
    return cents;
}

std::string amountText(Cents cents) {
    const bool negative = cents < 0;
    // The sign is split off first, since -5 / 100 is 0 and would lose it: -5 cents gives "-0.05".
    const Cents magnitude = negative ? -cents : cents;
    std::string fraction = std::to_string(magnitude % 100);
    if (fraction.size() < 2) fraction.insert(0, "0");
    return (negative ? "-" : "") + std::to_string(magnitude / 100) + "." + fraction;
}

void openAccount(Database& db, std::string_view account, Cents initial) {
    db.run("INSERT OR IGNORE INTO ledger_accounts (account, cents) VALUES (?, ?)",
           {std::string(account), static_cast<long long>(initial < 0 ? 0 : initial)});
}

bool hasAccount(Database& db, std::string_view account) {
    return db.scalar("SELECT 1 FROM ledger_accounts WHERE account = ?", {std::string(account)}).has_value();
}

Cents balance(Database& db, std::string_view account) {
    auto cents = db.scalar("SELECT cents FROM ledger_accounts WHERE account = ?", {std::string(account)});
    return cents ? std::stoll(*cents) : 0;
}

const char* outcomeName(Outcome outcome) {
    switch (outcome) {
    case Outcome::Moved: return "moved";
    case Outcome::Insufficient: return "insufficient";
    case Outcome::NoAccount: return "no-account";
    case Outcome::BadAmount: return "bad-amount";
    }
    return "bad-amount";
}

std::optional<Outcome> recorded(Database& db, std::string_view orderNo) {
    auto name = db.scalar("SELECT outcome FROM ledger_movements WHERE order_no = ?", {std::string(orderNo)});
    if (!name) return std::nullopt;
    return outcomeNamed(*name);
}

Result move(Database& db, const Movement& movement) {
    if (movement.orderNo.empty()) return {Outcome::BadAmount};
    Savepoint savepoint(db);
    if (auto first = recorded(db, movement.orderNo)) {
        savepoint.release();
        return {*first, true};
    }
    // The first failing test names the outcome, and refusals are recorded like successes, so a
    // repeated number gets the same refusal even if the balance has grown since. The debit tests
    // and lowers the balance in one statement; no changed row means too little money.
    Outcome outcome = Outcome::Moved;
    if (movement.amount <= 0 || movement.amount > kMaxAmount || movement.from == movement.to) {
        outcome = Outcome::BadAmount;
    } else if (!hasAccount(db, movement.from) || !hasAccount(db, movement.to)) {
        outcome = Outcome::NoAccount;
    } else if (db.run("UPDATE ledger_accounts SET cents = cents - ? WHERE account = ? AND cents >= ?",
                      {static_cast<long long>(movement.amount), movement.from,
                       static_cast<long long>(movement.amount)}) != 1) {
        outcome = Outcome::Insufficient;
    } else if (db.run("UPDATE ledger_accounts SET cents = cents + ? WHERE account = ?",
                      {static_cast<long long>(movement.amount), movement.to}) != 1) {
        // Throwing leaves the savepoint unreleased, so its destructor takes the debit back.
        throw std::runtime_error("ledger: the receiving account went away");
    }
    db.run("INSERT INTO ledger_movements (order_no, from_account, to_account, cents, outcome) VALUES (?, ?, ?, ?, ?)",
           {movement.orderNo, movement.from, movement.to, static_cast<long long>(movement.amount),
            std::string(outcomeName(outcome))});
    savepoint.release();
    return {outcome, false};
}

}  // namespace sandbox::ledger
