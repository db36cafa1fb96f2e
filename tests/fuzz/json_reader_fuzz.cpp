// The JSON reader: whatever it accepts, written out again, reads back as the
// same value (plain and pretty).
#include "platform/value/value.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto value = platform::Value::parseJSON(fuzz::text(data, size));
    if (!value) return 0;
    for (bool pretty : {false, true}) {
        const std::string written = value->toJSON(pretty);
        auto back = platform::Value::parseJSON(written);
        FUZZ_CHECK(back);
        FUZZ_CHECK(*back == *value);
        FUZZ_CHECK(back->toJSON(pretty) == written);
    }
    (void)value->description();
    return 0;
}
