#pragma once

#include <map>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace platform {

// Keeps secrets out of the log: every message passes through
// Redactor::shared().redact() before any sink sees it. Three rules, applied
// in this order, each replacing the secret with "***":
//
// 1. Registered values. Any text given to registerSecret() (4 characters or
//    more), wherever it appears, and also in its percent-encoded (either hex
//    case, '+' or %20 for spaces) and JSON-escaped forms.
//
// 2. Values of secret keys, in the forms key=value, key: value, key = value,
//    "key":"value", "key" : value, 'key':'value', key := value, key => value,
//    key == value and <key>value</key>, with the delimiters written
//    plainly, percent-encoded (%22 %3D %3A %26 ...), JSON-escaped (\" and
//    \\\" ...) or as \u0022. A key is the longest run of letters, digits,
//    '_' and '.'; its last dot-separated part is what counts ("model.token"
//    is "token"), compared without regard to case. It is secret if it is
//    one of kSecretKeys, ends in one of kSecretKeySuffixes, or was added
//    with addSecretKey(). A quoted value is replaced up to its closing
//    quote (escaped quotes inside are skipped); an unquoted one up to the
//    next & , ; } ] quote or whitespace (plain or percent-encoded). A value
//    of JSON null, an object or an array is left alone (keys inside an
//    object are checked in their own right). After "authorization" keys a
//    leading scheme word (Bearer, Basic, Token) is kept and the credential
//    after it replaced.
//
// 3. Identity-card numbers standing free of other digits: 18 characters
//    (17 digits and a final digit or X/x) or 15 digits. Digits that may be
//    the hex digits of an escape just before (%XX, \uXXXX) are read
//    both ways, so "%21" and a number hides the number.
//
// Each rule takes time linear in the text.
//
// The rules err on the side of hiding: a false match costs a little log
// detail, a miss leaks a secret.
class Redactor {
public:
    static constexpr std::string_view kMask = "***";

    // Exact key names (lower case) that name a secret.
    static const std::vector<std::string_view> kSecretKeys;
    // Any key ending in one of these (lower case) names a secret too, for
    // example newPassword, loginPwd, accessToken.
    static const std::vector<std::string_view> kSecretKeySuffixes;

    // The process-wide instance the log uses.
    static Redactor& shared();

    Redactor();
    Redactor(const Redactor&) = delete;
    Redactor& operator=(const Redactor&) = delete;

    std::string redact(std::string_view text) const;

    // Adds an exact key name (any case) to the secret keys.
    void addSecretKey(std::string_view name);
    // Values shorter than 4 characters are ignored: masking every "ab" in
    // the log would garble it and hide little.
    void registerSecret(std::string_view value);
    void unregisterSecret(std::string_view value);
    void clearSecrets();

private:
    bool isSecretKey(std::string_view key) const;
    void rebuildNeedles();

    mutable std::shared_mutex mutex_;
    std::unordered_set<std::string> keys_;
    std::map<std::string, std::vector<std::string>, std::less<>> secrets_;  // value -> its written forms
    std::vector<std::string> needles_;  // every form of every secret, longest first
};

// Shorthands for Redactor::shared().
void addSecretKey(std::string_view name);
void registerSecret(std::string_view value);
void unregisterSecret(std::string_view value);
std::string redactSecrets(std::string_view text);

}  // namespace platform
