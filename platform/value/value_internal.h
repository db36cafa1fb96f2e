#pragma once

// Shared between value.cpp and value_json.cpp; not part of the public API.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "platform/value/value.h"

namespace platform {

struct Value::Storage {
    using Data = std::variant<std::monostate, bool, long long, double, std::string, Array, Object, Bytes>;
    Storage() = default;
    template <typename T>
    Storage(Type t, T&& d) : type(t), data(std::forward<T>(d)) {}

    Type type = Type::Absent;
    // Booleans hold bool; integers long long; doubles and dates double.
    Data data;
};

namespace value_detail {

// The shortest decimal text that reads back as d (see Value::stringValue).
std::string formatDouble(double d);
// The same text written at out (room for kFormattedDoubleSize); its length.
constexpr std::size_t kFormattedDoubleSize = 40;
std::size_t formatDouble(double d, char* out);

// The JSON reader that parseJSON falls back on for what the fast one refuses
// (it gives the reason): every document parses through it exactly as through
// parseJSON, only slower. Kept reachable so the two can be compared.
std::optional<Value> parseJSONFully(std::string_view text, std::string* error);

}  // namespace value_detail
}  // namespace platform
