/*
 * Decides whether a framework request was signed with the user's password, and recently enough.
 * readSignedQuery turns the raw query map into a SignedQuery; signatureHolds then rebuilds the
 * digest through expectedVerifyString, compares it with the one sent, and last weighs the signing
 * time against the clock. Nothing is kept between calls, so the caller supplies the password's
 * digest, the current time and the zone.
 */
#include "sandbox/fw/signature.h"

#include <charconv>
#include <cmath>

#include "platform/crypto/digest.h"
#include "platform/date/date_formatter.h"

namespace sandbox::fw {

namespace {

constexpr double kAllowedSkew = 26 * 3600;

bool equalInConstantTime(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    for (size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

std::optional<double> signingTime(std::string_view text, std::string_view timeZone) {
    // Fourteen ASCII digits are required before the formatter runs, so separators, signs or a
    // shortened time never reach its parsing.
    if (text.size() != 14 || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    platform::DateFormatter formatter("yyyyMMddHHmmss");
    formatter.setLocale("en_US_POSIX");
    if (!timeZone.empty()) formatter.setTimeZone(timeZone);
    return formatter.date(text);
}

}  // namespace

std::optional<SignedQuery> readSignedQuery(const std::map<std::string, std::string, std::less<>>& query) {
    SignedQuery signedQuery;
    const auto field = [&query](const char* name) -> std::optional<std::string> {
        auto found = query.find(name);
        // Spaces alone count as blank, but a kept value is returned untrimmed, because the digest
        // has to be built from the text exactly as sent.
        if (found == query.end() || found->second.find_first_not_of(' ') == std::string::npos) return std::nullopt;
        return found->second;
    };
    auto username = field("username"), utype = field("utype"), time = field("randomstring"),
         verify = field("verifystring");
    if (!username || !utype || !time || !verify) return std::nullopt;
    const auto parsed = std::from_chars(utype->data(), utype->data() + utype->size(), signedQuery.utype);
    // The number must use up the whole text: "12a" stops at the "a" and is refused, as are "+12"
    // and a value too large for long long, while "-1" passes.
    if (parsed.ec != std::errc() || parsed.ptr != utype->data() + utype->size()) return std::nullopt;
    signedQuery.username = std::move(*username);
    signedQuery.randomstring = std::move(*time);
    signedQuery.verifystring = std::move(*verify);
    return signedQuery;
}

std::string expectedVerifyString(const SignedQuery& query, std::string_view passwordMd5) {
    return platform::md5Hex("username=" + query.username + "&randomstring=" + query.randomstring +
                            "&password=" + std::string(passwordMd5));
}

bool signatureHolds(const SignedQuery& query, std::string_view passwordMd5, double now, std::string_view timeZone) {
    if (!equalInConstantTime(expectedVerifyString(query, passwordMd5), query.verifystring)) return false;
    const auto signedAt = signingTime(query.randomstring, timeZone);
    // The gap counts in both directions, so a client clock may run ahead or behind: 93600 seconds
    // still pass, 93601 do not.
    return signedAt && std::fabs(now - *signedAt) <= kAllowedSkew;
}

}  // namespace sandbox::fw
