#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/value/value.h"

// The push router's readers of a pushed payment request (its deciphered
// content, a JSON object) and of the texts in it.
namespace PushContent {

// The request: none unless the text is a JSON object.
std::optional<platform::Value> paymentRequest(std::string_view plain);
// A card position counted from 1 ("cardNum"); none unless the text is all digits.
std::optional<unsigned long long> cardIndex(const std::string& text);
// The gateway's order parameter, keys in the gateway's order; none when the
// request lacks one of the order's identifiers or its amount.
std::optional<std::string> orderParam(const platform::Value& request);

}  // namespace PushContent
