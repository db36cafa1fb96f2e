#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/core/requests/zk_shared_server_error_object.h"
#include "framework/violations/zk_illegal_records.h"
#include "platform/value/value.h"

// The readers of the framework API server's violation replies. Values are
// read in their text form (a number's decimal text, "<null>", "(null)");
// integers are a text's leading decimal integer, else 0.
namespace zk::violations {

// One violation of a "/wz/query" answer's "lists", or nullopt when it has
// no date or offence (or is no object). Both generations read these rules.
struct ViolationEntry {
    std::string date;        // as sent
    std::string time;        // the date from its twelfth character on
    std::string address;     // "area", empty when missing
    std::string illegalinfo; // "act"
    std::string illegalcode; // "code", empty when missing
    std::string grade = "0"; // "fen"
    std::string money = "0";
    std::string state = "0"; // "handled"
};
std::optional<ViolationEntry> readViolation(const platform::Value& violation);

// The newer layer's answer of "/wz/query" for `plateSent`: the confirmed
// list, or the default list (empty plate) when the data is no answer for
// exactly that plate. `today` becomes its date.
ZKIllegalAttrListObject readViolationList(const platform::Value& data, std::string_view plateSent,
                                          const std::string& today);

// The older layer's "outInfo" of "/wz/query" for `plateSent` as its result
// dictionary ("plate", "totalgrade", "totalmoney", "illegallist"); absent
// when it is no answer for exactly that plate.
platform::Value readOldViolationList(const platform::Value& outInfo, std::string_view plateSent);

// The newer layer's result of "/wz/params" for the two words: supported with
// its requirements and `today` when confirmed; supported with nothing
// required and no date for an answer without rules; unsupported with `today`
// for "999990"; the defaults for any other failure.
ZKWZQueryConditionObject readQueryCondition(const ZKSharedServerErrorObject& result, const std::string& province,
                                            const std::string& cityWord, const std::string& today);

}  // namespace zk::violations
