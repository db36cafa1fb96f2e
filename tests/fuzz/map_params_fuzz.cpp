// The map service's query readers: a location is read only when it is a
// point on the globe, and a point read is written back and read the same.
#include <cstdio>

#include "sandbox/map/map_params.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = fuzz::text(data, size);
    if (auto point = sandbox::map::readLocation(text)) {
        FUZZ_CHECK(point->isValid());
        char again[96];
        std::snprintf(again, sizeof again, "%.17g,%.17g", point->longitude, point->latitude);
        auto read = sandbox::map::readLocation(again);
        FUZZ_CHECK(read && *read == *point);
    }
    if (auto points = sandbox::map::readLocationList(text, 16)) {
        FUZZ_CHECK(points->size() <= 16);
        for (const auto& p : *points) FUZZ_CHECK(p.isValid());
    }
    if (auto number = sandbox::map::readInteger(text, -5, 5000, 7)) FUZZ_CHECK(*number >= -5 && *number <= 5000);
    for (auto type : sandbox::map::readTypes(text)) FUZZ_CHECK(!type.empty() && type.find('|') == std::string_view::npos);
    return 0;
}
