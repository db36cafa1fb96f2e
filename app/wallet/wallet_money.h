#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/value/value.h"

// The wallet's one reading of amounts: whole cents, never floating point, so
// balances and amounts compare and subtract exactly.
namespace WalletMoney {

using Cents = std::int64_t;

// A decimal text ("12.5", " 1286.50", "-3") as cents; a third decimal place
// and beyond round half away from zero. None for anything else (blank,
// "1e3", "12.3.4", "abc", a number past the range).
std::optional<Cents> centsFromText(std::string_view text);
// A text typed as an amount: digits with at most two decimal places and
// nothing else ("12", "12.5", "12.50"); none for "12abc", "1.009", " 12",
// "-1", ".5" or "1.".
std::optional<Cents> centsFromPlainText(std::string_view text);
// A JSON number or a numeric text as cents; none for every other value.
std::optional<Cents> cents(const platform::Value& value);

// "12.50": the "%.2f" form.
std::string fixedText(Cents cents);
// "12.5", "12", "0.05": the shortest decimal form, as a number's "%@".
std::string shortText(Cents cents);
// "￥ 12.50": the account page's form.
std::string yuanText(Cents cents);

}  // namespace WalletMoney
