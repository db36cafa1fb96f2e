// Percent escapes: a form value escaped reads back as it was under both
// decoders; an address escaped once is left as it is the second time.
#include "platform/text/percent_escape.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::text(data, size);
    (void)platform::percentDecode(input);
    (void)platform::formDecode(input);
    const std::string escaped = platform::escapeFormValue(input);
    FUZZ_CHECK(platform::percentDecode(escaped) == input);
    FUZZ_CHECK(platform::formDecode(escaped) == input);
    const std::string address = platform::escapeAddress(input);
    FUZZ_CHECK(platform::escapeAddress(address) == address);
    return 0;
}
