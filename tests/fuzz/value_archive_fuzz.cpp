// The archive form of values: whatever reads, archived again, reads back to
// the same archive text.
#include "platform/value/value.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto value = platform::Value::unarchive(fuzz::text(data, size));
    if (!value) return 0;
    const std::string archived = value->archive();
    auto back = platform::Value::unarchive(archived);
    FUZZ_CHECK(back);
    FUZZ_CHECK(back->archive() == archived);
    return 0;
}
