#pragma once

#include <string>
#include <string_view>

// The evaluation page of a department on the second web server:
// "/web/gov/evaluate.html?depUserAccount=…&fGuid=&fName=&userAccount=…&regionId=…".
// The department's chat account and the region code are read as whole
// numbers from their leading digits (none, or too large: 0); the user's
// account is escaped as a query value.
namespace EvaluationAddress {

inline constexpr std::string_view kPath = "/web/gov/evaluate.html";

// The leading digits as a number; 0 without digits or past `limit`.
long long leadingNumber(std::string_view text, long long limit);
std::string make(std::string_view chatAccount, std::string_view userAccount, std::string_view regionCode);

}  // namespace EvaluationAddress
