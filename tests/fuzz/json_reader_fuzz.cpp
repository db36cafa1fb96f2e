// The JSON reader: it accepts and refuses what the full reader does, with the
// same value; whatever it accepts, written out again, reads back as the same
// value (plain and pretty).
#include "platform/value/value.h"
#include "platform/value/value_internal.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    auto value = platform::Value::parseJSON(text);
    auto full = platform::value_detail::parseJSONFully(text, nullptr);
    FUZZ_CHECK(value.has_value() == full.has_value());
    if (!value) return 0;
    FUZZ_CHECK(value->type() == full->type());
    FUZZ_CHECK(value->archive() == full->archive());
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
