// The sandbox's check of the framework's signed requests: a request signed
// with the password holds, and the same request with any one signed byte
// changed (name, time or digest) never does.
#include <map>
#include <string>

#include "platform/crypto/digest.h"
#include "platform/date/date_formatter.h"
#include "sandbox/fw/signature.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto pieces = fuzz::parts(data, size, 4);
    // Whatever the query holds, a read query has its four fields.
    std::map<std::string, std::string, std::less<>> query{{"username", std::string(pieces[0])},
                                                          {"utype", std::string(pieces[2])},
                                                          {"randomstring", "20231115061320"},
                                                          {"verifystring", std::string(pieces[1])}};
    if (auto read = sandbox::fw::readSignedQuery(query)) FUZZ_CHECK(!read->username.empty() && !read->verifystring.empty());

    if (pieces[0].empty()) return 0;
    sandbox::fw::SignedQuery signedQuery{std::string(pieces[0]), 3, "20231115061320", ""};
    const std::string passwordMd5 = platform::md5Hex(pieces[1]);
    signedQuery.verifystring = sandbox::fw::expectedVerifyString(signedQuery, passwordMd5);
    platform::DateFormatter formatter("yyyyMMddHHmmss");
    formatter.setLocale("en_US_POSIX");
    formatter.setTimeZone("UTC");
    const double now = *formatter.date(signedQuery.randomstring);
    FUZZ_CHECK(sandbox::fw::signatureHolds(signedQuery, passwordMd5, now, "UTC"));

    const auto& change = pieces[3];
    if (change.size() < 3) return 0;
    auto mutated = signedQuery;
    std::string* field = change[0] % 3 == 0   ? &mutated.username
                         : change[0] % 3 == 1 ? &mutated.randomstring
                                              : &mutated.verifystring;
    char& byte = (*field)[static_cast<unsigned char>(change[1]) % field->size()];
    byte = byte == change[2] ? static_cast<char>(byte ^ 1) : change[2];
    FUZZ_CHECK(!sandbox::fw::signatureHolds(mutated, passwordMd5, now, "UTC"));
    return 0;
}
