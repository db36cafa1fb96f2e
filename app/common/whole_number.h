#pragma once

#include <optional>
#include <string_view>

#include "platform/value/value.h"

// The one reading of a reply's status number ("result", "flag"): a JSON
// integer, a JSON number of integral value (0.0), or a text of digits with
// blanks around and one optional sign. Anything else — true and false, 1.9,
// "0abc", null, an object — is no number, so a malformed status never passes
// for a success code.
std::optional<long long> wholeNumber(const platform::Value& value);
std::optional<long long> wholeNumber(std::string_view text);
