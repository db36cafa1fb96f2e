// GB18030: any UTF-8 text goes there and back unchanged; bytes that read as
// GB18030 give valid UTF-8.
#include "platform/text/gb18030.h"
#include "platform/text/utf16.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (auto text = platform::utf8FromGB18030(std::span<const std::uint8_t>(data, size)))
        FUZZ_CHECK(platform::isValidUtf8(*text));
    const std::string_view input = fuzz::text(data, size);
    if (!platform::isValidUtf8(input)) return 0;
    auto encoded = platform::gb18030FromUtf8(input);
    FUZZ_CHECK(encoded);
    auto back = platform::utf8FromGB18030(*encoded);
    FUZZ_CHECK(back && *back == input);
    return 0;
}
