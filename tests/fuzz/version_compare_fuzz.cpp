// Version comparison is an order: a version equals itself, and swapping the
// two turns the answer round.
#include "app/shell/version_compare.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto p = fuzz::parts(data, size, 3);
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    FUZZ_CHECK(compareVersions(p[0], p[0]) == 0);
    FUZZ_CHECK(sign(compareVersions(p[0], p[1])) == -sign(compareVersions(p[1], p[0])));
    if (compareVersions(p[0], p[1]) <= 0 && compareVersions(p[1], p[2]) <= 0) FUZZ_CHECK(compareVersions(p[0], p[2]) <= 0);
    FUZZ_CHECK(isVersionNewer(p[0], p[1]) == (compareVersions(p[0], p[1]) > 0));
    return 0;
}
