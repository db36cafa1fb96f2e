#pragma once

#include <string_view>

namespace platform {

// The numeric-aware order of names: texts compare by UTF-16 code units,
// except that two runs of decimal digits compare by their value, whatever
// their lengths or leading zeros ("k2" before "k10", "1.9" before "1.10").
// Negative, 0 or positive; runs of equal value with different zeros ("k02",
// "k2") compare equal.
int compareNumericAware(std::string_view a, std::string_view b);

// A strict total order for sorting keys: the numeric-aware order, ties of
// equal value broken by the plain code-unit order, so distinct texts never
// tie.
bool numericAwareLess(std::string_view a, std::string_view b);

}  // namespace platform
