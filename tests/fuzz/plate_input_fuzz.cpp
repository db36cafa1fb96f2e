// Typed plates and numbers: the normal form is stable, and a text the checks
// refuse forms no store key, so no key ever holds "/", "." or a blank.
#include <string>

#include "framework/violations/plate_text.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto typed = fuzz::text(data, size);
    const std::string normal = zk::plate::normalised(typed);
    FUZZ_CHECK(zk::plate::normalised(normal) == normal);

    const auto key = zk::plate::plateKey("zkIllegalInfoByplate_", typed);
    FUZZ_CHECK(key.has_value() == (zk::plate::isPlate(typed) && normal == typed));
    if (key) {
        FUZZ_CHECK(key->find_first_of("/.&=% \t\n") == std::string::npos);
        FUZZ_CHECK(*key == "zkIllegalInfoByplate_" + normal);
    }
    if (const auto prefix = zk::plate::prefixOf(normal)) {
        FUZZ_CHECK(normal.compare(0, prefix->joined().size(), prefix->joined()) == 0);
        const auto conditionKey = zk::plate::prefixKey("zkIllegalQueryCondition_", prefix->province, prefix->cityWord);
        FUZZ_CHECK(conditionKey && conditionKey->find_first_of("/.") == std::string::npos);
    }
    const auto parts = fuzz::parts(data, size, 2);
    const auto anyKey = zk::plate::prefixKey("k_", parts[0], parts[1]);
    if (anyKey) FUZZ_CHECK(zk::plate::isPrefix(std::string(parts[0]) + std::string(parts[1])));
    if (zk::plate::isVehicleNumber(normal)) FUZZ_CHECK(normal.find_first_of("&=%/. ") == std::string::npos);
    return 0;
}
