// The origin join: what it returns is exactly base + separator + path, holds
// no control character, and reaches the base's server (judged on the whole
// text). Input: base \x01 separator \x01 path.
#include "app/common/address_origin.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto p = fuzz::parts(data, size, 3);
    const auto joined = joinKeepingOrigin(p[0], p[1], p[2]);
    if (!joined) return 0;
    FUZZ_CHECK(*joined == std::string(p[0]) + std::string(p[1]) + std::string(p[2]));
    for (char c : std::string(p[1]) + std::string(p[2]))
        FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f);
    const auto base = addressOrigin(p[0]);
    const auto reached = addressOrigin(*joined);
    FUZZ_CHECK(base && reached && *base == *reached);
    return 0;
}
