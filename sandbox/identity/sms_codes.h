#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sandbox {
class Database;
}

// The identity service's SMS codes ("/ca/user/verifyCode"): no SMS leaves
// the sandbox, every code it "sends" is the data folder's sample code
// (meta row "sms.code") and is written to the log. Other servers that check
// a code the identity service sent read it here.
namespace sandbox::identity {

// A code is good for ten minutes; a number gets one a minute.
inline constexpr long long kSmsCodeLifetime = 600;
inline constexpr long long kSmsCodeInterval = 60;

extern const char* const kSmsCodeSchema;

// The code last sent to the number, while it is good.
std::optional<std::string> sentSmsCode(Database& db, std::string_view phone);
// The number's code is used up.
void useSmsCode(Database& db, std::string_view phone);

}  // namespace sandbox::identity
