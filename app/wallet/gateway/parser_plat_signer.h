#pragma once

#include <map>
#include <string>

// A gateway parameter set: field name to text. A field without a value is
// simply not in the set.
using GatewayParams = std::map<std::string, std::string>;

// The text a parameter set is signed over: every field, names in the
// numeric-aware order (platform/text/numeric_order.h: "k2" before "k10"),
// each "name=value", joined by "&", written as they are (no escaping).
class ParserPlatSigner {
public:
    static std::string getSignerString(const GatewayParams& params);

    ParserPlatSigner() = delete;
};
