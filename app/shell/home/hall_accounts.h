#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The deployment's table of government-hall service accounts: region code
// (six digits, compared by integer value) → the messaging account of that
// region's hall. The setting "hallAccounts" holds it as an array of
// {"code", "name", "account"} rows in table order (the city first).
namespace HallAccounts {

inline constexpr const char* kSetting = "hallAccounts";

struct Row {
    std::string code;
    std::string name;
    std::string account;
};
std::vector<Row> rows();
// The account of the region whose code has this integer value.
std::optional<std::string> accountFor(long long code);
// The city's row (the first).
std::optional<Row> city();
// The account of the region stored under "pos", else the city's ("" with
// an empty table).
std::string accountForStoredRegion();

}  // namespace HallAccounts
