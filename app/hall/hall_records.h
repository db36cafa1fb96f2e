#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/value/value.h"

// Reading the hall's records (dictionaries with the server's upper-case
// keys) as they come: a member that is missing or of another form reads as
// nothing, never as a crash.
namespace HallRecords {

// The member as text: a text as it is, a number in decimal; "" otherwise.
std::string text(const platform::Value& record, std::string_view key);
// Whether the member is there as a text or a number.
bool has(const platform::Value& record, std::string_view key);
// The elements of an array; nothing for any other value.
std::vector<platform::Value> list(const platform::Value& value);
// The object elements of an array; other elements are left out.
std::vector<platform::Value> records(const platform::Value& value);

}  // namespace HallRecords
