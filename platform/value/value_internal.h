#pragma once

// Shared between value.cpp and value_json.cpp; not part of the public API.

#include <string>
#include <variant>

#include "platform/value/value.h"

namespace platform {

struct Value::Storage {
    Type type = Type::Absent;
    // Booleans hold bool; integers long long; doubles and dates double.
    std::variant<std::monostate, bool, long long, double, std::string, Array, Object, Bytes> data;
};

namespace value_detail {

// The shortest decimal text that reads back as d (see Value::stringValue).
std::string formatDouble(double d);

}  // namespace value_detail
}  // namespace platform
