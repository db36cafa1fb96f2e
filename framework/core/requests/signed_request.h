#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/http_response.h"

// The signing and sending both request layers share.
namespace zk {

// The digest the layers sign with: none for an absent or empty text.
std::optional<std::string> digestOrNone(const std::optional<std::string>& text);

// "verifystring": the digest of "username=" + account + "&randomstring=" +
// time + "&password=" + the password's digest. It lets anyone who sees it
// try every six-digit password offline, so the log never shows it.
std::string verifyString(const std::string& account, const std::string& time, const std::string& passwordDigest);

// prefix + "?username=" + account + "&utype=" + type + "&randomstring=" +
// time + "&verifystring=" + verify, each value escaped as a query value.
std::string signedAddress(const std::string& prefix, const std::string& account, std::uint64_t type,
                          const std::string& time, const std::string& verify);

// A whole request address as it goes out: UTF-8 percent-escapes for what may
// not stand in an address (spaces, controls, non-ASCII), and for "#", "+" and
// a "%" that starts no "%XX" (so a caller's "%26" stays a value's "&"); the
// query's "&", "=", "?", "/" and ":" stay. Nullopt when the result is no
// absolute http(s) address.
std::optional<std::string> escapeRequestAddress(std::string_view address);

// One synchronous exchange on the calling thread with the layers' headers
// ("Accept" and "Content-Type" "application/json;charset=utf-8").
struct Exchange {
    std::optional<platform::HttpResponse> response;
    // The request could not be made at all (an address the transport refuses).
    bool unsendable = false;
};
Exchange exchange(std::string method, std::string escapedAddress, std::string body, double timeoutSeconds);

}  // namespace zk
