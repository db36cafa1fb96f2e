#pragma once

#include <optional>
#include <string>
#include <string_view>

// A phone number from a peer (a profile, an address book) made fit for a
// "tel:" or "sms:" address: spaces dropped, then only digits and "+", "*",
// "#", "-" allowed, at least one digit. Anything else ("123;x", "tel:1",
// an empty text) gives nothing, so no other address can be formed from it.
std::optional<std::string> dialableNumber(std::string_view number);
