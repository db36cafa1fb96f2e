#pragma once

#include <string>

#include "platform/value/value.h"

// One service entry of a community's convenience phone list. "NULL",
// "null", null and a missing key read as empty.
class ConvenientModel {
public:
    ConvenientModel() = default;
    static ConvenientModel initWithDataDict(const platform::Value& dict);

    std::string cname;  // "model.cname": the service's name
    std::string phone;  // "model.phone": its number, as the server writes it

    bool operator==(const ConvenientModel&) const = default;
};
