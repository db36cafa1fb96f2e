#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace sandbox::fw {

// The signed query every framework request carries: "username", "utype",
// "randomstring" (the client's local time, yyyyMMddHHmmss) and
// "verifystring" = MD5("username=" + username + "&randomstring=" + time +
// "&password=" + MD5(password)). The signature covers no query, body or
// nonce, so only the time check limits a replay: that is the protocol.
struct SignedQuery {
    std::string username;
    long long utype = 0;
    std::string randomstring;
    std::string verifystring;
};

// The framework API server's failure codes the check answers.
inline constexpr const char* kMissingField = "900001";
inline constexpr const char* kUnknownUser = "900002";
inline constexpr const char* kBadSignature = "900003";

// The four fields, or nullopt when one is missing or blank or "utype" is no
// decimal number.
std::optional<SignedQuery> readSignedQuery(const std::map<std::string, std::string, std::less<>>& query);

// The digest as the client writes it.
std::string expectedVerifyString(const SignedQuery& query, std::string_view passwordMd5);

// True when `verifystring` is the query's own signature under the password
// (compared in constant time) and its time lies within 26 hours of `now`
// in the deployment's zone.
bool signatureHolds(const SignedQuery& query, std::string_view passwordMd5, double now, std::string_view timeZone);

}  // namespace sandbox::fw
