/*
 * Builds signed addresses and sends requests for both layers. A caller digests the password with
 * digestOrNone, feeds it with account and time to verifyString, and puts the result into
 * signedAddress. The finished address passes through escapeRequestAddress, which leaves the
 * escapes already made in the values alone, and then goes to exchange.
 */
#include "framework/core/requests/signed_request.h"

#include <cctype>
#include <mutex>

#include "framework/core/requests/md5_digest.h"
#include "platform/log/redactor.h"
#include "platform/net/http_client.h"
#include "platform/text/percent_escape.h"

namespace zk {

namespace {

// Called by both functions that handle the signature, before they build any text with it; the once
// flag makes registering the key a one-time step, also across threads.
void hideSignatureFromLog() {
    static std::once_flag once;
    std::call_once(once, [] { platform::addSecretKey("verifystring"); });
}

// The cast matters: isxdigit is undefined for negative values, which a plain char can hold for
// non-ASCII bytes.
bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

std::optional<std::string> digestOrNone(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    return md5Digest::MD5Digest(*text);
}

std::string verifyString(const std::string& account, const std::string& time, const std::string& passwordDigest) {
    hideSignatureFromLog();
    return md5Digest::MD5Digest("username=" + account + "&randomstring=" + time + "&password=" + passwordDigest);
}

std::string signedAddress(const std::string& prefix, const std::string& account, std::uint64_t type,
                          const std::string& time, const std::string& verify) {
    // The same time must be passed here as to verifyString, as the digest was made over it.
    hideSignatureFromLog();
    return prefix + "?username=" + platform::escapeFormValue(account) + "&utype=" + std::to_string(type) +
           "&randomstring=" + platform::escapeFormValue(time) + "&verifystring=" + platform::escapeFormValue(verify);
}

std::optional<std::string> escapeRequestAddress(std::string_view address) {
    std::string escaped;
    escaped.reserve(address.size());
    for (size_t i = 0; i < address.size(); ++i) {
        const char c = address[i];
        // A "%" counts as an escape only with two hex digits after it, both inside the text.
        // "50%+%26" becomes "50%25%2B%26": the first "%" and the "+" are escaped, the "%26" stays.
        const bool lonePercent =
            c == '%' && !(i + 2 < address.size() && isHex(address[i + 1]) && isHex(address[i + 2]));
        if (c == '#' || c == '+' || lonePercent) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            const auto byte = static_cast<unsigned char>(c);
            escaped += '%';
            // The high four bits give the first digit and the low four the second: "+" is 0x2B,
            // hence "%2B".
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0xF];
        } else {
            escaped += c;
        }
    }
    escaped = platform::escapeAddress(escaped);
    // The comparison is case-sensitive, so the scheme has to be written in lower case.
    if (!escaped.starts_with("http://") && !escaped.starts_with("https://")) return std::nullopt;
    return escaped;
}

Exchange exchange(std::string method, std::string escapedAddress, std::string body, double timeoutSeconds) {
    platform::HttpRequest request;
    request.method = std::move(method);
    request.url = std::move(escapedAddress);
    request.body = std::move(body);
    request.timeoutSeconds = timeoutSeconds;
    request.setHeader("Accept", "application/json;charset=utf-8");
    request.setHeader("Content-Type", "application/json;charset=utf-8");
    auto result = platform::HttpClient::sendSync(std::move(request));
    Exchange outcome;
    if (result.ok()) {
        outcome.response = std::move(*result.response);
    } else {
        using Code = platform::HttpErrorCode;
        const auto code = result.error->code;
        // Separates a request that could not be formed from one that failed on the way: after a
        // timeout, for instance, response is empty and unsendable stays false.
        outcome.unsendable = code == Code::InvalidUrl || code == Code::UnsupportedScheme || code == Code::InvalidRequest;
    }
    return outcome;
}

}  // namespace zk
