#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/value/value.h"

// The payment gateway's message form: a JSON object of texts signed with
// the gateway key. The signing text is every text member but "sign", names
// in the numeric-aware order (platform/text/numeric_order.h), "name=value"
// joined by "&", unescaped, then the key; "sign" is its MD5 in lower-case
// hex. Object members ("payChannelExtract" of a request, "payObject" of a
// reply) are carried unsigned.
namespace sandbox::gateway {

using Fields = std::map<std::string, std::string, std::less<>>;

// A request read and checked.
struct GatewayRequest {
    enum class Status { Signed, Malformed, BadSignature };
    Status status = Status::Malformed;
    Fields fields;            // the signed texts ("sign" left out)
    platform::Value extras;   // the unsigned object members
};

// Reads a request body and checks its signature under `key`: Malformed for
// anything but a JSON object (in UTF-8) of texts and objects; BadSignature
// when "sign" is missing or does not sign the texts.
GatewayRequest readGatewayRequest(std::string_view body, std::string_view key);

// The signature of a set of texts.
std::string signFields(const Fields& fields, std::string_view key);
// A reply: the texts signed, the objects added unsigned, as JSON.
platform::Value signedReply(const Fields& fields, std::string_view key, const platform::Value& extras = {});

}  // namespace sandbox::gateway
